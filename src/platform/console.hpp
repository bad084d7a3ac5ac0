#pragma once
// What a program does with its command line and its standard streams, per system:
// console_posix.cpp, console_windows.cpp.
#include <string>
#include <vector>

namespace platform {

// The command line as UTF-8 text. Windows hands main() its arguments in the code page,
// which cannot hold every file name, so there they are read again in UTF-16.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Standard output and error written as given: a write to a closed pipe fails instead of
// ending the process (POSIX), and "\n" stays one byte instead of becoming "\r\n" (Windows),
// so every system prints the same bytes.
void prepare_output();

// True when a write failed with `error` because the output's reader is gone (a closed pipe,
// as after `patchwell --print FILE | head`).
bool reader_gone(int error);
// Ends the process as standard tools do once their output's reader is gone: quietly, by
// SIGPIPE (POSIX), or with status 1 (Windows, which has no such signal).
[[noreturn]] void end_for_reader_gone();

}  // namespace platform
