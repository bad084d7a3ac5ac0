#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "common/files.hpp"
#include "library/library.hpp"
#include "support/dumps.hpp"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

const std::string kTooLarge = "too large";

std::string read_text(const fs::path& path, size_t limit) {
    auto file = common::read_file(path, limit, kTooLarge);
    if (!file) return "error: " + file.error();
    return std::string(file->bytes().begin(), file->bytes().end());
}

TEST(ReadFile, WholeFilesUpToTheLimit) {
    fixtures::Folder folder;
    const Bytes hello{'h', 'e', 'l', 'l', 'o'};
    struct Case {
        fs::path path;
        size_t limit;
        std::string read;
    };
    const Case cases[] = {
        {folder.write("five", hello), 5, "hello"},
        {folder.write("five", hello), 4, "error: too large"},
        {folder.write("empty", {}), 0, ""},
        {folder.path / "missing", 10, "error: No such file or directory"},
        {folder.path, 10, "error: Is a directory"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_text(c.path, c.limit), c.read) << c.path << " " << c.limit;
}

// A file's size alone refuses it: a sparse file of a terabyte would take minutes to read.
TEST(ReadFile, ALargeFileIsRefusedFromItsSize) {
    fixtures::Folder folder;
    const fs::path huge = folder.path / "huge.syx";
    std::ofstream(huge).close();
    std::error_code error;
    fs::resize_file(huge, uintmax_t(1) << 40, error);
    if (error) GTEST_SKIP() << "no sparse files here: " << error.message();
    library::Library library;
    const auto summary = library.load_file(huge);
    ASSERT_FALSE(summary);
    EXPECT_EQ(summary.error(), "huge.syx is too large to be an M50 file.");
}

// A pipe has no size: it is read until it passes the limit.
TEST(ReadFile, AStreamIsCutAtTheLimit) {
    fixtures::Folder folder;
    const fs::path fifo = folder.path / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const size_t length : {size_t(100000), size_t(100001)}) {
        std::thread writer([&] {
            std::ofstream out(fifo, std::ios::binary);
            out << std::string(length, 'x');
        });
        const std::string read = read_text(fifo, 100000);
        writer.join();
        EXPECT_EQ(read, length > 100000 ? "error: too large" : std::string(length, 'x'));
    }
}

size_t address_space_in_use() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Whatever the bytes, loading holds the file and little more: the shortest messages
// (F0 F7, two bytes each) once took eight times the file's size in views of them.
// Pieces of a file of a known size are read alone; anything else is left to the whole read,
// a FIFO unopened, so that what its writer sends is still there for it.
TEST(ReadRanges, OnlyARegularFileOfTheSizeGivesItsPieces) {
    fixtures::Folder folder;
    const Bytes ten{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const fs::path file = folder.write("ten.bin", ten);
    const auto pieces = common::read_ranges(file, 10, {{0, 2}, {7, 3}});
    ASSERT_TRUE(pieces);
    EXPECT_EQ(*pieces, (std::vector<Bytes>{{'0', '1'}, {'7', '8', '9'}}));

    const fs::path fifo = folder.path / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        fs::path path;
        uint64_t size;
        common::Range range;
    } refused[] = {
        {"another size", file, 11, {0, 2}},
        {"a range past the end", file, 10, {8, 3}},
        {"a folder", folder.path, 10, {0, 2}},
        {"a FIFO", fifo, 10, {0, 2}},
        {"no file", folder.path / "missing", 10, {0, 2}},
    };
    for (const auto& r : refused) EXPECT_FALSE(common::read_ranges(r.path, r.size, {r.range})) << r.what;
}

TEST(LoadFile, MemoryStaysNearTheFileSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#endif
    fixtures::Folder folder;
    constexpr size_t kSize = 32 << 20;
    Bytes pairs(kSize);
    for (size_t i = 0; i < kSize; i += 2) pairs[i] = 0xF0, pairs[i + 1] = 0xF7;
    const fs::path file = folder.write("pairs.syx", pairs);
    pairs = Bytes();
    const pid_t child = ::fork();
    if (child == 0) {
        const rlim_t limit = address_space_in_use() + 2 * kSize + (16 << 20);
        const rlimit space{limit, limit};
        ::setrlimit(RLIMIT_AS, &space);
        library::Library library;
        const auto summary = library.load_file(file);
        ::_exit(!summary && summary.error() == "No M50 Programs found in pairs.syx." ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
