#pragma once
// The collection: every Program and Combination Patchwell has seen, kept in a SQLite file
// between runs. A sound is its kind and its data bytes without the name, so one sound seen
// under two names is one entry with both names; each keeps every place it was seen.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"

namespace collection {

// Where a group of Programs was seen: a file (with its modification time) or the M50.
struct Source {
    enum class Kind { File, M50 };
    Kind kind = Kind::File;
    std::string path;                 // the file's path; "M50" for the instrument
    std::optional<int64_t> modified;  // seconds since 1970, for a file
};

// One sound as seen: its slot ("A000" … "E127", "EDIT", "CA000" … "CD127") and its data,
// and its kind (sysex/kinds.hpp): a Program, or a Combination.
struct Seen {
    std::string slot;
    std::span<const uint8_t> data;
    uint8_t kind = 0;
};

struct Added {
    size_t programs = 0;
    size_t new_sounds = 0;
    size_t combinations = 0;
};

// What the list is sorted by: when first added (the order of the collection itself), first
// name, category (then name), sub category (within the category, then name), where last
// seen ("Pads.syx A012"), or how many places.
enum class Order { Added, Name, Category, Seen, Places, SubCategory };

struct Query {
    std::string text{};  // part of a name, tag or source file, any case; empty matches all
    bool in_names = true;
    bool in_tags = true;
    bool in_files = true;
    std::optional<int64_t> category{};
    std::optional<int64_t> sub_category{};  // within the category; only with one
    uint8_t kind = 0;  // the sounds of this kind only: Programs unless asked otherwise
    bool favourites_first = false;
    size_t limit = 200;  // the first rows of the list; "Show more" asks for more
    Order order = Order::Added;
    bool descending = false;
};

struct Sound {
    int64_t id = 0;
    std::vector<std::string> names;  // in the order they were seen
    std::vector<std::string> tags;   // sorted
    int64_t category = 0;
    int64_t sub_category = 0;
    bool favourite = false;
    size_t places = 0;
    uint8_t kind = 0;
    std::string seen;   // where it was last seen: "Pads.syx A012", "M50 A012"
    int64_t added = 0;  // seconds since 1970
};

struct Place {
    std::string name;  // the name the sound had there
    std::string slot;
    std::string path;
    Source::Kind kind = Source::Kind::File;
    std::optional<int64_t> modified;
    int64_t added = 0;
};

// The first rows of a list and how many rows the whole list has.
struct Page {
    std::vector<Sound> sounds;
    size_t total = 0;
};

// A place of a sound found by name, as `patchwell --find` prints it.
struct Found {
    int64_t sound = 0;
    Place place;
};

// A sound near another: how many bytes of their data differ, the names left out.
struct Similar {
    Sound sound;
    size_t distance = 0;
    bool same_voice = false;  // the same oscillator mode and multisamples
};

struct SimilarList {
    std::vector<Similar> sounds;  // same oscillator mode and multisamples first, then nearest first, then by name
    bool exact = true;            // false: past the first ones the order is by signature (collection/nearest.hpp)
};

// A wait for another program that holds the collection's write lock.
enum class Wait { Began, Released, GaveUp };

// How long the collection waits for another program, who hears of it, and what ends it early.
struct Waiting {
    std::chrono::milliseconds at_most{std::chrono::seconds(30)};
    std::function<void(Wait)> told{};
    // Set by another thread to end every wait and statement at once: its write is rolled back.
    const std::atomic<bool>* stop = nullptr;
    // Asked while a write waits: true when a read waits behind it, which the write then lets
    // go first (Collection::gave_way). The time waited counts once it is asked again.
    std::function<bool()> give_way{};
};

class Collection {
public:
    // Opens or creates the file (and its folder). A file of this version in WAL mode is only
    // read, so another program writing it does not stop a search; any other is checked whole,
    // then brought up to date under the write lock. The error says why the collection is
    // switched off; the file is then left exactly as it was.
    static common::Expected<Collection> open(const std::filesystem::path& file, Waiting waiting = {});

    Collection(Collection&&) noexcept;
    Collection& operator=(Collection&&) noexcept;
    ~Collection();

    const std::filesystem::path& file() const;
    // Empty until the file is found damaged; from then on nothing more is written in this
    // run, and this says why.
    const std::string& damage() const;
    // The last write gave way to a read (Waiting::give_way) and did nothing: ask it again.
    bool gave_way() const;
    // Checks the whole file for damage (PRAGMA quick_check) once per run; the first write
    // does it when it has not been done. Reading needs no check: it changes nothing.
    common::Expected<bool> check();
    // Ends the statement under way at once, from any thread, even one that runs a long
    // time inside SQLite (the whole-file check) where `Waiting::stop` is not looked at.
    void interrupt() const;

    // All sounds of one file or bank, in one transaction: all are added or none.
    common::Expected<Added> add(const Source& source, std::span<const Seen> programs);

    // The sounds the query finds, favourites first when asked, then in the query's order; at most `query.limit` of them, with the number found in all.
    common::Expected<Page> page(const Query& query);
    common::Expected<std::vector<Sound>> search(const Query& query);
    // Sounds seen under more than one name or in more than one file.
    common::Expected<Page> duplicates_page(size_t limit);
    common::Expected<std::vector<Sound>> duplicates(size_t limit = 500);
    common::Expected<std::vector<Place>> places(int64_t sound);
    // Every place of every sound of any kind with a name that holds the text, any case.
    common::Expected<std::vector<Found>> find(std::string_view text);

    common::Expected<bool> set_favourite(int64_t sound, bool favourite);
    common::Expected<bool> add_tag(int64_t sound, std::string_view tag);
    common::Expected<bool> remove_tag(int64_t sound, std::string_view tag);
    // Every tag given to any sound, once each, in alphabetical order (any case).
    common::Expected<std::vector<std::string>> tags();

    // Up to `limit` sounds of the same kind nearest to the sound.
    common::Expected<SimilarList> similar(int64_t sound, size_t limit = 20);

    // The sound's data under its first name (1,788 bytes for a Program).
    common::Expected<std::vector<uint8_t>> program(int64_t sound);

private:
    struct State;
    explicit Collection(std::unique_ptr<State> state);
    // Checks, brings up to date and prepares an opened file; why it cannot be used, or nothing.
    static std::string start(State& state);
    std::unique_ptr<State> state_;
};

// collection.db in the user's data folder (common/user_folders.hpp); nothing without one.
std::optional<std::filesystem::path> default_file();

}  // namespace collection
