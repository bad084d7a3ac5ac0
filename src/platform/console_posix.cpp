#include <csignal>

#include "platform/console.hpp"

namespace platform {

std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv, argv + argc}; }

void prepare_output() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
