// A collection file Patchwell cannot use is reported and left exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "collection/collection.hpp"
#include "collection/schema.hpp"
#include "sounds.hpp"
#include "support/in_child.hpp"
#include "support/run_patchwell.hpp"

namespace {

using collection::Collection;
using fixtures::batch;
using fixtures::sound_data;

struct Refusal : ::testing::Test {
    fixtures::Folder folder;
    std::filesystem::path db = folder.path / "Patchwell" / "collection.db";

    void make_collection() {
        auto store = Collection::open(db);
        ASSERT_TRUE(store) << store.error();
        auto programs = batch({{"A000", sound_data(1, "Kept")}});
        ASSERT_TRUE(store->add(fixtures::file("/kept.syx"), programs.programs()));
    }

    void raw(const char* sql) {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
        sqlite3_close(handle);
    }

    // Opening fails with a text that holds `expected`, and the file's bytes are the same after.
    void expect_refused(const std::string& expected, const std::function<std::string()>& open_it) {
        const std::string before = fixtures::read_text(db);
        const std::string error = open_it();
        EXPECT_EQ(error.find("The collection is switched off: " + db.string()), 0u) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_EQ(fixtures::read_text(db), before);
        EXPECT_TRUE(std::filesystem::exists(db));
    }

    std::string open_error(collection::Waiting waiting = {}) const {
        auto store = Collection::open(db, std::move(waiting));
        return store ? "opened" : store.error();
    }
};

TEST_F(Refusal, ANewerSchemaIsNeverDowngraded) {
    std::filesystem::create_directories(db.parent_path());
    raw("CREATE TABLE sounds(later_columns); PRAGMA user_version = 99;");
    expect_refused("was written by a newer Patchwell (schema version 99, this one knows up to " +
                       std::to_string(collection::kSchemaVersion) + "); it is left as it is.",
                   [&] { return open_error(); });
    EXPECT_EQ(fixtures::query_text(db, "PRAGMA user_version"), "99");
}

TEST_F(Refusal, ANewerSchemaInWalModeIsLeftToo) {
    make_collection();
    const std::string newer = std::to_string(collection::kSchemaVersion + 1);
    raw(("PRAGMA user_version = " + newer + ";").c_str());
    expect_refused("newer Patchwell (schema version " + newer, [&] { return open_error(); });
}

TEST_F(Refusal, AFileThatIsNotADatabase) {
    std::filesystem::create_directories(db.parent_path());
    std::string junk;
    while (junk.size() < 8192) junk += "These are the notes of a musician, not a database. ";
    fixtures::Folder().write("unused", {});
    std::ofstream(db, std::ios::binary) << junk;
    expect_refused("is damaged (file is not a database); it is left as it is.", [&] { return open_error(); });
}

TEST_F(Refusal, ADamagedSchemaPage) {
    make_collection();
    {
        std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(120);  // the rest of the first page, which holds the schema's root
        const std::string garbage(4096 - 120, '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    expect_refused("is damaged", [&] { return open_error(); });
}

// A damaged page that no write would read is found before the first write all the same, and
// nothing is written in that run; reading goes on.
TEST_F(Refusal, ADamagedPageAnywhereIsFoundBeforeTheFirstWrite) {
    fixtures::fill(db, 8);
    ASSERT_TRUE(fixtures::damage_page_of(db, 1));
    const std::string before = fixtures::read_text(db);
    {
        auto store = Collection::open(db);
        ASSERT_TRUE(store) << store.error();
        auto fresh = batch({{"A000", sound_data(99, "Fresh")}});
        const auto added = store->add(fixtures::file("/fresh.syx"), fresh.programs());
        ASSERT_FALSE(added);
        EXPECT_EQ(added.error(), db.string() + " is damaged (database disk image is malformed); it is left as it is.");
        EXPECT_EQ(store->damage(), added.error());
        EXPECT_FALSE(store->set_favourite(2, true));
        EXPECT_EQ(store->find("kept 2")->size(), 1u);
    }
    EXPECT_EQ(fixtures::read_text(db), before);
    EXPECT_FALSE(std::filesystem::exists(db.string() + "-wal"));
}

// A file in rollback-journal mode, as another tool may leave it, is checked whole before its
// header is switched to WAL: a damaged one keeps every byte, and a sound one is switched.
TEST_F(Refusal, ARollbackJournalFileIsCheckedBeforeItsJournalIsSwitched) {
    for (const bool damaged : {true, false}) {
        std::filesystem::remove_all(db.parent_path());
        fixtures::fill(db, 8);
        raw("PRAGMA journal_mode = DELETE;");
        if (!damaged) {
            EXPECT_EQ(open_error(), "opened");
            EXPECT_EQ(fixtures::query_text(db, "PRAGMA journal_mode"), "wal");
            continue;
        }
        ASSERT_TRUE(fixtures::damage_page_of(db, 1));
        expect_refused(" is damaged (database disk image is malformed); it is left as it is.", [&] { return open_error(); });
        EXPECT_FALSE(std::filesystem::exists(db.string() + "-wal"));
    }
}

// Damage met by a statement after the open: nothing more is written in this run, however
// far from the damaged page the write would go.
TEST_F(Refusal, DamageFoundLaterStopsEveryWrite) {
    fixtures::fill(db, 8);
    auto store = Collection::open(db);
    ASSERT_TRUE(store) << store.error();
    // Another program writes and folds its log into the file, so the open collection reads
    // the file anew; then a page of it goes bad.
    raw("UPDATE sounds SET favourite = 0 WHERE id = 8; PRAGMA wal_checkpoint(TRUNCATE);");
    ASSERT_TRUE(fixtures::damage_page_of(db, 1));
    const std::string wal = db.string() + "-wal";
    const std::string before = fixtures::read_text(db), wal_before = fixtures::read_text(wal);

    auto again = batch({{"A000", sound_data(1, "Again")}});
    const auto failed = store->add(fixtures::file("/again.syx"), again.programs());
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find(db.string() + " is damaged"), std::string::npos) << failed.error();
    EXPECT_EQ(store->damage(), failed.error());

    auto fresh = batch({{"A000", sound_data(99, "Fresh")}});
    const auto added = store->add(fixtures::file("/fresh.syx"), fresh.programs());
    const auto starred = store->set_favourite(2, true);
    const auto tagged = store->add_tag(2, "warm");
    for (const auto* refused : {&starred, &tagged}) {
        ASSERT_FALSE(*refused);
        EXPECT_EQ(refused->error(), store->damage());
    }
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), store->damage());
    EXPECT_EQ(fixtures::read_text(db), before);
    EXPECT_EQ(fixtures::read_text(wal), wal_before);
}

