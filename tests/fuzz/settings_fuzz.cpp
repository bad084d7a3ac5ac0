// Arbitrary text as the settings store: a store or nothing, and whatever is read is written back alike.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/settings_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const auto store = app::parse_store(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (!store) return 0;
    const auto again = app::parse_store(app::store_text(*store));
    if (!again || again->settings != store->settings || again->toolkit_state != store->toolkit_state ||
        again->window.has_value() != store->window.has_value())
        std::abort();
    if (store->window && (again->window->x != store->window->x || again->window->y != store->window->y ||
                          again->window->width != store->window->width ||
                          again->window->height != store->window->height))
        std::abort();
    return 0;
}
