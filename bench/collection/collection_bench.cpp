// The collection's speed: importing a factory-size .M50all file, and searching as typed
// and finding similar sounds in a collection of 100,000 sounds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "collection/collection.hpp"
#include "collection/programs.hpp"
#include "library/library.hpp"
#include "support/dumps.hpp"
#include "support/run_patchwell.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kWords[] = {"Warm", "Pad", "Bass", "Lead", "Strings", "Brass", "Piano", "Organ", "Bell", "Synth",
                              "Choir", "Sweep", "Pluck", "Keys", "Saw", "Square", "Soft", "Dark", "Bright", "Analog",
                              "Glass", "Vox", "Drone", "Pulse", "Stack", "Mellow", "Hard", "Wide", "Deep", "Tine"};

// Program data told apart by `sound`, under a name of two or three words and a number.
fixtures::Bytes sound(uint32_t number, std::mt19937& random) {
    fixtures::Bytes data = fixtures::program_data(number);
    std::memcpy(data.data() + sysex::kNameLength, &number, sizeof number);
    std::string name = std::string(kWords[random() % std::size(kWords)]) + " " + kWords[random() % std::size(kWords)];
    if (random() % 2) name += std::string(" ") + kWords[random() % std::size(kWords)];
    name += " " + std::to_string(number % 100);
    name.resize(sysex::kNameLength, ' ');
    std::memcpy(data.data(), name.data(), sysex::kNameLength);
    return data;
}

// A factory-size .M50all file (3.9 MB) of 640 different sounds.
fs::path m50all(const fs::path& folder) {
    fixtures::Bytes file = fixtures::m50all_file();
    std::mt19937 random(50);
    for (uint32_t i = 0; i < sysex::kSlots; i++) {
        const auto data = sound(i, random);
        std::copy(data.begin(), data.end(), file.begin() + library::kM50allPrograms + i * sysex::kProgramSize);
    }
    const fs::path path = folder / "factory.M50all";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return path;
}

// What `patchwell --import` does for one file: load it and add it in one transaction.
void import(collection::Collection& store, const fs::path& path, benchmark::State& state) {
    library::Library library;
    auto loaded = library.load_file(path);
    if (!loaded) return state.SkipWithError(loaded.error().c_str());
    const auto added = store.add(collection::file_source(path), collection::seen_in(library, loaded->edit_buffer).seen);
    if (!added || added->programs != sysex::kSlots) state.SkipWithError("the file was not added");
}

