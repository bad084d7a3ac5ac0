// patchwell --diff: the differences between the Programs of two files, as diff reports them.
#include <gtest/gtest.h>

#include <algorithm>

#include "layout/titles.hpp"
#include "library/check.hpp"
#include "library/compare.hpp"
#include "support/dumps.hpp"
#include "support/run_patchwell.hpp"

namespace {

using fixtures::Bytes;
using fixtures::concat;
using fixtures::current_dump;
using fixtures::program_data;
using fixtures::stored_dump;

// A value field, its heading as --print shows it, and two values shown differently.
struct Changed {
    // Points into the field table of the "program" object and owns nothing; null when no field
    // fits, which the caller has to check.
    const params::Field* field;
    std::string heading;  // "GROUP\tLabel"
};

// Takes the first value field with a list of at least two choices, so that the first and last
// choice can serve as two different values. Picking it from the parameter map keeps the test free
// of a fixed field name.
Changed some_choice_field() {
    const params::Object& program = params::object("program");
    const auto headings = layout::headings(program.fields);
    for (const params::Field* field : library::value_fields(program)) {
        if (field->kind != params::Kind::Choice || field->choices.size() < 2) continue;
        // The headings run parallel to program.fields, so the field's distance from the start of
        // that table is its index. This holds only while value_fields returns pointers into the
        // same table, not to copies.
        const auto& heading = headings[static_cast<size_t>(field - program.fields.data())];
        return {field, heading.group + '\t' + heading.label};
    }
    return {nullptr, {}};
}

// Combinations are compared slot by slot after the Programs, through the map's Combination.
TEST(DiffCommand, CombinationsAreComparedAfterThePrograms) {
    fixtures::Folder folder;
    const params::Object& combination = params::object("combi");
    const auto headings = layout::headings(combination.fields);
    const auto category = std::find_if(combination.fields.begin(), combination.fields.end(),
                                       [](const params::Field& f) { return f.name == "Category"; });
    ASSERT_NE(category, combination.fields.end());
    const auto& heading = headings[static_cast<size_t>(category - combination.fields.begin())];
    const uint8_t kind = sysex::kCombinationObject.kind;
    // Both start from the same data, so the Category set below is the only difference and must
    // give exactly one line.
    Bytes a = program_data(4, sysex::kCombinationObject.size), b = a;
    category->set(a, 1);
    category->set(b, 2);
    // CC003 is written before CA001 here, yet CA001 is reported first: the output follows the
    // slots, not the order in the file.
    const std::string one =
        folder.write("one.syx", concat({stored_dump(0, 1, program_data(1)), stored_dump(2, 3, a, kind),
                                        stored_dump(0, 1, program_data(6, sysex::kCombinationObject.size), kind)}))
            .string();
    const std::string two =
        folder.write("two.syx", concat({stored_dump(0, 1, program_data(1)), stored_dump(2, 3, b, kind)})).string();

    const auto run = fixtures::run_patchwell({"--diff", one, two}, folder.path);
    EXPECT_EQ(run.status, 1) << run.err;
    // The equal Programs in A001 give no line. CA001 exists in the first file alone and is named
    // with that file instead of being compared field by field.
    EXPECT_EQ(run.out, "CA001\tonly in " + one + "\n" + "CC003\t" + heading.group + '\t' + heading.label + '\t' +
                           category->format(1) + '\t' + category->format(2) + "\n");
    const auto same = fixtures::run_patchwell({"--diff", one, one, "CC003"}, folder.path);
    EXPECT_EQ(same.status, 0) << same.err;
    // CD000 is a valid slot, but with nothing to compare the answer is status 2, not the 0 that
    // would mean "no differences".
    const auto neither = fixtures::run_patchwell({"--diff", one, two, "CD000"}, folder.path);
    EXPECT_EQ(neither.status, 2);
    EXPECT_EQ(neither.err, "Neither file holds a Combination in slot CD000.\n");
}

TEST(DiffCommand, OneLinePerDifferenceInDocumentOrder) {
    fixtures::Folder folder;
    const Changed changed = some_choice_field();
    ASSERT_NE(changed.field, nullptr);
    // The first and last choice, which differ because the field has at least two.
    const int64_t first = changed.field->choices.front().value, second = changed.field->choices.back().value;

    Bytes b005 = program_data(5), b005_other = b005;
    b005_other[2] = 'z';  // "Program 5" becomes "Przgram 5"
    changed.field->set(b005, first);
    changed.field->set(b005_other, second);
    // No parameter covers byte 1206, so the difference can only be shown as an offset and two hex
    // values. Should the map ever cover this byte, the test needs another offset.
    b005[1206] = 0x12;
    b005_other[1206] = 0x20;
    Bytes edit = program_data(9), edit_other = edit;
    // Flipping one bit makes the byte differ whatever value program_data gave it, which is also
    // why the expected line below is computed with hex_byte.
    edit_other[30] = static_cast<uint8_t>(edit[30] ^ 0x40);

    // Between them the two files cover each outcome: A000 is only in the first and C009 only in
    // the second, B005 and the edit buffer differ, and E127 is equal and must stay silent.
    const std::string one = folder.write("one.syx", concat({stored_dump(0, 0, program_data(1)),
                                                            stored_dump(1, 5, b005), stored_dump(4, 127, program_data(3)),
                                                            current_dump(edit)})).string();
    const std::string two = folder.write("two.syx", concat({stored_dump(1, 5, b005_other), stored_dump(2, 9, program_data(2)),
                                                            stored_dump(4, 127, program_data(3)),
                                                            current_dump(edit_other)})).string();
    // Within a slot the name comes first, then the parameters, then the bytes that no parameter
    // covers.
    const std::string b005_lines = "B005\tNAME\tName\tProgram 5\tPrzgram 5\n"
                                   "B005\t" + changed.heading + '\t' + changed.field->format(first) + '\t' +
                                   changed.field->format(second) + "\n"
                                   "B005\tBYTES NO PARAMETER COVERS\tbyte 1206\t0x12\t0x20\n";
    const std::string edit_line = "EDIT\tBYTES NO PARAMETER COVERS\tbyte 30\t" + library::hex_byte(edit[30]) +
                                  '\t' + library::hex_byte(edit_other[30]) + "\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // Slots come in bank order with the edit buffer last. A slot argument works in either case and
    // limits both the output and the status: E127 gives 0 although the files differ elsewhere,
    // while C009, held by one file only, still counts as a difference.
    const Case cases[] = {
        {{"--diff", one, two}, 1, "A000\tonly in " + one + "\n" + b005_lines + "C009\tonly in " + two + "\n" + edit_line},
        {{"--diff", one, two, "B005"}, 1, b005_lines},
        {{"--diff", one, two, "b005"}, 1, b005_lines},
        {{"--diff", one, two, "C009"}, 1, "C009\tonly in " + two + "\n"},
        {{"--diff", one, two, "edit"}, 1, edit_line},
        {{"--diff", one, two, "E127"}, 0, ""},
        {{"--diff", one, one}, 0, ""},
    };
    for (const Case& c : cases) {
        const auto run = fixtures::run_patchwell(c.args, folder.path);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_EQ(run.out, c.out) << c.args.back();
        EXPECT_EQ(run.err, "") << c.args.back();
    }
}

// The statuses are those of diff: 0 for no difference, 1 for differences, 2 for trouble. A script
// that takes 1 as "they differ" must not get it for a missing operand or an unreadable file.
TEST(DiffCommand, TroubleIsStatusTwo) {
    fixtures::Folder folder;
    const std::string bank = folder.write("bank.syx", stored_dump(1, 5, program_data(1))).string();
    const std::string empty = folder.write("empty.syx", {}).string();
    const std::string usage = "usage: patchwell --diff FILE1 FILE2 [SLOT]\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // One or both files missing, or an argument too many, gives the usage alone; a bad slot name
    // is explained first. The last two cases name valid slots that the bank lacks, and fail even
    // though both operands are the same file.
    const Case cases[] = {
        {{"--diff"}, usage},
        {{"--diff", bank}, usage},
        {{"--diff", bank, bank, "B005", "B006"}, usage},
        {{"--diff", bank, bank, "F000"}, "\"F000\" is not a slot; name one from A000 to E127, CA000 to CD127, or EDIT.\n" + usage},
        {{"--diff", bank, empty}, empty + ": No M50 Programs found in empty.syx.\n"},
        {{"--diff", empty, bank}, empty + ": No M50 Programs found in empty.syx.\n"},
        {{"--diff", bank, folder.path.string()}, folder.path.string() + ": Is a directory\n"},
        {{"--diff", bank, bank, "A000"}, "Neither file holds a Program in slot A000.\n"},
        {{"--diff", bank, bank, "EDIT"}, "Neither file holds a Program in the edit buffer.\n"},
    };
    for (const Case& c : cases) {
        const auto run = fixtures::run_patchwell(c.args, folder.path);
        EXPECT_EQ(run.status, 2) << c.err;
        // Nothing goes to standard output on trouble, so it cannot be mistaken for a list of
        // differences.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// Output that does not arrive is trouble too, not a difference found.
TEST(DiffCommand, AFailedWriteIsTrouble) {
    fixtures::Folder folder;
    // The two banks have to differ, since equal files would print nothing and no write could fail.
    const std::string one = folder.write("one.syx", fixtures::bank_file(1)).string();
    const std::string two = folder.write("two.syx", fixtures::bank_file(2)).string();
    const auto run = fixtures::run_patchwell({"--diff", one, two}, folder.path, fixtures::Output::Full);
    // The lost output outranks the differences found, which alone would have given status 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Error: the output could not be written: No space left on device\n");
}

}  // namespace
