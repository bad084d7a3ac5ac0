// Finding every Combination that plays a Program, over a full set: 640 Programs and 512
// Combinations of 16 timbres each. The index is built once per change of the library
// (BM_UsersIndexBuild), then each look-up is BM_UsersLookUp. BM_UsersProcess is the whole
// process run cold once: this executable started again to load the set from its file,
// build the index and look one Program up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "library/library.hpp"
#include "library/timbres.hpp"
#include "library/users.hpp"
#include "support/child_process.hpp"
#include "support/combinations.hpp"
#include "support/dumps.hpp"

namespace {

constexpr const char* kSetFile = "PATCHWELL_USERS_BENCH_FILE";

// Every Program slot filled, every Combination with 16 timbres and its drum track
// playing Programs spread over the five banks.
library::Library full_set() {
    library::Library library;
    for (size_t slot = 0; slot < sysex::kSlots; slot++) library.slots[slot] = combinations::program("P");
    for (size_t c = 0; c < sysex::kCombinationSlots; c++) {
        combinations::Bytes data = combinations::silent(static_cast<unsigned>(c));
        for (size_t t = 0; t < library::kTimbres; t++) {
            const sysex::Slot plays = sysex::Slot::at((c * 37 + t * 41) % sysex::kSlots);
            combinations::set_timbre(data, t, combinations::Int, plays.bank, plays.number);
        }
        combinations::set_drum_track(data, true, 2, static_cast<uint8_t>(c % sysex::kPerBank));
        combinations::put(library, c, data);
    }
    return library;
}

void BM_UsersIndexBuild(benchmark::State& state) {
    const library::Library library = full_set();
    for (auto _ : state) benchmark::DoNotOptimize(library::UsersIndex(library));
}
BENCHMARK(BM_UsersIndexBuild)->Unit(benchmark::kMillisecond);

void BM_UsersLookUp(benchmark::State& state) {
    const library::Library library = full_set();
    const library::UsersIndex index(library);
    size_t slot = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.of(slot));
        slot = (slot + 1) % sysex::kSlots;
    }
    state.counters["users of A000"] = static_cast<double>(index.of(0).combinations.size());
}
BENCHMARK(BM_UsersLookUp);

// What the child runs: the set from its file, the index, one look-up. Only there.
void BM_UsersFromFile(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        library::Library library;
        if (!library.load_file(path)) state.SkipWithError("the set did not load");
        const library::UsersIndex index(library);
        if (index.of(0).combinations.empty()) state.SkipWithError("no Combination plays A000");
    }
}
const bool kChild = [] {
    if (const char* path = std::getenv(kSetFile))
        benchmark::RegisterBenchmark("BM_UsersFromFile", BM_UsersFromFile, path)->Iterations(1);
    return true;
}();

void BM_UsersProcess(benchmark::State& state) {
    const fixtures::Folder folder;
    const library::Library library = full_set();
    sysex::Bytes file;
    for (const sysex::Bytes& message : library.messages(0, std::nullopt)) file.insert(file.end(), message.begin(), message.end());
    const auto path = folder.write("set.syx", file);
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        state.SkipWithError("this executable's path is unknown");
        return;
    }
    const std::vector<std::string> args = {std::string(self, static_cast<size_t>(length)),
                                           "--benchmark_filter=^BM_UsersFromFile$"};
    const std::vector<e2e::Redirect> quiet = {e2e::Redirect::to_file(1, "/dev/null"),
                                              e2e::Redirect::to_file(2, "/dev/null")};
    for (auto _ : state) {
        const pid_t pid = e2e::spawn_child(args, quiet, {std::string(kSetFile) + "=" + path.string()});
        if (pid < 0 || e2e::wait_for_exit(pid, std::chrono::seconds(60)) != 0) {
            state.SkipWithError("the cold run did not end as expected");
            break;
        }
    }
}
BENCHMARK(BM_UsersProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
