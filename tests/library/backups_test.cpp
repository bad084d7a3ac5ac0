#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/backups.hpp"
#include "support/dumps.hpp"
#include "support/run_patchwell.hpp"

namespace {

namespace fs = std::filesystem;

TEST(Backups, TheFolderFollowsTheDesktopsRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string folder;  // empty: an error
    };
#ifdef __APPLE__
    const Case cases[] = {
        {"/data", "/home/ann", "/home/ann/Library/Application Support/Patchwell/backups"},
        {nullptr, nullptr, ""},
    };
#else
    const Case cases[] = {
        {"/data", "/home/ann", "/data/Patchwell/backups"},
        {nullptr, "/home/ann", "/home/ann/.local/share/Patchwell/backups"},
        {"", "/home/ann", "/home/ann/.local/share/Patchwell/backups"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/Patchwell/backups"},
        {"/data", nullptr, "/data/Patchwell/backups"},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
#endif
    for (const Case& c : cases) {
        const auto folder = library::backups_folder(c.xdg, c.home);
        EXPECT_EQ(folder.ok(), !c.folder.empty()) << c.folder;
        if (folder) {
            EXPECT_EQ(folder->string(), c.folder);
        }
    }
}

TEST(Backups, NamedByDateTimeAndSlots) {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 16;
    when.tm_hour = 14;
    when.tm_min = 3;
    when.tm_sec = 11;
    EXPECT_EQ(library::backup_name(when, {1, 0}, {1, 127}), "2026-12-16 140311 before writing B000-B127.syx");
    EXPECT_EQ(library::backup_name(when, {0, 0}, {4, 127}), "2026-12-16 140311 before writing A000-E127.syx");
    EXPECT_EQ(library::backup_name(when, {2, 5}, {2, 5}), "2026-12-16 140311 before writing C005.syx");
    EXPECT_EQ(library::whole_backup_name(when, "backup of the M50"), "2026-12-16 140311 backup of the M50.syx");
}

TEST(Backups, NoBackupReplacesAnother) {
    fixtures::Folder folder;
    const fs::path backups = folder.path / "deep" / "backups";
    const std::string name = "2026-12-16 140311 before writing B000-B127.syx";
    const auto first = library::save_backup(backups, name, fixtures::Bytes{1, 2});
    const auto second = library::save_backup(backups, name, fixtures::Bytes{3});
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*first, backups / name);
    EXPECT_EQ(*second, backups / "2026-12-16 140311 before writing B000-B127 (2).syx");
    EXPECT_EQ(fixtures::read_text(*first), std::string("\x01\x02"));
    EXPECT_EQ(fixtures::read_text(*second), std::string("\x03"));
}

// A link to nothing still holds its name: the backup is neither refused nor written
// through it to where it points.
TEST(Backups, ANameTakenByADanglingLinkMovesOn) {
    fixtures::Folder folder;
    const fs::path backups = folder.path / "backups";
    fs::create_directories(backups);
    fs::create_symlink(folder.path / "nowhere.syx", backups / "b.syx");
    const auto saved = library::save_backup(backups, "b.syx", fixtures::Bytes{7});
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, backups / "b (2).syx");
    EXPECT_EQ(fixtures::read_text(*saved), std::string("\x07"));
    EXPECT_FALSE(fs::exists(folder.path / "nowhere.syx"));
}

TEST(Backups, AFolderThatCannotBeMadeIsAnError) {
    fixtures::Folder folder;
    folder.write("file", {1});
    const auto saved = library::save_backup(folder.path / "file" / "backups", "b.syx", fixtures::Bytes{1});
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("Cannot make the backup folder " + (folder.path / "file" / "backups").string()),
              std::string::npos)
        << saved.error();
}

}  // namespace
