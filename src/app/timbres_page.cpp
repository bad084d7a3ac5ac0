// A Combination's Timbres page: for now the generated groups of the map's TIMBRE rows,
// sixteen timbres of the same fields, in columns as every other page.
#include "app/app.hpp"
#include "app/group_panel.hpp"

namespace app {

void App::timbres_page(std::vector<uint8_t>& data, std::vector<FieldEdit>& edits) {
    const std::vector<layout::ParamGroup> groups = layout::gather_groups(
        params::object("combi").fields, layout::kTimbresPage, "", layout::combination_pages);
    group_columns(groups, data, edits, nullptr);
}

}  // namespace app
