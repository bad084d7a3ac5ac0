// The file work every system shares: names in any script, a replace that leaves one file,
// a new file that never replaces another. Runs on Linux and, built for Windows, under Wine.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/files.hpp"
#include "common/path_text.hpp"
#include "library/library.hpp"
#include "support/folder.hpp"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(common::utf8_of(entry.path().filename()));
    return names;
}

class FileNames : public testing::TestWithParam<const char*> {};

TEST_P(FileNames, AreSavedReadAndShownAsWritten) {
    fixtures::Folder folder;
    const std::string name = GetParam();
    const fs::path file = folder.path / common::path_of_utf8(name);

    ASSERT_TRUE(common::replace_file(file, Bytes{1, 2, 3}));
    ASSERT_TRUE(common::replace_file(file, Bytes{4, 5}));

    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{name});  // no temporary file left beside it
    const auto read = common::read_file(file, 100, "too large");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(Bytes(read->bytes().begin(), read->bytes().end()), (Bytes{4, 5}));
    EXPECT_EQ(library::display_name(file), name);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FileNames,
                         testing::Values("Pads \u2013 \u00e9t\u00e9.syx", "\u30d4\u30a2\u30ce.syx",
                                         "Bank \U0001F3B9.M50all", "plain.syx"));

TEST(NewFile, NeverReplacesAnotherAndLeavesItWhole) {
    fixtures::Folder folder;
    const fs::path file = folder.write("backup.syx", {7, 7, 7});

    const auto refused = common::write_new_file(file, Bytes{1});
    const auto written = common::write_new_file(folder.path / "other.syx", Bytes{1, 2});

    EXPECT_FALSE(refused);
    EXPECT_EQ(read_bytes(file), (Bytes{7, 7, 7}));
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(read_bytes(folder.path / "other.syx"), (Bytes{1, 2}));
}

TEST(Destination, FoldersAndMissingFoldersAreRefusedWithTheirNames) {
    fixtures::Folder folder;
    fs::create_directory(folder.path / "sub");

    const auto a_folder = common::writable_destination(folder.path / "sub");
    const auto no_folder = common::writable_destination(folder.path / "gone" / "bank.syx");
    const auto replaced = common::replace_file(folder.path / "sub", Bytes{1});

    ASSERT_FALSE(a_folder);
    EXPECT_EQ(a_folder.error(), common::utf8_of(folder.path / "sub") + " is a folder.");
    ASSERT_FALSE(no_folder);
    EXPECT_EQ(no_folder.error(), "The folder " + common::utf8_of(folder.path / "gone") + " does not exist.");
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(fs::is_directory(folder.path / "sub"));
}

TEST(ReadFile, RefusesALargerFileAndNamesAMissingOne) {
    fixtures::Folder folder;
    const fs::path file = folder.write("big.syx", Bytes(101, 0));

    const auto large = common::read_file(file, 100, "too large");
    const auto missing = common::read_file(folder.path / "missing.syx", 100, "too large");

    ASSERT_FALSE(large);
    EXPECT_EQ(large.error(), "too large");
    ASSERT_FALSE(missing);
    // The system's own words for a missing file, not the size refusal.
    EXPECT_NE(missing.error(), "too large");
    EXPECT_FALSE(missing.error().empty());
}

}  // namespace
