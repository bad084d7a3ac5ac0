#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "library/check.hpp"
#include "library/library.hpp"
#include "params/map.hpp"
#include "synthetic_map.hpp"

extern char** environ;

namespace {

std::vector<uint8_t> m50all_file() {
    std::vector<uint8_t> file(library::kM50allSize, 0);
    std::memcpy(file.data(), "tra ", 4);
    std::memcpy(file.data() + 16, "KM50", 4);
    for (size_t i = library::kM50allPrograms; i < file.size(); i++) file[i] = static_cast<uint8_t>(i * 31);
    return file;
}

// 640 Programs against the 934 value fields of a full-size program object.
void BM_CountFullLibrary(benchmark::State& state) {
    auto map = params::parse_map(bench::synthetic_map());
    const auto fields = library::value_fields(map->objects.at("program"));
    library::Library library;
    if (!library.absorb_m50all(m50all_file(), "bench.M50all")) state.SkipWithError("the file did not load");
    for (auto _ : state) benchmark::DoNotOptimize(library::count_values(library, fields));
    state.counters["values"] = static_cast<double>(library::count_values(library, fields).checked);
}
BENCHMARK(BM_CountFullLibrary)->Unit(benchmark::kMillisecond);

void BM_LoadM50all(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / ("patchwell-bench-" + std::to_string(getpid()) + ".M50all");
    const auto file = m50all_file();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    for (auto _ : state) {
        library::Library library;
        benchmark::DoNotOptimize(library.load_file(path));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadM50all)->Unit(benchmark::kMillisecond);

// The whole "patchwell --check" of a factory-size .M50all file, as a process.
void BM_CheckProcess(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / ("patchwell-bench-" + std::to_string(getpid()) + ".M50all");
    const auto file = m50all_file();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    std::string program = PATCHWELL_BINARY_DIR "/src/patchwell";
    std::string check = "--check";
    std::string name = path.string();
    char* argv[] = {program.data(), check.data(), name.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("patchwell --check failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove(path);
}
BENCHMARK(BM_CheckProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
