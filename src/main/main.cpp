// The entry point: the command-line tools, or the window.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/path_text.hpp"
#include "main/arguments.hpp"
#include "main/commands.hpp"
#include "main/usage.hpp"
#include "platform/console.hpp"

#ifdef PATCHWELL_HAS_WINDOW
#include "app/shell/shell.hpp"
#endif

int main(int argc, char** argv) {
    platform::prepare_output();
    const cli::Args args = platform::utf8_arguments(argc, argv);
    const std::string command = cli::command_of(args);
    if (command == "--check") return cli::check(args, std::cout, std::cerr);
    if (command == "--print") return cli::print(args, std::cout, std::cerr);
    if (command == "--diff") return cli::diff(args, std::cout, std::cerr);
    if (command == "--ports") return cli::ports(args, std::cout, std::cerr);
    if (command == "--backup") return cli::backup(args, std::cout, std::cerr);
    if (command == "--restore") return cli::restore(args, std::cout, std::cerr);
    if (command == "--import") return cli::import_files(args, std::cout, std::cerr);
    if (command == "--find") return cli::find(args, std::cout, std::cerr);
    if (command == "--similar") return cli::similar(args, std::cout, std::cerr);
    if (command == "--help" || command == "-h") {
        cli::print_help(std::cout);
        return 0;
    }
    if (command == "--version") {
        cli::print_version(std::cout);
        return 0;
    }

    // Everything else names files to open in the window.
    const auto arguments = cli::parse_arguments(args, {"", {"--demo"}, {}});
    if (!arguments) return cli::usage_error(arguments.error(), std::cerr);
#ifdef PATCHWELL_HAS_WINDOW
    std::vector<std::filesystem::path> files;
    for (const std::string& operand : arguments->operands) files.push_back(common::path_of_utf8(operand));
    return app::run_window(std::move(files), arguments->has("--demo"));
#else
    std::cerr << "Error: this build has no window; use --check FILE\n";
    return 1;
#endif
}
