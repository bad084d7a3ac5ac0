// patchwell --import and --find, run as a child with a collection in a folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "collection/lock_holder.hpp"
#include "collection/sounds.hpp"
#include "support/child_process.hpp"
#include "support/run_patchwell.hpp"

namespace {

using fixtures::Bytes;
using namespace std::chrono_literals;

// Each test writes its bank files into a temporary folder, runs patchwell there as a child process
// and compares exit status, standard output and standard error with exact text. The child finds
// its collection through XDG_DATA_HOME, which points into the same folder, so every test starts
// without a collection and the runs of one test share what earlier runs stored. Tests that need a
// locked, filled or broken collection prepare the file at db before the child starts.
struct CollectionCommand : ::testing::Test {
    fixtures::Folder folder;
    // Built from folder, so it must stay declared after it: members are initialised in the order
    // of declaration. The path below "data" has to agree with XDG_DATA_HOME in SetUp, or the tests
    // would look at another file than the child uses.
    std::filesystem::path db = folder.path / "data" / "Patchwell" / "collection.db";

    // Set in the test's own process, from which the child inherits it.
    void SetUp() override { setenv("XDG_DATA_HOME", (folder.path / "data").c_str(), 1); }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    // The bytes of a bank file of Programs from fixtures::sound_data, slot by slot.
    static Bytes bank_bytes(const std::vector<std::pair<uint32_t, std::string>>& sounds) {
        Bytes bytes;
        for (size_t i = 0; i < sounds.size(); i++) {
            // Bank 1 is shown as B and the index is the slot, so the first sound of a list is
            // expected at B000 and the second at B001. The number decides the sound's data, the
            // string its name.
            const Bytes dump = fixtures::stored_dump(1, static_cast<unsigned>(i), fixtures::sound_data(sounds[i].first, sounds[i].second));
            bytes.insert(bytes.end(), dump.begin(), dump.end());
        }
        return bytes;
    }

