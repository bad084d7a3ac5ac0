#include "harness.hpp"

#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

#include "app/content_scale.hpp"
#include "app/demo.hpp"
#include "midi/worker.hpp"

namespace harness {

Ui::Ui(Options options) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = options.display;
    io.DeltaTime = 1.0f / 60.0f;
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;

    // The model keeps this window's clock, and its backups go to a folder of this window's own.
    static int windows = 0;
    backups_ = std::filesystem::temp_directory_path() /
               ("patchwell-harness-backups-" + std::to_string(::getpid()) + "-" + std::to_string(++windows));
    options.env.model_options.now = [this] { return clock; };
    options.env.model_options.backup_folder = [folder = backups_] { return common::Expected<std::filesystem::path>(folder); };

    real_worker_ = options.real_worker || options.demo;
    if (options.demo) {
        auto log = std::make_shared<midi::MidiLog>();
        auto [job_sender, event_receiver] =
            midi::spawn_worker([] {}, options.timings, midi::WorkerParts{log, {app::demo_ports()}, nullptr});
        options.env.demo = true;
        app_.emplace(app::App::create(std::move(job_sender), std::move(event_receiver), options.settings, options.env,
                                      [] { return app::with_demo({}); }, app::Dialogs{}));
        app_->midi_log_view.log = log;
    } else if (real_worker_) {
        auto [job_sender, event_receiver] = midi::spawn_worker([] {}, options.timings);
        app_.emplace(app::App::create(std::move(job_sender), std::move(event_receiver),
                                      options.settings, options.env,
                                      [] { return midi::list_ports(); }, app::Dialogs{}));
    } else {
        auto [job_sender, job_receiver] = midi::make_queue<midi::Job>();
        auto [event_sender, event_receiver] = midi::make_queue<midi::Event>();
        jobs_ = std::move(job_receiver);
        events_ = std::move(event_sender);
        midi::PortNames ports = options.ports;
        app_.emplace(app::App::create(
            std::move(job_sender), std::move(event_receiver), options.settings, options.env,
            [ports] { return ports; }, app::Dialogs{}));
    }
    app_->item_log = &log_;
    // No file manager is started.
    app_->open_folder = [this](const std::filesystem::path& folder) -> std::optional<std::string> {
        opened_folders.push_back(folder);
        return std::nullopt;
    };

    if (options.scale != app::content_scale()) {
        app::apply_content_scale(options.scale, ImGui::GetStyle(), *io.Fonts, app_->fonts);
        scaled_ = true;
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

Ui::~Ui() {
    // A real worker closes its ports before anything it talks to goes away: dropping the
    // App ends its job queue, and the worker closes the event queue as it ends.
    midi::Receiver<midi::Event> events;
    if (real_worker_) events = std::move(app_->events);
    ImGui::SetCurrentContext(context_);
    if (scaled_) app::apply_content_scale(1.0f, ImGui::GetStyle(), *ImGui::GetIO().Fonts, app_->fonts);
    app_.reset();
    midi::Event ignored;
    while (events && events.take_for(ignored, std::chrono::seconds(120)) == midi::Take::Item) {
    }
    ImGui::DestroyContext(context_);
    std::error_code ignored_error;
    std::filesystem::remove_all(backups_, ignored_error);
}

bool Ui::frames_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void Ui::frame(int count) {
    ImGui::SetCurrentContext(context_);
    for (int i = 0; i < count; ++i) {
        log_.items.clear();
        ImGui::NewFrame();
        app_->update();
        ImGui::Render();
    }
}

const ui::Item* Ui::find(std::string_view label) const {
    for (const ui::Item& item : log_.items)
        if (item.kind != ui::Kind::Tooltip &&
            (item.label == label || item.text == label ||
             (item.label.starts_with("##") && std::string_view(item.label).substr(2) == label)))
            return &item;
    return nullptr;
}

bool Ui::is_enabled(std::string_view label) const {
    const ui::Item* item = find(label);
    return item && item->enabled;
}

std::vector<std::string> Ui::texts() const {
    std::vector<std::string> out;
    for (const ui::Item& item : log_.items) out.push_back(item.text);
    return out;
}

std::vector<const ui::Item*> Ui::items(ui::Kind kind) const {
    std::vector<const ui::Item*> out;
    for (const ui::Item& item : log_.items)
        if (item.kind == kind) out.push_back(&item);
    return out;
}

ImVec2 Ui::centre_of(std::string_view label) {
    frame();  // places as the App's current state lays them out
    const ui::Item* item = find(label);
    if (!item) {
        ADD_FAILURE() << "no widget labelled \"" << label << "\"";
        return ImVec2(-1000, -1000);
    }
    return ImVec2((item->min.x + item->max.x) * 0.5f, (item->min.y + item->max.y) * 0.5f);
}

void Ui::press_and_release(ImVec2 at, int button) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    frame();
    io.MouseDown[button] = true;
    frame();
    io.MouseDown[button] = false;
    frame();
    frame();  // the log shows the state after the click, also for widgets drawn before it
}

void Ui::key(int key, bool ctrl) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[key] = true;
    frame();
    io.KeysDown[key] = false;
    io.KeyCtrl = false;
    frame();
}

void Ui::click(std::string_view label) {
    ImGui::SetCurrentContext(context_);
    press_and_release(centre_of(label));
}

void Ui::right_click(std::string_view label) {
    ImGui::SetCurrentContext(context_);
    press_and_release(centre_of(label), 1);
}

std::string Ui::hover(std::string_view label) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = centre_of(label);
    frame(2);
    for (const ui::Item& item : log_.items)
        if (item.kind == ui::Kind::Tooltip) return item.text;
    return {};
}

void Ui::move_pointer_away() {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    frame();
}

void Ui::type(std::string_view label, std::string_view text) {
    click(label);
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    io.KeysDown[ImGuiKey_A] = true;
    frame();
    io.KeyCtrl = false;
    io.KeysDown[ImGuiKey_A] = false;
    io.KeysDown[ImGuiKey_Backspace] = true;
    frame();
    io.KeysDown[ImGuiKey_Backspace] = false;
    io.AddInputCharactersUTF8(std::string(text).c_str());
    frame();
}

void Ui::choose(std::string_view combo, std::string_view entry) {
    click(combo);
    for (const ui::Item& item : log_.items)
        if (item.kind == ui::Kind::Entry && item.text == entry) {
            press_and_release(ImVec2((item.min.x + item.max.x) * 0.5f, (item.min.y + item.max.y) * 0.5f));
            return;
        }
    ADD_FAILURE() << "no entry \"" << entry << "\" in \"" << combo << "\"";
}

std::vector<midi::Job> Ui::take_jobs() {
    std::vector<midi::Job> out;
    midi::Job job;
    while (jobs_.try_take(job) == midi::Take::Item) out.push_back(std::move(job));
    return out;
}

void Ui::post(midi::Event event) { events_.push(std::move(event)); }

}  // namespace harness
