#pragma once
// Runs the editor window without a screen: a toolkit context with the window's
// fonts, the App, and pointer and keyboard input injected between frames.
// Widgets are found by the labels they record in the item log.
#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "app/widgets.hpp"
#include "midi/job.hpp"
#include "midi/ports.hpp"
#include "midi/queue.hpp"
#include "midi/worker.hpp"

namespace harness {

struct Options {
    std::optional<app::Settings> settings;
    app::Environment env;  // nothing set and no default preload unless a test sets one
    midi::PortNames ports;
    ImVec2 display = ImVec2(1440, 920);
    // The content scale the window draws at (1, 1.5, 2 …); put back to 1 with the window.
    float scale = 1.0f;
    // The real MIDI worker and port list instead of the test's queue ends.
    bool real_worker = false;
    midi::WorkerTimings timings;  // the real worker's waits
    // The real worker with a MIDI log, connected to the demo instrument as --demo does,
    // with no MIDI system listed.
    bool demo = false;

    static Options with_settings(app::Settings settings) {
        Options options;
        options.settings = std::move(settings);
        return options;
    }
    static Options with_display(ImVec2 display, float scale = 1.0f) {
        Options options;
        options.display = display;
        options.scale = scale;
        return options;
    }
};

class Ui {
public:
    explicit Ui(Options options = {});
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    // Runs frames; the item log holds what the last one drew.
    void frame(int count = 1);
    // Runs frames, pausing between them, until `done` holds or the time is up.
    bool frames_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

    // Pointer actions on the widget with this label (the label given to the widget,
    // with or without its "##", or the text it shows). They fail the test when it is missing.
    void click(std::string_view label);
    // Presses a key (with Ctrl when asked) for one frame and lets it go in the next.
    void key(int key, bool ctrl = false);
    // The same with the right button, which opens context menus.
    void right_click(std::string_view label);
    // Moves the pointer over the widget and returns the tooltip shown, or "".
    std::string hover(std::string_view label);
    // Focuses the text field, replaces its contents with the text and runs a frame.
    void type(std::string_view label, std::string_view text);
    // Opens the drop-down list and picks the entry.
    void choose(std::string_view combo, std::string_view entry);
    void move_pointer_away();

    const ui::Item* find(std::string_view label) const;
    bool item_exists(std::string_view label) const { return find(label) != nullptr; }
    bool is_enabled(std::string_view label) const;
    // Every recorded item text of the last frame, in drawing order.
    std::vector<std::string> texts() const;
    // The items of one kind, in drawing order.
    std::vector<const ui::Item*> items(ui::Kind kind) const;

    // The worker's side of the queues.
    std::vector<midi::Job> take_jobs();
    void post(midi::Event event);

    app::App& app() { return *app_; }
    const ui::ItemLog& log() const { return log_; }

    // Where this window's backups go, removed with the window.
    const std::filesystem::path& backups() const { return backups_; }
    // The folders "Show backups" would have opened.
    std::vector<std::filesystem::path> opened_folders;

    // The App's clock; tests move it forward by hand.
    app::Clock::time_point clock = app::Clock::time_point() + std::chrono::hours(1);

private:
    void press_and_release(ImVec2 at, int button = 0);
    ImVec2 centre_of(std::string_view label);

    ImGuiContext* context_ = nullptr;
    bool real_worker_ = false;
    bool scaled_ = false;
    midi::Receiver<midi::Job> jobs_;
    midi::Sender<midi::Event> events_;
    std::optional<app::App> app_;
    ui::ItemLog log_;
    std::filesystem::path backups_;
};

}  // namespace harness
