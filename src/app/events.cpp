// What each event of the MIDI worker does to the window.
#include "app/app.hpp"
#include "midi/write_range.hpp"
#include "app/demo.hpp"

namespace app {

void App::handle_event(midi::Event event) { apply(std::move(event)); }

}  // namespace app
