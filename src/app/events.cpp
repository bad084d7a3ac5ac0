// What each event of the MIDI worker does to the window.
#include "app/app.hpp"
#include "midi/write_range.hpp"
#include "app/demo.hpp"

namespace app {

void App::handle_event(midi::Event event) {
    if (whole_backup_takes(event)) return;
    const std::string source = dump_source();
    carry_out(model.apply(std::move(event), source));
}

}  // namespace app
