/*
 * Checks what a library gives out again: messages() turns its contents into SysEx dumps for a
 * chosen channel and bank, and count_values() counts the field values that lie outside the
 * documented ones. The message tests parse or absorb the result once more, so that reading and
 * writing are held against each other. The last tests use hand-made params::Field rows, which
 * keeps their expected counts independent of the real parameter map.
 */
#include <gtest/gtest.h>

#include "library/check.hpp"
#include "library/library.hpp"
#include "support/dumps.hpp"

namespace {

using fixtures::program_data;

// Builds a library with a Program in each given slot. The data is seeded with the slot index and
// the extra byte with the number, so a Program that turns up in the wrong slot can be told from
// the right one.
library::Library with(std::initializer_list<std::pair<unsigned, unsigned>> slots) {
    library::Library library;
    for (auto [bank, number] : slots) {
        library.absorb_sysex(fixtures::stored_dump(bank, number, program_data(sysex::Slot::index_of(bank, number)),
                                                   0, static_cast<uint8_t>(number)),
                             "x");
    }
    return library;
}

TEST(LibraryMessages, StoredDumpsInSlotOrder) {
    // The slots are absorbed out of order on purpose; the messages must come out by bank and then
    // number.
    const library::Library library = with({{2, 127}, {0, 5}, {2, 0}, {2, 5}, {4, 1}});
    struct Case {
        std::optional<uint8_t> bank;
        std::vector<std::pair<unsigned, unsigned>> slots;
    };
    // No bank means all of them. A bank that is empty or does not exist, such as 5 or 255, gives
    // an empty list and no error.
    const Case cases[] = {
        {std::nullopt, {{0, 5}, {2, 0}, {2, 5}, {2, 127}, {4, 1}}},
        {2, {{2, 0}, {2, 5}, {2, 127}}},
        {1, {}},
        {5, {}},
        {255, {}},
    };
    for (const auto& c : cases) {
        const auto messages = library.messages(7, c.bank);
        ASSERT_EQ(messages.size(), c.slots.size());
        for (size_t i = 0; i < messages.size(); i++) {
            // 1788 data bytes are 255 groups of 7 and a rest of 3. Packed, each group gains one
            // byte for the top bits: 255 * 8 + 4 = 2044. With 12 header bytes and the closing F7
            // that makes 2057.
            EXPECT_EQ(messages[i].size(), 2057u);
            // The low four bits of byte 2 carry the channel, so channel 7 gives 0x30 + 7 = 0x37.
            EXPECT_EQ(messages[i][2], 0x37);
            auto dump = sysex::parse(messages[i]);
            ASSERT_TRUE(dump);
            EXPECT_TRUE(dump->stored);
            EXPECT_EQ(dump->kind, 0);
            EXPECT_EQ(dump->bank, c.slots[i].first);
            EXPECT_EQ(dump->number, c.slots[i].second);
            EXPECT_EQ(dump->extra, c.slots[i].second);
            EXPECT_EQ(dump->data, program_data(sysex::Slot::index_of(c.slots[i].first, c.slots[i].second)));
        }
    }
}

// A file may hold a dump whose extra byte has the top bit set; saved or sent again, the
// byte is masked so that it cannot end the message early or start another one.
TEST(LibraryMessages, AnExtraByteOfEightBitsGoesOutAsSevenBits) {
    for (const uint8_t extra : {0x80, 0x85, 0xC3, 0xFF}) {
        fixtures::Bytes dump = fixtures::stored_dump(1, 2, program_data(1));
        // Byte 11 is the last of the header and holds the extra byte. For 0x85 the saved message
        // must carry 0x05, for 0x80 it must carry 0.
        dump[11] = extra;
        library::Library library;
        library.absorb_sysex(dump, "x.syx");
        ASSERT_NE(library.at(1, 2), nullptr) << int(extra);
        const auto messages = library.messages(0, std::nullopt);
        ASSERT_EQ(messages.size(), 1u);
        const auto& message = messages[0];
        // The first and last bytes are left out because F0 and F7 are the two that must have the
        // top bit set.
        EXPECT_TRUE(std::all_of(message.begin() + 1, message.end() - 1, [](uint8_t byte) { return byte < 0x80; }))
            << int(extra);
        library::Library again;
        EXPECT_EQ(again.absorb_sysex(message, "again.syx").stored, 1u) << int(extra);
        EXPECT_EQ(again.at(1, 2)->data, program_data(1));
        EXPECT_EQ(again.at(1, 2)->extra, extra & 0x7F);
    }
}

// A Program's and a Combination's packed data end in a group of three bytes, whose top byte
// has four unused bits; a file that set them is saved back byte for byte, a Program moved to
// another slot and one renamed keep theirs too.
TEST(LibraryMessages, UnusedBitsOfTheLastGroupAreKept) {
    const auto with_bits = [](fixtures::Bytes dump, uint8_t bits) {
        dump[dump.size() - 5] |= bits;  // the group's top byte, before its three bytes and F7
        return dump;
    };
    // 0x78 sets all four unused bits, while 0x28 below sets two of them, so the bits must be kept
    // as they were and not merely as a flag.
    const fixtures::Bytes program = with_bits(fixtures::stored_dump(0, 3, program_data(1)), 0x78);
    const fixtures::Bytes plain = fixtures::stored_dump(0, 4, program_data(2));
    const fixtures::Bytes combination =
        with_bits(fixtures::object_dump(sysex::kCombinationObject.kind, 1, 7, sysex::kCombinationObject.size, 4), 0x28);
    const fixtures::Bytes file = fixtures::concat({program, plain, combination});
    library::Library library;
    library.absorb_sysex(file, "bits.syx");
    fixtures::Bytes saved;
    for (const auto& message : library.messages(0, std::nullopt)) saved.insert(saved.end(), message.begin(), message.end());
    EXPECT_EQ(saved, file);

    // Copying the slot must take the unused bits along, and set_name may change the data without
    // clearing them. Bank 0 then holds slots 3, 4 and 5, so the copy is the third message; the
    // Combination is absent when a single bank is asked for.
    library.slots[5] = library.slots[3];
    library.slots[5]->set_name("Moved");
    const auto messages = library.messages(0, 0);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2][messages[2].size() - 5], program[program.size() - 5]);
    EXPECT_EQ(sysex::parse(messages[2])->data, library.slots[5]->data);
}

