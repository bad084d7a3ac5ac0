// The window shell: GLFW window, OpenGL 3 renderer, the frame loop and the settings store.
#include "app/shell/shell.hpp"

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#if defined(__APPLE__)
#define GL_SILENCE_DEPRECATION
#endif
#include <GLFW/glfw3.h>  // with the system's OpenGL header

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/demo.hpp"
#include "app/key_latch.hpp"
#include "app/settings_store.hpp"
#include "app/shell/native_window.hpp"
#include "app/startup_store.hpp"
#include "app/window_place.hpp"
#include "common/path_text.hpp"
#include "app/theme.hpp"
#include "midi/ports.hpp"
#include "midi/worker.hpp"
#include "platform/close_requests.hpp"

namespace app {

namespace {

constexpr auto kSaveEvery = std::chrono::seconds(30);
// How long closing waits for the MIDI job under way and the ports to close.
constexpr auto kWorkerGrace = std::chrono::milliseconds(3000);
// Frames drawn after each wake, so hover and layout changes settle without polling.
constexpr int kSettleFrames = 4;

int fail(const char* what) {
    const char* description = nullptr;
    glfwGetError(&description);
    std::cerr << "Error: " << (description ? description : what) << "\n";
    return 1;
}

struct WindowWake {
    std::mutex mutex;
    bool open = true;

    void post() {
        std::lock_guard lock(mutex);
        if (open) glfwPostEmptyEvent();
    }
    void close() {
        std::lock_guard lock(mutex);
        open = false;
    }
};

void write_settings(const App& app, GLFWwindow* window, Store& store) {
    app.save(store.settings);
    WindowPlace place;
    glfwGetWindowPos(window, &place.x, &place.y);
    glfwGetWindowSize(window, &place.width, &place.height);
    store.window = place;
    size_t size = 0;
    const char* ini = ImGui::SaveIniSettingsToMemory(&size);
    store.toolkit_state.assign(ini, size);
    if (auto written = write_store(store_file(), store); !written)
        std::cerr << "Could not save the settings: " << written.error() << "\n";
}

std::vector<Area> work_areas() {
    std::vector<Area> areas;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; monitors && i < count; ++i) {
        Area area;
        glfwGetMonitorWorkarea(monitors[i], &area.x, &area.y, &area.width, &area.height);
        areas.push_back(area);
    }
    // The primary monitor comes first in GLFW's list.
    return areas;
}

void render(GLFWwindow* window) {
    ImGui::Render();
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    const ImVec4 background = ImGui::ColorConvertU32ToFloat4(colour::panel_dark);
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window);
}

// The scale of the window's monitor, as the last content-scale callback reported it.
std::optional<float> reported_scale;

// Keys tapped between two frames still reach the frame (see KeyLatch).
KeyLatch key_latch;

void latched_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (action == GLFW_PRESS) key_latch.pressed(key);
    if (action == GLFW_RELEASE && !key_latch.released({key, scancode, mods})) return;
    ImGui_ImplGlfw_KeyCallback(window, key, scancode, action, mods);
}

void pass_held_releases(GLFWwindow* window) {
    for (const KeyRelease& release : key_latch.frame_begins())
        ImGui_ImplGlfw_KeyCallback(window, release.key, release.scancode, GLFW_RELEASE, release.mods);
}

float window_scale(GLFWwindow* window) {
#if defined(__APPLE__)
    // macOS draws points at the framebuffer's scale itself.
    (void)window;
    return chosen_scale(1.0f);
#else
    float x_scale = 1.0f, y_scale = 1.0f;
    glfwGetWindowContentScale(window, &x_scale, &y_scale);
    return chosen_scale(x_scale);
#endif
}

// Between frames: a window moved to a monitor of another scale gets its sizes and a font
// atlas drawn at that scale.
void follow_content_scale(App& app) {
#if !defined(__APPLE__)
    if (!reported_scale) return;
    const float scale = chosen_scale(*std::exchange(reported_scale, std::nullopt));
    if (scale == content_scale()) return;
    apply_content_scale(scale, ImGui::GetStyle(), *ImGui::GetIO().Fonts, app.fonts);
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
#else
    (void)app;
#endif
}

void close_window(GLFWwindow* window) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
}

}  // namespace

