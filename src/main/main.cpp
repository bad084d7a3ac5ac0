// The entry point: the command-line tools, or the window.
#include <iostream>
#include <string>
#include <vector>

#include "main/commands.hpp"

#ifdef PATCHWELL_HAS_WINDOW
#include "app/shell/shell.hpp"
#endif

namespace {

bool has(const std::vector<std::string>& args, const char* flag) {
    for (const auto& arg : args)
        if (arg == flag) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (has(args, "--check")) return cli::check(args, std::cout, std::cerr);
    if (has(args, "--print")) return cli::print(args, std::cout, std::cerr);
    if (has(args, "--ports")) return cli::ports(args, std::cout, std::cerr);
    if (has(args, "--backup")) return cli::backup(args, std::cout, std::cerr);
#ifdef PATCHWELL_HAS_WINDOW
    return app::run_window();
#else
    std::cerr << "Error: this build has no window; use --check FILE\n";
    return 1;
#endif
}
