// One frame of the whole window at its first size, with a Program on each editor page, and
// with a Combination of the demo instrument on its Timbres page.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <optional>
#include <string>

#include "app/app.hpp"
#include "instrument/demo.hpp"
#include "layout/editor_layout.hpp"

namespace {

struct Window {
    ImGuiContext* context = ImGui::CreateContext();
    std::optional<app::App> app;

    Window() {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1440, 920);
        io.DeltaTime = 1.0f / 60.0f;
        auto [jobs, job_receiver] = midi::make_queue<midi::Job>();
        auto [event_sender, events] = midi::make_queue<midi::Event>();
        job_receiver_ = std::move(job_receiver);
        event_sender_ = std::move(event_sender);
        app.emplace(app::App::create(std::move(jobs), std::move(events), std::nullopt, app::Environment{},
                                     [] { return midi::PortNames{}; }, app::Dialogs{}));
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

        // A Program read from the M50 into A000, and selected.
        library::Program program;
        program.data.assign(1788, 0);
        program.set_name("Bench Program");
        sysex::Dump dump;
        dump.data = program.data;
        dump.stored = true;
        dump.kind = sysex::kProgramKind;
        app->handle_event(midi::event::DumpReceived{std::move(dump)});
        app->run(model::request::Select{app::Selection::stored(0, 0)});
    }
    ~Window() {
        app.reset();
        ImGui::DestroyContext(context);
    }
    void frame() {
        ImGui::NewFrame();
        app->update();
        ImGui::Render();
    }

private:
    midi::Receiver<midi::Job> job_receiver_;
    midi::Sender<midi::Event> event_sender_;
};

// Bank A of the demo's Programs and its Combination A000, which plays some of them, selected
// on its Timbres page.
void show_demo_timbres(Window& window) {
    const virtual_m50::Memory demo = virtual_m50::demo_memory();
    const auto read = [&](const sysex::Bytes& data, uint8_t kind, size_t number) {
        sysex::Dump dump;
        dump.data = data;
        dump.stored = true;
        dump.kind = kind;
        dump.number = static_cast<uint8_t>(number);
        window.app->handle_event(midi::event::DumpReceived{std::move(dump)});
    };
    for (size_t number = 0; number < sysex::kPerBank; number++) read(demo.slots[number].data, sysex::kProgramKind, number);
    const uint8_t combination = sysex::kCombinationObject.kind;
    read(demo.objects.at(sysex::ObjectAddress{combination, 0, 0}).data, combination, 0);
    window.app->run(model::request::Select{app::Selection::stored(0, 0, combination)});
    window.app->run(model::request::ShowPage{layout::kTimbresPage});
}

void run(benchmark::State& state, unsigned page, const std::string& search) {
    Window window;
    window.app->run(model::request::ShowPage{page});
    window.app->parameter_search = search;
    window.frame();  // windows and popups settle in their first frames
    window.frame();
    for (auto _ : state) window.frame();
}

void page_frame(benchmark::State& state) {
    run(state, static_cast<unsigned>(state.range(0)), "");
}
BENCHMARK(page_frame)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void search_frame(benchmark::State& state) { run(state, 0, "e"); }
BENCHMARK(search_frame)->Unit(benchmark::kMicrosecond);

void timbres_frame(benchmark::State& state) {
    Window window;
    show_demo_timbres(window);
    window.frame();
    window.frame();
    for (auto _ : state) window.frame();
}
BENCHMARK(timbres_frame)->Unit(benchmark::kMicrosecond);

// The first frame of the page in a process, what a user waits for once: the timbres'
// fields are found in the map then.
void timbres_first_frame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Window window;
        show_demo_timbres(window);
        state.ResumeTiming();
        window.frame();
    }
}
BENCHMARK(timbres_first_frame)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
