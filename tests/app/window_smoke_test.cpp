// The real executable on a virtual X display: the window opens with its theme and the
// first Program selected, and closing it writes the settings store.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/dumps.hpp"
#include "support/programs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
            const fs::path& output = "/dev/null") {
    return e2e::spawn_child(
        args, {e2e::Redirect::to_file(STDOUT_FILENO, output), e2e::Redirect::copy_of(STDERR_FILENO, STDOUT_FILENO)},
        extra_env);
}

// Exit status, or -1 when it did not end in time.
int wait_for_exit(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(50ms);
    }
    return -1;
}

// The program's exit status; -1 when it did not start or was still running after `limit`,
// in which case it is killed, so that nothing it holds outlives the call.
int run(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& output,
        std::chrono::milliseconds limit = 20s) {
    const pid_t pid = spawn(args, env, output);
    if (pid < 0) return -1;
    const int status = wait_for_exit(pid, limit);
    if (status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return status;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// True once the window is on the display, within the limit; its id is written to `found`.
bool window_opens(const std::vector<std::string>& env, const fs::path& found, std::chrono::milliseconds limit) {
    return wait_until(
        [&] {
            return run({"xdotool", "search", "--name", "Patchwell \\(beta\\)"}, env, found) == 0 &&
                   !read_text(found).empty();
        },
        limit);
}

// The first line the descriptor gives within the time, without its newline; empty when
// it closes or stays silent.
std::string read_line(int fd, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) != 1) return {};
        char c = 0;
        if (::read(fd, &c, 1) != 1) return {};
        if (c == '\n') return line;
        line += c;
    }
}

