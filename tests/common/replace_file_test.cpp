#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "common/files.hpp"
#include "support/dumps.hpp"
#include "support/in_child.hpp"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::in_child;
using fixtures::kNobody;

Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replace(const fs::path& target, const Bytes& bytes) {
    const auto written = common::replace_file(target, bytes);
    return written ? "" : written.error();
}

size_t entries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A folder that in_child's other user can enter but not write, holding a file it may write.
struct LockedFolder {
    fixtures::Folder outer;
    fs::path path = outer.path / "locked";
    fs::path file = path / "bank.syx";

    LockedFolder() {
        fs::permissions(outer.path, fs::perms(0755));
        fs::create_directory(path);
        outer.write("locked/bank.syx", Bytes(1500, 0x42));
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
        }
        fs::permissions(path, fs::perms(0555));
    }
    ~LockedFolder() { fs::permissions(path, fs::perms(0755)); }
};

TEST(ReplaceFile, NewAndExistingFiles) {
    fixtures::Folder folder;
    const fs::path old_file = folder.write("old.syx", {1, 2, 3});
    fs::permissions(old_file, fs::perms(0640));
    const mode_t previous = ::umask(027);
    const std::string replaced = replace(old_file, {4, 5});
    const std::string created = replace(folder.path / "new.syx", {6});
    ::umask(previous);
    EXPECT_EQ(replaced, "");
    EXPECT_EQ(created, "");
    EXPECT_EQ(read_bytes(old_file), (Bytes{4, 5}));
    EXPECT_EQ(read_bytes(folder.path / "new.syx"), (Bytes{6}));
    EXPECT_EQ(fs::status(old_file).permissions(), fs::perms(0640));
    EXPECT_EQ(fs::status(folder.path / "new.syx").permissions(), fs::perms(0640));
    EXPECT_EQ(entries(folder.path), 2u);
}

// Any name the file system takes can be a target, the temporary name beside it too.
TEST(ReplaceFile, ANameAtTheLengthLimit) {
    fixtures::Folder folder;
    const fs::path longest = folder.path / std::string(255, 'n');
    EXPECT_EQ(replace(longest, {1}), "");
    EXPECT_EQ(replace(longest, {2, 3}), "");
    EXPECT_EQ(read_bytes(longest), (Bytes{2, 3}));
    EXPECT_EQ(entries(folder.path), 1u);
}

TEST(ReplaceFile, WritesThroughSymlinks) {
    fixtures::Folder folder;
    fs::create_directory(folder.path / "real");
    const fs::path target = folder.write("real/bank.syx", {1});
    fs::create_symlink("real/bank.syx", folder.path / "link.syx");
    fs::create_symlink("link.syx", folder.path / "link2.syx");
    fs::create_symlink("real/new.syx", folder.path / "dangling.syx");
    EXPECT_EQ(replace(folder.path / "link2.syx", {7, 7}), "");
    EXPECT_EQ(replace(folder.path / "dangling.syx", {8}), "");
    EXPECT_TRUE(fs::is_symlink(folder.path / "link.syx"));
    EXPECT_TRUE(fs::is_symlink(folder.path / "link2.syx"));
    EXPECT_TRUE(fs::is_symlink(folder.path / "dangling.syx"));
    EXPECT_EQ(read_bytes(target), (Bytes{7, 7}));
    EXPECT_EQ(read_bytes(folder.path / "real" / "new.syx"), (Bytes{8}));
    EXPECT_EQ(entries(folder.path / "real"), 2u);
}