int run_window(std::vector<std::filesystem::path> files, bool demo) {
    // Before any thread starts, so every thread leaves the requests to it.
    platform::CloseRequests signals([] { glfwPostEmptyEvent(); });

    if (!glfwInit()) {
        signals.stop();
        return fail("the window system could not be started");
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);

    const std::filesystem::path settings_file = store_file();
    OpenedStore opened = open_store(settings_file);
    for (const std::string& notice : opened.notices) std::cerr << notice << "\n";
    const std::optional<Store>& stored = opened.stored;
    Store store = stored.value_or(Store{});

    // Sizes are in points; macOS counts window sizes in points already.
    float scale = 1.0f;
#if !defined(__APPLE__)
    {
        float reported = 1.0f, y_scale = 1.0f;
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorContentScale(monitor, &reported, &y_scale);
        scale = chosen_scale(reported);
    }
#endif
    int width = static_cast<int>(1440 * scale), height = static_cast<int>(920 * scale);
    const int min_width = static_cast<int>(1100 * scale), min_height = static_cast<int>(680 * scale);
    // Never larger than the monitor's work area, stored place or not: at a content scale
    // of 2 the first size is larger than many screens.
    const std::vector<Area> areas = work_areas();
    const WindowPlace place = store.window ? fit_window(*store.window, areas, min_width, min_height)
                                           : first_window(width, height, areas, min_width, min_height);
    GLFWwindow* window = glfwCreateWindow(place.width, place.height, "Patchwell (beta)", nullptr, nullptr);
    if (!window) {
        start_finished(settings_file);
        const int status = fail("the window could not be opened");
        glfwTerminate();
        signals.stop();
        return status;
    }
    glfwSetWindowSizeLimits(window, std::min(min_width, place.width), std::min(min_height, place.height),
                            GLFW_DONT_CARE, GLFW_DONT_CARE);
    if (store.window) glfwSetWindowPos(window, place.x, place.y);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the toolkit's state lives in the settings store
    if (!store.toolkit_state.empty())
        ImGui::LoadIniSettingsFromMemory(store.toolkit_state.c_str(), store.toolkit_state.size());
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    glfwSetKeyCallback(window, latched_key);
    ImGui_ImplOpenGL3_Init("#version 150");
    // The window's own monitor decides, now and whenever it moves to another.
    Fonts unused_fonts;
    apply_content_scale(window_scale(window), ImGui::GetStyle(), *io.Fonts, unused_fonts);
    glfwSetWindowContentScaleCallback(window, [](GLFWwindow*, float x_scale, float) { reported_scale = x_scale; });

    // The worker can outlive the window by a moment; it must not wake a closed display.
    auto wake = std::make_shared<WindowWake>();
    std::pair<midi::Sender<midi::Job>, midi::Receiver<midi::Event>> worker;
    auto midi_log = std::make_shared<midi::MidiLog>();
    auto worker_end = std::make_shared<midi::WorkerEnd>();
    try {
        worker = midi::spawn_worker([wake] { wake->post(); }, {},
                                    midi::WorkerParts{midi_log, {demo_ports()}, worker_end});
    } catch (const std::runtime_error& e) {
        std::cerr << "Error: " << e.what() << "\n";
        start_finished(settings_file);
        close_window(window);
        signals.stop();
        return 1;
    }
    Environment env = Environment::from_process();
    env.files = std::move(files);
    env.demo = demo;
    env.wake = [wake] { wake->post(); };
    env.notices = std::move(opened.notices);
    std::optional<App> app;
    app.emplace(App::create(std::move(worker.first), std::move(worker.second), stored ? std::optional(store.settings) : std::nullopt,
                            env, [] { return with_demo(midi::list_ports()); },
                            native_dialogs(native_window(window))));
    app->midi_log_view.log = midi_log;
    // Dropped files wait in the App until its next frame opens them.
    glfwSetWindowUserPointer(window, &app->dropped);
    glfwSetDropCallback(window, [](GLFWwindow* dropped_on, int count, const char** paths) {
        auto* dropped = static_cast<std::vector<std::filesystem::path>*>(glfwGetWindowUserPointer(dropped_on));
        for (int i = 0; i < count; ++i) dropped->push_back(common::path_of_utf8(paths[i]));  // GLFW gives UTF-8
    });

    // Logging off on Windows ends the process soon after the window hears of it.
    signals.save_when_session_ends(native_window(window), [&] { write_settings(*app, window, store); });

    auto next_save = Clock::now() + kSaveEvery;
    bool first_frame = true;
    int frames_left = kSettleFrames;
    signals.frames_running = true;
    bool outside_heard = false;
    while (!app->close_confirmed) {
        // From outside nobody may be there to answer: a write under way is stopped at its
        // next message boundary and the window closes once it has. The settings are kept
        // now, in case the wait runs out (CloseRequests::kFinishGrace).
        if (signals.received && !std::exchange(outside_heard, true)) {
            if (app->close_from_outside()) break;
            write_settings(*app, window, store);
            frames_left = kSettleFrames;
        }
        // Closing with changes neither saved nor written, or while a write runs, asks first.
        if (glfwWindowShouldClose(window)) {
            glfwSetWindowShouldClose(window, GLFW_FALSE);
            if (app->close_from_window()) break;
            frames_left = kSettleFrames;
        }
        signals.finishing = app->writing();
        pass_held_releases(window);
        if (frames_left <= 0) {
            // Sleep until input, a worker wake, the live send or the next save falls due.
            auto due = next_save;
            if (app->model.live_due()) due = std::min(due, *app->model.live_due());
            const double wait = std::chrono::duration<double>(due - Clock::now()).count();
            glfwWaitEventsTimeout(std::max(wait, 0.0));
            frames_left = kSettleFrames;
        } else {
            glfwPollEvents();
        }
        --frames_left;
        follow_content_scale(*app);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        app->update();
        render(window);
        if (std::exchange(first_frame, false)) start_finished(settings_file);
        if (Clock::now() >= next_save) {
            write_settings(*app, window, store);
            next_save = Clock::now() + kSaveEvery;
        }
    }

    write_settings(*app, window, store);
    start_finished(settings_file);
    signals.frames_running = false;
    // A write stopped by the close: what became of it, as its dialog would have said.
    if (const auto& run = app->model.range_write(); run && !run->running() &&
                                                    run->stage != model::RangeWrite::Stage::Written)
        std::cerr << run->result << "\n";
    app.reset();  // closes the job queue; the worker finishes its Sends, closes the ports and ends
    wake->close();
    // A Write clicked just before closing completes, or the user hears that it may not have.
    if (!worker_end->wait_for(kWorkerGrace))
        std::cerr << "Closed while the M50 was still busy: a Write under way may not have completed.\n";
    for (const std::string& failure : worker_end->failures()) std::cerr << "Error: " << failure << "\n";
    signals.stop();
    close_window(window);
    return 0;
}

}  // namespace app
