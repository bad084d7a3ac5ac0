#include <gtest/gtest.h>

#include <sstream>

#include "library/check.hpp"
#include "library/library.hpp"
#include "params/map.hpp"
#include "support/dumps.hpp"
#include "support/run_patchwell.hpp"

namespace {

using fixtures::Bytes;
using fixtures::program_data;

const std::string kLayoutError =
    "This .M50all file has a layout the editor does not know yet (only files the size of Korg's factory set are read).";

TEST(CheckCommand, UsageWithoutAFile) {
    fixtures::Folder folder;
    for (const auto& args : std::vector<std::vector<std::string>>{{"--check"}, {"x.syx", "--check"}}) {
        const auto run = fixtures::run_patchwell(args, folder.path);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "usage: patchwell --check FILE...\n");
    }
}

TEST(CheckCommand, FilesThatDoNotLoad) {
    fixtures::Folder folder;
    const auto plain = folder.write("plain", {});
    std::filesystem::create_symlink(folder.path / "loop", folder.path / "loop");
    const Bytes dump = fixtures::stored_dump(0, 0, program_data(1));
    struct Case {
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {folder.write("empty.syx", {}).string(), "No M50 Programs found in empty.syx."},
        {folder.write("text.syx", Bytes{'F', '0', ' ', 'F', '7', '\n'}).string(), "No M50 Programs found in text.syx."},
        {folder.write("cut.syx", fixtures::without_end(dump)).string(), "No M50 Programs found in cut.syx."},
        {folder.write("reply.syx", Bytes{0xF0, 0x42, 0x30, 0x00, 0x01, 0x05, 0x24, 0x00, 0xF7}).string(),
         "No M50 Programs found in reply.syx."},
        {folder.write("other.M50all", fixtures::m50all_file(1000)).string(), kLayoutError},
        {(folder.path / "loop").string(), "Too many levels of symbolic links"},
        {(plain / "x.syx").string(), "Not a directory"},
        {folder.path.string(), "Is a directory"},
        {(folder.path / "missing.syx").string(), "No such file or directory"},
    };
    for (const auto& c : cases) {
        const auto run = fixtures::run_patchwell({"--check", c.file}, folder.path);
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.out, c.file + ": " + c.error + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(CheckCommand, TheFirstCheckNamesTheFile) {
    fixtures::Folder folder;
    const auto run = fixtures::run_patchwell({"--check", "first.syx", "--check", "second.syx"}, folder.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("first.syx: ", 0), 0u) << run.out;
}

// Several files: a line each in the order given, and the status of the worst; one that
// cannot be loaded does not stop the others.
TEST(CheckCommand, SeveralFilesALineEachAndTheWorstStatus) {
    fixtures::Folder folder;
    folder.write("a.syx", fixtures::stored_dump(0, 0, program_data(1)));
    folder.write("broken.syx", {});
    folder.write("b.syx", fixtures::bank_file(1));
    const struct {
        std::vector<std::string> files;
        int status;
        std::vector<std::string> starts;
    } cases[] = {
        {{"a.syx", "b.syx"}, 0, {"a.syx: 1 Programs;", "b.syx: 128 Programs;"}},
        {{"a.syx", "broken.syx", "b.syx"},
         1,
         {"a.syx: 1 Programs;", "broken.syx: No M50 Programs found in broken.syx.", "b.syx: 128 Programs;"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--check"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const auto run = fixtures::run_patchwell(args, folder.path);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_EQ(run.err, "");
        std::istringstream text(run.out);
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), c.starts.size()) << run.out;
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(c.starts[i], 0), 0u) << lines[i];
    }
}

size_t values_per_program() { return library::value_fields(params::object("program")).size(); }

// A file of several kinds: a bank of Programs, two Combinations, a Global, 48 Drum Kits and
// three dumps of kinds the table does not know.
Bytes many_kinds() {
    Bytes file = fixtures::bank_file(2);
    const auto add = [&file](const Bytes& dump) { file.insert(file.end(), dump.begin(), dump.end()); };
    add(fixtures::object_dump(sysex::kCombinationObject.kind, 1, 10, sysex::kCombinationObject.size, 1));
    add(fixtures::object_dump(sysex::kCombinationObject.kind, 3, 127, sysex::kCombinationObject.size, 2));
    add(fixtures::object_dump(sysex::kGlobalObject.kind, 0, 0, 9000));
    for (unsigned kit = 0; kit < 48; kit++) add(fixtures::object_dump(sysex::kDrumKitObject.kind, 0, kit, 300, kit));
    add(fixtures::object_dump(12, 0, 0, 10));
    add(fixtures::object_dump(9, 0, 0, 10));
    add(fixtures::object_dump(12, 0, 1, 10));
    return file;
}

std::string outside(const library::CheckCounts& counts) {
    return std::to_string(counts.outside) + " of " + std::to_string(counts.checked) +
           " values outside the documented ranges";
}

TEST(CheckCommand, CountsProgramsAndValues) {
    const size_t per_program = values_per_program();
    fixtures::Folder folder;
    struct Case {
        std::string name;
        Bytes bytes;
        std::string summary;
        size_t programs;
        std::string others;  // "COMBI" stands for the Combinations' figure
    };
    const Case cases[] = {
        {"bank.syx", fixtures::bank_file(2), "128 Programs", 128, ""},
        {"edit.syx", fixtures::current_dump(program_data(3)), "0 Programs and the edit buffer", 0, ""},
        {"both.syx", fixtures::concat({fixtures::stored_dump(1, 1, program_data(1)),
                                       fixtures::current_dump(program_data(3))}),
         "1 Programs and the edit buffer", 1, ""},
        {"PRELOAD.M50all", fixtures::m50all_file(), "640 Programs", 640, ""},
        {"kinds.syx", many_kinds(), "128 Programs", 128,
         "; also 2 Combinations (COMBI), 1 Global, 48 Drum Kits, 1 object of kind 9, 2 objects of kind 12"},
        {"global.syx", fixtures::object_dump(sysex::kGlobalObject.kind, 0, 0, 9000), "0 Programs", 0, "; also 1 Global"},
        {"kind.syx", fixtures::stored_dump(0, 0, program_data(1), sysex::kCombinationObject.kind), "0 Programs", 0,
         "; also 1 Combination"},
        {"length.syx", fixtures::stored_dump(0, 0, program_data(1, 1790)), "0 Programs", 0,
         "; also 1 Program dump that fits no slot"},
        {"bank5.syx", fixtures::concat({fixtures::stored_dump(5, 0, program_data(1)),
                                        fixtures::stored_dump(0, 128, program_data(1))}),
         "0 Programs", 0, "; also 2 Program dumps that fit no slot"},
    };
    for (const auto& c : cases) {
        const auto path = folder.write(c.name, c.bytes);
        library::Library library;
        ASSERT_TRUE(library.load_file(path));
        const auto counts = library::count_values(library);
        EXPECT_EQ(counts.checked, c.programs * per_program);
        std::string others = c.others;
        if (const size_t at = others.find("COMBI"); at != std::string::npos) {
            const auto combinations = library::count_combination_values(library);
            EXPECT_EQ(combinations.checked, 2 * library::value_fields(params::object("combi")).size());
            others.replace(at, 5, outside(combinations));
        }
        const auto run = fixtures::run_patchwell({"--check", path.string()}, folder.path);
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.out, path.string() + ": " + c.summary + "; " + outside(counts) + others + "\n");
        EXPECT_EQ(run.err, "");
    }
}

// A Program whose every value field holds a documented value.
Bytes documented_program() {
    Bytes data = program_data(0);
    for (const params::Field* field : library::value_fields(params::object("program"))) {
        int64_t value = field->min;
        if (field->kind == params::Kind::Choice && !field->choices.empty()) value = field->choices.front().value;
        field->set(data, value);
    }
    return data;
}

TEST(CheckCommand, AFullBankOfDocumentedValues) {
    EXPECT_EQ(values_per_program(), 934u);
    fixtures::Folder folder;
    Bytes file;
    for (unsigned number = 0; number < 128; number++)
        file = fixtures::concat({file, fixtures::stored_dump(0, number, documented_program())});
    const auto path = folder.write("bank.syx", file);
    const auto run = fixtures::run_patchwell({"--check", "bank.syx"}, folder.path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "bank.syx: 128 Programs; 0 of 119552 values outside the documented ranges\n");
}

}  // namespace
