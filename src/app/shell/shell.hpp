#pragma once
// Opens the window and runs the frame loop; returns the process's exit status.
#include <filesystem>
#include <vector>

namespace app {
// `files` are opened after the start-up files, in order; `demo` connects to the demo instrument.
int run_window(std::vector<std::filesystem::path> files = {}, bool demo = false);
}