TEST(ReplaceFile, RefusesWhatIsNoRegularFileAndSaysWhy) {
    fixtures::Folder folder;
    const fs::path plain = folder.write("plain", {1});
    fs::create_directory(folder.path / "dir");
    const fs::path fifo = folder.path / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socket_path = folder.path / "sock";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(fifo, folder.path / "to-fifo");
    const std::string dir = (folder.path / "dir").string();
    struct Case {
        fs::path target;
        std::string error;
    };
    const Case cases[] = {
        {folder.path / "dir", dir + " is a folder."},
        {fifo, fifo.string() + " is a FIFO."},
        {folder.path / "to-fifo", fifo.string() + " is a FIFO."},
        {socket_path, socket_path.string() + " is a socket."},
        {folder.path / "no" / "x.syx", "The folder " + (folder.path / "no").string() + " does not exist."},
        {plain / "x.syx", plain.string() + " is not a folder."},
    };
    for (const auto& c : cases) EXPECT_EQ(replace(c.target, {1, 2}), c.error) << c.target;
    ::close(sock);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_socket(socket_path));
    EXPECT_TRUE(fs::is_directory(folder.path / "dir"));
    EXPECT_EQ(entries(folder.path), 5u);
    // Only asked, never written: a device node is refused the same way.
    const auto device = common::writable_destination("/dev/null");
    ASSERT_FALSE(device);
    EXPECT_EQ(device.error(), "/dev/null is a device.");
}

// Hard links keep naming the new contents; renaming over one would split them.
TEST(ReplaceFile, KeepsHardLinks) {
    fixtures::Folder folder;
    const fs::path file = folder.write("bank.syx", Bytes(100, 1));
    fs::create_hard_link(file, folder.path / "other.syx");
    EXPECT_EQ(replace(file, {9, 9, 9}), "");
    EXPECT_EQ(read_bytes(folder.path / "other.syx"), (Bytes{9, 9, 9}));
    EXPECT_EQ(fs::hard_link_count(file), 2u);
}

TEST(ReplaceFile, KeepsTheOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    fixtures::Folder folder;
    const fs::path file = folder.write("bank.syx", {1});
    ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(replace(file, {2}), "");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
}

// No temporary file can be made in the folder: the existing file is written in place,
// which keeps its links and owner; a new file there is refused.
TEST(ReplaceFile, AFolderThatCannotBeWrittenTakesTheFileInPlace) {
    LockedFolder locked;
    fs::create_hard_link(locked.file, locked.outer.path / "link.syx");
    struct stat before {};
    ASSERT_EQ(::stat(locked.file.c_str(), &before), 0);
    EXPECT_EQ(in_child([&] { return replace(locked.file, Bytes(2057, 0x11)); }, {.as_nobody = true}), "");
    EXPECT_EQ(read_bytes(locked.file), Bytes(2057, 0x11));
    EXPECT_EQ(read_bytes(locked.outer.path / "link.syx"), Bytes(2057, 0x11));
    struct stat after {};
    ASSERT_EQ(::stat(locked.file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(in_child([&] { return replace(locked.path / "new.syx", {1}); }, {.as_nobody = true}),
              "The folder " + locked.path.string() + " cannot be written: Permission denied");
    EXPECT_EQ(entries(locked.path), 1u);
}

// Written in place on a full disk, the file gets its old bytes back.
TEST(ReplaceFile, AFailedWriteInPlaceRestoresTheOldBytes) {
    LockedFolder locked;
    const std::string error = in_child([&] { return replace(locked.file, Bytes(4000, 0x11)); }, {2000, true});
    EXPECT_EQ(error, std::string(std::strerror(EFBIG)));
    EXPECT_EQ(read_bytes(locked.file), Bytes(1500, 0x42));
}

// The rename path on a full disk leaves the old file and nothing beside it.
TEST(ReplaceFile, AFullDiskKeepsTheOldFile) {
    fixtures::Folder folder;
    const fs::path file = folder.write("bank.syx", Bytes(1500, 0x42));
    const std::string error = in_child([&] { return replace(file, Bytes(4000, 0x11)); }, {.file_size = 2000});
    EXPECT_EQ(error, std::string(std::strerror(EFBIG)));
    EXPECT_EQ(read_bytes(file), Bytes(1500, 0x42));
    EXPECT_EQ(entries(folder.path), 1u);
}

}  // namespace
