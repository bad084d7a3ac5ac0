// patchwell --help, --version, unknown options and file arguments, run as a child.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/dumps.hpp"
#include "support/run_patchwell.hpp"

namespace {

TEST(CommandLine, HelpListsEveryCommand) {
    fixtures::Folder folder;
    const auto run = fixtures::run_patchwell({"--help"}, folder.path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* usage : {"patchwell [FILE...]", "patchwell --demo [FILE...]", "patchwell --check FILE...",
                              "patchwell --print FILE... [SLOT]", "patchwell --diff FILE1 FILE2 [SLOT]", "patchwell --ports",
                              "patchwell --backup FILE [--bank A|B|C|D|E | --all]",
                              "patchwell --restore FILE [--bank A|B|C|D|E] [--to A|B|C|D|E]", "patchwell --import FILE...",
                              "patchwell --find TEXT", "patchwell --help",
                              "patchwell --version"})
        EXPECT_NE(run.out.find(usage), std::string::npos) << usage;
}

// Runs of spaces and line breaks as one space, so that a usage wrapped in the help matches.
std::string one_line(const std::string& text) {
    std::string line;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (space && (line.empty() || line.back() == ' ')) continue;
        line += space ? ' ' : c;
    }
    return line;
}

// The help shows each command with the usage the command itself gives, takes every option
// that usage names, and says each command's exit statuses.
TEST(CommandLine, HelpGivesEachCommandsOwnUsageAndExitStatus) {
    fixtures::Folder folder;
    const auto help = fixtures::run_patchwell({"--help"}, folder.path);
    ASSERT_EQ(help.status, 0);
    const std::string flat = one_line(help.out);
    // Operands that end each command before it opens a port or a file worth reading.
    const std::pair<std::string, std::vector<std::string>> commands[] = {
        {"--check", {"missing.syx"}}, {"--print", {"missing.syx"}}, {"--diff", {"missing.syx", "missing.syx"}},
        {"--ports", {}},           {"--backup", {"nowhere/x.syx"}}, {"--restore", {"missing.syx"}},
        {"--import", {}},          {"--find", {}},                 {"--similar", {}},
    };
    for (const auto& [command, operands] : commands) {
        SCOPED_TRACE(command);
        const auto wrong = fixtures::run_patchwell({command, "--no-such-option"}, folder.path);
        const std::string start = "unknown option --no-such-option\nusage: ";
        ASSERT_EQ(wrong.err.rfind(start, 0), 0u) << wrong.err;
        const std::string usage = wrong.err.substr(start.size(), wrong.err.find('\n', start.size()) - start.size());
        EXPECT_NE(flat.find(" " + one_line(usage) + " "), std::string::npos) << usage;

        const size_t block = help.out.find("\n  " + usage.substr(0, usage.find(' ', 10)));
        ASSERT_NE(block, std::string::npos);
        const std::string text = help.out.substr(block + 1, help.out.find("\n  patchwell ", block + 1) - block);
        EXPECT_NE(text.find("Exit status"), std::string::npos) << text;

        std::istringstream words(usage);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) tokens.push_back(word);
        for (size_t i = 0; i < tokens.size(); ++i) {
            const auto bare = [](std::string word) {
                std::erase_if(word, [](char c) { return c == '[' || c == ']'; });
                return word;
            };
            const std::string option = bare(tokens[i]);
            if (!option.starts_with("--") || option == command) continue;
            std::vector<std::string> args{command};
            args.insert(args.end(), operands.begin(), operands.end());
            args.push_back(option);
            if (i + 1 < tokens.size() && !bare(tokens[i + 1]).starts_with("-") && tokens[i + 1] != "|")
                args.push_back(bare(tokens[i + 1]));
            const auto run = fixtures::run_patchwell(args, folder.path);
            EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << option << ": " << run.err;
        }
    }
}