TEST(LibraryMessages, ReadBackFillsTheSameSlots) {
    const library::Library library = with({{0, 0}, {3, 64}, {4, 127}});
    fixtures::Bytes file;
    for (const auto& message : library.messages(0, std::nullopt)) file.insert(file.end(), message.begin(), message.end());
    library::Library again;
    EXPECT_EQ(again.absorb_sysex(file, "again.syx").stored, 3u);
    for (size_t i = 0; i < sysex::kSlots; i++) {
        // Occupancy is compared for empty slots too, so a Program that lands in an extra slot is
        // noticed as well as one that is lost.
        ASSERT_EQ(again.slots[i].has_value(), library.slots[i].has_value()) << i;
        if (!again.slots[i]) continue;
        EXPECT_EQ(again.slots[i]->data, library.slots[i]->data);
        EXPECT_EQ(again.slots[i]->extra, library.slots[i]->extra);
    }
}

TEST(CountValues, EveryValueFieldOfEveryOccupiedSlot) {
    params::Field low;  // byte 100: documented 0 ... 99
    low.off = 100;
    low.bytes = 1;
    low.hi = 7;
    low.kind = params::Kind::Number;
    low.max = 99;
    params::Field choice = low;  // byte 101: only 0 and 1
    choice.off = 101;
    choice.kind = params::Kind::Choice;
    static constexpr params::ValueName kOnOff[] = {{0, "Off"}, {1, "On"}};
    choice.choices = kOnOff;
    const params::Field* fields[] = {&low, &choice};

    library::Library library;
    // Without an occupied slot there is nothing to check, and the count is 0.
    EXPECT_EQ(library::count_values(library, fields).checked, 0u);

    auto data = program_data(0);
    data[100] = 50;
    data[101] = 1;
    auto outside = data;
    outside[100] = 200;
    outside[101] = 2;
    // Two occupied slots times two fields make 4 checked values. The second slot has both outside:
    // 200 is above 99, and 2 is not among the choices. The edit buffer with the same bad values is
    // not part of the slots and must not raise either count.
    library.absorb_sysex(fixtures::concat({fixtures::stored_dump(0, 0, data), fixtures::stored_dump(4, 9, outside),
                                           fixtures::current_dump(outside)}),
                         "x");
    const auto counts = library::count_values(library, fields);
    EXPECT_EQ(counts.checked, 4u);
    EXPECT_EQ(counts.outside, 2u);
}

