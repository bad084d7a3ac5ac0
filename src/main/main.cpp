// The entry point: the check mode and the other command-line tools, or the window.
#include <iostream>
#include <string>
#include <vector>

#include "library/check.hpp"

#ifdef PATCHWELL_HAS_WINDOW
#include "app/shell/shell.hpp"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    for (const auto& arg : args) {
        if (arg == "--check") return library::run_check(args, std::cout, std::cerr);
    }
#ifdef PATCHWELL_HAS_WINDOW
    return app::run_window();
#else
    std::cerr << "Error: this build has no window; use --check FILE\n";
    return 1;
#endif
}
