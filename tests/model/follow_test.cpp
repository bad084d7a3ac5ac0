// Combinations following the Programs they play when the Programs are rearranged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "model/arrange.hpp"
#include "model/model.hpp"
#include "params/map.hpp"
#include "support/combinations.hpp"
#include "support/folder.hpp"
#include "support/read_into.hpp"

namespace {

TEST(Follow, EachPlanTakesMovedProgramsToWhereTheyLand) {
    struct Case {
        const char* what;
        std::optional<model::Plan> plan;
        std::set<size_t> held;
        std::vector<std::optional<size_t>> cut_from;
        library::Relocation relocation;
    };
    const Case cases[] = {
        {"a Program up past an empty slot", model::plan_shift({5}, 5, -1), {5}, {}, {{5, 4}}},
        {"a Program down past another", model::plan_shift({1}, 1, 1), {1, 2}, {}, {{1, 2}, {2, 1}}},
        {"dropped across a bank end", model::plan_drop({0, 1}, 127, false), {0, 1}, {}, {{0, 127}, {1, 128}}},
        {"dropped onto itself and on", model::plan_drop({3, 4}, 4, false), {3, 4}, {}, {{3, 4}, {4, 5}}},
        {"copies stay", model::plan_drop({0, 1}, 200, true), {0, 1}, {}, {}},
        {"a swap", model::plan_swap(0, 639), {0, 639}, {}, {{0, 639}, {639, 0}}},
        {"pasted after a cut", model::plan_paste(10, 2), {}, {3, std::nullopt}, {{3, 10}}},
        {"pasted after a copy", model::plan_paste(10, 2), {}, {}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.plan) << c.what;
        const auto holds = [&](size_t slot) { return c.held.contains(slot); };
        EXPECT_EQ(model::relocation_of(*c.plan, holds, c.cut_from), c.relocation) << c.what;
    }
}

}  // namespace

namespace {

using namespace combinations;
using model::Model;
using model::PickHow;

constexpr size_t kC0 = model::kFirstCombinationSlot, kC1 = kC0 + 1, kC2 = kC0 + 2;

// What a Combination names, read at the byte offsets of the MIDI Implementation: timbres 1
// and 2, then the drum track, each as a Program slot (A000 is 0).
std::vector<size_t> named(const Model& m, size_t combination) {
    const Bytes& data = m.program_at(combination)->data;
    const auto timbre = [&](size_t t) { return size_t(data[timbre_base(t)] & 0x07) * 128 + data[timbre_base(t) + 1]; };
    return {timbre(0), timbre(1), size_t(data[kDrumTrackBank]) * 128 + data[kDrumTrackNumber]};
}

// Programs at A000, A001, A005 and B000. Combination A000 plays A000 and A001; Combination
// A001 plays A001 and, on its drum track, A005; Combination A002 sends A000 and A005 to an
// external instrument, and its drum track plays GM.
class FollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m = Model(options);
        for (auto [slot, name] : std::vector<std::pair<size_t, const char*>>{{0, "A"}, {1, "B"}, {5, "F"}, {128, "Next"}})
            programs::read_into(m, slot, program(name, static_cast<uint8_t>(0x40 + slot % 64)));
        Bytes c0 = silent(1), c1 = silent(2), c2 = silent(3);
        set_timbre(c0, 0, Int, 0, 0);
        set_timbre(c0, 1, Int, 0, 1);
        set_drum_track(c0, false, kGm, 0);
        set_timbre(c1, 0, Int, 0, 1);
        set_timbre(c1, 1, Off, kGm, 1);
        set_drum_track(c1, true, 0, 5);
        set_timbre(c2, 0, Ext, 0, 0);
        set_timbre(c2, 1, Ex2, 0, 5);
        set_drum_track(c2, true, kGm, 5);
        for (auto [slot, data] : {std::pair{kC0, c0}, std::pair{kC1, c1}, std::pair{kC2, c2}})
            programs::read_into(m, slot, library::Program{data, "M50", 0});
        m.handle(model::request::Select{model::selection_of(0)});
    }
    std::string last_step() const { return m.history().steps.at(m.history().done - 1).label; }
    Bytes data(size_t slot) const { return m.program_at(slot)->data; }

    const fixtures::Folder backups{"patchwell-follow"};
    const Model::Options options{.backup_folder = [this] { return common::Expected<std::filesystem::path>(backups.path); }};
    Model m;
};