// A read-only file or folder is named as the cause, and once it is writable again the
// collection opens: nothing SQLite made beside it in the meantime keeps it off.
TEST_F(Refusal, AReadOnlyEpisodeLeavesNothingBehind) {
    struct Case {
        bool folder_read_only;
        std::string expected;
    };
    const Case cases[] = {
        {false, db.string() + " cannot be written: the file is read-only (Permission denied"},
        {true, db.string() + " cannot be written: its folder " + db.parent_path().string() + " is read-only"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(db.parent_path());
        std::filesystem::create_directories(db.parent_path());
        // As root the modes stop nothing: the episode is lived as nobody, in folders of nobody's.
        if (::geteuid() == 0) {
            for (const auto& path : {folder.path, db.parent_path()})
                ASSERT_EQ(::chown(path.c_str(), fixtures::kNobody, fixtures::kNobody), 0);
        }
        const std::string told = fixtures::in_child(
            [&] {
                fixtures::fill(db, 1);
                const auto locked = c.folder_read_only ? db.parent_path() : db;
                const auto writable = std::filesystem::status(locked).permissions();
                std::filesystem::permissions(locked, c.folder_read_only ? std::filesystem::perms(0555)
                                                                        : std::filesystem::perms(0444));
                const std::string first = open_error();
                std::filesystem::permissions(locked, writable);
                auto store = Collection::open(db);
                if (!store) return first + "\n" + store.error();
                auto more = batch({{"A001", sound_data(2, "Later")}});
                const auto added = store->add(fixtures::file("/later.syx"), more.programs());
                return first + "\n" + (added ? "added" : added.error());
            },
            {.as_nobody = true});
        EXPECT_NE(told.find("The collection is switched off: " + c.expected), std::string::npos) << told;
        EXPECT_EQ(told.substr(told.find('\n') + 1), "added") << told;
    }
}

TEST_F(Refusal, LockedByAnotherProcess) {
    make_collection();
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        sqlite3* handle = nullptr;
        sqlite3_open(db.c_str(), &handle);
        sqlite3_exec(handle, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
        [[maybe_unused]] auto w = ::write(ready[1], "x", 1);
        char c;
        [[maybe_unused]] auto r = ::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    std::vector<collection::Wait> told;
    expect_refused("is locked by another program (another Patchwell?).", [&] {
        return open_error({.at_most = std::chrono::milliseconds(300), .told = [&](collection::Wait w) { told.push_back(w); }});
    });
    EXPECT_EQ(told, (std::vector<collection::Wait>{collection::Wait::Began, collection::Wait::GaveUp}));
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ::waitpid(holder, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    EXPECT_EQ(open_error(), "opened");
}

TEST_F(Refusal, AFileThatCannotBeWritten) {
    make_collection();
    // As root the modes do not stop a write; the child then runs as nobody.
    std::filesystem::permissions(folder.path, std::filesystem::perms(0755));
    std::filesystem::permissions(db.parent_path(), std::filesystem::perms(0555));
    std::filesystem::permissions(db, std::filesystem::perms(0444));
    expect_refused("cannot be written", [&] {
        return fixtures::in_child([&] { return open_error(); }, {.as_nobody = true});
    });
    std::filesystem::permissions(db.parent_path(), std::filesystem::perms(0755));
}

// Out of room part way through: nothing of the batch is kept, and what was there stays.
TEST_F(Refusal, AFullDiskAddsNothingAndKeepsTheRest) {
    make_collection();
    const auto room = static_cast<rlim_t>(std::filesystem::file_size(db) + 64 * 1024);
    const std::string error = fixtures::in_child(
        [&] {
            auto store = Collection::open(db);
            if (!store) return "not opened: " + store.error();
            fixtures::Batch big;
            for (uint32_t i = 0; i < 640; i++) {
                big.slots.push_back(sysex::Slot::at(i).name());
                big.data.push_back(sound_data(1000 + i, "Big " + std::to_string(i)));
            }
            auto added = store->add(fixtures::file("/big.syx"), big.programs());
            return added ? std::string("added") : added.error();
        },
        {.file_size = room});
    EXPECT_NE(error.find("full"), std::string::npos) << error;
    EXPECT_EQ(fixtures::query_text(db, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM sounds"), "1");
    auto store = Collection::open(db);
    ASSERT_TRUE(store) << store.error();
    EXPECT_EQ(store->search({.text = "kept"})->size(), 1u);
}

}  // namespace