// An X server of its own, on a display number the server picks and reports once it
// takes connections (-displayfd): nothing here reads the X socket folder, which does
// not exist before the machine's first X server has made it.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;

    explicit VirtualDisplay(const std::string& size = "1600x1000") {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        // The server gets a copy as its descriptor 3; were our end 3 itself, the copy
        // would keep close-on-exec.
        const int writer = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
        ::close(ends[1]);
        constexpr int kServerEnd = 3;
        // -noreset: by default the server resets when its last client leaves, and
        // refuses connections meanwhile.
        pid = e2e::spawn_child({"Xvfb", "-displayfd", std::to_string(kServerEnd), "-screen", "0", size + "x24",
                                "-nolisten", "tcp", "-noreset"},
                               {e2e::Redirect::to_file(STDOUT_FILENO, "/dev/null"),
                                e2e::Redirect::copy_of(STDERR_FILENO, STDOUT_FILENO),
                                e2e::Redirect::copy_of(kServerEnd, writer)});
        ::close(writer);
        const std::string number = pid > 0 ? read_line(ends[0], 20s) : std::string();
        ::close(ends[0]);
        if (!number.empty()) name = ":" + number;
        else stop();
    }
    ~VirtualDisplay() { stop(); }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        if (wait_for_exit(pid, 5s) < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

// The window's environment on the display, with its own settings folder, the file it
// preloads and the content scale faked through our own variable.
std::vector<std::string> window_env(const VirtualDisplay& display, const fs::path& folder, const fs::path& preload,
                                    float scale) {
    return {"DISPLAY=" + display.name, "HOME=" + folder.string(), "XDG_CONFIG_HOME=" + (folder / "config").string(),
            "M50_PRELOAD=" + preload.string(), "PATCHWELL_CONTENT_SCALE=" + std::to_string(scale),
            // The GL driver's own leaks are not the window's to answer for.
            "ASAN_OPTIONS=detect_leaks=0"};
}

// The content scale, faked through our own variable: every size and position follows it.
class WindowSmokeAtScale : public testing::TestWithParam<float> {};

std::string pixel_at(float x, float y, float scale) {
    return "%[pixel:p{" + std::to_string(static_cast<int>(x * scale)) + "," +
           std::to_string(static_cast<int>(y * scale)) + "}]";
}

TEST_P(WindowSmokeAtScale, OpensThemedWithTheFirstProgramAndSavesSettingsOnClose) {
    const float scale = GetParam();
    VirtualDisplay display(std::to_string(static_cast<int>(1600 * scale)) + "x" +
                           std::to_string(static_cast<int>(1000 * scale)));
    ASSERT_GT(display.pid, 0) << "Xvfb did not start";
    fixtures::Folder folder;
    const fs::path preload = folder.write(
        "preload.syx", programs::joined({programs::dump("Grand Piano", true, 0, 0),
                                          programs::dump("Warm Pad", true, 0, 1)}));
    const fs::path config = folder.path / "config";
    const std::vector<std::string> env = window_env(display, folder.path, preload, scale);
    const fs::path log = folder.path / "patchwell.log";
    const pid_t app = spawn({std::string(PATCHWELL_BINARY_DIR) + "/src/patchwell"}, env, log);
    ASSERT_GT(app, 0);

    EXPECT_TRUE(window_opens(env, folder.path / "found.txt", 40s)) << read_text(log);

    // Top panel and side panel, once the first frames are on the screen (a slow build takes a
    // while to draw them), and the selected row of A000 beside its name: somewhere down the
    // list's column, as high as the toolbar's rows leave it at this scale.
    const std::string expected = "srgb(21,18,14) srgb(28,24,19) selected";
    const fs::path shot = folder.path / "shot.png";
    const fs::path pixels = folder.path / "pixels.txt";
    const fs::path column = folder.path / "column.txt";
    std::string colours;
    wait_until(
        [&] {
            if (run({"import", "-window", "root", shot.string()}, env, folder.path / "import.log") != 0 ||
                run({"convert", shot.string(), "-format", pixel_at(5, 5, 1) + " " + pixel_at(100, 600, scale), "info:"},
                    env, pixels) != 0 ||
                run({"convert", shot.string(), "-crop",
                     "1x" + std::to_string(static_cast<int>(400 * scale)) + "+" +
                         std::to_string(static_cast<int>(200 * scale)) + "+" + std::to_string(static_cast<int>(100 * scale)),
                     "+repage", "-unique-colors", "txt:-"},
                    env, column) != 0)
                return false;
            colours = read_text(pixels);
            if (read_text(column).find("srgb(79,67,33)") != std::string::npos) colours += " selected";
            return colours == expected;
        },
        60s);  // a large software-drawn screen takes a while under load
    EXPECT_EQ(colours, expected);

    kill(app, SIGTERM);
    EXPECT_EQ(wait_for_exit(app, 10s), 0) << read_text(log);
    const std::string store = read_text(config / "Patchwell" / "settings.json");
    EXPECT_NE(store.find("\"live\": \"1\""), std::string::npos) << store;
    const std::string width = "\"width\": " + std::to_string(static_cast<int>(1440 * scale));
    EXPECT_NE(store.find(width), std::string::npos) << store;
}

// On a screen smaller than the window's first size at that scale (1440 × 920 points,
// 2880 × 1840 pixels at 2), the window opens no larger than the screen, and its
// screenshot is kept beside the test's other files.
TEST_P(WindowSmokeAtScale, ANewWindowIsNeverLargerThanTheScreen) {
    const float scale = GetParam();
    const int screen_width = 1280, screen_height = 800;
    VirtualDisplay display(std::to_string(screen_width) + "x" + std::to_string(screen_height));
    ASSERT_GT(display.pid, 0) << "Xvfb did not start";
    fixtures::Folder folder;
    const fs::path preload =
        folder.write("preload.syx", programs::joined({programs::dump("Grand Piano", true, 0, 0)}));
    const std::vector<std::string> env = window_env(display, folder.path, preload, scale);
    const fs::path log = folder.path / "patchwell.log";
    const pid_t app = spawn({std::string(PATCHWELL_BINARY_DIR) + "/src/patchwell"}, env, log);
    ASSERT_GT(app, 0);
    const fs::path found = folder.path / "found.txt";
    EXPECT_TRUE(window_opens(env, found, 40s)) << read_text(log);
    std::string window = read_text(found);
    window = window.substr(0, window.find('\n'));

    // "WIDTH HEIGHT" once the window manager-less server has mapped it.
    const fs::path geometry = folder.path / "geometry.txt";
    int width = 0, height = 0;
    wait_until(
        [&] {
            if (run({"xdotool", "getwindowgeometry", "--shell", window}, env, geometry) != 0) return false;
            const std::string text = read_text(geometry);
            const auto value = [&](const std::string& key) {
                const size_t at = text.find(key + "=");
                return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size() + 1);
            };
            width = value("WIDTH");
            height = value("HEIGHT");
            return width > 0 && height > 0;
        },
        20s);
    EXPECT_GT(width, 0) << read_text(geometry);
    EXPECT_LE(width, screen_width);
    EXPECT_LE(height, screen_height);
    // The first frame is drawn once the start marker is gone; a signal before it ends the
    // process at once, without a clean exit.
    const fs::path marker = folder.path / "config" / "Patchwell" / "starting";
    EXPECT_TRUE(wait_until([&] { return !fs::exists(marker); }, 60s)) << read_text(log);
    const fs::path shot = folder.path / ("small-screen-" + std::to_string(static_cast<int>(scale * 10)) + ".png");
    EXPECT_EQ(run({"import", "-window", "root", shot.string()}, env, folder.path / "import.log"), 0);

    kill(app, SIGTERM);
    EXPECT_EQ(wait_for_exit(app, 10s), 0) << read_text(log);
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowSmokeAtScale, testing::Values(1.0f, 1.5f, 2.0f),
                         [](const testing::TestParamInfo<float>& info) {
                             return "Scale" + std::to_string(static_cast<int>(info.param * 10));
                         });