    std::string bank(const std::string& name, const std::vector<std::pair<uint32_t, std::string>>& sounds) {
        // The name is relative to the folder, which is also the child's working directory, so the
        // same string serves as its argument. A subfolder in the name must exist beforehand.
        folder.write(name, bank_bytes(sounds));
        return name;
    }
};

TEST_F(CollectionCommand, ImportsEachFileAndCountsNewSounds) {
    bank("one.syx", {{1, "Warm Pad 2"}, {2, "Bass One"}});
    // Pad X carries sound 1 again, which one.syx already brought as Warm Pad 2. A different name
    // does not make a sound new, so two.syx counts 2 Programs but only 1 new.
    bank("two.syx", {{1, "Pad X"}, {3, "Keys"}});
    folder.write("factory.M50all", fixtures::m50all_file());
    const auto run = fixtures::run_patchwell({"--import", "one.syx", "two.syx", "factory.M50all"}, folder.path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "one.syx: 2 Programs, 2 new\ntwo.syx: 2 Programs, 1 new\nfactory.M50all: 640 Programs, 256 new\n");
    EXPECT_EQ(run.err, "");
    // A second process has to find the first one's sounds on disk, hence 0 new.
    const auto again = fixtures::run_patchwell({"--import", "two.syx"}, folder.path);
    EXPECT_EQ(again.out, "two.syx: 2 Programs, 0 new\n");
}

// A file the M50's Dump menu wrote gives its Combinations to the collection too; its Global
// and Drum Kits stay out.
TEST_F(CollectionCommand, ImportKeepsCombinationsAndFindNamesTheirSlots) {
    const size_t size = sysex::kCombinationObject.size;
    // The Program goes to bank 0, slot 1, and the Combination to bank 2, slot 7. The last argument
    // varies the data, and the 4 shows up again in the name "Program 4" that --find prints.
    folder.write("set.syx", fixtures::concat({fixtures::stored_dump(0, 1, fixtures::program_data(1)),
                                              fixtures::object_dump(sysex::kCombinationObject.kind, 2, 7, size, 4),
                                              fixtures::object_dump(sysex::kGlobalObject.kind, 0, 0, 8720, 5),
                                              fixtures::object_dump(sysex::kDrumKitObject.kind, 0, 3, 900, 6)}));
    const auto run = fixtures::run_patchwell({"--import", "set.syx"}, folder.path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "set.syx: 1 Program, 1 Combination, 2 new\n");
    const auto found = fixtures::run_patchwell({"--find", "program"}, folder.path);
    const std::string set = (folder.path / "set.syx").string();
    // A Combination's slot has a C before its bank letter: bank 2 is C, so slot 7 reads CC007,
    // while the Program in bank 0, slot 1 reads A001.
    EXPECT_EQ(found.out, "Program 1\tA001\t" + set + "\nProgram 4\tCC007\t" + set + "\n");
}

TEST_F(CollectionCommand, FilesThatDoNotLoadAreReportedAfterTheOthersAreImported) {
    bank("good.syx", {{1, "Good"}});
    folder.write("empty.syx", {});
    // The two bad files come first, so the good one is reached only if the import goes on after a
    // failure. One failure is enough for status 1.
    const auto run = fixtures::run_patchwell({"--import", "missing.syx", "empty.syx", "good.syx"}, folder.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "good.syx: 1 Program, 1 new\n");
    EXPECT_EQ(run.err,
              "missing.syx: No such file or directory\n"
              "empty.syx: No M50 Programs found in empty.syx.\n");
    // The failed files do not undo the good one: its sound stays stored.
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM sounds"), "1");
}

TEST_F(CollectionCommand, FindListsEveryPlaceOfMatchingNames) {
    bank("one.syx", {{1, "Warm Pad 2"}, {2, "Bass One"}});
    bank("two.syx", {{1, "Pad X"}, {3, "'; DROP TABLE places; --"}});
    // Every case below reads what this import stored, so the test stops here if it fails.
    ASSERT_EQ(fixtures::run_patchwell({"--import", "one.syx", "two.syx"}, folder.path).status, 0);
    const std::string one = (folder.path / "one.syx").string(), two = (folder.path / "two.syx").string();
    struct Case {
        std::string text;
        int status;
        std::string out;
    };
    // A match on one name of a sound lists all its places: "pad x" also gives Warm Pad 2, because
    // both names belong to sound 1. "one" finds Bass One but not Warm Pad 2 in one.syx, so paths
    // are not searched. "%" is plain text rather than a wildcard, and the name with quotes and SQL
    // is stored and found like any other.
    const Case cases[] = {
        {"PAD", 0, "Warm Pad 2\tB000\t" + one + "\nPad X\tB000\t" + two + "\n"},
        {"pad x", 0, "Warm Pad 2\tB000\t" + one + "\nPad X\tB000\t" + two + "\n"},
        {"one", 0, "Bass One\tB001\t" + one + "\n"},
        {"drop table", 0, "'; DROP TABLE places; --\tB001\t" + two + "\n"},
        {"%", 1, ""},
        {"strings", 1, ""},
    };
    for (const auto& c : cases) {
        const auto run = fixtures::run_patchwell({"--find", c.text}, folder.path);
        EXPECT_EQ(run.status, c.status) << c.text;
        EXPECT_EQ(run.out, c.out) << c.text;
        // Finding nothing gives status 1 but no message, so a script can tell it from an error by
        // the empty standard error.
        EXPECT_EQ(run.err, "") << c.text;
    }
}

// After "--" a file or a text that looks like an option, even like another command, is an operand.
TEST_F(CollectionCommand, DoubleDashEndsTheOptions) {
    bank("--check", {{1, "Odd One"}});
    const auto imported = fixtures::run_patchwell({"--import", "--", "--check"}, folder.path);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "--check: 1 Program, 1 new\n");
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM sounds"), "1");
    // Only names are searched, so the imported file being called --check does not count as a
    // match. Status 1 shows that the text was taken as an operand; wrong usage would give 2.
    const auto found = fixtures::run_patchwell({"--find", "--", "--check"}, folder.path);
    EXPECT_EQ(found.status, 1) << found.err;  // no name holds the text
    EXPECT_EQ(found.out, "");
    EXPECT_EQ(found.err, "");
}

// Whatever a name or a path holds, each place is one line of three fields; the path is the
// file really read, through folder links.
TEST_F(CollectionCommand, FindEscapesItsFieldsAndNamesTheFileReallyRead) {
    std::filesystem::create_directories(folder.path / "real" / "sub");
    // The system follows link to real/sub before it applies "..", so link/../x.syx opens
    // real/x.syx. Shortening the path as text would give x.syx in the folder itself, whose sound
    // "Beside The Link" must therefore not be found.
    std::filesystem::create_directory_symlink(folder.path / "real" / "sub", folder.path / "link");
    bank("real/x.syx", {{1, "Really Read"}});
    bank("x.syx", {{2, "Beside The Link"}});  // what link/../x.syx would be, read as text
    // Holds the field separator, the line separator and the escape character itself. They are
    // printed as \t, \n and a doubled backslash, so a reader can split the line and restore the
    // name.
    const std::string odd = "tab\there\nand \\ back.syx";
    bank(odd, {{3, "Back\\Slash"}});
    const auto imported = fixtures::run_patchwell({"--import", "link/../x.syx", odd}, folder.path);
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The temporary folder may itself be reached through a link, and the printed path is the
    // resolved one.
    const std::string real = std::filesystem::canonical(folder.path).string();
    const std::pair<std::string, std::string> cases[] = {
        {"really", "Really Read\tB000\t" + real + "/real/x.syx\n"},
        {"slash", "Back\\\\Slash\tB000\t" + real + "/tab\\there\\nand \\\\ back.syx\n"},
        {"beside", ""},
    };
    for (const auto& [text, out] : cases) {
        const auto run = fixtures::run_patchwell({"--find", text}, folder.path);
        EXPECT_EQ(run.out, out) << text;
        EXPECT_EQ(run.err, "") << text;
    }
}

