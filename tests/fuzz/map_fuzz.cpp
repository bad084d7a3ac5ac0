// Arbitrary text as a parameter map document: a map or an error text, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "layout/titles.hpp"
#include "params/map.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    auto parsed = params::parse_map(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (!parsed) {
        if (parsed.error().rfind("params.json", 0) != 0) std::abort();
        return 0;
    }
    // Run the codec and the display over whatever fields the document holds.
    std::vector<uint8_t> data(64, 0xA5);
    for (const auto& [name, object] : parsed->objects) {
        layout::headings(object.fields);
        for (const auto& field : object.fields) {
            const int64_t value = field.get(data);
            field.set(data, value);
            field.set(data, field.max);
            field.format(field.min);
            field.format(value);
            field.writable(field.typed_value("+12.5 dB", value).value_or(value));
            field.choice_order();
            layout::group_title(field);
            layout::field_label(field);
        }
    }
    return 0;
}
