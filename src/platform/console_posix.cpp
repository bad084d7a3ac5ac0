/*
 * Ignores SIGPIPE so that a write to a closed pipe fails with EPIPE, which a caller can test
 * before restoring the signal and ending by it.
 */
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/console.hpp"

namespace platform {

std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv, argv + argc}; }

void prepare_output() { std::signal(SIGPIPE, SIG_IGN); }

bool reader_gone(int error) { return error == EPIPE; }

void end_for_reader_gone() {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE);  // only when the signal is blocked
}

}  // namespace platform