// The write job the model sent since the last look.
midi::job::WriteRange sent_write(Model& m) {
    const auto jobs = model::jobs_of(m.take_effects());
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.size() == 1 ? std::get<midi::job::WriteRange>(jobs.front()) : midi::job::WriteRange{};
}

std::vector<std::string> places_of(const midi::job::WriteRange& job) {
    std::vector<std::string> places;
    for (const auto& p : job.programs) places.push_back(sysex::place_of({job.kind, p.bank, p.number}));
    for (const auto& p : job.joined) places.push_back(sysex::place_of({job.joined_kind, p.bank, p.number}));
    return places;
}

// Writing Programs to the M50: the Combinations re-pointed at them join the run, after them.
TEST_F(FollowTest, CombinationsThatNowPlayWrittenProgramsJoinTheWrite) {
    struct Case {
        const char* what;
        bool follow;
        std::function<void(Model&)> before;
        std::vector<size_t> sources;
        size_t start;
        std::vector<std::string> places;
    };
    const auto move_b = [](Model& m) { m.drop({1}, 138, false); };
    const Case cases[] = {
        {"A001 moved to B010, then written there", true, move_b, {138}, 138,
         {"B010", "Combination A000", "Combination A001"}},
        {"the same with following off", false, move_b, {138}, 138, {"B010"}},
        {"nothing moved: A000's players are as the M50 has them", true, [](Model&) {}, {0}, 0, {"A000"}},
        {"written to other slots: nobody plays those", true, move_b, {138}, 300, {"C044"}},
        {"the moved Program and its neighbour", true, move_b, {128, 138}, 128,
         {"B000", "B010", "Combination A000", "Combination A001"}},
    };
    for (const Case& c : cases) {
        SetUp();
        m.handle(model::request::SetFollow{c.follow});
        c.before(m);
        m.write_range(c.sources, c.start, true);
        const auto job = sent_write(m);
        EXPECT_EQ(places_of(job), c.places) << c.what;
        EXPECT_EQ(job.kind, sysex::kProgramObject.kind) << c.what;
        if (!job.joined.empty()) {
            EXPECT_EQ(job.joined_mode, *sysex::kCombinationObject.write_mode) << c.what;
            EXPECT_EQ(job.joined[0].data, data(kC0)) << c.what;
        }
        m.end_write();
        m.apply(midi::event::RangeWritten{});
    }
}

// One backup holds them all; the result names both kinds; a resume after the Programs
// writes the rest of the Combinations; those written have nothing left to lose.
TEST_F(FollowTest, JoinedCombinationsShareTheBackupAndCanBeResumed) {
    m.drop({1}, 138, false);
    ASSERT_TRUE(m.unsaved(kC0) && m.unsaved(kC1));
    m.write_range({138}, 138);
    const auto first = sent_write(m);
    ASSERT_TRUE(first.keep_backup);
    const auto saved = first.keep_backup(Bytes{0xF0, 0xF7});
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_TRUE(saved->ends_with(" before writing B010 and 2 Combinations.syx")) << *saved;

    m.apply(midi::event::RangeWritten{2, 3, 2, "No reply to the write to Combination A001.", false, false, ""});
    EXPECT_EQ(m.range_write()->result,
              "Stopped at Combination A001: No reply to the write to Combination A001. Wrote 2 of 3 (1 Program and "
              "2 Combinations).");
    EXPECT_FALSE(m.unsaved(kC0));
    EXPECT_TRUE(m.unsaved(kC1));

    m.resume_write();
    const auto rest = sent_write(m);
    EXPECT_EQ(places_of(rest), std::vector<std::string>{"Combination A001"});
    EXPECT_EQ(rest.kind, sysex::kCombinationObject.kind);
    EXPECT_EQ(rest.mode, *sysex::kCombinationObject.write_mode);
    EXPECT_FALSE(rest.keep_backup);
    m.apply(midi::event::RangeWritten{1, 1, std::nullopt, "", false, false, ""});
    EXPECT_EQ(m.range_write()->result, "Wrote 1 Program and 2 Combinations.");
    EXPECT_FALSE(m.unsaved(kC1));
}

