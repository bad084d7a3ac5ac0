// The entry point: the command-line tools, or the window.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "main/commands.hpp"
#include "main/usage.hpp"

#ifdef PATCHWELL_HAS_WINDOW
#include "app/shell/shell.hpp"
#endif

namespace {

bool has(const std::vector<std::string>& args, const char* flag) {
    for (const auto& arg : args)
        if (arg == flag) return true;
    return false;
}

bool is_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (has(args, "--check")) return cli::check(args, std::cout, std::cerr);
    if (has(args, "--print")) return cli::print(args, std::cout, std::cerr);
    if (has(args, "--diff")) return cli::diff(args, std::cout, std::cerr);
    if (has(args, "--ports")) return cli::ports(args, std::cout, std::cerr);
    if (has(args, "--backup")) return cli::backup(args, std::cout, std::cerr);
    if (has(args, "--restore")) return cli::restore(args, std::cout, std::cerr);
    if (has(args, "--import")) return cli::import_files(args, std::cout, std::cerr);
    if (has(args, "--find")) return cli::find(args, std::cout, std::cerr);
    if (has(args, "--help") || has(args, "-h")) {
        cli::print_help(std::cout);
        return 0;
    }
    if (has(args, "--version")) {
        cli::print_version(std::cout);
        return 0;
    }

    // Everything else names files to open in the window; "--" ends the options.
    std::vector<std::filesystem::path> files;
    bool options_ended = false;
    bool demo = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (!options_ended && args[i] == "--") {
            options_ended = true;
        } else if (!options_ended && args[i] == "--demo") {
            demo = true;
        } else if (!options_ended && is_option(args[i])) {
            return cli::unknown_option(args[i], std::cerr);
        } else {
            files.emplace_back(args[i]);
        }
    }
#ifdef PATCHWELL_HAS_WINDOW
    return app::run_window(std::move(files), demo);
#else
    std::cerr << "Error: this build has no window; use --check FILE\n";
    return 1;
#endif
}
