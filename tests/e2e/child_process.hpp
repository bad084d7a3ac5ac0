#pragma once
// Starting the processes a test needs (a JACK server, the virtual M50, an X server,
// the executable) so that they die with the test: on Linux the kernel kills each
// child when the thread that started it ends, also when the test crashes, so no
// jackd or Xvfb is left running.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace e2e {

inline std::optional<std::string> find_program(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0)
            return std::filesystem::path(dir) / program;
    return std::nullopt;
}

// One of the child's descriptors: a file opened with `flags`, or a copy of `from`.
struct Redirect {
    int fd;
    std::string path;
    int flags = O_WRONLY | O_CREAT | O_TRUNC;
    int from = -1;

    static Redirect to_file(int fd, std::string path, int flags = O_WRONLY | O_CREAT | O_TRUNC) {
        return {fd, std::move(path), flags, -1};
    }
    static Redirect copy_of(int fd, int from) { return {fd, {}, 0, from}; }
};

// Starts args[0] (a path, or a name looked up in PATH) with this process's environment
// and `extra_env` before it, the redirects applied in order. Its pid, or -1 when it
// could not be started. Start children from the thread that outlives them (the test's own):
// the kernel ties a child's life to that thread, not to the whole process.
inline pid_t spawn_child(const std::vector<std::string>& args, const std::vector<Redirect>& redirects = {},
                         const std::vector<std::string>& extra_env = {}) {
    if (args.empty()) return -1;
    // Everything the child needs is prepared here: between fork and exec it may only make
    // async-signal-safe calls, as other threads of the test may hold the allocator's lock.
    std::string program = args[0];
    if (program.find('/') == std::string::npos) {
        std::optional<std::string> found = find_program(program);
        if (!found) return -1;
        program = *found;
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : extra_env) envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);

    // The child reports a failed start (its errno) through this pipe, which exec closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
#ifdef __linux__
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the test died before the line above
#else
        (void)parent;
#endif
        bool ready = true;
        for (const Redirect& r : redirects) {
            const int source = r.path.empty() ? r.from : open(r.path.c_str(), r.flags, 0644);
            if (source < 0 || dup2(source, r.fd) < 0) {
                ready = false;
                break;
            }
            if (!r.path.empty() && source != r.fd) close(source);
        }
        if (ready) execve(program.c_str(), argv.data(), envp.data());
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return -1;
    }
    int error = 0;
    ssize_t got;
    do got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

}  // namespace e2e