TEST_F(FollowTest, RearrangedProgramsTakeTheirCombinationsAlongInOneStep) {
    constexpr size_t kGmSlot = kGm * 128;
    struct Case {
        const char* what;
        std::function<void(Model&)> gesture;
        std::string label;  // with following on; off, it ends before ";"
        std::vector<size_t> c0, c1;
    };
    const Case cases[] = {
        {"moved down past its neighbour", [](Model& m) { m.move_chosen(1); },
         "Move 1 Program to A001; 2 Combinations follow", {1, 0, kGmSlot}, {0, kGmSlot + 1, 5}},
        {"dropped into an empty slot in another bank", [](Model& m) { m.drop({5}, 138, false); },
         "Move 1 Program to B010; 1 Combination follows", {0, 1, kGmSlot}, {1, kGmSlot + 1, 138}},
        {"swapped", [](Model& m) { m.drop({0}, 5, false); },
         "Swap A000 and A005; 2 Combinations follow", {5, 1, kGmSlot}, {1, kGmSlot + 1, 0}},
        {"cut and pasted", [](Model& m) {
             m.pick(1, PickHow::Only);
             m.cut_chosen();
             m.pick(256, PickHow::Only);
             m.paste();
         },
         "Paste 1 Program at C000; 2 Combinations follow", {0, 256, kGmSlot}, {256, kGmSlot + 1, 5}},
        {"copied, which moves nothing", [](Model& m) { m.drop({0, 1}, 300, true); },
         "Copy 2 Programs to C044", {0, 1, kGmSlot}, {1, kGmSlot + 1, 5}},
    };
    const std::vector<size_t> c0_as_read = {0, 1, kGmSlot}, c1_as_read = {1, kGmSlot + 1, 5};
    for (const bool follow : {true, false}) {
        for (const Case& c : cases) {
            SetUp();
            m.handle(model::request::SetFollow{follow});
            const Bytes c0 = data(kC0), c1 = data(kC1), c2 = data(kC2);
            c.gesture(m);
            const std::string where = std::string(c.what) + (follow ? ", following" : ", not following");
            EXPECT_EQ(last_step(), follow ? c.label : c.label.substr(0, c.label.find(';'))) << where;
            EXPECT_EQ(named(m, kC0), follow ? c.c0 : c0_as_read) << where;
            EXPECT_EQ(named(m, kC1), follow ? c.c1 : c1_as_read) << where;
            EXPECT_EQ(data(kC2), c2) << where;  // external and GM: left alone
            EXPECT_EQ(m.edited(kC0), follow && named(m, kC0) != c0_as_read) << where;

            m.undo();
            EXPECT_EQ(data(kC0), c0) << where << ", undone";
            EXPECT_EQ(data(kC1), c1) << where << ", undone";
            EXPECT_FALSE(m.edited(kC0)) << where << ", undone";
            m.redo();
            EXPECT_EQ(named(m, kC0), follow ? c.c0 : c0_as_read) << where << ", redone";
        }
    }
}

TEST_F(FollowTest, UsersAreReadAgainAfterEveryChange) {
    const std::vector<size_t> both = {0, 1};
    EXPECT_EQ(m.users().of(1).combinations, both);
    m.drop({1}, 138, false);
    EXPECT_TRUE(m.users().of(1).empty());
    EXPECT_EQ(m.users().of(138).combinations, both);
    m.undo();
    EXPECT_EQ(m.users().of(1).combinations, both);

    // Timbre 2 of Combination A000 set to A007 by hand, while the drag goes on.
    const auto& fields = params::object("combi").fields;
    const auto number = std::find_if(fields.begin(), fields.end(), [](const params::Field& f) {
        return f.sub == "TIMBRE 2 - 16" && f.copy == 1u && f.name == "Program No.";
    });
    ASSERT_NE(number, fields.end());
    m.handle(model::request::Select{model::selection_of(kC0)});
    m.set_value(*number, 7, "Program No.");
    EXPECT_EQ(m.users().of(7).combinations, std::vector<size_t>{0});
    EXPECT_EQ(m.users().of(1).combinations, std::vector<size_t>{1});
}

TEST_F(FollowTest, TheSettingIsOnByDefault) { EXPECT_TRUE(Model().follow()); }

// The slot a Program's drum track names, read at the byte offsets of the MIDI Implementation.
size_t drum_named(const Model& m, size_t slot) {
    const Bytes& data = m.program_at(slot)->data;
    return size_t(data[kProgramDrumTrackBank] & 0x07) * 128 + data[kProgramDrumTrackNumber];
}

