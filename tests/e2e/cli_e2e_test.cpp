// patchwell --ports and --backup, run as the real executable against the
// virtual M50 over a private JACK server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/jack_server.hpp"
#include "sysex/kinds.hpp"
#include "sysex/sysex.hpp"

namespace {

using sysex::Bytes;
using namespace std::chrono_literals;

// The Programs in a .syx file, by slot, in file order; edit-buffer dumps left out.
std::vector<sysex::Dump> stored_dumps(const e2e::fs::path& path) {
    const std::string text = fixtures::read_text(path);
    const Bytes bytes(text.begin(), text.end());
    std::vector<sysex::Dump> found;
    for (auto message : sysex::split(bytes)) {
        auto dump = sysex::parse(message);
        if (dump && dump->stored) found.push_back(*dump);
    }
    return found;
}

class CommandLineOverJack : public ::testing::Test {
protected:
    e2e::JackM50 jack;

    void SetUp() override {
        if (!e2e::find_program("jackd")) GTEST_SKIP() << "jackd is not installed";
        if (auto error = jack.start()) FAIL() << *error;
        // Backups join this test's own collection.
        setenv("XDG_DATA_HOME", data_home().c_str(), 1);
    }

    e2e::fs::path data_home() const { return jack.dir / "data"; }

    e2e::fs::path memory() const { return jack.dir / "memory.syx"; }
    e2e::fs::path backup() const { return jack.dir / "backup.syx"; }

    void start_m50(std::vector<std::string> options = {}) {
        options.push_back("--save");
        options.push_back(memory());
        if (auto error = jack.start_m50(options)) FAIL() << *error;
    }

    e2e::CommandResult patchwell(std::vector<std::string> args, std::chrono::seconds timeout = 300s) {
        args.insert(args.begin(), e2e::kPatchwell);
        return jack.run(args, timeout);
    }

    // Every slot of the backup equals the M50's memory, in slot order.
    void expect_backup_matches_memory(size_t first_slot, size_t count) {
        ASSERT_EQ(jack.stop_m50(), 0);
        auto saved = stored_dumps(backup());
        auto m50 = stored_dumps(memory());
        ASSERT_EQ(saved.size(), count);
        for (size_t i = 0; i < count; ++i) {
            const auto& expected = m50[first_slot + i];
            SCOPED_TRACE(i);
            EXPECT_EQ(saved[i].bank, expected.bank);
            EXPECT_EQ(saved[i].number, expected.number);
            EXPECT_EQ(saved[i].data, expected.data);
        }
    }
};

TEST_F(CommandLineOverJack, PortsListsTheM50AndTheAutomaticChoice) {
    start_m50();
    auto result = patchwell({"--ports"}, 60s);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("MIDI system: JACK\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Input:  virtual M50"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Output: virtual M50"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Automatic choice: input \"virtual M50"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Patchwell"), std::string::npos) << result.out;
}

// Beside a MIDI system's ports, --demo lists the demo instrument last and chooses it,
// even with an M50 connected, as the window started with --demo does.
TEST_F(CommandLineOverJack, PortsWithDemoListsTheDemoInstrumentLastAndChoosesIt) {
    start_m50();
    auto result = patchwell({"--ports", "--demo"}, 60s);
    ASSERT_EQ(result.status, 0) << result.err;
    const size_t m50 = result.out.find("Input:  virtual M50");
    const size_t demo = result.out.find("Input:  Demo instrument\n");
    EXPECT_NE(m50, std::string::npos) << result.out;
    EXPECT_NE(demo, std::string::npos) << result.out;
    EXPECT_LT(m50, demo) << result.out;
    EXPECT_NE(result.out.find("Output: Demo instrument\n"), std::string::npos) << result.out;
    EXPECT_TRUE(result.out.ends_with("Automatic choice: input \"Demo instrument\", output \"Demo instrument\"\n"))
        << result.out;
}

TEST_F(CommandLineOverJack, PortsSaysWhenNothingMatches) {
    ASSERT_FALSE(jack.start_m50({"--name", "Synth"}));
    auto result = patchwell({"--ports"}, 60s);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Input:  virtual Synth"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Automatic choice: none"), std::string::npos) << result.out;
}

