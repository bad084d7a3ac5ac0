// patchwell --help, --version, unknown options and file arguments, run as a child.
#include <gtest/gtest.h>

#include <cstdlib>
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
    for (const char* usage : {"patchwell [FILE...]", "patchwell --demo [FILE...]", "patchwell --check FILE",
                              "patchwell --print FILE [SLOT]", "patchwell --diff FILE1 FILE2 [SLOT]", "patchwell --ports",
                              "patchwell --backup FILE [--bank A|B|C|D|E]",
                              "patchwell --restore FILE [--bank A|B|C|D|E] [--to A|B|C|D|E]", "patchwell --import FILE...",
                              "patchwell --find TEXT", "patchwell --help",
                              "patchwell --version"})
        EXPECT_NE(run.out.find(usage), std::string::npos) << usage;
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