// Into a new collection, where all 640 sounds are new (the slower case).
void BM_ImportM50allNew(benchmark::State& state) {
    fixtures::Folder folder;
    const fs::path file = m50all(folder.path);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = collection::Collection::open(folder.path / ("new-" + std::to_string(round++) + ".db"));
        if (!store) return state.SkipWithError(store.error().c_str());
        state.ResumeTiming();
        import(*store, file, state);
    }
}
BENCHMARK(BM_ImportM50allNew)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file again: every sound known, every place already there.
void BM_ImportM50allAgain(benchmark::State& state) {
    fixtures::Folder folder;
    const fs::path file = m50all(folder.path);
    auto store = collection::Collection::open(folder.path / "again.db");
    if (!store) return state.SkipWithError(store.error().c_str());
    import(*store, file, state);
    for (auto _ : state) import(*store, file, state);
}
BENCHMARK(BM_ImportM50allAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folder XDG_DATA_HOME names for the large collection.
const fixtures::Folder& large_folder() {
    static fixtures::Folder folder;
    return folder;
}

fs::path large_file() { return large_folder().path / "Patchwell" / "collection.db"; }

// 100,000 sounds in 157 files, built once per run of the benchmark program.
collection::Collection& large_collection() {
    static collection::Collection store = [] {
        auto opened = collection::Collection::open(large_file());
        if (!opened) throw std::runtime_error(opened.error());
        std::mt19937 random(100);
        uint32_t number = 0;
        for (uint32_t file = 0; number < 100000; file++) {
            std::vector<fixtures::Bytes> data;
            std::vector<collection::Seen> seen;
            for (uint32_t slot = 0; slot < sysex::kSlots && number < 100000; slot++, number++)
                data.push_back(sound(number, random));
            for (size_t i = 0; i < data.size(); i++) seen.push_back({sysex::Slot::at(i).name(), data[i]});
            collection::Source source{collection::Source::Kind::File, "/music/set " + std::to_string(file) + ".syx", 0};
            if (!opened->add(source, seen)) throw std::runtime_error("the collection was not filled");
        }
        for (int64_t id = 1; id <= 100000; id += 97) opened->set_favourite(id, true);
        return std::move(*opened);
    }();
    return store;
}

// Typed letter by letter, common and rare pieces of names, and texts found nowhere. "s" is in
// every file's name ("set N.syx"), so it finds every sound; "q" and "qu" only in "Square".
const char* const kTyped[] = {"",     "w",     "wa",     "war",      "warm", "warm ", "warm p", "warm pa",
                              "warm pad", "a", "s", "q", "qu", "squ", "e 4", "z", "zq", "zqx"};

// One keystroke's search: names, tags and file names, favourites first, the first 200 rows
// and the number found.
void BM_SearchAsTyped(benchmark::State& state) {
    collection::Collection& store = large_collection();
    const collection::Query query{.text = kTyped[state.range(0)], .favourites_first = true};
    size_t shown = 0, total = 0;
    for (auto _ : state) {
        auto page = store.page(query);
        if (!page) return state.SkipWithError(page.error().c_str());
        shown = page->sounds.size();
        total = page->total;
    }
    state.SetLabel(std::string("\"") + kTyped[state.range(0)] + "\"");
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["found"] = static_cast<double>(total);
}
BENCHMARK(BM_SearchAsTyped)->DenseRange(0, std::size(kTyped) - 1)->Unit(benchmark::kMillisecond);

// One keystroke's search in a list sorted by a column, favourites first: every sound, all
// found by "s", a few by "warm pad". The first search of an order reads that order once.
const char* const kSorted[] = {"", "s", "warm pad"};
const collection::Order kOrders[] = {collection::Order::Name, collection::Order::Category, collection::Order::Seen,
                                     collection::Order::Places, collection::Order::Added,
                                     collection::Order::SubCategory};

void BM_SearchSorted(benchmark::State& state) {
    collection::Collection& store = large_collection();
    const collection::Query query{.text = kSorted[state.range(1)], .favourites_first = true,
                                  .order = kOrders[state.range(0)], .descending = state.range(0) == 4};
    size_t total = 0;
    for (auto _ : state) {
        auto page = store.page(query);
        if (!page) return state.SkipWithError(page.error().c_str());
        total = page->total;
    }
    state.SetLabel("order " + std::to_string(state.range(0)) + " \"" + kSorted[state.range(1)] + "\"");
    state.counters["found"] = static_cast<double>(total);
}
BENCHMARK(BM_SearchSorted)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// The first search after sounds were added: the order is read again from its index.
void BM_SortAfterAdding(benchmark::State& state) {
    collection::Collection& store = large_collection();
    auto other = collection::Collection::open(large_file());
    if (!other) return state.SkipWithError(other.error().c_str());
    const collection::Query query{.favourites_first = true, .order = collection::Order::Name};
    std::mt19937 random(7);
    uint32_t number = 200000;
    for (auto _ : state) {
        state.PauseTiming();
        const auto data = sound(number++, random);
        const collection::Seen seen{"A000", data};
        // Added by another connection, as another Patchwell would.
        if (!other->add({collection::Source::Kind::File, "/music/more.syx", 0}, {&seen, 1}))
            return state.SkipWithError("not added");
        state.ResumeTiming();
        if (!store.page(query)) return state.SkipWithError("not listed");
    }
}
BENCHMARK(BM_SortAfterAdding)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Duplicates(benchmark::State& state) {
    collection::Collection& store = large_collection();
    for (auto _ : state) benchmark::DoNotOptimize(store.duplicates_page(200));
}
BENCHMARK(BM_Duplicates)->Unit(benchmark::kMillisecond);

// Opening the 100,000 sounds, as every command and the window do.
void BM_OpenLarge(benchmark::State& state) {
    large_collection();
    for (auto _ : state) {
        auto store = collection::Collection::open(large_file());
        if (!store) return state.SkipWithError(store.error().c_str());
    }
}
BENCHMARK(BM_OpenLarge)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole file checked for damage (PRAGMA quick_check), once in a run before its first write.
void BM_CheckLarge(benchmark::State& state) {
    large_collection();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = collection::Collection::open(large_file());
        if (!store) return state.SkipWithError(store.error().c_str());
        state.ResumeTiming();
        if (auto whole = store->check(); !whole) return state.SkipWithError(whole.error().c_str());
    }
}
BENCHMARK(BM_CheckLarge)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole patchwell command on the large collection, as a process: what a user waits for.
void run_process(benchmark::State& state, const std::vector<std::string>& args) {
    setenv("XDG_DATA_HOME", large_folder().path.c_str(), 1);
    fixtures::Folder folder;
    for (auto _ : state) {
        if (fixtures::run_patchwell(args, folder.path).status != 0) {
            state.SkipWithError("the command failed");
            break;
        }
    }
}

// The whole "patchwell --find" in the 100,000 sounds.
void BM_FindProcess(benchmark::State& state) {
    large_collection();
    run_process(state, {"--find", "warm pad 4"});
}
BENCHMARK(BM_FindProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Program near no other sound of the large collection, added to it once: every sound is
// about as far, the most that is compared byte for byte. Named "Lone Sound".
int64_t lone_sound() {
    static const int64_t id = [] {
        collection::Collection& store = large_collection();
        std::mt19937 random(1);
        fixtures::Bytes data = sound(0, random);
        for (size_t at = sysex::kNameLength; at < data.size(); at++) data[at] = static_cast<uint8_t>(random() & 0x7F);
        std::string name = "Lone Sound";
        name.resize(sysex::kNameLength, ' ');
        std::memcpy(data.data(), name.data(), sysex::kNameLength);
        const collection::Seen seen{"A000", data};
        if (!store.add({collection::Source::Kind::File, "/music/lone.syx", 0}, std::span(&seen, 1)))
            throw std::runtime_error("the lone sound was not added");
        return store.search({.text = "Lone Sound"})->front().id;
    }();
    return id;
}

// "Similar sounds", the nearest 20: /0 for a sound with about 390 near ones (the generated
// data repeats every 256 sounds, apart from each sound's number), /1 for the lone sound.
void BM_Similar(benchmark::State& state) {
    collection::Collection& store = large_collection();
    const int64_t sound = state.range(0) == 0 ? 5000 : lone_sound();
    size_t shown = 0;
    bool exact = false;
    for (auto _ : state) {
        auto similar = store.similar(sound);
        if (!similar) return state.SkipWithError(similar.error().c_str());
        shown = similar->sounds.size();
        exact = similar->exact;
    }
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["exact"] = exact ? 1 : 0;
}
BENCHMARK(BM_Similar)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The whole "patchwell --similar" for the lone sound.
void BM_SimilarProcess(benchmark::State& state) {
    lone_sound();
    run_process(state, {"--similar", "lone sound"});
}
BENCHMARK(BM_SimilarProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
