// patchwell --restore refuses wrong arguments and files it cannot use before it opens any port.
#include <gtest/gtest.h>

#include "support/dumps.hpp"
#include "support/run_patchwell.hpp"

namespace {

TEST(RestoreCommand, WrongArgumentsAreStatusTwo) {
    fixtures::Folder folder;
    const std::string two_banks = folder.write("two.syx", fixtures::concat({fixtures::stored_dump(0, 1, fixtures::program_data(1)),
                                                                           fixtures::stored_dump(2, 3, fixtures::program_data(2))}))
                                      .string();
    const std::string usage =
        "usage: patchwell --restore FILE [--bank A|B|C|D|E] [--to A|B|C|D|E] [--in NAME] [--out NAME] [--channel 1-16]"
        " [--no-backup] [--global]\n";
    struct Case {
        std::vector<std::string> args;
        std::string first_line;
    };
    const Case cases[] = {
        {{"--restore"}, "--restore needs a file name"},
        {{"--restore", two_banks, "--bank", "F"}, "--bank takes one of the letters A to E"},
        {{"--restore", two_banks, "--to", "AB"}, "--to takes one of the letters A to E"},
        {{"--restore", two_banks, "--channel", "17"}, "--channel takes a number from 1 to 16"},
        {{"--restore", two_banks, "--channel", "1x"}, "--channel takes a number from 1 to 16"},
        {{"--restore", two_banks, "--in"}, "--in needs a value"},
        // The first wrong option given is the one named.
        {{"--restore", two_banks, "--to", "Z", "--channel", "0"}, "--to takes one of the letters A to E"},
        {{"--restore", two_banks, "--channel", "0", "--bank", "Z"}, "--channel takes a number from 1 to 16"},
        {{"--restore", two_banks, "--backup-too"}, "unknown option --backup-too"},
        {{"--restore", two_banks, "--bank", "B"}, two_banks + " holds no Programs in bank B."},
        {{"--restore", two_banks, "--to", "E"},
         two_banks + " holds Programs of several banks; choose the one for --to with --bank."},
    };
    for (const Case& c : cases) {
        const auto run = fixtures::run_patchwell(c.args, folder.path);
        EXPECT_EQ(run.status, 2) << c.first_line;
        EXPECT_EQ(run.err, c.first_line + "\n" + usage);
        EXPECT_EQ(run.out, "");
    }
}

TEST(RestoreCommand, AFileThatCannotBeLoadedWritesNothing) {
    fixtures::Folder folder;
    const std::string empty = folder.write("empty.syx", {}).string();
    const auto run = fixtures::run_patchwell({"--restore", empty, "--in", "none", "--out", "none"}, folder.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, empty + ": No M50 Programs found in empty.syx.\n");
}

// The arguments are right; the file has nothing for a place in the M50's memory.
TEST(RestoreCommand, AFileWithoutAStoredObjectHasNothingToRestore) {
    const struct {
        const char* file;
        std::vector<uint8_t> bytes;
        const char* holds;
    } cases[] = {
        {"current.syx", fixtures::current_dump(fixtures::program_data(3)), "only an edit buffer"},
        {"unknown.syx", fixtures::object_dump(9, 0, 10, 100, 1), "no object for a place in the M50's memory"},
        {"far.syx", fixtures::object_dump(sysex::kDrumKitObject.kind, 0, 48, 100, 1),
         "no object for a place in the M50's memory"},
    };
    for (const auto& c : cases) {
        fixtures::Folder folder;
        const std::string file = folder.write(c.file, c.bytes).string();
        const auto run = fixtures::run_patchwell({"--restore", file, "--in", "none", "--out", "none"}, folder.path);
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.err, "Nothing in " + file + " can be restored: it holds " + c.holds +
                               ", and --restore writes objects into their places.\n");
    }
}

// With --bank a whole-instrument backup restores its Programs, and says first what it leaves alone.
TEST(RestoreCommand, WithABankOtherKindsInTheFileAreNamedAsLeftAlone) {
    fixtures::Folder folder;
    const std::string file =
        folder
            .write("all.syx",
                   fixtures::concat({fixtures::stored_dump(0, 1, fixtures::program_data(1)),
                                     fixtures::object_dump(sysex::kCombinationObject.kind, 1, 10,
                                                           sysex::kCombinationObject.size, 2),
                                     fixtures::object_dump(sysex::kGlobalObject.kind, 0, 0, 100, 3),
                                     fixtures::object_dump(sysex::kDrumKitObject.kind, 0, 4, 100, 4),
                                     fixtures::object_dump(sysex::kDrumKitObject.kind, 0, 5, 100, 5)}))
            .string();
    const auto run =
        fixtures::run_patchwell({"--restore", file, "--bank", "A", "--in", "none", "--out", "none"}, folder.path);
    EXPECT_EQ(run.status, 1);  // no M50 here
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "Only Programs are restored with --bank or --to: the file's 1 Combination, 1 Global and 2 Drum Kits stay as they are on "
              "the M50.\n");
}

}  // namespace
