// The importer thread: requests go in without waiting, replies come back in order, lists
// before the files queued ahead of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "collection/importer.hpp"
#include "lock_holder.hpp"
#include "sounds.hpp"

namespace {

using namespace collection;

std::vector<Reply> wait_for(Importer& importer, size_t count) {
    std::vector<Reply> all;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (all.size() < count && std::chrono::steady_clock::now() < end) {
        for (auto& reply : importer.replies()) all.push_back(std::move(reply));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return all;
}

TEST(Importer, AddsFilesAndProgramsAndAnswersLists) {
    fixtures::Folder folder;
    fixtures::Bytes bytes;
    for (unsigned i = 0; i < 3; i++) {
        const auto dump = fixtures::stored_dump(0, i, fixtures::sound_data(i, "Sound " + std::to_string(i)));
        bytes.insert(bytes.end(), dump.begin(), dump.end());
    }
    const auto file = folder.write("three.syx", bytes);
    Importer importer(folder.path / "collection.db");
    importer.push(request::AddFile{file});
    importer.push(request::AddFile{folder.path / "missing.syx"});
    importer.push(request::AddPrograms{{Source::Kind::M50, "M50", std::nullopt}, {{"EDIT", fixtures::sound_data(1, "Renamed")}}});
    auto replies = wait_for(importer, 4);
    importer.push(request::List{7, Query{.text = "renamed"}, false});  // lists go before queued files
    for (auto& reply : wait_for(importer, 1)) replies.push_back(std::move(reply));
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_TRUE(std::get<reply::Opened>(replies[0]).error.empty());
    const auto& added = std::get<reply::Added>(replies[1]);
    EXPECT_EQ(added.what, "three.syx");
    EXPECT_EQ(added.added.new_sounds, 3u);
    EXPECT_EQ(std::get<reply::Added>(replies[2]).error, "No such file or directory");
    EXPECT_EQ(std::get<reply::Added>(replies[3]).added.new_sounds, 0u);
    const auto& listed = std::get<reply::Listed>(replies[4]);
    EXPECT_EQ(listed.serial, 7u);
    ASSERT_EQ(listed.sounds.size(), 1u);
    EXPECT_EQ(listed.sounds[0].names, (std::vector<std::string>{"Sound 1", "Renamed"}));

    importer.push(request::Show{listed.sounds[0].id});
    const auto shown = wait_for(importer, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::get<reply::Shown>(shown[0]).data, fixtures::sound_data(1, "Sound 1"));
    EXPECT_EQ(std::get<reply::Shown>(shown[0]).places.size(), 2u);
}

// Files of one sound each, numbered from `first`.
std::vector<std::filesystem::path> files(const fixtures::Folder& folder, uint32_t first, uint32_t count) {
    std::vector<std::filesystem::path> made;
    for (uint32_t i = first; i < first + count; i++)
        made.push_back(folder.write("file" + std::to_string(i) + ".syx",
                                    fixtures::stored_dump(0, 0, fixtures::sound_data(i, "Sound " + std::to_string(i)))));
    return made;
}

// An importer on a collection of `sounds` sounds, opened.
struct OpenedImporter : ::testing::Test {
    fixtures::Folder folder;
    std::filesystem::path db = folder.path / "collection.db";
    std::unique_ptr<Importer> importer;

    void open(uint32_t sounds) {
        fixtures::fill(db, sounds);
        importer = std::make_unique<Importer>(db);
        ASSERT_EQ(wait_for(*importer, 1).size(), 1u);
    }
};

// Another program holds the collection while files are queued: closing does not wait for
// them, and none of them is added.
TEST_F(OpenedImporter, ClosesAtOnceWhateverIsQueuedBehindALock) {
    open(1);
    fixtures::LockHolder holder(db, std::chrono::seconds(60));
    ASSERT_TRUE(holder.locked());
    for (const auto& file : files(folder, 10, 20)) importer->push(request::AddFile{file});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the first file is waiting for the lock
    const auto start = std::chrono::steady_clock::now();
    importer.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, Importer::kLongestWait);
    holder.release();
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM sounds"), "1");
}

// A list asked for after files is answered before the files queued ahead of it.
TEST_F(OpenedImporter, ListsGoBeforeQueuedFiles) {
    open(1);
    {
        fixtures::LockHolder holder(db, std::chrono::seconds(60));
        ASSERT_TRUE(holder.locked());
        for (const auto& file : files(folder, 10, 5)) importer->push(request::AddFile{file});
        importer->push(request::List{3, Query{}, false});
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto replies = wait_for(*importer, 6);
    ASSERT_EQ(replies.size(), 6u);
    // At most the file taken before the list arrived comes first.
    const auto listed = std::find_if(replies.begin(), replies.end(),
                                     [](const Reply& r) { return std::holds_alternative<reply::Listed>(r); });
    ASSERT_NE(listed, replies.end());
    EXPECT_LE(listed - replies.begin(), 1);
}

// A search asked while a file waits for another program's lock is answered at once: the
// file lets it go first and is added once the lock is released.
TEST_F(OpenedImporter, ASearchGoesBeforeAFileWaitingForAnotherProgram) {
    open(1);
    fixtures::LockHolder holder(db, std::chrono::seconds(60));
    ASSERT_TRUE(holder.locked());
    importer->push(request::AddFile{files(folder, 10, 1).front()});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the file is waiting for the lock
    importer->push(request::List{5, Query{}, false});
    const auto listed = wait_for(*importer, 1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(std::get<reply::Listed>(listed[0]).total, 1u);
    holder.release();
    const auto added = wait_for(*importer, 1);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(std::get<reply::Added>(added[0]).error, "");
    EXPECT_EQ(std::get<reply::Added>(added[0]).added.new_sounds, 1u);
}

// Damage met by a statement is said once, and nothing more is added in this run.
TEST_F(OpenedImporter, DamageFoundLaterIsSaidAndStopsWrites) {
    open(8);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(common::utf8_of(db).c_str(), &handle), SQLITE_OK);
    sqlite3_exec(handle, "UPDATE sounds SET favourite = 0 WHERE id = 8; PRAGMA wal_checkpoint(TRUNCATE);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(handle);
    ASSERT_TRUE(fixtures::damage_page_of(db, 1));
    const auto known = folder.write("known.syx", fixtures::stored_dump(0, 0, fixtures::sound_data(1, "Known")));
    importer->push(request::AddFile{known});
    importer->push(request::AddFile{files(folder, 99, 1).front()});
    const auto replies = wait_for(*importer, 3);
    ASSERT_EQ(replies.size(), 3u);
    const std::string damage = std::get<reply::Damaged>(replies[1]).error;
    EXPECT_NE(damage.find("is damaged"), std::string::npos) << damage;
    EXPECT_EQ(std::get<reply::Added>(replies[0]).error, damage);
    EXPECT_EQ(std::get<reply::Added>(replies[2]).error, damage);
}

TEST(Importer, SwitchedOffItSaysWhyAndDropsRequests) {
    fixtures::Folder folder;
    const auto db = folder.write("collection.db", fixtures::Bytes(4096, 'x'));
    Importer importer(db);
    importer.push(request::List{1, Query{}, false});
    const auto replies = wait_for(importer, 1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_NE(std::get<reply::Opened>(replies[0]).error.find("is damaged"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(importer.replies().empty());
}

// A file that could not be opened is tried again on a request after the pause: a file asked
// to be added meanwhile waits for it and is added once it opens.
TEST(Importer, TriesAgainAFileThatCouldNotBeOpened) {
    fixtures::Folder folder;
    const auto db = folder.write("collection.db", fixtures::Bytes(4096, 'x'));
    Importer importer(db, {.retry_after = std::chrono::milliseconds(100)});
    const auto refused = wait_for(importer, 1);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(std::get<reply::Opened>(refused[0]).error.find("is damaged"), std::string::npos);
    importer.push(request::AddFile{files(folder, 5, 1).front()});

    // Mended: put in place of the damaged one.
    std::filesystem::remove(db);
    fixtures::fill(db, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    importer.push(request::List{4, Query{}, false});
    const auto replies = wait_for(importer, 3);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(std::get<reply::Opened>(replies[0]).error, "");
    EXPECT_EQ(std::get<reply::Listed>(replies[1]).serial, 4u);  // the search first, as always
    EXPECT_EQ(std::get<reply::Added>(replies[2]).added.new_sounds, 1u);
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM sounds"), "3");
}

}  // namespace
