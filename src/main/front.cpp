// The patchwell command. Checking, printing and comparing files need only the pure modules, so they
// run here, in a process that starts without the window and MIDI libraries; everything
// else (the window, --ports, --backup, --restore, help) is the full program
// (platform/full_program.hpp).
#include <iostream>
#include <string>
#include <vector>

#include "main/arguments.hpp"
#include "main/commands.hpp"
#include "platform/console.hpp"
#include "platform/full_program.hpp"

int main(int argc, char** argv) {
    const cli::Args args = platform::utf8_arguments(argc, argv);
    // The command is found as the full program finds it, so both read a command line alike.
    const std::string command = cli::command_of(args);
    if (command == "--check") return cli::check(args, std::cout, std::cerr);
    if (command == "--print") return cli::print(args, std::cout, std::cerr);
    if (command == "--diff") return cli::diff(args, std::cout, std::cerr);
    platform::prepare_output();
    return platform::run_full_program(argv, args);
}
