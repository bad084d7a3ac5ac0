// patchwell --restore of every kind of object against the virtual M50 over a private
// JACK server: a whole instrument put back through the commands themselves, run in a
// child of the test with short pauses, and the Global that waits for --global, run as
// the real executable.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>

#include "main/commands.hpp"
#include "midi/worker.hpp"
#include "params/map.hpp"
#include "programs_file.hpp"
#include "support/dumps.hpp"
#include "support/in_child.hpp"
#include "support/jack_server.hpp"
#include "sysex/kinds.hpp"

namespace {

using namespace std::chrono_literals;
using e2e::fs::path;
using Memory = std::map<sysex::ObjectAddress, sysex::Bytes>;
using Command = int (*)(const cli::Args&, std::ostream&, std::ostream&, const midi::WorkerTimings&);

// The virtual M50 takes a dump at once: the pause the real one needs after each is left short.
constexpr midi::WorkerTimings kShortPauses{45, 6, 1};

class RestoreAllOverJack : public ::testing::Test {
protected:
    e2e::JackM50 jack;

    void SetUp() override {
        if (!e2e::find_program("jackd")) GTEST_SKIP() << "jackd is not installed";
        // Short JACK cycles: each of the thousands of dumps waits for its answer a cycle or two.
        if (auto error = jack.start(64)) FAIL() << *error;
        setenv("XDG_DATA_HOME", (jack.dir / "data").c_str(), 1);
    }

    path backups() const { return jack.dir / "data" / "Patchwell" / "backups"; }

    void start_m50(std::vector<std::string> options, const path& memory) {
        options.insert(options.end(), {"--save", memory.string()});
        if (auto error = jack.start_m50(options)) FAIL() << *error;
    }

    e2e::CommandResult patchwell(std::vector<std::string> args, std::chrono::seconds timeout = 300s) {
        args.insert(args.begin(), e2e::kPatchwell);
        return jack.run(args, timeout);
    }

    // A command as the executable runs it, in a child process (the worker's threads end
    // with it), with the short pauses; its status and what it wrote to its error stream.
    static e2e::CommandResult in_process(Command command, std::vector<std::string> args) {
        args.insert(args.begin(), "patchwell");
        const std::string text = fixtures::in_child(
            [&] {
                std::ostringstream out, err;
                const int status = command(args, out, err, kShortPauses);
                return std::to_string(status) + "\n" + err.str();
            },
            {});
        const size_t end = text.find('\n');
        if (end == std::string::npos) return {-1, "", text};
        return {std::stoi(text.substr(0, end)), "", text.substr(end + 1)};
    }