// A display that takes the connection and never answers holds start-up inside the
// window system, before any frame. SIGTERM ends the process there at once, and no
// settings are written.
// A stored table with more columns than the toolkit holds overflowed its heap at every
// start. The window opens all the same, its first frame takes the start marker away, and
// closing keeps the other settings.
TEST(WindowSmoke, AnAbsurdStoredTableDoesNotStopTheWindow) {
    VirtualDisplay display;
    ASSERT_GT(display.pid, 0) << "Xvfb did not start";
    fixtures::Folder folder;
    const fs::path store = folder.path / "config" / "Patchwell" / "settings.json";
    fs::create_directories(store.parent_path());
    std::ofstream(store) << R"({"settings": {"ch": "4"}, "toolkit": "[Table][0x00000001,357913942]\nColumn 0  Width=40\n"})";
    const std::vector<std::string> env{"DISPLAY=" + display.name, "HOME=" + folder.path.string(),
                                       "XDG_CONFIG_HOME=" + (folder.path / "config").string(),
                                       "ASAN_OPTIONS=detect_leaks=0"};
    const fs::path log = folder.path / "patchwell.log";
    const pid_t app = spawn({std::string(PATCHWELL_BINARY_DIR) + "/src/patchwell"}, env, log);
    ASSERT_GT(app, 0);
    // The marker is there from before the window opens until its first frame is drawn.
    EXPECT_TRUE(window_opens(env, folder.path / "found.txt", 40s)) << read_text(log);
    const bool drawn = wait_until([&] { return !fs::exists(store.parent_path() / "starting"); }, 60s);
    EXPECT_TRUE(drawn) << read_text(log);
    kill(app, SIGTERM);
    EXPECT_EQ(wait_for_exit(app, 10s), 0) << read_text(log);
    const std::string saved = read_text(store);
    EXPECT_NE(saved.find("\"ch\": \"4\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("357913942"), std::string::npos) << saved;
}

TEST(WindowSmoke, ASignalBeforeTheFirstFrameEndsTheProcessAtOnce) {
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    // Clients on Linux try an X server's abstract socket first; binding one needs no
    // X socket folder, and a number that a server holds refuses the bind.
    std::string display;
    for (int number = 160; number < 240 && display.empty(); ++number) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, path.data(), path.size());  // sun_path[0] stays 0: abstract
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(listener, 4) == 0)
            display = ":" + std::to_string(number);
    }
    ASSERT_FALSE(display.empty()) << "no free display number";
    fixtures::Folder folder;
    const fs::path config = folder.path / "config";
    const fs::path log = folder.path / "patchwell.log";
    const pid_t app = spawn({std::string(PATCHWELL_BINARY_DIR) + "/src/patchwell"},
                            {"DISPLAY=" + display, "HOME=" + folder.path.string(), "XDG_CONFIG_HOME=" + config.string()},
                            log);
    ASSERT_GT(app, 0);
    pollfd waiting{listener, POLLIN, 0};
    const bool connected = ::poll(&waiting, 1, 20000) == 1;
    const int connection = connected ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    EXPECT_GE(connection, 0) << read_text(log);

    kill(app, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = waitpid(app, &status, WNOHANG) == app;
        if (!ended) std::this_thread::sleep_for(50ms);
    }
    if (!ended) {
        kill(app, SIGKILL);
        waitpid(app, nullptr, 0);
    }
    EXPECT_TRUE(ended) << "still running 5 s after SIGTERM";
    EXPECT_TRUE(ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_FALSE(fs::exists(config / "Patchwell" / "settings.json"));
    if (connection >= 0) ::close(connection);
    ::close(listener);
}

