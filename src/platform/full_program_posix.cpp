#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <iostream>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include "common/io_error.hpp"
#include "platform/full_program.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

// This executable's own path, whatever the working folder or PATH.
fs::path own_path(const char* argv0) {
#ifdef __APPLE__
    char path[PATH_MAX];
    uint32_t size = sizeof path;
    if (_NSGetExecutablePath(path, &size) == 0) return fs::path(path);
#else
    std::error_code error;
    if (auto path = fs::read_symlink("/proc/self/exe", error); !error) return path;
#endif
    return fs::path(argv0);
}

// Beside this executable in a build, under libexec once installed.
fs::path full_program(const char* argv0) {
    const fs::path folder = own_path(argv0).parent_path();
    const fs::path beside = folder / "patchwell-full";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
    return folder / PATCHWELL_FULL_FROM_BINDIR / "patchwell-full";
}

}  // namespace

// In this process's place: its exit status is the command's.
int run_full_program(char** argv, const std::vector<std::string>&) {
    const fs::path full = full_program(argv[0]);
    ::execv(full.c_str(), argv);
    std::cerr << "Error: cannot start " << full.string() << ": " << common::io_error_text(errno) << "\n";
    return 1;
}

}  // namespace platform
