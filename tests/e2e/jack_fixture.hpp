#pragma once
// A private JACK server with a virtual M50 on it, for tests that talk MIDI
// through the real port layer. Everything started here is stopped again by the
// destructor, also when a test fails half-way.
//
//   e2e::JackM50 jack;
//   if (auto error = jack.start()) GTEST_SKIP() << *error;   // or FAIL()
//   ASSERT_FALSE(jack.start_m50({"--latency", "5"}));
//   e2e::WorkerSession worker;                  // declare after `jack`
//
// start() points this process (and the processes it starts) at the private
// server: JACK_DEFAULT_SERVER names it and PATCHWELL_MIDI_API is set to jack.
// Needs jackd and jack_wait (package jackd2) and the patchwell_virtual_m50 target.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "midi/worker.hpp"

namespace e2e {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

inline const char kVirtualM50[] = PATCHWELL_BINARY_DIR "/tools/virtual_m50/patchwell_virtual_m50";
inline const char kPatchwell[] = PATCHWELL_BINARY_DIR "/src/patchwell";

// Setting up is slow on a busy machine; these waits only bound a hang.
inline constexpr auto kSetupWait = 60s;

// A process this test started. Its standard output goes to a pipe when
// captured, otherwise with standard error to `log`.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string seen;  // captured output read so far

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(5s); }

    // Standard output goes to the pipe when `capture`, else to `out_file` when
    // given, else to `log` with standard error.
    bool spawn(const std::vector<std::string>& args, const fs::path& log, bool capture,
               const fs::path& out_file = {}) {
        seen.clear();
        int pipe_fds[2] = {-1, -1};
        if (capture && pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
        std::vector<Redirect> redirects{Redirect::to_file(2, log, O_WRONLY | O_CREAT | O_APPEND)};
        if (capture) redirects.push_back(Redirect::copy_of(1, pipe_fds[1]));
        else if (!out_file.empty()) redirects.push_back(Redirect::to_file(1, out_file));
        else redirects.push_back(Redirect::copy_of(1, 2));
        pid = spawn_child(args, redirects);
        if (capture) {
            close(pipe_fds[1]);
            out = pipe_fds[0];
        }
        return pid > 0;
    }

    // Reads the captured output until a line equal to `line` came, or the time is up.
    bool wait_for_line(const std::string& line, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            std::stringstream lines(seen);
            for (std::string l; std::getline(lines, l);)
                if (l == line) return true;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now());
            if (out < 0 || left.count() <= 0) return false;
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[512];
            ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0) return false;  // the process ended without the line
            seen.append(buffer, static_cast<size_t>(n));
        }
    }

    // Waits for the process to end by itself; its exit status, or nothing on timeout.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (pid > 0) {
            int status = 0;
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                if (out >= 0) close(out), out = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

    // SIGTERM, then SIGKILL after `grace`; the exit status when it ended by itself.
    std::optional<int> stop(std::chrono::milliseconds grace) {
        if (pid <= 0) return std::nullopt;
        kill(pid, SIGTERM);
        auto status = wait_exit(grace);
        if (!status && pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (out >= 0) close(out), out = -1;
        return status;
    }
};

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class JackM50 {
public:
    fs::path dir;       // logs and files of this test
    std::string server;
    Child jackd;
    Child m50;

    JackM50() {
        static std::atomic<int> counter{0};
        server = "patchwell-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        dir = fs::temp_directory_path() / server;
        fs::create_directories(dir);
    }
    ~JackM50() {
        m50.stop(10s);
        jackd.stop(10s);
        std::error_code ignored;
        if (!std::getenv("PATCHWELL_KEEP_TEST_FILES")) fs::remove_all(dir, ignored);
    }

    // Starts the JACK server; an error text when that is not possible here.
    std::optional<std::string> start(int period = 256) {
        auto jackd_path = find_program("jackd");
        auto jack_wait_path = find_program("jack_wait");
        if (!jackd_path || !jack_wait_path) return "jackd and jack_wait are not installed";
        setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        setenv("PATCHWELL_MIDI_API", "jack", 1);
        // Synchronous, with a long client timeout: on a busy machine a client that
        // falls behind is waited for instead of losing messages or being dropped.
        if (!jackd.spawn({*jackd_path, "--no-realtime", "--sync", "--timeout", "10000", "-n", server, "-d", "dummy",
                          "-r", "48000", "-p", std::to_string(period)},
                         dir / "jackd.log", false))
            return "jackd could not be started";
        // jack_wait can fail outright while the server is still setting up; ask again.
        const auto deadline = std::chrono::steady_clock::now() + kSetupWait;
        for (int attempt = 0;; ++attempt) {
            Child wait;
            if (!wait.spawn({*jack_wait_path, "-s", server, "-n", server + "-wait-" + std::to_string(attempt), "-w",
                             "-t", "10"},
                            dir / "jack_wait.log", false))
                return "jack_wait could not be started";
            if (wait.wait_exit(20s) == 0) break;
            if (std::chrono::steady_clock::now() >= deadline)
                return "the JACK server did not start:\n" + read_text(dir / "jackd.log");
            std::this_thread::sleep_for(200ms);
        }
        return std::nullopt;
    }

    // Starts the virtual M50 with extra options and waits until its ports are open.
    std::optional<std::string> start_m50(const std::vector<std::string>& options = {}) {
        std::vector<std::string> args{kVirtualM50};
        args.insert(args.end(), options.begin(), options.end());
        if (!m50.spawn(args, dir / "virtual_m50.log", true)) return "the virtual M50 could not be started";
        if (!m50.wait_for_line("ready", kSetupWait))
            return "the virtual M50 did not get ready:\n" + read_text(dir / "virtual_m50.log");
        return std::nullopt;
    }

    // Stops the virtual M50 the way a user would (SIGTERM), so it saves its memory.
    std::optional<int> stop_m50() { return m50.stop(kSetupWait); }

    // Runs a command to its end (or kills it after `timeout`), capturing its output.
    CommandResult run(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
        static std::atomic<int> counter{0};
        const auto out_path = dir / ("command-" + std::to_string(counter) + ".out");
        const auto err_path = dir / ("command-" + std::to_string(counter++) + ".err");
        CommandResult result;
        Child child;
        if (!child.spawn(args, err_path, false, out_path)) return result;
        auto status = child.wait_exit(timeout);
        if (!status) child.stop(1s);
        result.status = status.value_or(-1);
        result.out = read_text(out_path);
        result.err = read_text(err_path);
        return result;
    }
};

