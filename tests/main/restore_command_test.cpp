// patchwell --restore refuses wrong arguments and files it cannot use before it opens any port.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/dumps.hpp"
#include "support/run_patchwell.hpp"
#include "support/scoped_env.hpp"
#include "sysex/kinds.hpp"

namespace {

// Each refusal is one line with the reason, then the usage text, on standard error with status 2.
// The whole text is compared, so a second complaint about the same command line would fail the
// test.
TEST(RestoreCommand, WrongArgumentsAreStatusTwo) {
    fixtures::Folder folder;
    // One Program in A001 and one in C003. The last two cases depend on this: bank B has nothing
    // to restore, and --to alone cannot tell whether bank A or bank C is meant.
    const std::string two_banks = folder.write("two.syx", fixtures::concat({fixtures::stored_dump(0, 1, fixtures::program_data(1)),
                                                                           fixtures::stored_dump(2, 3, fixtures::program_data(2))}))
                                      .string();
    const std::string usage =
        "usage: patchwell --restore FILE [--bank A|B|C|D|E] [--to A|B|C|D|E] [--in NAME] [--out NAME] [--demo]"
        " [--channel 1-16] [--no-backup] [--global]\n";
    struct Case {
        std::vector<std::string> args;
        std::string first_line;
    };
    // The channel is tried just outside both ends of its range, with 0 and 17, and as 1x, which
    // must not be read as 1. Two cases hold two wrong values each, in opposite order of options,
    // so a fixed order of checking would fail one of them.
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
        {{"--restore", two_banks, "--out", "M50", "--demo"}, "--demo cannot be given together with --in or --out"},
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

// The load error must be all there is on standard error. Ports are named on the command line, so a
// message about them would show that the command went on after the file had failed to load.
TEST(RestoreCommand, AFileThatCannotBeLoadedWritesNothing) {
    fixtures::Folder folder;
    const std::string empty = folder.write("empty.syx", {}).string();
    const auto run = fixtures::run_patchwell({"--restore", empty, "--in", "none", "--out", "none"}, folder.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, empty + ": No M50 Programs found in empty.syx.\n");
}

// The arguments are right; the file has nothing for a place in the M50's memory.
TEST(RestoreCommand, AFileWithoutAStoredObjectHasNothingToRestore) {
    // The expected text has two parts: named is the line about the one object left out, and holds
    // completes the sentence that nothing in the file can be restored. An edit buffer alone gets
    // its own wording. The unknown kind and the Drum Kit at number 48, a place the M50 lacks,
    // share the other.
    const struct {
        const char* file;
        std::vector<uint8_t> bytes;
        const char* holds;
        std::string named;  // the object, and why it is left out
    } cases[] = {
        {"current.syx", fixtures::current_dump(fixtures::program_data(3)), "only an edit buffer",
         "The Program edit buffer is not restored: --restore writes objects into their places.\n"},
        {"unknown.syx", fixtures::object_dump(9, 0, 10, 100, 1), "no object for a place in the M50's memory",
         "An object of kind 9 (bank 0 number 10) is not restored: Patchwell does not know its kind.\n"},
        {"far.syx", fixtures::object_dump(sysex::kDrumKitObject.kind, 0, 48, 100, 1),
         "no object for a place in the M50's memory",
         "Drum Kit in bank 0 number 48 is not restored: the M50 has no such place.\n"},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps the files apart.
        fixtures::Folder folder;
        const std::string file = folder.write(c.file, c.bytes).string();
        const auto run = fixtures::run_patchwell({"--restore", file, "--in", "none", "--out", "none"}, folder.path);
        // Status 1 and not 2: the command line is correct, and it is the content of the file that
        // gives nothing to write.
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.err, c.named + "Nothing in " + file + " can be restored: it holds " + c.holds +
                               ", and --restore writes objects into their places.\n");
    }
}

// With --bank a whole-instrument backup restores its Programs, and says first what it leaves alone.
TEST(RestoreCommand, WithABankOtherKindsInTheFileAreNamedAsLeftAlone) {
    fixtures::Folder folder;
    // One Program in bank A, one Combination, one Global and two Drum Kits, so that the summary
    // has to count each kind and use both the singular and the plural.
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
    // Only the first line is compared, since what follows is about the ports. With no line end at
    // all, find() gives npos, adding 1 wraps it to 0, and the empty result fails the comparison.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "Only Programs are restored with --bank or --to: the file's 1 Combination, 1 Global and 2 Drum Kits stay as they are on "
              "the M50.\n");
}

