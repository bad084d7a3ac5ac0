// A folder in the desktop's file manager, through its opener program.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "app/app.hpp"
#include "app/child_signals.hpp"

extern char** environ;

namespace app {

namespace {

#ifdef __APPLE__
constexpr char kOpener[] = "open";
#else
constexpr char kOpener[] = "xdg-open";
#endif

// The opener hands the folder to the file manager and ends; one that is still busy
// after this has most likely shown it, and is left to end on its own.
constexpr auto kOpenerWait = std::chrono::milliseconds(1500);

}  // namespace

std::optional<std::string> open_in_file_manager(const std::filesystem::path& folder) {
    const std::string program = kOpener;
    const std::string path = folder.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
    const ChildSignals signals;
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, program.c_str(), nullptr, signals.attributes(), argv, environ);
    if (error != 0)
        return program + " could not be started (" + std::strerror(error) + "), so the folder " + path +
               " cannot be shown.";
    const auto deadline = std::chrono::steady_clock::now() + kOpenerWait;
    for (;;) {
        int status = 0;
        const pid_t waited = ::waitpid(child, &status, WNOHANG);
        if (waited < 0 && errno == EINTR) continue;
        if (waited == child) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
            return program + " could not open the folder " + path + ".";
        }
        if (waited < 0 || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Still running: reaped once it ends, so it leaves no zombie behind.
    try {
        std::thread([child] {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
    return std::nullopt;
}

}  // namespace app
