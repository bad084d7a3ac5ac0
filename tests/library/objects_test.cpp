// Every kind of object a file holds is kept, and saved again byte for byte.
#include <gtest/gtest.h>

#include "library/library.hpp"
#include "library/stored_objects.hpp"
#include "params/map.hpp"
#include "support/dumps.hpp"
#include "sysex/kinds.hpp"

namespace {

using fixtures::Bytes;
using fixtures::object_dump;
using fixtures::program_data;

constexpr uint8_t kUnknownKind = 9;

Bytes combination(uint8_t bank, unsigned number) {
    return object_dump(sysex::kCombinationObject.kind, bank, number, sysex::kCombinationObject.size, number);
}
Bytes global() { return object_dump(sysex::kGlobalObject.kind, 0, 0, 9000); }
Bytes drum_kit(uint8_t bank, unsigned number) { return object_dump(sysex::kDrumKitObject.kind, bank, number, 300, number); }

// In the order a save writes: Programs by slot, Combinations by slot, then the rest by kind,
// bank and index. Besides the slot-filed objects it holds a Combination of another length,
// Program dumps no slot takes, patterns past index 127 and a kind no one knows.
Bytes everything() {
    return fixtures::concat({
        fixtures::stored_dump(0, 3, program_data(3)),
        fixtures::stored_dump(4, 127, program_data(4)),
        combination(0, 0),
        combination(3, 127),
        object_dump(sysex::kProgramKind, 0, 1, 1790),
        object_dump(sysex::kProgramKind, 5, 0, sysex::kProgramSize),
        object_dump(sysex::kCombinationObject.kind, 1, 2, 100),
        global(),
        drum_kit(0, 0),
        drum_kit(0, 47),
        drum_kit(64, 12),
        object_dump(sysex::kArpeggioPatternObject.kind, 0, 1027, 500),
        object_dump(sysex::kDrumTrackPatternObject.kind, 0, 999, 256),
        object_dump(kUnknownKind, 2, 3, 40),
    });
}

Bytes saved(const library::Library& library) {
    Bytes file;
    for (const auto& message : library.messages(0, std::nullopt)) file.insert(file.end(), message.begin(), message.end());
    return file;
}

TEST(KeptObjects, AFileOpenedAndSavedHoldsTheSameBytes) {
    fixtures::Folder folder;
    const Bytes file = everything();
    library::Library library;
    auto summary = library.load_file(folder.write("all.syx", file));
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_EQ(summary->stored, 2u);
    EXPECT_EQ(summary->kept, 12u);
    EXPECT_EQ(saved(library), file);
    EXPECT_NE(library.combinations[sysex::Slot::index_of(3, 127)], std::nullopt);
    EXPECT_EQ(library.combinations[sysex::Slot::index_of(1, 2)], std::nullopt);  // the one of another length is kept apart
}

TEST(KeptObjects, SavingPutsEveryKindInOneStableOrder) {
    const std::vector<Bytes> dumps = {global(), combination(3, 127), object_dump(kUnknownKind, 0, 0, 10),
                                      drum_kit(64, 12), fixtures::stored_dump(1, 1, program_data(1)),
                                      drum_kit(0, 47), combination(0, 0)};
    const Bytes in_order = fixtures::concat({dumps[4], dumps[6], dumps[1], dumps[0], dumps[5], dumps[3], dumps[2]});
    library::Library shuffled;
    Bytes file;
    for (const Bytes& dump : dumps) file.insert(file.end(), dump.begin(), dump.end());
    shuffled.absorb_sysex(file, "shuffled.syx");
    EXPECT_EQ(saved(shuffled), in_order);
}

TEST(KeptObjects, AProgramOnlyFileSavesAsItCame) {
    library::Library library;
    const Bytes bank = fixtures::bank_file(2);
    library.absorb_sysex(fixtures::concat({bank, fixtures::current_dump(program_data(9))}), "bank.syx");
    EXPECT_EQ(saved(library), bank);
}

TEST(KeptObjects, AFileWithoutProgramsOpens) {
    fixtures::Folder folder;
    const Bytes file = fixtures::concat({global(), drum_kit(0, 1)});
    library::Library library;
    auto summary = library.load_file(folder.write("global.syx", file));
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_EQ(summary->stored, 0u);
    EXPECT_EQ(summary->kept, 2u);
    EXPECT_EQ(library.occupied(), 0u);
    EXPECT_EQ(saved(library), file);
}

// What cannot be a dump is dropped: a message cut short, a reply, another maker's SysEx.
TEST(KeptObjects, WhatIsNoDumpIsNotKept) {
    library::Library library;
    const Bytes file = fixtures::concat({fixtures::without_end(global()), Bytes{0xF0, 0x42, 0x30, 0x00, 0x01, 0x05,
                                         0x24, 0x00, 0xF7}, Bytes{0xF0, 0x41, 0x10, 0x42, 0xF7}});
    const auto summary = library.absorb_sysex(file, "x.syx");
    EXPECT_EQ(summary.kept, 0u);
    EXPECT_TRUE(library.messages(0, std::nullopt).empty());
}

// An object sent in several messages of one address keeps them all; a later file with that
// address replaces all of them.
TEST(KeptObjects, PartsOfOneAddressStayTogether) {
    const Bytes first = object_dump(sysex::kDrumTrackPatternObject.kind, 0, 999, 200, 1);
    const Bytes second = object_dump(sysex::kDrumTrackPatternObject.kind, 0, 999, 60, 2);
    library::Library library;
    library.absorb_sysex(fixtures::concat({first, second}), "pattern.syx");
    EXPECT_EQ(saved(library), fixtures::concat({first, second}));
    EXPECT_EQ(library.other_objects(), (std::map<uint8_t, size_t>{{sysex::kDrumTrackPatternObject.kind, 1}}));

    const Bytes newer = object_dump(sysex::kDrumTrackPatternObject.kind, 0, 999, 80, 3);
    library.absorb_sysex(newer, "newer.syx");
    EXPECT_EQ(saved(library), newer);
}

// What a restore writes of each kind: the stored objects at places the M50 has, of the
// kind's length where the kind table gives one; not edit buffers, and not an object that
// came in several messages.
TEST(KeptObjects, StoredObjectsOfAKindAreThoseAtAPlaceTheM50Has) {
    library::Library library;
    library.absorb_sysex(fixtures::concat({everything(), fixtures::current_dump(Bytes(300, 1)),
                                           object_dump(sysex::kDrumTrackPatternObject.kind, 0, 999, 60, 2)}),
                         "all.syx");
    const struct {
        const sysex::ObjectKind& kind;
        std::vector<std::pair<sysex::ObjectAddress, size_t>> objects;  // address, data bytes
        std::vector<std::string> in_parts;
    } cases[] = {
        {sysex::kCombinationObject,
         {{{1, 0, 0}, sysex::kCombinationObject.size}, {{1, 3, 127}, sysex::kCombinationObject.size}},
         {}},
        {sysex::kGlobalObject, {{{2, 0, 0}, 9000}}, {}},
        // Bank 64 is the Drum Kits' USER bank.
        {sysex::kDrumKitObject, {{{3, 0, 0}, 300}, {{3, 0, 47}, 300}, {{3, 64, 12}, 300}}, {}},
        {sysex::kArpeggioPatternObject, {{{4, 0, 1027}, 500}}, {}},
        {sysex::kDrumTrackPatternObject, {}, {"Drum Track Pattern 999"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        const library::StoredObjects found = library::stored_objects(library, c.kind);
        std::vector<std::pair<sysex::ObjectAddress, size_t>> objects;
        for (const auto& object : found.objects) objects.push_back({object.address, object.data.size()});
        EXPECT_EQ(objects, c.objects);
        EXPECT_EQ(found.in_parts, c.in_parts);
    }
}

// Everything else a restore leaves out is named with its kind, place and why.
TEST(KeptObjects, WhatARestoreLeavesOutIsNamedWithWhy) {
    library::Library library;
    library.absorb_sysex(fixtures::concat({everything(), fixtures::current_dump(Bytes(300, 1)),
                                           sysex::Dump{Bytes(100, 2), false, 0, 0, sysex::kCombinationObject.kind, 0}.to_message(0),
                                           object_dump(sysex::kDrumTrackPatternObject.kind, 0, 999, 60, 2),
                                           drum_kit(0, 48)}),
                         "all.syx");
    EXPECT_EQ(library::left_out(library),
              (std::vector<std::string>{
                  "The Program edit buffer is not restored: it holds 300 bytes where a Program has 1788.",
                  "Program A001 is not restored: it holds 1790 bytes where a Program has 1788.",
                  "Program in bank 5 number 0 is not restored: the M50 has no such place.",
                  "The Combination edit buffer is not restored: it holds 100 bytes where a Combination has 2628.",
                  "Combination B002 is not restored: it holds 100 bytes where a Combination has 2628.",
                  "Drum Kit in bank 0 number 48 is not restored: the M50 has no such place.",
                  "Drum Track Pattern 999 is not restored: the file holds it in several messages.",
                  "An object of kind 9 (bank 2 number 3) is not restored: Patchwell does not know its kind.",
              }));
}

// A restore puts back the file's edit buffer of each kind: the last of the kind's length.
// One of another length is named even when a whole one goes back.
TEST(KeptObjects, EditBuffersARestorePutsBackAreTheLastOfTheKindsLength) {
    const uint8_t combination = sysex::kCombinationObject.kind, drum_kit = sysex::kDrumKitObject.kind;
    const auto current = [](uint8_t kind, const Bytes& data) {
        return sysex::Dump{data, false, 0, 0, kind, 0}.to_message(0);
    };
    const Bytes first(sysex::kCombinationObject.size, 1), last(sysex::kCombinationObject.size, 2);
    library::Library library;
    const library::ImportSummary summary = library.absorb_sysex(
        fixtures::concat({fixtures::current_dump(fixtures::program_data(1)), current(combination, first),
                          current(combination, Bytes(100, 3)), current(combination, last),
                          fixtures::current_dump(fixtures::program_data(2)), current(drum_kit, Bytes(300, 4))}),
        "buffers.syx");
    std::vector<std::pair<uint8_t, Bytes>> found;
    for (const auto& buffer : library::edit_buffers(library, summary.edit_buffer))
        found.push_back({buffer.address.kind, buffer.data});
    EXPECT_EQ(found, (std::vector<std::pair<uint8_t, Bytes>>{
                         {sysex::kProgramKind, fixtures::program_data(2)}, {combination, last}, {drum_kit, Bytes(300, 4)}}));
    EXPECT_EQ(library::left_out(library),
              (std::vector<std::string>{
                  "The Combination edit buffer is not restored: it holds 100 bytes where a Combination has 2628."}));
}

TEST(KeptObjects, SavedOnTheChannelOfThePrograms) {
    library::Library library;
    library.absorb_sysex(fixtures::concat({combination(0, 0), global()}), "x.syx");
    const auto messages = library.messages(5, std::nullopt);
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& message : messages) EXPECT_EQ(message[2], 0x35);
    EXPECT_TRUE(library.messages(5, 0).empty());  // one bank of Programs holds nothing else
}

TEST(KeptObjects, CountsByKind) {
    library::Library library;
    library.absorb_sysex(everything(), "all.syx");
    const std::map<uint8_t, size_t> expected = {
        {sysex::kProgramKind, 2}, {sysex::kCombinationObject.kind, 3}, {sysex::kGlobalObject.kind, 1},
        {sysex::kDrumKitObject.kind, 3}, {sysex::kArpeggioPatternObject.kind, 1},
        {sysex::kDrumTrackPatternObject.kind, 1}, {kUnknownKind, 1}};
    EXPECT_EQ(library.other_objects(), expected);
}

// The kind table and the parameter map agree on the sizes both give.
TEST(KeptObjects, TheKindTableAgreesWithTheMap) {
    EXPECT_EQ(params::object("program").size, sysex::kProgramObject.size);
    EXPECT_EQ(params::object("combi").size, sysex::kCombinationObject.size);
}

}  // namespace
