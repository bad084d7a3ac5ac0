#pragma once
// Runs the built patchwell executable in a folder and collects what it wrote.
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

struct Run {
    int status = -1;
    std::string out;
    std::string err;
};

// Where the child's standard output goes.
enum class Output {
    File,        // a file, read back into Run::out
    Full,        // /dev/full, where every write fails
    ClosedPipe,  // a pipe whose reading end is closed
};

// patchwell with `args`, started in `folder` (relative names resolve there), run to its end.
Run run_patchwell(const std::vector<std::string>& args, const std::filesystem::path& folder,
                  Output output = Output::File);
// The same with another program: `program` is its path and the arguments before `args`
// (for example Wine and a Windows program).
Run run_program(const std::vector<std::string>& program, const std::vector<std::string>& args,
                const std::filesystem::path& folder, Output output = Output::File);

}  // namespace fixtures