// Swapped, A000 and A001 trade places and Combination A000 plays them the other way round.
// Written alone, A001 would reach the M50 with the re-pointed Combination while the M50's
// A000 still held what is now A001: both timbres would play one Program. So A000 comes too,
// and then Combination A001, which now plays it. A Combination written alone takes along the
// moved Programs it now plays, and they their other players.
TEST_F(FollowTest, AWriteTakesAlongTheMovedProgramsThatAJoiningCombinationNowPlays) {
    struct Case {
        const char* what;
        size_t source;
        std::vector<std::string> places;
        std::string backup;
    };
    const Case cases[] = {
        {"A001 alone", 1, {"A001", "A000", "Combination A000", "Combination A001"},
         "A001, 1 Program and 2 Combinations"},
        {"Combination A000 alone", kC0, {"Combination A000", "Combination A001", "A000", "A001"},
         "Combination A000, 2 Programs and 1 Combination"},
    };
    for (const Case& c : cases) {
        SetUp();
        m.drop({0}, 1, false);
        ASSERT_EQ(last_step(), "Swap A000 and A001; 2 Combinations follow");
        m.write_range({c.source}, c.source, true);
        const auto job = sent_write(m);
        EXPECT_EQ(places_of(job), c.places) << c.what;
        const auto& programs = job.kind == sysex::kProgramObject.kind ? job.programs : job.joined;
        ASSERT_EQ(programs.size(), 2u) << c.what;
        for (const auto& program : programs)
            EXPECT_EQ(program.data, data(program.number)) << c.what << ": A00" << program.number;
        ASSERT_TRUE(job.keep_backup);
        const auto saved = job.keep_backup(Bytes{0xF0, 0xF7});
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_TRUE(saved->ends_with(" before writing " + c.backup + ".syx")) << *saved;

        m.apply(midi::event::RangeWritten{4, 4, std::nullopt, "", false, false, ""});
        EXPECT_EQ(m.range_write()->result, "Wrote 2 Programs and 2 Combinations.") << c.what;
        EXPECT_EQ(m.unsaved_count(), 0u) << c.what;  // the M50 holds what the set holds, references and all
        EXPECT_EQ(m.range_write()->targets.size() - m.range_write()->joined, 1u) << c.what;
        m.end_write();
    }
}

// A Program whose switched-on drum track plays a moved Program follows it in the same step,
// whether it stays where it is or moves in that step too; one switched off is left alone.
// Undo puts every byte back; a write of the moved Program takes the follower along, and the
// follower is a change to lose when closing.
TEST_F(FollowTest, ProgramsWhoseDrumTrackPlaysAMovedProgramFollowIt) {
    struct Case {
        const char* what;
        std::function<void(Model&)> gesture;
        std::string label;
        size_t follower;       // where the Program playing B on its drum track is now
        size_t plays;          // the slot its drum track names now
        size_t written;        // the slot a write then goes to
        std::vector<std::string> places;
    };
    const Case cases[] = {
        {"B moved to B010", [](Model& m) { m.drop({1}, 138, false); },
         "Move 1 Program to B010; 2 Combinations and 1 Program follow", 10, 138, 138,
         {"B010", "A010", "Combination A000", "Combination A001"}},
        {"B swapped with the Program playing it", [](Model& m) { m.drop({10}, 1, false); },
         "Swap A010 and A001; 2 Combinations and 1 Program follow", 1, 10, 10,
         {"A010", "A001", "Combination A000", "Combination A001"}},
        {"B cut and pasted at C000", [](Model& m) {
             m.pick(1, PickHow::Only);
             m.cut_chosen();
             m.pick(256, PickHow::Only);
             m.paste();
         },
         "Paste 1 Program at C000; 2 Combinations and 1 Program follow", 10, 256, 256,
         {"C000", "A010", "Combination A000", "Combination A001"}},
    };
    for (const Case& c : cases) {
        SetUp();
        library::Program on = program("Drums on B", 0x50), off = program("Drums off", 0x51);
        set_program_drum_track(on, true, 0, 1);
        set_program_drum_track(off, false, 0, 1);
        programs::read_into(m, 10, on);
        programs::read_into(m, 11, off);
        const auto before = [&] {
            std::vector<std::optional<Bytes>> all;
            for (size_t slot = 0; slot < model::kSlotCount; ++slot)
                all.push_back(m.program_at(slot) ? std::optional(data(slot)) : std::nullopt);
            return all;
        };
        const auto held = before();
        c.gesture(m);
        EXPECT_EQ(last_step(), c.label) << c.what;
        ASSERT_TRUE(m.program_at(c.follower)) << c.what;
        EXPECT_EQ(m.program_at(c.follower)->name(), "Drums on B") << c.what;
        EXPECT_EQ(drum_named(m, c.follower), c.plays) << c.what;
        EXPECT_EQ(drum_named(m, 11), 1u) << c.what;
        EXPECT_EQ(m.users().of(c.plays).programs, std::vector<size_t>{c.follower}) << c.what;
        const auto unsaved = m.unsaved_slots();
        EXPECT_NE(std::find(unsaved.begin(), unsaved.end(), c.follower), unsaved.end()) << c.what;

        m.undo();
        if (std::string(c.what).find("cut") != std::string::npos) m.undo();
        EXPECT_EQ(before(), held) << c.what << ", undone";
        EXPECT_EQ(m.unsaved_count(), 0u) << c.what << ", undone";
        m.redo();
        if (std::string(c.what).find("cut") != std::string::npos) m.redo();
        EXPECT_EQ(drum_named(m, c.follower), c.plays) << c.what << ", redone";

        m.write_range({c.written}, c.written, true);
        EXPECT_EQ(places_of(sent_write(m)), c.places) << c.what;
        m.end_write();
        m.apply(midi::event::RangeWritten{});
    }
}