// Into the demo instrument: only objects of their kind's length, at places the M50 has, are
// written (and backed up first); each other object is named with why, and the status says
// that not all of the file went in.
TEST(RestoreCommand, IntoTheDemoObjectsThatCannotGoInAreNamedAndNeverWritten) {
    fixtures::Folder folder;
    // The command keeps its backups below this folder, so the variable must be set before the run
    // and stay set until it ends. It also makes the count of backups below exact, because the
    // folder starts without any.
    const fixtures::ScopedEnv data("XDG_DATA_HOME", (folder.path / "data").c_str());
    const uint8_t combination = sysex::kCombinationObject.kind;
    // Of the six objects, Program A000, Combination B000 and the Program edit buffer can go in.
    // Combination A010 is too short at 2000 bytes, kind 9 is unknown, and Drum Kit 48 has no
    // place. Those three make up the "Left out: 3 objects" line.
    const std::string file =
        folder
            .write("mixed.syx",
                   fixtures::concat({fixtures::stored_dump(0, 0, fixtures::program_data(1)),
                                     fixtures::object_dump(combination, 0, 10, 2000, 2),
                                     fixtures::object_dump(combination, 1, 0, sysex::kCombinationObject.size, 3),
                                     fixtures::current_dump(fixtures::program_data(4)),
                                     fixtures::object_dump(9, 0, 10, 100, 5),
                                     fixtures::object_dump(sysex::kDrumKitObject.kind, 0, 48, 100, 6)}))
            .string();
    const auto run = fixtures::run_patchwell({"--restore", file, "--demo"}, folder.path);
    // Status 3 stands between the others: the restore itself went through, but part of the file
    // was left out.
    EXPECT_EQ(run.status, 3) << run.err;
    // Each line is searched for on its own, so their order is not tested here. The totals count
    // only what can be written, which is why it says 1 of 1 Combination although the file holds
    // two.
    for (const std::string line : {
             "Combination A010 is not restored: it holds 2000 bytes where a Combination has 2628.\n",
             "Drum Kit in bank 0 number 48 is not restored: the M50 has no such place.\n",
             "An object of kind 9 (bank 0 number 10) is not restored: Patchwell does not know its kind.\n",
             "Connected: Demo instrument -> Demo instrument\n",
             "Wrote 1 of 1 Program.\n",
             "Wrote 1 of 1 Combination.\n",
             "The Program edit buffer is put back as the file holds it.\n",
             "Left out: 3 objects of the file, named above.\n",
         })
        EXPECT_NE(run.err.find(line), std::string::npos) << line << run.err;
    // The backup holds what was written over: A000 and Combination B000, then both edit buffers.
    std::vector<std::filesystem::path> backups;
    // The iterator throws if the folder does not exist, so a run that made no backup folder fails
    // the test here.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path / "data" / "Patchwell" / "backups"))
        backups.push_back(entry.path());
    // This has to stop the test and not merely note a failure, because backups.front() below needs
    // an element.
    ASSERT_EQ(backups.size(), 1u);
    library::Library kept;
    ASSERT_TRUE(kept.load_file(backups.front()));
    // occupied() counts Programs and leaves out Combinations. The backup holds one of each and 1
    // is expected, so the Combinations are counted separately below.
    EXPECT_EQ(kept.occupied(), 1u);
    EXPECT_TRUE(kept.at(0, 0));
    // Each Combination place is an optional, empty where the file had none. One filled place in
    // all, together with the check that it is B000, shows that A010, which was never written, was
    // not backed up either.
    EXPECT_EQ(std::count_if(kept.combinations.begin(), kept.combinations.end(), [](const auto& c) { return c.has_value(); }),
              1);
    EXPECT_TRUE(kept.combinations[sysex::Slot::index_of(1, 0)]);
    // The demo instrument's objects are no sounds for the collection.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "data" / "Patchwell" / "collection.db"));
}

// Lists the backups in order of their paths, since a directory is read in no particular order.
// Throws if no backup folder has been made yet.
std::vector<std::filesystem::path> backups_in(const std::filesystem::path& data) {
    std::vector<std::filesystem::path> backups;
    for (const auto& entry : std::filesystem::directory_iterator(data / "Patchwell" / "backups"))
        backups.push_back(entry.path());
    std::sort(backups.begin(), backups.end());
    return backups;
}

