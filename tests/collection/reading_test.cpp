// Reading the collection while another program writes it, as an import does.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "collection/collection.hpp"
#include "lock_holder.hpp"
#include "sounds.hpp"

namespace {

using namespace std::chrono_literals;
using collection::Collection;
using collection::Wait;

// Opening, searching, the nearest sounds, places and data are answered at once; a write
// still waits for the other program and says why it gave up, and goes once it is released.
TEST(Reading, GoesOnWhileAnotherProgramHoldsTheWriteLock) {
    fixtures::Folder folder;
    const auto db = folder.path / "collection.db";
    fixtures::fill(db, 8);
    fixtures::LockHolder holder(db, 60s);
    ASSERT_TRUE(holder.locked());

    std::vector<Wait> told;
    auto store = Collection::open(db, {.at_most = 500ms, .told = [&](Wait wait) { told.push_back(wait); }});
    ASSERT_TRUE(store) << store.error();
    const auto page = store->page({.text = "kept", .order = collection::Order::Name});
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(page->total, 8u);
    const auto found = store->find("kept 3");
    ASSERT_TRUE(found) << found.error();
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().place.slot, "A002");
    const auto similar = store->similar(found->front().sound);
    ASSERT_TRUE(similar) << similar.error();
    EXPECT_EQ(similar->sounds.size(), 7u);
    EXPECT_TRUE(store->program(found->front().sound));
    EXPECT_TRUE(store->duplicates_page(10));
    EXPECT_TRUE(store->tags());
    EXPECT_TRUE(told.empty());

    auto more = fixtures::batch({{"A000", fixtures::sound_data(9, "Later")}});
    const auto refused = store->add(fixtures::file("/later.syx"), more.programs());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("is locked by another program"), std::string::npos) << refused.error();
    EXPECT_EQ(told, (std::vector<Wait>{Wait::Began, Wait::GaveUp}));

    holder.release();
    ASSERT_TRUE(store->add(fixtures::file("/later.syx"), more.programs()));
    EXPECT_EQ(store->page({})->total, 9u);
}

}  // namespace