// The backup goes where the symlink leads, into the file that was there, whose mode stays.
TEST_F(CommandLineOverJack, BackupWritesThroughASymlinkAndKeepsTheMode) {
    start_m50();
    const e2e::fs::path real = jack.dir / "real.syx";
    std::ofstream(real) << "the previous backup";
    e2e::fs::permissions(real, e2e::fs::perms(0600));
    e2e::fs::create_symlink(real.filename(), backup());
    auto result = patchwell({"--backup", backup(), "--bank", "B"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(e2e::fs::is_symlink(backup()));
    EXPECT_EQ(e2e::fs::status(real).permissions(), e2e::fs::perms(0600));
    expect_backup_matches_memory(sysex::Slot{1, 0}.index(), sysex::kPerBank);
}

TEST_F(CommandLineOverJack, BacksUpOneBank) {
    start_m50({"--channel", "3"});
    auto result = patchwell({"--backup", backup(), "--bank", "C", "--channel", "3"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Reading bank C\u2026 128 / 128\n"), std::string::npos);
    EXPECT_NE(result.err.find("Read 128 of 128 Programs.\n"), std::string::npos);
    EXPECT_NE(result.err.find("Saved 128 Programs to "), std::string::npos);
    expect_backup_matches_memory(sysex::Slot{2, 0}.index(), sysex::kPerBank);
}

TEST_F(CommandLineOverJack, ABackupJoinsTheCollection) {
    start_m50();
    auto result = patchwell({"--backup", backup(), "--bank", "B"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Saved 128 Programs to " + backup().string() + ".\nAdded to the collection: 128 Programs, "
                              "128 new.\n"),
              std::string::npos)
        << result.err;
    // Already there: importing the file again finds nothing new.
    auto again = patchwell({"--import", backup()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, backup().string() + ": 128 Programs, 0 new\n");
}

// A collection that cannot be used is reported; the backup is made all the same.
TEST_F(CommandLineOverJack, ABackupIsMadeWhenTheCollectionIsSwitchedOff) {
    start_m50();
    const e2e::fs::path db = data_home() / "Patchwell" / "collection.db";
    e2e::fs::create_directories(db.parent_path());
    std::ofstream(db) << std::string(4096, 'x');
    auto result = patchwell({"--backup", backup(), "--bank", "C"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Saved 128 Programs to " + backup().string() + ".\nThe collection is switched off: " +
                              db.string() + " is damaged (file is not a database); it is left as it is.\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(fixtures::read_text(db), std::string(4096, 'x'));
    expect_backup_matches_memory(sysex::Slot{2, 0}.index(), sysex::kPerBank);
}

TEST_F(CommandLineOverJack, BacksUpAllFiveBanksThroughChosenPorts) {
    start_m50();
    auto ports = patchwell({"--ports"}, 60s);
    auto line_after = [&](const std::string& prefix) {
        auto at = ports.out.find(prefix);
        if (at == std::string::npos) return std::string();
        at += prefix.size();
        return ports.out.substr(at, ports.out.find('\n', at) - at);
    };
    auto result = patchwell({"--backup", backup(), "--in", line_after("Input:  "), "--out", line_after("Output: ")});
    ASSERT_EQ(result.status, 0) << result.err;
    expect_backup_matches_memory(0, 640);
}

// Instruments that answer wrongly: each backup still holds exactly the bank asked
// for, byte for byte, and its counts are of Programs saved.
// With --all the backup holds every object the M50 keeps, each kind with its own length and
// the patterns past number 127 at their whole index: the instrument's memory, byte for byte.
TEST_F(CommandLineOverJack, BacksUpEveryKindOfObject) {
    start_m50();
    const auto result = patchwell({"--backup", backup().string(), "--all"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Saved 640 Programs, 512 Combinations, 1 Global, 48 Drum Kits, 1028 Arpeggio "
                              "Patterns, 1000 Drum Track Patterns to " + backup().string() + ".\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Read 1000 of 1000 Drum Track Patterns.\n"), std::string::npos) << result.err;
    ASSERT_EQ(jack.stop_m50(), 0);
    std::map<sysex::ObjectAddress, Bytes> saved, m50;
    for (const auto& dump : stored_dumps(backup())) saved[{dump.kind, dump.bank, dump.index()}] = dump.data;
    for (const auto& dump : stored_dumps(memory())) m50[{dump.kind, dump.bank, dump.index()}] = dump.data;
    EXPECT_EQ(saved.size(), 640u + 512 + 1 + 48 + 1028 + 1000);
    EXPECT_TRUE(saved == m50);
}

TEST_F(CommandLineOverJack, BacksUpTheRightProgramsFromAnInstrumentThatMisbehaves) {
    const std::vector<std::vector<std::string>> cases{
        // a request ignored now and then: the repeat brings it
        {"--ignore-every", "50"},
        // the next bank's Program of the same number and a dump cut short before each answer
        {"--inject-wrong"},
        // 2,000 dumps of every slot after the first answer
        {"--flood", "2000"},
        // now and then the next slot's Program in place of the one asked for
        {"--answer-other-every", "60"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.front());
        start_m50(options);
        auto result = patchwell({"--backup", backup(), "--bank", "B"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("Read 128 of 128 Programs.\n"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Saved 128 Programs to "), std::string::npos) << result.err;
        expect_backup_matches_memory(sysex::Slot{1, 0}.index(), sysex::kPerBank);
    }
}

TEST_F(CommandLineOverJack, StopsAtAnInstrumentThatStopsAnsweringAndSavesWhatCame) {
    // Switched off after 8 Programs: the backup stops at A008 and reads no further bank.
    start_m50({"--quit-after", "8"});
    auto result = patchwell({"--backup", backup()});
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_NE(result.err.find("Read 8 of 128 Programs.\nThe M50 stopped answering at A008.\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("bank B"), std::string::npos) << result.err;
    EXPECT_EQ(stored_dumps(backup()).size(), 8u);
}

TEST_F(CommandLineOverJack, MissingOrSilentM50LeavesTheFileAlone) {
    {
        std::ofstream old(backup());
        old << "the previous backup";
    }
    auto missing = patchwell({"--backup", backup()}, 120s);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("No M50 found."), std::string::npos) << missing.err;

    // The product waits 45 seconds for the first answer.
    start_m50({"--silent"});
    auto silent = patchwell({"--backup", backup(), "--bank", "A"}, 300s);
    EXPECT_EQ(silent.status, 1);
    EXPECT_NE(silent.err.find("Read 0 of 128 Programs."), std::string::npos) << silent.err;
    EXPECT_NE(silent.err.find("was not written"), std::string::npos) << silent.err;

    EXPECT_EQ(fixtures::read_text(backup()), "the previous backup");
    for (const auto& entry : e2e::fs::directory_iterator(jack.dir))
        EXPECT_EQ(entry.path().filename().string().find(".patchwell-"), std::string::npos) << entry.path();
}

TEST(CommandLine, BackupRejectsBadArguments) {
    e2e::JackM50 files;  // only for running the command
    for (std::vector<std::string> args : {std::vector<std::string>{"--backup"},
                                          {"--backup", "x.syx", "--bank", "F"},
                                          {"--backup", "x.syx", "--channel", "17"},
                                          {"--backup", "x.syx", "--speed", "fast"}}) {
        args.insert(args.begin(), e2e::kPatchwell);
        auto result = files.run(args, 60s);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find("usage: patchwell --backup FILE"), std::string::npos) << result.err;
    }
}

}  // namespace
