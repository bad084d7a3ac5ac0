// Hearing and keeping sounds of the collection in the headless window: "Audition" sends
// the sound shown to the M50's edit buffer and nothing else; "Copy to slot…", its context
// menu entry and a drag onto a program row place the sound in one step that Undo takes back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/collection_view.hpp"
#include "harness.hpp"
#include "midi/log.hpp"
#include "sounds.hpp"
#include "sysex/describe.hpp"
#include "sysex/device.hpp"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr char kEditBufferDump[] = "Program dump, edit buffer, 2054 bytes";

// A window whose library and collection hold "Warm Pad" (A000) and "Deep Bass" (A001),
// the Collection tab open.
struct Window {
    fixtures::Folder folder;
    harness::Ui ui;

    explicit Window(harness::Options options = {}) : ui(with_collection(std::move(options))) {
        fixtures::Bytes bytes;
        for (uint8_t number : {0, 1}) {
            const auto dump = fixtures::stored_dump(0, number, data(number));
            bytes.insert(bytes.end(), dump.begin(), dump.end());
        }
        ui.app().open_file(folder.write("two.syx", bytes));
        ui.frame();
        ui.click("Collection");
        EXPECT_TRUE(ui.frames_until([&] { return ui.item_exists("sound:Deep Bass"); }, 5s));
    }
    harness::Options with_collection(harness::Options options) {
        options.env.collection = folder.path / "collection.db";
        return options;
    }
    static Bytes data(uint8_t number) { return fixtures::sound_data(number + 1, number ? "Deep Bass" : "Warm Pad"); }
    app::App& app() { return ui.app(); }

    void choose(const std::string& sound) {
        ui.click("sound:" + sound);
        ASSERT_TRUE(ui.frames_until(
            [&] { return app().collection_program() && app().collection_program()->name() == sound; }, 5s));
        ui.frame();
    }
    // Every message sent since last asked, as the MIDI log names them, and the messages.
    std::vector<std::string> sent(std::vector<Bytes>* messages = nullptr) {
        std::vector<std::string> names;
        for (const midi::Job& job : ui.take_jobs())
            if (const auto* send = std::get_if<midi::job::Send>(&job))
                for (const Bytes& message : send->messages) {
                    names.push_back(sysex::describe_message(message, message.size()));
                    if (messages) messages->push_back(message);
                }
        return names;
    }
    std::string name_at(size_t slot) {
        const library::Program* program = app().model.program_at(slot);
        return program ? program->name() : "-";
    }
    ImVec2 centre(std::string_view label) {
        const ui::Item* item = ui.find(label);
        EXPECT_TRUE(item) << label;
        return item ? ImVec2((item->min.x + item->max.x) / 2, (item->min.y + item->max.y) / 2) : ImVec2();
    }
    // Presses on the first item, moves the pointer over frames onto each of the others in turn
    // (finding each in the frame drawn when the pointer reached the one before) and lets go.
    // Returns the tooltip shown by the pointer just before it let go.
    std::string drag(const std::vector<std::string>& path) {
        ImGuiIO& io = ImGui::GetIO();
        ImVec2 at = centre(path.front());
        io.MousePos = at;
        ui.frame();
        io.MouseDown[0] = true;
        ui.frame();
        for (size_t i = 1; i < path.size(); ++i) {
            const ImVec2 to = centre(path[i]);
            for (int step = 1; step <= 8; ++step) {
                io.MousePos = ImVec2(at.x + (to.x - at.x) * step / 8, at.y + (to.y - at.y) * step / 8);
                ui.frame();
            }
            ui.frame();
            at = to;
        }
        std::string shown;
        for (const ui::Item* item : ui.items(ui::Kind::Tooltip)) shown = item->text;
        io.MouseDown[0] = false;
        ui.frame(2);
        return shown;
    }
};