    // The stored objects of a saved memory, or the edit buffers (at index 0 of their kind).
    static Memory objects_of(const path& memory, bool stored = true) {
        Memory objects;
        for (const auto& dump : e2e::dumps_of(memory))
            if (dump.stored == stored) objects[{dump.kind, dump.bank, dump.index()}] = dump.data;
        return objects;
    }
};

// Every kind, each with its own length and the patterns past number 127 at their whole
// index, read from one instrument and written into another that held only zeros.
TEST_F(RestoreAllOverJack, AWholeBackupRestoredIntoABlankInstrumentLeavesTheSameMemory) {
    const path first = jack.dir / "first.syx", second = jack.dir / "second.syx", file = jack.dir / "all.syx";
    start_m50({}, first);
    const auto backed_up = in_process(cli::backup, {"--backup", file.string(), "--all"});
    ASSERT_EQ(backed_up.status, 0) << backed_up.err;
    ASSERT_EQ(jack.stop_m50(), 0);

    start_m50({"--blank"}, second);
    const auto restored = in_process(cli::restore, {"--restore", file.string(), "--global"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    for (const char* line : {"Wrote 640 of 640 Programs.\n", "Wrote 512 of 512 Combinations.\n",
                             "Wrote 48 of 48 Drum Kits.\n", "Wrote 1028 of 1028 Arpeggio Patterns.\n",
                             "Wrote 1000 of 1000 Drum Track Patterns.\n", "Wrote 1 of 1 Global.\n"})
        EXPECT_NE(restored.err.find(line), std::string::npos) << line << restored.err;
    ASSERT_EQ(jack.stop_m50(), 0);

    const Memory wanted = objects_of(first);
    EXPECT_EQ(wanted.size(), 640u + 512 + 1 + 48 + 1028 + 1000);
    EXPECT_TRUE(objects_of(second) == wanted);
    // Each kind's edit buffer is the blank one again, put back after the writes.
    for (const auto& [where, data] : objects_of(second, false))
        EXPECT_EQ(data, sysex::Bytes(data.size(), 0)) << sysex::place_of(where);

    // One backup for the whole run: every object as the blank instrument held it, then the
    // edit buffer of each kind.
    std::vector<path> kept;
    for (const auto& entry : e2e::fs::directory_iterator(backups())) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    const Memory before = objects_of(kept.front());
    EXPECT_EQ(before.size(), wanted.size());
    for (const auto& [where, data] : before) EXPECT_EQ(data, sysex::Bytes(data.size(), 0)) << sysex::place_of(where);
    EXPECT_EQ(objects_of(kept.front(), false).size(), sysex::kObjectKinds.size());
}

// A Global of the map's fields: System Exclusive on, and the values given; zeros elsewhere.
sysex::Bytes global_data(const std::map<std::string, int64_t>& values) {
    sysex::Bytes data(8720, 0);
    std::map<std::string, int64_t> all{{"Enable Exclusive", 1}};
    for (const auto& [name, value] : values) all[name] = value;
    for (const params::Field& field : params::object("global").fields)
        if (const auto found = all.find(std::string(field.name)); found != all.end()) field.set(data, found->second);
    return data;
}

sysex::Bytes stored(const sysex::ObjectAddress& where, sysex::Bytes data) {
    return sysex::Dump::stored_at(where, std::move(data), 0).to_message(0);
}

// A Global that would move the M50 to another channel and protect its Programs is left
// out, and the rest written, until --global is given.
TEST_F(RestoreAllOverJack, AGlobalThatCouldCutTheLinkWaitsForGlobal) {
    const sysex::ObjectAddress global{sysex::kGlobalObject.kind, 0, 0}, kit{sysex::kDrumKitObject.kind, 0, 7};
    const sysex::Bytes own = global_data({}), incoming = global_data({{"MIDI Channel", 4}, {"Memory Protect Program", 1}});
    const sysex::Bytes file_bytes = fixtures::concat({stored(kit, sysex::Bytes(1024, 0x33)), stored(global, incoming)});
    const path file = fixtures::write_file(jack.dir / "global.syx", file_bytes);
    const path m50_file = fixtures::write_file(jack.dir / "own.syx", stored(global, own));
    const struct {
        std::vector<std::string> extra;
        int status;
        const sysex::Bytes& global_after;
    } cases[] = {{{}, 3, own}, {{"--global"}, 0, incoming}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const path memory = jack.dir / "memory.syx";
        start_m50({"--load", m50_file.string()}, memory);
        std::vector<std::string> args{"--restore", file.string(), "--no-backup"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto result = patchwell(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::string held_back =
            "Global was not written: it would set the M50's MIDI channel to 5 and switch Memory Protect Program on. "
            "Give --global to write it anyway.\n";
        EXPECT_EQ(result.err.find(held_back) != std::string::npos, c.extra.empty()) << result.err;
        EXPECT_NE(result.err.find("Wrote 1 of 1 Drum Kit.\n"), std::string::npos) << result.err;
        ASSERT_EQ(jack.stop_m50(), 0);
        const Memory after = objects_of(memory);
        EXPECT_EQ(after.at(kit), sysex::Bytes(1024, 0x33));
        EXPECT_EQ(after.at(global), c.global_after);
    }
}

// A Drum Kit of the USER bank (64) goes to its place; a Combination of another length than
// the kind's is named and never sent, and the status says that not all of the file went in.
TEST_F(RestoreAllOverJack, AUserDrumKitIsWrittenAndACombinationOfAnotherLengthIsNot) {
    const sysex::ObjectAddress user_kit{sysex::kDrumKitObject.kind, 64, 12}, combination{sysex::kCombinationObject.kind, 0, 10};
    const path file = fixtures::write_file(
        jack.dir / "mixed.syx",
        fixtures::concat({stored(user_kit, sysex::Bytes(1024, 0x44)), stored(combination, sysex::Bytes(2000, 0x55))}));
    const path memory = jack.dir / "memory.syx";
    start_m50({}, memory);
    const auto result = patchwell({"--restore", file.string(), "--no-backup"});
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_NE(result.err.find("Wrote 1 of 1 Drum Kit.\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Combination A010 is not restored: it holds 2000 bytes where a Combination has 2628.\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("Combinations"), std::string::npos) << result.err;
    ASSERT_EQ(jack.stop_m50(), 0);
    const Memory after = objects_of(memory);
    EXPECT_EQ(after.at(user_kit), sysex::Bytes(1024, 0x44));
    EXPECT_EQ(after.at(combination).size(), sysex::kCombinationObject.size);  // the virtual M50's own
}

}  // namespace
