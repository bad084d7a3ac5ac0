#pragma once
// The window blocks its close signals in every thread (a thread of its own waits for
// them); a program it starts gets them back, so it can be ended like any other.
#include <signal.h>
#include <spawn.h>

namespace app {

class ChildSignals {
public:
    ChildSignals() {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK);
    }
    ~ChildSignals() { posix_spawnattr_destroy(&attributes_); }
    ChildSignals(const ChildSignals&) = delete;
    ChildSignals& operator=(const ChildSignals&) = delete;
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace app
