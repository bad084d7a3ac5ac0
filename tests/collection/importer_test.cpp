// The importer thread: requests go in without waiting, replies come back in order.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "collection/importer.hpp"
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
    importer.push(request::List{7, Query{.text = "renamed"}, false});
    const auto replies = wait_for(importer, 5);
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_TRUE(std::get<reply::Opened>(replies[0]).error.empty());
    const auto& added = std::get<reply::Added>(replies[1]);
    EXPECT_EQ(added.what, "three.syx");
    EXPECT_EQ(added.added.new_sounds, 3u);
    EXPECT_EQ(std::get<reply::Added>(replies[2]).error, "No such file or directory (os error 2)");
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

}  // namespace
