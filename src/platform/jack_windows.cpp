#include "midi/jack_open.hpp"

namespace midi {

namespace {

const char kNoJack[] = "JACK is not part of Patchwell on Windows";

}  // namespace

common::Expected<std::unique_ptr<InputPort>> open_jack_input(const std::string&, Sender<Bytes>) {
    return common::Error{kNoJack};
}

common::Expected<std::unique_ptr<OutputPort>> open_jack_output(const std::string&) { return common::Error{kNoJack}; }

}  // namespace midi