// Each file's line is out before the next file is read: here the next file is a pipe that
// gives its bytes only after the first line came.
TEST_F(CollectionCommand, ImportPrintsEachFileAsItIsDone) {
    bank("one.syx", {{1, "One"}});
    const auto fifo = folder.path / "two.syx";
    // Reading from a pipe blocks until a writer has opened it, which holds the import at its
    // second file for as long as the test wants.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    e2e::Child import;
    import.folder = folder.path;
    ASSERT_TRUE(import.spawn({e2e::kPatchwell, "--import", "one.syx", "two.syx"}, folder.path / "import.log", true));
    EXPECT_TRUE(import.wait_for_line("one.syx: 1 Program, 1 new", 10s));
    // The whole output so far, not just a matching line: nothing about two.syx may be printed yet.
    EXPECT_EQ(import.seen, "one.syx: 1 Program, 1 new\n");
    // The pipe is fed in any case, so that the command ends.
    int writer = -1;
    // A write-only open with O_NONBLOCK fails while nobody has the pipe open for reading, so it is
    // tried every 10 ms for up to 10 s. A blocking open would hang the test if the child had
    // already ended. The flag is cleared afterwards, so that the write waits for room instead of
    // stopping short.
    for (const auto end = std::chrono::steady_clock::now() + 10s; writer < 0 && std::chrono::steady_clock::now() < end;)
        if ((writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0) std::this_thread::sleep_for(10ms);
    ASSERT_GE(writer, 0);
    ::fcntl(writer, F_SETFL, 0);
    const Bytes two = bank_bytes({{2, "Two"}});
    EXPECT_EQ(::write(writer, two.data(), two.size()), static_cast<ssize_t>(two.size()));
    ::close(writer);
    // This line can come only after the writer is closed, since the close is what ends the file
    // for the reader.
    EXPECT_TRUE(import.wait_for_line("two.syx: 1 Program, 1 new", 10s)) << import.seen;
    EXPECT_EQ(import.wait_exit(10s), 0) << fixtures::read_text(folder.path / "import.log");
}

// Another program holding the collection longer than a lock was once waited for: the import
// waits, says so, and adds every file.
TEST_F(CollectionCommand, AnImportWaitsForAnotherProgramAndSaysSo) {
    std::filesystem::create_directories(db.parent_path());
    fixtures::fill(db, 1);
    bank("one.syx", {{1, "One"}});
    bank("two.syx", {{2, "Two"}});
    fixtures::LockHolder holder(db, 3s);
    // The lock must be held before the child starts, or the import could finish without ever
    // waiting.
    ASSERT_TRUE(holder.locked());
    const auto run = fixtures::run_patchwell({"--import", "one.syx", "two.syx"}, folder.path);
    EXPECT_EQ(run.status, 0) << run.err;
    // Sound 1 is already in the filled collection, so one.syx adds nothing and two.syx adds one.
    EXPECT_EQ(run.out, "one.syx: 1 Program, 0 new\ntwo.syx: 1 Program, 1 new\n");
    // The wait is announced once for the run, not once per file, and on standard error, so the
    // result lines stay clean. The escaped bytes are the ellipsis in UTF-8.
    EXPECT_EQ(run.err, "Waiting for another program to release the collection\xE2\x80\xA6\n\xE2\x80\xA6released.\n");
}

// Another program importing holds the collection's write lock: --find and --similar answer
// at once, without waiting for it.
TEST_F(CollectionCommand, FindAndSimilarAnswerWhileAnotherProgramImports) {
    bank("one.syx", {{1, "Warm Pad"}, {129, "Pad B"}});
    ASSERT_EQ(fixtures::run_patchwell({"--import", "one.syx"}, folder.path).status, 0);
    const std::string one = (folder.path / "one.syx").string();
    fixtures::LockHolder holder(db, 60s);
    ASSERT_TRUE(holder.locked());
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--find", "pad b"}, "Pad B\tB001\t" + one + "\n"},
        {{"--similar", "Warm Pad"}, "Pad B\t1 byte differs\tsame multisamples\tB001\t" + one + "\n"},
    };
    for (const auto& [args, out] : cases) {
        const auto run = fixtures::run_patchwell(args, folder.path);
        EXPECT_EQ(run.status, 0) << args.front();
        EXPECT_EQ(run.out, out) << args.front();
        // An empty standard error also rules out the message about waiting that an import prints.
        EXPECT_EQ(run.err, "") << args.front();
    }
}

