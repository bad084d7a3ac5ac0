#pragma once
// Another process holding a collection's write lock, made with fork (POSIX only).
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "common/path_text.hpp"

namespace fixtures {

// Another program holding the collection's write lock, from the constructor until released,
// destroyed, or `at_most` has passed.
class LockHolder {
public:
    LockHolder(const std::filesystem::path& db, std::chrono::milliseconds at_most) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            sqlite3* handle = nullptr;
            sqlite3_open(common::utf8_of(db).c_str(), &handle);
            const bool locked = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            [[maybe_unused]] auto w = ::write(ready[1], locked ? "y" : "n", 1);
            pollfd wait{release_[0], POLLIN, 0};
            ::poll(&wait, 1, static_cast<int>(at_most.count()));
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(handle);
            ::_exit(0);
        }
        char c = 'n';
        locked_ = ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { release(); }

    bool locked() const { return locked_; }
    void release() {
        if (pid_ <= 0) return;
        [[maybe_unused]] auto w = ::write(release_[1], "x", 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(release_[0]);
        ::close(release_[1]);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int release_[2] = {-1, -1};
    bool locked_ = false;
};

}  // namespace fixtures
