#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/path_text.hpp"
#include "platform/console.hpp"

namespace platform {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(common::utf8_of(std::filesystem::path(wide[i])));
    LocalFree(wide);
    return arguments;
}

void prepare_output() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The console shows the UTF-8 bytes as text.
    SetConsoleOutputCP(CP_UTF8);
}

// The C runtime reports a pipe whose reader closed (ERROR_BROKEN_PIPE, ERROR_NO_DATA) as EPIPE.
bool reader_gone(int error) { return error == EPIPE; }

void end_for_reader_gone() { std::_Exit(1); }

}  // namespace platform