// The backup a restore keeps first (Programs, then the M50's edit buffer) goes back whole:
// its Programs into their slots and its edit buffer into the M50's, which the write confirms
// by reading it back. The backup of that second restore holds the M50's edit buffer as it
// was before, never the file's.
TEST(RestoreCommand, ABackupOfItsOwnGoesBackWithTheEditBuffer) {
    fixtures::Folder folder;
    const fixtures::ScopedEnv data("XDG_DATA_HOME", (folder.path / "data").c_str());
    const std::string file =
        folder.write("two.syx", fixtures::concat({fixtures::stored_dump(0, 0, fixtures::program_data(1)),
                                                  fixtures::stored_dump(0, 1, fixtures::program_data(2))}))
            .string();
    // This run overwrites A000 and A001 of the demo instrument. Its backup therefore holds the
    // demo's own two Programs and edit buffer, not those of the file.
    const auto first = fixtures::run_patchwell({"--restore", file, "--demo"}, folder.path);
    ASSERT_EQ(first.status, 0) << first.err;
    const auto made = backups_in(folder.path / "data");
    // Must hold before made.front() is read here and in the loop further down.
    ASSERT_EQ(made.size(), 1u);
    library::Library own;
    const auto holds = own.load_file(made.front());
    ASSERT_TRUE(holds);
    // Two stored objects and an edit buffer are what make this backup a fair test of going back
    // whole. The edit buffer read here is also the reference for the final comparison.
    ASSERT_EQ(holds->stored, 2u);
    ASSERT_TRUE(holds->edit_buffer);

    // The file's edit buffer made different from the demo's, so that what goes back is seen to be the file's.
    const std::string edited =
        folder.write("edited.syx", fixtures::concat({fixtures::stored_dump(0, 0, own.at(0, 0)->data),
                                                     fixtures::stored_dump(0, 1, own.at(0, 1)->data),
                                                     fixtures::current_dump(fixtures::program_data(7))}))
            .string();
    // First the backup as it was made, then the file with the same two Programs but another edit
    // buffer. Each run makes a backup of its own, which brings the total to three.
    for (const std::string& restored : {made.front().string(), edited}) {
        const auto run = fixtures::run_patchwell({"--restore", restored, "--demo"}, folder.path);
        EXPECT_EQ(run.status, 0) << restored << "\n" << run.err;
        // The two lines are searched for as one string, so the edit buffer must be reported
        // directly after the Programs.
        EXPECT_NE(run.err.find("Wrote 2 of 2 Programs.\nThe Program edit buffer is put back as the file holds it.\n"),
                  std::string::npos)
            << run.err;
        // Status 0 already says that everything went in. These two checks make sure that no object
        // is named as refused along the way.
        EXPECT_EQ(run.err.find("not restored"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Left out"), std::string::npos) << run.err;
    }
    const auto backups = backups_in(folder.path / "data");
    // One backup for each of the three runs, so a later one must not have replaced an earlier one
    // under the same name.
    ASSERT_EQ(backups.size(), 3u);
    for (const auto& backup : backups) {
        library::Library kept;
        const auto summary = kept.load_file(backup);
        ASSERT_TRUE(summary && summary->edit_buffer) << backup;
        // The third run restored a file whose edit buffer was program_data(7). If its backup had
        // been made after the write, or taken from the file, the bytes would differ from those of
        // the first backup.
        EXPECT_EQ(summary->edit_buffer->data, holds->edit_buffer->data) << backup;
    }
}

// An edit buffer of another length than its kind's is named and never sent; one of a kind
// the file holds no object of goes back with the Programs.
TEST(RestoreCommand, EditBuffersOfAnotherLengthAreLeftOutAndOthersGoBackWithTheFirstKind) {
    const uint8_t combination = sysex::kCombinationObject.kind;
    // Builds an edit buffer message of a chosen kind and length, so that its length can disagree
    // with its kind.
    const auto current = [](uint8_t kind, size_t size) {
        return sysex::Dump{fixtures::program_data(2, size), false, 0, 0, kind, 0}.to_message(0);
    };
    // The never text guards the opposite outcome: a buffer of the wrong length must not be
    // reported as put back, and a whole one must not be reported as left out. The lengths are 300
    // bytes against a Program's 1788 and 2000 against a Combination's 2628. Only the whole buffer
    // gives status 0.
    const struct {
        const char* name;
        fixtures::Bytes edit_buffer;
        int status;
        std::vector<std::string> lines;
        const char* never;
    } cases[] = {
        {"short program",
         current(sysex::kProgramKind, 300),
         3,
         {"The Program edit buffer is not restored: it holds 300 bytes where a Program has 1788.\n",
          "Wrote 1 of 1 Program.\n", "Left out: 1 object of the file, named above.\n"},
         "put back as the file holds it"},
        {"short combination",
         current(combination, 2000),
         3,
         {"The Combination edit buffer is not restored: it holds 2000 bytes where a Combination has 2628.\n",
          "Wrote 1 of 1 Program.\n", "Left out: 1 object of the file, named above.\n"},
         "put back as the file holds it"},
        {"whole combination",
         current(combination, sysex::kCombinationObject.size),
         0,
         {"Wrote 1 of 1 Program.\nThe Combination edit buffer is put back as the file holds it.\n"},
         "Left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and data folder for each case, so no case starts with the files or backups
        // of the one before.
        fixtures::Folder folder;
        const fixtures::ScopedEnv data("XDG_DATA_HOME", (folder.path / "data").c_str());
        // The Program in A000 gives each run something to write. With an edit buffer alone the
        // command would stop with status 1, saying that nothing in the file can be restored, and
        // the lengths would not be put to the test.
        const std::string file =
            folder.write("file.syx", fixtures::concat({fixtures::stored_dump(0, 0, fixtures::program_data(1)), c.edit_buffer}))
                .string();
        const auto run = fixtures::run_patchwell({"--restore", file, "--demo"}, folder.path);
        EXPECT_EQ(run.status, c.status) << run.err;
        for (const std::string& line : c.lines) EXPECT_NE(run.err.find(line), std::string::npos) << line << run.err;
        // Searches the whole of standard error, so the unwanted text fails the case wherever it
        // appears.
        EXPECT_EQ(run.err.find(c.never), std::string::npos) << run.err;
    }
}

}  // namespace
