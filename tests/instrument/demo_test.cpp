// The demo instrument's memory and the virtual M50 reached inside the process.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "instrument/demo.hpp"
#include "instrument/device.hpp"
#include "library/timbre_rows.hpp"
#include "library/timbres.hpp"
#include "params/map.hpp"
#include "sysex/device.hpp"

namespace {

using namespace std::chrono_literals;

std::string name_of(const virtual_m50::Program& program) {
    std::string name(program.data.begin(), program.data.begin() + sysex::kNameLength);
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

TEST(DemoMemory, EveryValueOfEveryProgramIsDocumented) {
    const virtual_m50::Memory memory = virtual_m50::demo_memory();
    ASSERT_EQ(memory.slots.size(), sysex::kSlots);
    std::vector<const params::Field*> fields;
    for (const params::Field& field : params::object("program").fields)
        if (field.is_value()) fields.push_back(&field);
    std::vector<std::span<const uint8_t>> programs{memory.edit_buffer.data};
    for (const virtual_m50::Program& program : memory.slots) {
        ASSERT_EQ(program.data.size(), sysex::kProgramSize);
        programs.emplace_back(program.data);
    }
    EXPECT_EQ(params::count_undocumented(fields, programs), 0u);
    // Not all alike: the values vary from Program to Program.
    EXPECT_NE(memory.slots[0].data, memory.slots[1].data);
}

// The objects of a kind the demo holds, stored ones and the edit buffer.
std::vector<std::span<const uint8_t>> objects_of(const virtual_m50::Memory& memory, const sysex::ObjectKind& kind) {
    std::vector<std::span<const uint8_t>> found;
    for (const auto& [address, object] : memory.objects)
        if (address.kind == kind.kind) found.emplace_back(object.data);
    if (const auto buffer = memory.edit_buffers.find(kind.kind); buffer != memory.edit_buffers.end())
        found.emplace_back(buffer->second.data);
    return found;
}

// The first value the display marks "(undocumented)", with its field: what a failure shows.
std::string first_undocumented(std::span<const params::Field* const> fields,
                               std::span<const std::span<const uint8_t>> objects) {
    for (size_t n = 0; n < objects.size(); ++n)
        for (const params::Field* field : fields)
            if (const int64_t value = field->get(objects[n]); !field->documented(value))
                return "object " + std::to_string(n) + ": " + std::string(field->section) + " " +
                       std::string(field->sub) + " " + std::string(field->name) + " = " + field->format(value);
    return "";
}

struct MappedKind {
    const sysex::ObjectKind* kind;
    const char* map_object;
    size_t stored;  // objects at the addresses a backup reads
};

// Every kind the map describes, built as the demo's Programs are: each value a documented one.
TEST(DemoMemory, EveryValueOfEveryCombinationGlobalAndDrumKitIsDocumented) {
    const virtual_m50::Memory memory = virtual_m50::demo_memory();
    for (const MappedKind& c : {MappedKind{&sysex::kCombinationObject, "combi", 512},
                                MappedKind{&sysex::kGlobalObject, "global", 1},
                                MappedKind{&sysex::kDrumKitObject, "drumkit", 48}}) {
        SCOPED_TRACE(std::string(c.kind->name));
        std::vector<const params::Field*> fields;
        for (const params::Field& field : params::object(c.map_object).fields)
            if (field.is_value()) fields.push_back(&field);
        const auto objects = objects_of(memory, *c.kind);
        ASSERT_EQ(objects.size(), c.stored + 1);
        for (std::span<const uint8_t> object : objects) ASSERT_EQ(object.size(), virtual_m50::virtual_size(*c.kind));
        EXPECT_EQ(params::count_undocumented(fields, objects), 0u) << first_undocumented(fields, objects);
    }
}

// A Combination of the demo sounds: each timbre that is INT plays one of the demo's own
// Programs, and so does its drum track when it is on.
TEST(DemoMemory, EveryCombinationPlaysProgramsTheDemoHolds) {
    const virtual_m50::Memory memory = virtual_m50::demo_memory();
    library::Library demo;
    for (size_t slot = 0; slot < sysex::kSlots; ++slot)
        demo.slots[slot] = library::Program{memory.slots[slot].data, "Demo instrument"};
    constexpr int64_t kInt = 0;  // the Status choice "INT"
    size_t combinations = 0, sounding = 0, drum_tracks = 0, silent = 0;
    std::vector<std::string> wrong;  // "A000 timbre 3 plays GM"
    for (const auto& [address, combination] : memory.objects) {
        if (address.kind != sysex::kCombinationObject.kind) continue;
        ++combinations;
        const std::string place = sysex::place_of(address);
        const auto played = library::timbres_played(combination.data, demo);
        size_t internal = 0;
        for (size_t t = 0; t < library::kTimbres; ++t) {
            if (library::timbre_fields(t).status->get(combination.data) != kInt) continue;
            ++internal;
            if (played[t].what != library::Plays::What::Program)
                wrong.push_back(place + " timbre " + std::to_string(t + 1) + " plays " +
                                library::plays_text(played[t]));
        }
        silent += internal == 0 ? 1 : 0;
        sounding += internal;
        const library::Plays drums = library::combination_drum_track(combination.data, demo);
        if (drums.what == library::Plays::What::Off) continue;
        ++drum_tracks;
        if (drums.what != library::Plays::What::Program)
            wrong.push_back(place + " drum track plays " + library::plays_text(drums));
    }
    EXPECT_EQ(wrong.size(), 0u) << (wrong.empty() ? "" : wrong.front());
    EXPECT_EQ(silent, 0u);
    EXPECT_EQ(combinations, 512u);
    // Not all alike: more than one timbre sounds in many, and some drum tracks play.
    EXPECT_GT(sounding, 2 * combinations);
    EXPECT_GT(drum_tracks, 0u);
}

// The demo's Global leaves the link open: a backup of it restored into an M50 changes
// neither whether it takes System Exclusive nor whether it takes writes.
TEST(DemoMemory, TheGlobalTakesSystemExclusiveAndWrites) {
    const virtual_m50::Memory memory = virtual_m50::demo_memory();
    const auto global = memory.objects.find(sysex::ObjectAddress{sysex::kGlobalObject.kind, 0, 0});
    ASSERT_NE(global, memory.objects.end());
    size_t checked = 0;
    for (const params::Field& field : params::object("global").fields) {
        const bool exclusive = field.name == "Enable Exclusive", protect = field.name.starts_with("Memory Protect ");
        if (!exclusive && !protect) continue;
        EXPECT_EQ(field.get(global->second.data), exclusive ? 1 : 0) << field.name;
        ++checked;
    }
    EXPECT_EQ(checked, 7u);
}

TEST(DemoMemory, NamesReadLikeSoundsAndNeverRepeat) {
    const virtual_m50::Memory memory = virtual_m50::demo_memory();
    EXPECT_EQ(name_of(memory.slots[0]), "Warm Pad");
    EXPECT_EQ(name_of(memory.slots[1]), "Bright Brass");
    EXPECT_EQ(name_of(memory.slots[321]), "Bright Brass 2");
    EXPECT_EQ(name_of(memory.edit_buffer), "Init Program");
    std::set<std::string> names;
    for (size_t slot = 0; slot < sysex::kSlots; ++slot) {
        EXPECT_EQ(name_of(memory.slots[slot]), virtual_m50::sound_name(slot));
        EXPECT_LE(virtual_m50::sound_name(slot).size(), sysex::kNameLength);
        names.insert(virtual_m50::sound_name(slot));
    }
    EXPECT_EQ(names.size(), sysex::kSlots);
}

TEST(DemoMemory, SameOnEveryRun) {
    const virtual_m50::Memory first = virtual_m50::demo_memory(), second = virtual_m50::demo_memory();
    for (size_t slot = 0; slot < sysex::kSlots; ++slot) ASSERT_EQ(first.slots[slot].data, second.slots[slot].data);
    EXPECT_TRUE(first.objects == second.objects);
}

// The device answers on its own thread, whole messages, on whichever channel asks, and
// keeps what is written.
TEST(DemoDevice, AnswersRequestsAndKeepsWrites) {
    auto [replies, incoming] = midi::make_queue<midi::Bytes>();
    auto device = virtual_m50::open_device(virtual_m50::demo_instrument(), std::move(replies));
    const uint8_t channel = 6;
    ASSERT_TRUE(device->receive(sysex::request_stored(channel, sysex::kProgramKind, 1, 2)));
    midi::Bytes answer;
    ASSERT_EQ(incoming.take_for(answer, 10s), midi::Take::Item);
    auto dump = sysex::parse(answer);
    ASSERT_TRUE(dump);
    EXPECT_EQ(answer[2] & 0x0F, channel);
    EXPECT_TRUE(dump->stored);
    EXPECT_EQ(dump->bank, 1);
    EXPECT_EQ(dump->number, 2);
    EXPECT_EQ(dump->data, virtual_m50::demo_memory().slots[sysex::Slot::index_of(1, 2)].data);

    // The edit buffer written into E127, then read back from there.
    sysex::Bytes edited(sysex::kProgramSize, 0);
    std::copy_n("Written", 7, edited.begin());
    ASSERT_TRUE(device->receive(sysex::edit_buffer_dump(channel, edited, 0)));
    ASSERT_TRUE(device->receive(sysex::write_request(channel, sysex::kProgramKind, 4, 127)));
    ASSERT_EQ(incoming.take_for(answer, 10s), midi::Take::Item);
    EXPECT_EQ(sysex::describe_reply(answer), "The M50 accepted it.");
    ASSERT_TRUE(device->receive(sysex::request_stored(channel, sysex::kProgramKind, 4, 127)));
    ASSERT_EQ(incoming.take_for(answer, 10s), midi::Take::Item);
    dump = sysex::parse(answer);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->data, edited);

    // Closing it ends its thread, and with it the replies.
    device.reset();
    EXPECT_EQ(incoming.take_for(answer, 10s), midi::Take::Closed);
}

}  // namespace
