// A request from outside to end the window (SIGTERM) while a write stops at a message
// boundary: the process is not ended after the usual grace, and ends soon once the write
// has stopped, within a bounded time either way.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/close_requests.hpp"

namespace {

using namespace std::chrono_literals;

// The child's exit status once it ended within `limit`; -1 when it had not (it is then killed).
int wait_for_end(pid_t child, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(20ms);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

TEST(CloseRequests, AWriteStoppingHoldsTheEndPastTheGraceButNotForEver) {
    int alive[2];
    ASSERT_EQ(pipe(alive), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(alive[0]);
        platform::CloseRequests requests([] {});
        requests.frames_running = true;
        requests.finishing = true;
        kill(getpid(), SIGTERM);
        std::this_thread::sleep_for(platform::CloseRequests::kCloseGrace + 1500ms);
        // Still here: the write is given its time to stop. Now it has.
        if (write(alive[1], "a", 1) != 1) _exit(3);
        requests.finishing = false;
        std::this_thread::sleep_for(30s);
        _exit(0);  // not reached: the request ends the process first
    }
    close(alive[1]);
    pollfd heard{alive[0], POLLIN, 0};
    ASSERT_EQ(poll(&heard, 1, 20000), 1);
    char byte = 0;
    EXPECT_EQ(read(alive[0], &byte, 1), 1) << "the process ended before the write had stopped";
    close(alive[0]);
    const int status = wait_for_end(child, platform::CloseRequests::kCloseGrace * 4);
    ASSERT_NE(status, -1) << "the process went on after the write had stopped";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
