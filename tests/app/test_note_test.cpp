// The test note in the headless window: "Play" held, and the computer keys with
// "Play with keys" on; notes go out on the M50's channel and none is left sounding.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// A000 selected, Live off, connected on channel 3 (unless told otherwise).
struct Window {
    harness::Ui ui;
    explicit Window(bool connected = true) {
        programs::read_into(ui.app().model, 0, programs::program("First"));
        ui.app().model.handle(model::request::Select{app::Selection::stored(0, 0)});
        ui.app().model.handle(model::request::SetLive{false});
        ui.app().model.handle(model::request::SetChannel{2});
        if (connected) ui.app().model.apply(midi::event::Connected{"in", "out"});
        ui.frame(2);
        ui.take_jobs();
    }
    // Every message sent, in order.
    std::vector<Bytes> sent() {
        std::vector<Bytes> messages;
        for (const midi::Job& job : ui.take_jobs())
            if (const auto* send = std::get_if<midi::job::Send>(&job))
                messages.insert(messages.end(), send->messages.begin(), send->messages.end());
        return messages;
    }
    void press_pointer_on(std::string_view label) {
        const ui::Item* item = ui.find(label);
        ASSERT_TRUE(item) << label;
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2((item->min.x + item->max.x) / 2, (item->min.y + item->max.y) / 2);
        ui.frame();
        io.MouseDown[0] = true;
        ui.frame(3);
    }
    void release_pointer() {
        ImGui::GetIO().MouseDown[0] = false;
        ui.frame(2);
    }
    void hold_key(char key, bool down) {
        ImGui::GetIO().KeysDown[static_cast<unsigned char>(key)] = down;
        ui.frame();
    }
};

const Bytes kOnC4{0x92, 60, 100}, kOffC4{0x82, 60, 0x40};

TEST(TestNote, PlaySoundsWhileHeldWithoutSendingTheProgram) {
    Window w;
    EXPECT_EQ(w.ui.hover("Play"),
              "Play the test note on the M50 while held, with the Program in its edit buffer. Nothing is sent of this Program.");
    w.ui.take_jobs();
    w.press_pointer_on("Play");
    EXPECT_EQ(w.sent(), std::vector<Bytes>{kOnC4}) << "once, however long it is held";
    w.release_pointer();
    EXPECT_EQ(w.sent(), std::vector<Bytes>{kOffC4});
    EXPECT_TRUE(w.ui.app().model.sounding().empty());

    // The note and its velocity are the window's to set.
    w.ui.app().test_note.note = 64;
    w.ui.app().test_note.velocity = 80;
    w.press_pointer_on("Play");
    w.release_pointer();
    EXPECT_EQ(w.sent(), (std::vector<Bytes>{{0x92, 64, 80}, {0x82, 64, 0x40}}));

    Window offline(false);
    EXPECT_FALSE(offline.ui.is_enabled("Play"));
    EXPECT_EQ(offline.ui.hover("Play"), "Connect the M50 to play a note.");
}

TEST(TestNote, TheKeysRowPlaysTheScaleWhileOn) {
    struct Case {
        char key;
        uint8_t note;
    };
    const Case cases[] = {{'A', 60}, {'W', 61}, {'S', 62}, {'E', 63}, {'D', 64}, {'F', 65}, {'T', 66},
                          {'G', 67}, {'Y', 68}, {'H', 69}, {'U', 70}, {'J', 71}, {'K', 72}};
    Window w;
    w.hold_key('A', true);
    w.hold_key('A', false);
    EXPECT_TRUE(w.sent().empty()) << "the toggle is off";
    w.ui.click("Play with keys");
    ASSERT_TRUE(w.ui.app().test_note.keys);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key));
        w.hold_key(c.key, true);
        w.hold_key(c.key, true);
        EXPECT_EQ(w.sent(), (std::vector<Bytes>{Bytes{0x92, c.note, 100}}));
        w.hold_key(c.key, false);
        EXPECT_EQ(w.sent(), (std::vector<Bytes>{Bytes{0x82, c.note, 0x40}}));
    }
    // A chord: two notes sound together.
    w.hold_key('A', true);
    w.hold_key('D', true);
    EXPECT_EQ(w.sent(), (std::vector<Bytes>{kOnC4, {0x92, 64, 100}}));
    EXPECT_EQ(w.ui.app().model.sounding().size(), 2u);
    w.hold_key('A', false);
    w.hold_key('D', false);
    EXPECT_EQ(w.sent(), (std::vector<Bytes>{kOffC4, {0x82, 64, 0x40}}));
}

TEST(TestNote, NoNoteIsLeftSoundingOrPlayedWhileTyping) {
    struct Case {
        const char* name;
        std::function<void(Window&)> stop;  // done while A is held
    };
    const Case cases[] = {
        {"the toggle goes off", [](Window& w) { w.ui.app().test_note.keys = false; }},
        {"the window loses the keys", [](Window&) { ImGui::GetIO().AddFocusEvent(false); }},
        {"a text field takes the keys", [](Window& w) { w.ui.click("##program_search"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.ui.app().test_note.keys = true;
        w.hold_key('A', true);
        EXPECT_EQ(w.sent(), std::vector<Bytes>{kOnC4});
        c.stop(w);
        w.ui.frame();
        EXPECT_EQ(w.sent(), std::vector<Bytes>{kOffC4});
        EXPECT_TRUE(w.ui.app().model.sounding().empty());
        ImGui::GetIO().KeysDown[static_cast<unsigned char>('A')] = false;
        ImGui::GetIO().AddFocusEvent(true);
    }

    // Typed letters are text, not notes; Ctrl+A is a shortcut.
    Window w;
    w.ui.app().test_note.keys = true;
    w.ui.type("##program_search", "sad");
    w.hold_key('S', true);
    w.hold_key('S', false);
    ImGui::GetIO().KeyCtrl = true;
    w.hold_key('A', true);
    w.hold_key('A', false);
    ImGui::GetIO().KeyCtrl = false;
    w.ui.frame();
    EXPECT_TRUE(w.sent().empty());
}

}  // namespace