TEST(KeepSounds, AuditionSendsEachSoundShownToTheEditBufferAndNothingElse) {
    struct Case {
        const char* name;
        bool connected;
        bool audition;            // switched on before a sound is chosen
        bool switched_on_after;   // switched on while "Warm Pad" is shown
        size_t dumps_per_choice;  // edit-buffer dumps when a sound is chosen
    };
    const Case cases[] = {
        {"off, as it starts", true, false, false, 0},
        {"on", true, true, false, 1},
        {"switched on with a sound shown", true, false, true, 1},
        {"on, with no M50", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        if (c.connected) w.app().model.apply(midi::event::Connected{"in", "out"});
        w.app().model.handle(model::request::SetChannel{2});
        ASSERT_FALSE(w.app().collection_view->audition);
        if (c.audition) w.ui.click("Audition");
        const Bytes a000 = w.app().model.program_at(0)->data;
        w.sent();

        w.choose("Warm Pad");
        std::vector<Bytes> messages;
        if (c.switched_on_after) {
            EXPECT_EQ(w.sent(), std::vector<std::string>{});
            w.ui.click("Audition");
        }
        std::vector<std::string> names = w.sent(&messages);
        if (c.dumps_per_choice == 0) {
            EXPECT_EQ(names, std::vector<std::string>{});
            continue;
        }
        // The mode the edit buffer takes a Program in, then the sound: never a write.
        ASSERT_EQ(names, (std::vector<std::string>{"Mode change to 2", kEditBufferDump}));
        EXPECT_EQ(messages.back(), sysex::edit_buffer_dump(2, Window::data(0), 0));

        // Stepping on plays the next sound; the library's Programs stay as they were.
        w.choose("Deep Bass");
        messages.clear();
        ASSERT_EQ(w.sent(&messages), (std::vector<std::string>{"Mode change to 2", kEditBufferDump}));
        EXPECT_EQ(messages.back(), sysex::edit_buffer_dump(2, Window::data(1), 0));
        EXPECT_EQ(w.app().model.program_at(0)->data, a000);
        EXPECT_TRUE(w.app().model.history().steps.empty());
    }
}

TEST(KeepSounds, AuditionIsKeptInTheSettings) {
    struct Case {
        std::optional<std::string> stored;
        bool on;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{"0", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.stored.value_or("none"));
        app::Settings settings;
        if (c.stored) settings["audition"] = *c.stored;
        harness::Ui ui(harness::Options::with_settings(settings));
        EXPECT_EQ(ui.app().collection_view->audition, c.on);
        ui.app().collection_view->audition = !c.on;
        app::Settings saved;
        ui.app().save(saved);
        EXPECT_EQ(saved["audition"], c.on ? "0" : "1");
    }
}

// Through the demo instrument: the MIDI log names what audition sent, and no write is among it.
TEST(KeepSounds, TheMidiLogShowsTheSoundAuditioned) {
    harness::Options options;
    options.demo = true;
    Window w(options);
    ASSERT_TRUE(w.ui.frames_until([&] { return w.app().model.connection().has_value(); }, 30s));
    const auto logged = [&] {
        std::vector<std::string> texts;
        for (const midi::LogEntry& entry : w.app().midi_log_view.log->entries()) texts.push_back(entry.description());
        return texts;
    };
    const size_t before = logged().size();
    w.ui.click("Audition");
    w.choose("Deep Bass");
    ASSERT_TRUE(w.ui.frames_until([&] { return logged().size() > before + 1; }, 10s));
    w.ui.frame(5);
    const std::vector<std::string> texts = logged();
    const std::vector<std::string> since(texts.begin() + static_cast<ptrdiff_t>(before), texts.end());
    EXPECT_NE(std::find(since.begin(), since.end(), kEditBufferDump), since.end());
    for (const std::string& text : since) EXPECT_FALSE(text.starts_with("Write request")) << text;
}

TEST(KeepSounds, CopyToSlotPlacesTheSoundInOneStepThatUndoTakesBack) {
    struct Case {
        const char* name;
        bool from_menu;  // the row's context menu, else the button
        uint8_t bank;    // chosen in the dialog; its number stays the program list's selection
    };
    const Case cases[] = {{"the button, into bank B", false, 1}, {"the row's menu, the slot offered", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.app().model.handle(model::request::Select{app::Selection::stored(0, 1)});
        w.ui.frame();
        if (c.from_menu) {
            w.ui.right_click("sound:Warm Pad");
            ASSERT_TRUE(w.ui.frames_until([&] { return w.app().collection_program() != nullptr; }, 5s));
            w.ui.click("Copy to slot\u2026##menu");
        } else {
            w.choose("Warm Pad");
            w.ui.click("Copy to slot\u2026");
        }
        ASSERT_TRUE(w.app().collection_view->copy_to.open);
        EXPECT_EQ(w.ui.find("##copy_number")->text, "001");  // the program list's selection
        EXPECT_TRUE(w.ui.item_exists("It takes the place of \u201CDeep Bass\u201D; Undo brings that back."));
        if (c.bank != 0) w.ui.choose("##copy_bank", "Bank B");
        w.ui.click("Copy");
        w.ui.frame();
        const size_t slot = sysex::Slot{c.bank, 1}.index();
        const std::string place = c.bank ? "B001" : "A001";
        EXPECT_FALSE(w.app().collection_view->copy_to.open);
        ASSERT_EQ(w.name_at(slot), "Warm Pad");
        EXPECT_EQ(w.app().model.program_at(slot)->data, Window::data(0));
        EXPECT_EQ(w.app().model.undo_text(), "Undo: Copy \u201CWarm Pad\u201D to " + place);
        EXPECT_TRUE(w.app().model.unsaved(slot));
        EXPECT_EQ(w.app().shown_bank, c.bank);  // Banks shows where it went

        w.ui.key('Z', true);
        EXPECT_EQ(w.name_at(slot), c.bank ? "-" : "Deep Bass");
        EXPECT_EQ(w.app().model.undo_text(), "");
    }
}

TEST(KeepSounds, ASoundDraggedOntoAProgramRowIsCopiedThere) {
    struct Case {
        const char* name;
        ImVec2 display;
        std::vector<std::string> path;
    };
    const Case cases[] = {
        {"the lists side by side", ImVec2(1440, 920), {"sound:Warm Pad", "A010"}},
        {"over the Banks heading", ImVec2(1100, 680), {"sound:Warm Pad", "Banks", "A010"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(harness::Options::with_display(c.display));
        // Beside the Collection tab only when there is room.
        EXPECT_EQ(w.ui.item_exists("A010"), c.path.size() == 2);
        EXPECT_EQ(w.drag(c.path), "Warm Pad") << "the sound dragged is named by the pointer";
        ASSERT_EQ(w.name_at(10), "Warm Pad");
        EXPECT_EQ(w.app().model.program_at(10)->data, Window::data(0));
        EXPECT_EQ(w.app().model.undo_text(), "Undo: Copy \u201CWarm Pad\u201D to A010");
        EXPECT_EQ(w.app().model.selection(), app::Selection::stored(0, 10));
        EXPECT_EQ(w.app().model.history().steps.size(), 1u);
        w.app().model.handle(model::request::Undo{});
        EXPECT_EQ(w.name_at(10), "-");
    }
}

}  // namespace