// --ports --demo lists the demo instrument after whatever MIDI system there is, and
// chooses it, as the window started with --demo does.
TEST(CommandLine, PortsWithDemoListsAndChoosesTheDemoInstrument) {
    fixtures::Folder folder;
    const auto run = fixtures::run_patchwell({"--ports", "--demo"}, folder.path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Input:  Demo instrument\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Output: Demo instrument\n"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("Automatic choice: input \"Demo instrument\", output \"Demo instrument\"\n"))
        << run.out;
}

TEST(CommandLine, VersionIsTheProjectVersion) {
    fixtures::Folder folder;
    const auto run = fixtures::run_patchwell({"--version"}, folder.path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Patchwell " PATCHWELL_VERSION "\n");
}

TEST(CommandLine, UnknownOptionIsNamedWithTheUsageLine) {
    fixtures::Folder folder;
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"-x"}, {"bank.syx", "--helpme"}, {"--demo-not-yet"}};
    for (const auto& args : cases) {
        const std::string option = args.back();
        const auto run = fixtures::run_patchwell(args, folder.path);
        EXPECT_EQ(run.status, 2) << option;
        EXPECT_EQ(run.out, "") << option;
        EXPECT_EQ(run.err.find("Error: unknown option " + option + "\n"), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: patchwell [--demo] [FILE...]"), std::string::npos) << run.err;
    }
}

// Without a display the window cannot open: files (also one after "--" that looks like an
// option) go to the window, which reports that it could not start, never "unknown option".
TEST(CommandLine, FileArgumentsGoToTheWindow) {
    fixtures::Folder folder;
    setenv("DISPLAY", "", 1);
    unsetenv("WAYLAND_DISPLAY");
    const std::vector<std::vector<std::string>> cases = {
        {"bank.syx", "more.M50all"}, {"--", "-odd.syx"}, {"-"}, {"--", "--check"}, {"--demo", "--", "--help"}};
    for (const auto& args : cases) {
        const auto run = fixtures::run_patchwell(args, folder.path);
        EXPECT_EQ(run.status, 1) << args.back();
        EXPECT_EQ(run.err.find("Error: "), 0u) << run.err;
        EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << run.err;
    }
}

// Every command takes what follows "--" as its operands, however it looks; the file
// commands run in the front program, the others in the full one.
TEST(CommandLine, DoubleDashEndsTheOptionsOfEveryCommand) {
    fixtures::Folder folder;
    folder.write("-bank.syx", fixtures::stored_dump(0, 0, fixtures::program_data(1)));
    folder.write("-empty.syx", {});
    std::filesystem::create_directory(folder.path / "-dir");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_start;
        std::string err;
    };
    const Case cases[] = {
        {{"--check", "--", "-bank.syx"}, 0, "-bank.syx: 1 Programs;", ""},
        {{"--print", "--", "-bank.syx", "A000"}, 0, "A000\t", ""},
        {{"--diff", "--", "-bank.syx", "-bank.syx"}, 0, "", ""},
        {{"--restore", "--no-backup", "--", "-empty.syx"}, 1, "", "-empty.syx: No M50 Programs found in -empty.syx.\n"},
        {{"--backup", "--in", "none", "--out", "none", "--", "-dir"}, 1, "", "Cannot save to -dir: -dir is a folder.\n"},
        {{"--ports", "--", "--check"}, 2, "", "unknown argument --check\nusage: patchwell --ports [--demo]\n"},
        {{"--check", "--bogus"}, 2, "", "unknown option --bogus\nusage: patchwell --check FILE...\n"},
    };
    for (const Case& c : cases) {
        const auto run = fixtures::run_patchwell(c.args, folder.path);
        EXPECT_EQ(run.status, c.status) << c.args.front() << ": " << run.err;
        EXPECT_EQ(run.out.rfind(c.out_start, 0), 0u) << c.args.front() << ": " << run.out;
        EXPECT_EQ(run.err, c.err) << c.args.front();
    }
}

}  // namespace