// A file dialog holds the frame that opened it. SIGTERM then cannot close the window
// through the frame loop: the process ends by itself after its grace period, and a
// second signal ends it at once, by that second signal.
TEST(WindowSmoke, SignalsEndTheProcessWhileADialogHoldsTheFrame) {
    VirtualDisplay display;
    ASSERT_GT(display.pid, 0) << "Xvfb did not start";
    struct Case {
        std::vector<int> signals;
        int ended_by;
    };
    const Case cases[] = {{{SIGTERM}, SIGTERM}, {{SIGTERM, SIGINT}, SIGINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE("signals sent: " + std::to_string(c.signals.size()));
        fixtures::Folder folder;
        // A dialog program that never answers, and says where it runs.
        const fs::path bin = folder.path / "bin";
        fs::create_directories(bin);
        const fs::path started = folder.path / "dialog.pid";
        {
            std::ofstream script(bin / "zenity");
            script << "#!/bin/sh\necho $$ > '" << started.string() << "'\nexec sleep 60\n";
        }
        fs::permissions(bin / "zenity", fs::perms::owner_all);
        const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        const std::vector<std::string> env{"DISPLAY=" + display.name, "HOME=" + folder.path.string(),
                                           "XDG_CONFIG_HOME=" + (folder.path / "config").string(),
                                           "PATH=" + path, "ASAN_OPTIONS=detect_leaks=0"};
        const fs::path log = folder.path / "patchwell.log";
        const pid_t app = spawn({std::string(PATCHWELL_BINARY_DIR) + "/src/patchwell"}, env, log);
        ASSERT_GT(app, 0);

        const fs::path found = folder.path / "found.txt";
        ASSERT_TRUE(window_opens(env, found, 20s)) << read_text(log);
        // Ctrl+O until the dialog runs: the first frames may not take keys yet. The window is
        // looked up again each time, newest last, so a window of the case before that the
        // server has not yet taken down is never the one focused.
        const bool held = wait_until(
            [&] {
                run({"xdotool", "search", "--name", "Patchwell \\(beta\\)"}, env, found);
                std::string windows = read_text(found);
                while (!windows.empty() && windows.back() == '\n') windows.pop_back();
                const std::string window = windows.substr(windows.rfind('\n') + 1);
                // A window not yet mapped never takes the focus: --sync would wait for ever.
                run({"xdotool", "windowfocus", "--sync", window}, env, folder.path / "focus.log", 2s);
                run({"xdotool", "key", "--clearmodifiers", "ctrl+o"}, env, folder.path / "key.log");
                return wait_until([&] { return fs::exists(started) && !read_text(started).empty(); }, 1s);
            },
            40s);
        ASSERT_TRUE(held) << read_text(log) << "\nwindows: " << read_text(found)
                          << "\nfocus: " << read_text(folder.path / "focus.log")
                          << "\nkey: " << read_text(folder.path / "key.log");

        for (size_t i = 0; i < c.signals.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(200ms);
            kill(app, c.signals[i]);
        }
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = waitpid(app, &status, WNOHANG) == app;
            if (!ended) std::this_thread::sleep_for(50ms);
        }
        if (!ended) {
            kill(app, SIGKILL);
            waitpid(app, nullptr, 0);
        }
        EXPECT_TRUE(ended) << "still running 5 s after the signal";
        EXPECT_TRUE(ended && WIFSIGNALED(status) && WTERMSIG(status) == c.ended_by) << status;
        kill(std::stoi(read_text(started)), SIGKILL);
    }
}

TEST(WindowSmoke, NoDisplayIsAnErrorWithStatusOne) {
    fixtures::Folder folder;
    const fs::path log = folder.path / "patchwell.log";
    std::vector<std::string> env{"HOME=" + folder.path.string()};
    // Without DISPLAY (and Wayland) the window cannot open.
    const pid_t app = spawn({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                             std::string(PATCHWELL_BINARY_DIR) + "/src/patchwell"},
                            env, log);
    ASSERT_GT(app, 0);
    EXPECT_EQ(wait_for_exit(app, 20s), 1);
    EXPECT_TRUE(read_text(log).starts_with("Error: ")) << read_text(log);
}

}  // namespace
