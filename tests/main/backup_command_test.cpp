// patchwell --backup refuses wrong arguments and a destination it cannot write before asking the M50 anything.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/dumps.hpp"
#include "instrument/demo.hpp"
#include "support/run_patchwell.hpp"
#include "support/scoped_env.hpp"

namespace {

TEST(BackupCommand, ABadDestinationIsRefusedFirst) {
    fixtures::Folder folder;
    const auto plain = folder.write("plain.syx", {1});
    std::filesystem::create_directory(folder.path / "dir");
    ASSERT_EQ(::mkfifo((folder.path / "fifo").c_str(), 0600), 0);
    const std::string root = folder.path.string();
    const std::pair<std::string, std::string> cases[] = {
        {"dir", "dir is a folder."},
        {root + "/dir", root + "/dir is a folder."},
        {"fifo", "fifo is a FIFO."},
        {"/dev/null", "/dev/null is a device."},
        {"nowhere/backup.syx", "The folder nowhere does not exist."},
        {"plain.syx/backup.syx", "plain.syx is not a folder."},
    };
    for (const auto& [target, why] : cases) {
        const auto run = fixtures::run_patchwell({"--backup", target, "--in", "none", "--out", "none"}, folder.path);
        EXPECT_EQ(run.status, 1) << target;
        EXPECT_EQ(run.err, "Cannot save to " + target + ": " + why + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder.path / "fifo"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(BackupCommand, WrongArgumentsNameTheFirstWrongOneWithTheUsage) {
    fixtures::Folder folder;
    const std::string usage =
        "usage: patchwell --backup FILE [--bank A|B|C|D|E | --all] [--in NAME] [--out NAME] [--demo] [--channel 1-16]\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--backup", "x.syx", "--bank", "F", "--channel", "0"}, "--bank takes one of the letters A to E"},
        {{"--backup", "x.syx", "--channel", "0", "--bank", "F"}, "--channel takes a number from 1 to 16"},
        {{"--backup", "x.syx", "--to", "A"}, "unknown option --to"},  // --restore's, not --backup's
        {{"--backup", "x.syx", "--out"}, "--out needs a value"},
        {{"--backup", "x.syx", "--all", "--bank", "B"}, "--all and --bank cannot be given together"},
        {{"--backup", "x.syx", "--bank", "B", "--all"}, "--all and --bank cannot be given together"},
        {{"--backup", "x.syx", "--all=yes"}, "unknown option --all=yes"},
        {{"--backup", "x.syx", "--demo", "--in", "M50"}, "--demo cannot be given together with --in or --out"},
    };
    for (const auto& [args, first_line] : cases) {
        const auto run = fixtures::run_patchwell(args, folder.path);
        EXPECT_EQ(run.status, 2) << first_line;
        EXPECT_EQ(run.err, first_line + "\n" + usage);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path / "x.syx"));
}

// From the demo instrument inside Patchwell, without any MIDI system: its generated
// Programs, which stay out of the collection as they do in the window.
TEST(BackupCommand, TheDemoInstrumentIsBackedUpWithoutAnM50) {
    fixtures::Folder folder;
    const fixtures::ScopedEnv data("XDG_DATA_HOME", (folder.path / "data").c_str());
    const auto run = fixtures::run_patchwell({"--backup", "demo.syx", "--bank", "B", "--demo"}, folder.path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Connected: Demo instrument -> Demo instrument\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Saved 128 Programs to demo.syx.\n"), std::string::npos) << run.err;
    library::Library saved;
    const auto summary = saved.load_file(folder.path / "demo.syx");
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_EQ(summary->stored, 128u);
    EXPECT_EQ(saved.at(1, 0)->name(), virtual_m50::sound_name(128));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "data" / "Patchwell" / "collection.db"));
}

}  // namespace