// The real worker, with the events it posts. Declare it after the JackM50, so
// it closes its ports before the server goes away.
struct WorkerSession {
    midi::Sender<midi::Job> jobs;
    midi::Receiver<midi::Event> events;

    explicit WorkerSession(midi::WorkerTimings timings = {}, midi::WorkerParts parts = {}) {
        auto [j, e] = midi::spawn_worker([] {}, timings, std::move(parts));
        jobs = std::move(j);
        events = std::move(e);
    }
    ~WorkerSession() {
        jobs = midi::Sender<midi::Job>();
        midi::Event ignored;
        // The worker closes the link and then the event queue as it ends.
        while (events.take_for(ignored, 120s) == midi::Take::Item) {
        }
    }

    void post(midi::Job job) { jobs.push(std::move(job)); }

    // Collects events until `last` accepts one (included); stops early after
    // `timeout` without an event.
    std::vector<midi::Event> until(const std::function<bool(const midi::Event&)>& last,
                                   std::chrono::milliseconds timeout = 120s) {
        std::vector<midi::Event> seen;
        midi::Event event;
        while (events.take_for(event, timeout) == midi::Take::Item) {
            seen.push_back(event);
            if (last(event)) break;
        }
        return seen;
    }

    template <class E>
    std::vector<midi::Event> until_a() {
        return until([](const midi::Event& e) { return std::holds_alternative<E>(e); });
    }
};

}  // namespace e2e