// The check's verdicts are those of Field::documented for every value a byte can hold.
TEST(CountValues, AgreesWithDocumentedForEveryByteValue) {
    params::Field choice;
    choice.off = 100;
    choice.bytes = 1;
    choice.hi = 7;
    choice.is_signed = true;
    choice.kind = params::Kind::Choice;
    // The field is signed, so -3 is what it reads from the byte 253.
    static constexpr params::ValueName kChoices[] = {{-3, ""}, {1, ""}, {7, ""}};
    // Values documented in addition to the range 10 to 20; each lies outside it, so none is
    // counted twice below.
    static constexpr params::ValueName kExtra[] = {{0, ""}, {30, ""}, {200, ""}};
    choice.choices = kChoices;
    params::Field number = choice;
    number.is_signed = false;
    number.kind = params::Kind::Number;
    number.min = 10;
    number.max = 20;
    number.choices = {};
    number.extra = kExtra;
    // A Name field still counts as checked, which is why the total is 3 * 256, but none of its
    // values is outside, although it inherits the limits of number.
    params::Field text = number;
    text.kind = params::Kind::Name;
    const params::Field* fields[] = {&choice, &number, &text};

    library::Library library;
    size_t expected = 0;
    for (size_t value = 0; value < 256; value++) {
        // The slots are filled directly, one for each byte value, so that one count over the
        // library covers all 256.
        library::Program& program = library.slots[value].emplace();
        program.data = program_data(static_cast<unsigned>(value));
        program.data[100] = static_cast<uint8_t>(value);
        for (const params::Field* field : fields)
            if (!field->documented(field->get(program.data))) expected++;
    }
    const library::CheckCounts counts = library::count_values(library, fields);
    EXPECT_EQ(counts.checked, 3u * 256);
    EXPECT_EQ(counts.outside, expected);
    // Counted by hand as a second opinion on documented(): 253 from the choice field plus 242 from
    // the number field, 495 in all.
    EXPECT_EQ(counts.outside, (256u - 3) + (256u - 11 - 3));  // -3, 1 and 7; 0, 10 ... 20, 30 and 200
}

TEST(ValueFields, OnlyNumbersAndChoicesInOrder) {
    using params::Kind;
    std::vector<params::Field> rows;
    for (Kind kind : {Kind::Name, Kind::Number, Kind::Fixed, Kind::Choice, Kind::Array, Kind::Number}) {
        rows.emplace_back().kind = kind;
        // The offset is the row's position counted from 1, which lets the expectations below name
        // rows: the two Number rows are 2 and 6, the Choice row is 4.
        rows.back().off = static_cast<uint32_t>(rows.size());
    }
    // A row left at its defaults must not pass for a value field either.
    rows.emplace_back();
    params::Object object;
    object.fields = rows;
    const auto fields = library::value_fields(object);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0]->off, 2u);
    EXPECT_EQ(fields[1]->off, 4u);
    EXPECT_EQ(fields[2]->off, 6u);
}

}  // namespace
