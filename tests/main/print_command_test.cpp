/*
 * Runs patchwell --print as a separate process on small files made in a temporary folder, and
 * compares its exit status, standard output and standard error with the exact text expected. The
 * expected text for a Program comes from lines(), which walks the same field map and headings the
 * command prints from, so a change to the map moves both sides together. The tests cover wrong
 * arguments, files that do not load, the name line, several files in one call, Combinations next
 * to Programs, and the choice of one SLOT. The fixtures must give equal bytes for equal arguments,
 * because the data is often built once for the file and again for the expected text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "layout/titles.hpp"
#include "library/check.hpp"
#include "params/map.hpp"
#include "support/dumps.hpp"
#include "support/programs.hpp"
#include "support/run_patchwell.hpp"

namespace {

using fixtures::Bytes;
using fixtures::program_data;

TEST(PrintCommand, UsageWithoutAFile) {
    fixtures::Folder folder;
    const auto run = fixtures::run_patchwell({"--print"}, folder.path);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "usage: patchwell --print FILE... [SLOT]\n");
}

TEST(PrintCommand, ErrorLinesNameTheFileAndTheSlot) {
    fixtures::Folder folder;
    // Bank 1 and number 5 make slot B005, so B006 in the cases below is a well-formed slot that
    // this file does not fill.
    const std::string bank = folder.write("bank.syx", fixtures::stored_dump(1, 5, program_data(1))).string();
    // This file exists but has no bytes. It opens, so the reason reported is that it holds no
    // Programs, unlike the missing file below.
    const std::string empty = folder.write("empty.syx", {}).string();
    const std::string missing = (folder.path / "missing.syx").string();
    struct Case {
        std::vector<std::string> args;
        std::string line;
        // A file that cannot be loaded: status 1, the reason on standard output. A SLOT
        // the file lacks is a wrong argument, as with --diff: status 2, on standard error.
        int status;
    };
    // The slot cases also fix its spelling in messages: "cd127" is typed in small letters and
    // reported as CD127.
    const Case cases[] = {
        {{"--print", empty}, empty + ": No M50 Programs found in empty.syx.", 1},
        {{"--print", folder.path.string(), "A000"}, folder.path.string() + ": Is a directory", 1},
        {{"--print", missing}, missing + ": No such file or directory", 1},
        {{"--print", bank, "B006"}, bank + ": slot B006 holds no Program in this file.", 2},
        {{"--print", bank, "EDIT"}, bank + ": this file holds no edit buffer.", 2},
        {{"--print", bank, "cd127"}, bank + ": slot CD127 holds no Combination in this file.", 2},
    };
    for (const auto& c : cases) {
        const auto run = fixtures::run_patchwell(c.args, folder.path);
        EXPECT_EQ(run.status, c.status) << c.line;
        // The status picks the stream that must carry the line: 1 means standard output, 2 means
        // standard error. The next check wants the other stream empty, so a line printed on both
        // would fail.
        EXPECT_EQ(c.status == 1 ? run.out : run.err, c.line + "\n");
        EXPECT_EQ(c.status == 1 ? run.err : run.out, "");
    }
}

// Each Program's lines start with one for its name, as stored and as shown.
TEST(PrintCommand, EachObjectStartsWithItsName) {
    fixtures::Folder folder;
    Bytes combination = program_data(7, sysex::kCombinationObject.size);
    // The name fills the first 24 bytes of the object and is padded with spaces. The expected line
    // has "Big Stack" without the padding.
    std::copy_n("Big Stack               ", 24, combination.begin());
    // Bank and number become A003, B004 and, for the Combination, CC001: bank 2 is C, after a
    // leading C that marks a Combination. The second Program's name is only spaces, so both name
    // columns of its line are expected to be empty.
    const std::string file =
        folder.write("named.syx", fixtures::concat({fixtures::stored_dump(0, 3, programs::program_data("Warm Pad", 9)),
                                                    fixtures::stored_dump(1, 4, programs::program_data("  ", 2)),
                                                    fixtures::stored_dump(2, 1, combination,
                                                                          sysex::kCombinationObject.kind)}))
            .string();
    const auto run = fixtures::run_patchwell({"--print", file}, folder.path);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);)
        if (line.find("\tNAME\t") != std::string::npos) names.push_back(line);
    EXPECT_EQ(names, (std::vector<std::string>{"A003\tNAME\tName\tWarm Pad\tWarm Pad", "B004\tNAME\tName\t\t",
                                               "CC001\tNAME\tName\tBig Stack\tBig Stack"}));
    // The loop above keeps only name lines and would not notice a value line printed ahead of
    // them, so the start of the whole output is checked too.
    EXPECT_TRUE(run.out.starts_with("A003\tNAME\tName\tWarm Pad\tWarm Pad\n"));
}

// A SLOT that names no slot is a wrong argument, found before the file is read.
TEST(PrintCommand, AWrongSlotIsAUsageError) {
    fixtures::Folder folder;
    const std::string bank = folder.write("bank.syx", fixtures::stored_dump(1, 5, program_data(1))).string();
    // Most of these sit just outside a limit: F is past the last Program bank, 128 past the last
    // number, @ is the character before A, and CE is past the last Combination bank, CD. B5 and
    // CA12 have too few digits, and A12x ends in a letter.
    for (const std::string slot : {"F000", "A128", "B5", "", "A12x", "@000", "CE000", "CA128", "CA12"}) {
        // The missing file would give status 1 and a reason on standard output if it were opened
        // first. Getting the same usage error for both files shows that the slot is checked
        // earlier.
        for (const std::string& file : {bank, (folder.path / "missing.syx").string()}) {
            const auto run = fixtures::run_patchwell({"--print", file, slot}, folder.path);
            EXPECT_EQ(run.status, 2) << slot;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "\"" + slot + "\" is not a slot; name one from A000 to E127, CA000 to CD127, or EDIT.\n"
                               "usage: patchwell --print FILE... [SLOT]\n");
        }
    }
}

// The lines expected for one Program, built from the map the executable embeds.
std::string lines(const std::string& slot, const std::vector<uint8_t>& data) {
    std::ostringstream text;
    const std::string name = library::Program{data, {}, 0}.name();
    text << slot << "\tNAME\tName\t" << name << '\t' << name << '\n';
    const params::Object& program = params::object("program");
    // The headings run parallel to program.fields, one for each field, so they are looked up by a
    // field's position there and not by its position among the value fields.
    const std::vector<layout::Heading> headings = layout::headings(program.fields);
    for (const params::Field* field : library::value_fields(program)) {
        const int64_t value = field->get(data);
        // This subtraction gives the field's index only because value_fields() returns pointers
        // into program.fields itself. Pointers to copies would make the index meaningless.
        const layout::Heading& heading = headings[static_cast<size_t>(field - program.fields.data())];
        // Five columns separated by tabs: slot, group, label, the stored number, and that number
        // as shown to the user.
        text << slot << '\t' << heading.group << '\t' << heading.label << '\t' << value
             << '\t' << field->format(value) << '\n';
    }
    return text.str();
}

// Several files: each one's lines in the order given, every line after the file's name and
// a tab; a SLOT, given last, for each of them; the status of the worst file.
TEST(PrintCommand, SeveralFilesEachLineAfterItsFile) {
    fixtures::Folder folder;
    const Bytes first = program_data(1), second = program_data(2);
    folder.write("a.syx", fixtures::stored_dump(0, 3, first));
    folder.write("b.syx", fixtures::stored_dump(1, 4, second));
    // Puts the file's name and a tab before each line. Inside this lambda, lines is the stream
    // being split and hides the function lines() used in the cases below.
    const auto prefixed = [](const std::string& file, const std::string& text) {
        std::string result;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) result += file + "\t" + line + "\n";
        return result;
    };
    // The files are named relative to the folder the command runs in, so the short names appear in
    // its output. In the second case a.syx lacks B004, yet b.syx is still printed and the status
    // is 2. In the third the reason for missing.syx stands in its place between the two files,
    // without the tab prefix, and the status is 1.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"a.syx", "b.syx"}, 0, prefixed("a.syx", lines("A003", first)) + prefixed("b.syx", lines("B004", second)), ""},
        {{"a.syx", "b.syx", "b004"}, 2, prefixed("b.syx", lines("B004", second)),
         "a.syx: slot B004 holds no Program in this file.\n"},
        {{"a.syx", "missing.syx", "b.syx"}, 1,
         prefixed("a.syx", lines("A003", first)) + "missing.syx: No such file or directory\n" +
             prefixed("b.syx", lines("B004", second)),
         ""},
        // One file and a SLOT, as always: no name before the lines.
        {{"a.syx", "A003"}, 0, lines("A003", first), ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--print"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = fixtures::run_patchwell(args, folder.path);
        EXPECT_EQ(run.status, c.status) << c.args.size();
        EXPECT_EQ(run.out, c.out) << c.args.size();
        EXPECT_EQ(run.err, c.err);
    }
}

// A file's Combinations follow its Programs, each value read through the map's Combination.
TEST(PrintCommand, CombinationsFollowTheProgramsWithTheirOwnFields) {
    fixtures::Folder folder;
    const params::Object& combination = params::object("combi");
    Bytes data = program_data(7, sysex::kCombinationObject.size);
    const auto category = std::find_if(combination.fields.begin(), combination.fields.end(),
                                       [](const params::Field& f) { return f.name == "Category"; });
    ASSERT_NE(category, combination.fields.end());
    // The value has to be set before the dump is built from data below. It is the 3 looked for in
    // the Category line at the end of the test.
    category->set(data, 3);
    // The Combination comes first in the file, so finding A003 ahead of CB010 in the output shows
    // that the order is by kind and not by place in the file.
    const std::string file =
        folder.write("set.syx", fixtures::concat({fixtures::stored_dump(1, 10, data, sysex::kCombinationObject.kind),
                                                  fixtures::stored_dump(0, 3, program_data(3))}))
            .string();
    const auto all = fixtures::run_patchwell({"--print", file}, folder.path);
    ASSERT_EQ(all.status, 0) << all.err;
    const size_t program_lines = library::value_fields(params::object("program")).size();
    const size_t combination_lines = library::value_fields(combination).size();
    std::vector<std::string> slots;
    std::istringstream text(all.out);
    for (std::string line; std::getline(text, line);) slots.push_back(line.substr(0, line.find('\t')));
    // Each object gives one name line and then its value lines. If a Program had 3 value fields,
    // entries 0 to 3 would be the Program's and entry 4, which is 1 + 3, the Combination's name
    // line, as checked below.
    ASSERT_EQ(slots.size(), 1 + program_lines + 1 + combination_lines);  // a name line each
    EXPECT_EQ(slots.front(), "A003");
    EXPECT_EQ(slots.back(), "CB010");
    EXPECT_EQ(slots[1 + program_lines], "CB010");

    const auto one = fixtures::run_patchwell({"--print", file, "cb010"}, folder.path);
    EXPECT_EQ(one.status, 0) << one.err;
    // The Combination is printed last, so everything from its first line to the end of the full
    // output is exactly what asking for that slot alone must print.
    EXPECT_EQ(one.out, all.out.substr(all.out.find("CB010\t")));
    EXPECT_NE(one.out.find("\tCategory\t3\t"), std::string::npos);
}

// The file holds E127, then an edit buffer, then A003, while the output is expected as A003, E127,
// EDIT: slots in order and the edit buffer last. With a SLOT only that object's lines remain, and
// small letters are accepted.
TEST(PrintCommand, OneLinePerValueField) {
    fixtures::Folder folder;
    const std::string file = folder
                                 .write("mixed.syx", fixtures::concat({fixtures::stored_dump(4, 127, program_data(1)),
                                                                       fixtures::current_dump(program_data(2)),
                                                                       fixtures::stored_dump(0, 3, program_data(3))}))
                                 .string();
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"--print", file}, lines("A003", program_data(3)) + lines("E127", program_data(1)) + lines("EDIT", program_data(2))},
        {{"--print", file, "E127"}, lines("E127", program_data(1))},
        {{"--print", file, "a003"}, lines("A003", program_data(3))},
        {{"--print", file, "EDIT"}, lines("EDIT", program_data(2))},
    };
    for (const auto& c : cases) {
        const auto run = fixtures::run_patchwell(c.args, folder.path);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
