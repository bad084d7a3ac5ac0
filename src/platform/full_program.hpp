#pragma once
// The patchwell command hands everything but the file commands to the full program
// (the window, --ports, --backup, …). One implementation per system: full_program_posix.cpp
// (patchwell-full, started in this process's place), full_program_windows.cpp
// (patchwell-window.exe, a window program the console command starts and waits for).
#include <string>
#include <vector>

namespace platform {

// Runs the full program with these arguments (the first one this program's name) and
// gives its exit status, or 1 with the reason on standard error when it cannot start.
int run_full_program(char** argv, const std::vector<std::string>& arguments);

}  // namespace platform