// A paste re-points only from a cut that still stands: undone, the cut's Programs are back
// and a paste is of copies; after another file opened, the file's Combinations name its own
// Programs; a slot cut from and filled since holds another Program, whose players stay.
TEST_F(FollowTest, APasteFollowsOnlyACutThatStillStands) {
    const std::vector<size_t> c0_as_read = {0, 1, kGm * 128};
    struct Case {
        const char* what;
        std::function<void(Model&, const std::filesystem::path&)> between;
        std::vector<size_t> c0, c1;  // after the paste at C000
    };
    const Case cases[] = {
        {"nothing between: the Combinations follow", [](Model&, const auto&) {},
         {0, 256, kGm * 128}, {256, kGm * 128 + 1, 5}},
        {"the cut undone", [](Model& m, const auto&) { m.undo(); }, c0_as_read, {1, kGm * 128 + 1, 5}},
        {"another file opened", [](Model& m, const auto& file) { ASSERT_TRUE(m.open_file(file)); },
         c0_as_read, {1, kGm * 128 + 1, 5}},
        {"A005 moved into the slot cut from", [](Model& m, const auto&) { m.drop({5}, 1, false); },
         {0, 1, kGm * 128}, {1, kGm * 128 + 1, 1}},
        {"a paste undone, then pasted again", [](Model& m, const auto&) {
             m.pick(300, PickHow::Only);
             m.paste();
             m.undo();
         },
         {0, 256, kGm * 128}, {256, kGm * 128 + 1, 5}},
    };
    // Another set: Combination A000 plays its A000 and A001, Combination A001 its A001.
    library::Library other;
    other.slots[0] = program("Other A", 0x60);
    other.slots[1] = program("Other B", 0x61);
    Bytes c0 = silent(11), c1 = silent(12);
    set_timbre(c0, 0, Int, 0, 0);
    set_timbre(c0, 1, Int, 0, 1);
    set_timbre(c1, 0, Int, 0, 1);
    set_drum_track(c1, true, 0, 5);
    put(other, 0, c0);
    put(other, 1, c1);
    Bytes bytes;
    for (const auto& message : other.messages(0, std::nullopt)) bytes.insert(bytes.end(), message.begin(), message.end());
    const auto file = backups.write("other.syx", bytes);
    for (const Case& c : cases) {
        SetUp();
        m.pick(1, PickHow::Only);
        m.cut_chosen();
        c.between(m, file);
        m.pick(256, PickHow::Only);
        m.paste();
        EXPECT_EQ(m.program_at(256)->name(), "B") << c.what;
        EXPECT_EQ(named(m, kC0), c.c0) << c.what;
        EXPECT_EQ(named(m, kC1), c.c1) << c.what;
    }
}

}  // namespace