// A damaged page that the first file reads and the second would not: neither is written.
TEST_F(CollectionCommand, ADamagedCollectionIsNotWrittenByAnyFile) {
    std::filesystem::create_directories(db.parent_path());
    fixtures::fill(db, 8);
    ASSERT_TRUE(fixtures::damage_page_of(db, 1));
    // Kept to compare the whole file byte for byte after the run.
    const std::string before = fixtures::read_text(db);
    bank("known.syx", {{1, "Known"}});
    bank("fresh.syx", {{99, "Fresh"}});
    const auto run = fixtures::run_patchwell({"--import", "known.syx", "fresh.syx"}, folder.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(db.string() + " is damaged"), std::string::npos) << run.err;
    EXPECT_EQ(fixtures::read_text(db), before);
    // SQLite puts pending writes into a "-wal" file beside the database in that journal mode, so
    // the unchanged main file alone would not prove that nothing was written.
    EXPECT_FALSE(std::filesystem::exists(db.string() + "-wal"));
}

TEST_F(CollectionCommand, UsageAndACollectionThatCannotBeUsed) {
    // Status 2 means wrong usage; an unusable collection below gives 1.
    EXPECT_EQ(fixtures::run_patchwell({"--import"}, folder.path).status, 2);
    EXPECT_EQ(fixtures::run_patchwell({"--find"}, folder.path).status, 2);
    std::filesystem::create_directories(db.parent_path());
    // Without SQLite's header the file is refused as "file is not a database". Both commands must
    // say so and leave the 4096 bytes as they were.
    folder.write("data/Patchwell/collection.db", Bytes(4096, 'x'));
    bank("good.syx", {{1, "Good"}});
    for (const auto& args : std::vector<std::vector<std::string>>{{"--import", "good.syx"}, {"--find", "good"}}) {
        const auto run = fixtures::run_patchwell(args, folder.path);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Error: The collection is switched off: " + db.string() +
                               " is damaged (file is not a database); it is left as it is.\n");
    }
    EXPECT_EQ(fixtures::read_text(db), std::string(4096, 'x'));
}

// Sounds 129 and 257 are sound 1 with one byte of its number changed; sound 2 differs in
// every byte but the three zero bytes of its number, its multisamples too.
TEST_F(CollectionCommand, SimilarListsTheNearestProgramsWithTheirDistance) {
    bank("one.syx", {{1, "Warm Pad"}, {2, "Bass"}, {257, "Pad C"}});
    bank("two.syx", {{129, "Pad B"}, {1, "Also Warm"}});
    ASSERT_EQ(fixtures::run_patchwell({"--import", "one.syx", "two.syx"}, folder.path).status, 0);
    const std::string one = (folder.path / "one.syx").string(), two = (folder.path / "two.syx").string();
    const auto run = fixtures::run_patchwell({"--similar", "WARM PAD"}, folder.path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Nearest first. "Also Warm" is missing because it is sound 1 itself under another name, and
    // the three zero bytes that Bass shares with it are not part of the 1761.
    EXPECT_EQ(run.out, "Pad B\t1 byte differs\tsame multisamples\tB000\t" + two + "\n" +
                           "Pad C\t1 byte differs\tsame multisamples\tB002\t" + one + "\n" +
                           "Bass\t1761 bytes differ\tother multisamples\tB001\t" + one + "\n");

    // Unlike --find, --similar wants the whole name, though in any case: "WARM PAD" was accepted,
    // a part of it is not.
    const auto missing = fixtures::run_patchwell({"--similar", "Warm"}, folder.path);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "Error: The collection has no Program named \"Warm\".\n");
    EXPECT_EQ(fixtures::run_patchwell({"--similar"}, folder.path).status, 2);
}

// Looks for the two usages only, so the rest of the help can be reworded freely.
TEST_F(CollectionCommand, HelpNamesBothCommands) {
    const auto run = fixtures::run_patchwell({"--help"}, folder.path);
    EXPECT_NE(run.out.find("patchwell --import FILE..."), std::string::npos);
    EXPECT_NE(run.out.find("patchwell --find TEXT"), std::string::npos);
}

}  // namespace
