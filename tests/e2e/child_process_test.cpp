// Children of a test: started with their output where it was asked for, refused
// clearly when they cannot run, and gone when the test process dies.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "child_process.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// How the process ended, or nothing when it still runs after `limit`.
std::optional<int> wait_status(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

TEST(ChildProcess, RunsWithItsRedirectsAndExtraEnvironment) {
    const fs::path out = fs::temp_directory_path() / ("child-" + std::to_string(getpid()) + ".out");
    const pid_t pid = e2e::spawn_child({"sh", "-c", "echo \"$GREETING\"; echo there >&2"},
                                       {e2e::Redirect::to_file(1, out), e2e::Redirect::copy_of(2, 1)},
                                       {"GREETING=hello"});
    ASSERT_GT(pid, 0);
    const std::optional<int> status = wait_status(pid, 20s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "hello\nthere\n");
    fs::remove(out);
}

TEST(ChildProcess, ProgramThatCannotStartIsRefused) {
    EXPECT_EQ(e2e::spawn_child({"/nonexistent/program"}), -1);
    EXPECT_EQ(e2e::spawn_child({"patchwell-no-such-program"}), -1);
    EXPECT_EQ(e2e::spawn_child({"sh"}, {e2e::Redirect::to_file(1, "/nonexistent/dir/out")}), -1);
}

#ifdef __linux__
TEST(ChildProcess, DiesWhenTheProcessThatStartedItIsKilled) {
    // This process adopts the orphan, so it sees how the orphan ended.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t crashing_test = fork();
    ASSERT_GE(crashing_test, 0);
    if (crashing_test == 0) {
        const pid_t server = e2e::spawn_child({"sleep", "60"});
        (void)!write(report[1], &server, sizeof server);
        raise(SIGKILL);
    }
    close(report[1]);
    pid_t server = -1;
    EXPECT_EQ(read(report[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
    close(report[0]);
    waitpid(crashing_test, nullptr, 0);
    ASSERT_GT(server, 0);

    const std::optional<int> status = wait_status(server, 20s);
    if (!status) {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_TRUE(status) << "the child outlived the process that started it";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
}
#endif

}  // namespace
