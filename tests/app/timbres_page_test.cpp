// The Timbres page drawn in a headless toolkit context: what each timbre plays, its zones as
// bars over the keyboard, and its values edited.
#include "app/timbres_page.hpp"

#include <gtest/gtest.h>

#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "headless_context.hpp"
#include "library/timbre_rows.hpp"
#include "support/programs.hpp"

namespace app {
namespace {

struct Zones {
    size_t timbre;
    int64_t key_bottom, key_top, velocity_bottom, velocity_top;
};
// A split at C4 (timbres 1 and 2), a layer over the upper half (timbre 3 with 2), a velocity
// switch (timbres 1 and 4), and a zone whose bottom lies above its top (timbre 5).
const Zones kZones[] = {
    {0, 0, 59, 1, 63}, {1, 60, 127, 1, 127}, {2, 60, 127, 1, 127}, {3, 0, 59, 64, 127}, {4, 80, 70, 1, 127},
};

class TimbresPage : public ::testing::Test {
protected:
    void SetUp() override {
        ui::attach_log(&log);
        library.slots[0] = programs::program("Grand Piano");
        combi.assign(*params::object("combi").size, 0);
        for (size_t t = 0; t < library::kTimbres; t++) {
            const library::TimbreFields& f = library::timbre_fields(t);
            f.status->set(combi, 1);  // Off
            f.velocity_bottom->set(combi, 1);
            f.velocity_top->set(combi, 127);
            f.key_top->set(combi, 127);
        }
        for (const Zones& z : kZones) {
            const library::TimbreFields& f = library::timbre_fields(z.timbre);
            f.status->set(combi, 0);
            f.key_bottom->set(combi, z.key_bottom);
            f.key_top->set(combi, z.key_top);
            f.velocity_bottom->set(combi, z.velocity_bottom);
            f.velocity_top->set(combi, z.velocity_top);
        }
        library::timbre_fields(1).bank->set(combi, 2);
        library::timbre_fields(1).number->set(combi, 5);
    }
    void TearDown() override { ui::attach_log(nullptr); }

    void frame() {
        log.items.clear();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        timbres_table(combi, library, edits);
        ImGui::End();
        ImGui::Render();
    }
    const ui::Item* find(std::string_view label) const {
        for (const ui::Item& item : log.items)
            if (item.label == label) return &item;
        return nullptr;
    }

    HeadlessContext context{ImVec2(1200, 800)};
    ui::ItemLog log;
    library::Library library;
    std::vector<uint8_t> combi;
    std::vector<FieldEdit> edits;
};

TEST_F(TimbresPage, EachTimbreSaysWhatItPlays) {
    frame();
    frame();
    const std::pair<const char*, const char*> cases[] = {
        {"##plays 1", "A000 Grand Piano"}, {"##plays 2", "C005 not read yet"}, {"##plays 16", "A000 Grand Piano"}};
    for (auto [label, text] : cases) {
        const ui::Item* item = find(label);
        ASSERT_NE(item, nullptr) << label;
        EXPECT_EQ(item->text, text) << label;
    }
    EXPECT_EQ(find("##Timbre 16 Status")->text, "Off");
    // A slot the library has not read is no fault of the Combination: not in the error colour,
    // and its hover text says how to read it.
    const ui::Item* not_read = find("##plays 2");
    EXPECT_NE(not_read->colour, colour::error);
    EXPECT_EQ(not_read->hover_text,
              "Not read yet: the library holds no Program for C005. Get its bank from the M50, or open a file "
              "that holds it.");
}

// Stored zones beyond the keys and velocities, or upside down, still draw inside the keyboard
// strip: a bar covers only the steps of the scale its zone covers.
TEST_F(TimbresPage, HostileZonesStayInsideTheKeyboard) {
    struct Hostile {
        int64_t key_bottom, key_top, velocity_bottom, velocity_top;
        bool key_bar, velocity_bar;
    };
    const Hostile cases[] = {
        {100, 255, 0, 255, true, true},    // tops beyond the scale, a velocity of 0
        {200, 255, 128, 200, false, false},  // wholly beyond it
        {127, 0, 127, 1, false, false},    // bottom above top
        {255, 255, 0, 0, false, false},
        {0, 0, 1, 1, true, true},          // one key, one velocity
    };
    for (const Hostile& h : cases) {
        SCOPED_TRACE(std::to_string(h.key_bottom) + "-" + std::to_string(h.key_top) + " / " +
                     std::to_string(h.velocity_bottom) + "-" + std::to_string(h.velocity_top));
        const library::TimbreFields& f = library::timbre_fields(5);
        f.status->set(combi, 0);
        f.key_bottom->set(combi, h.key_bottom);
        f.key_top->set(combi, h.key_top);
        f.velocity_bottom->set(combi, h.velocity_bottom);
        f.velocity_top->set(combi, h.velocity_top);
        frame();
        frame();
        const ui::Item* keyboard = find("##keyboard");
        ASSERT_NE(keyboard, nullptr);
        for (const auto& [label, drawn] :
             {std::pair{"##key zone 6", h.key_bar}, std::pair{"##velocity zone 6", h.velocity_bar}}) {
            const ui::Item* bar = find(label);
            EXPECT_EQ(bar != nullptr, drawn) << label;
            if (!bar) continue;
            EXPECT_GE(bar->min.x, keyboard->min.x) << label;
            EXPECT_LE(bar->max.x, keyboard->max.x + 0.01f) << label;
            EXPECT_LT(bar->min.x, bar->max.x) << label;
        }
    }
    const float step = (find("##keyboard")->max.x - find("##keyboard")->min.x) / 128;
    EXPECT_NEAR(find("##key zone 6")->max.x - find("##key zone 6")->min.x, step, 0.01f) << "C-1 alone: one key";
}

// Each bar spans its keys of the keyboard above it: splits sit side by side, layers over
// each other, and a zone with no key draws no bar.
TEST_F(TimbresPage, ZonesAreBarsOverTheKeyboard) {
    frame();
    frame();
    const ui::Item* keyboard = find("##keyboard");
    ASSERT_NE(keyboard, nullptr);
    const float left = keyboard->min.x, width = keyboard->max.x - keyboard->min.x;
    ASSERT_GT(width, 100.0f);
    const auto x_of = [&](int64_t step, int count, int first) { return left + (step - first) * width / count; };
    for (const Zones& z : kZones) {
        const std::string number = std::to_string(z.timbre + 1);
        SCOPED_TRACE("timbre " + number);
        const ui::Item* keys = find("##key zone " + number);
        const ui::Item* velocities = find("##velocity zone " + number);
        ASSERT_NE(velocities, nullptr);
        EXPECT_NEAR(velocities->min.x, x_of(z.velocity_bottom, 127, 1), 0.01f);
        EXPECT_NEAR(velocities->max.x, x_of(z.velocity_top + 1, 127, 1), 0.01f);
        if (z.key_bottom > z.key_top) {
            EXPECT_EQ(keys, nullptr);
            continue;
        }
        ASSERT_NE(keys, nullptr);
        EXPECT_NEAR(keys->min.x, x_of(z.key_bottom, 128, 0), 0.01f);
        EXPECT_NEAR(keys->max.x, x_of(z.key_top + 1, 128, 0), 0.01f);
        EXPECT_LT(keys->max.y, velocities->min.y) << "the velocity bar lies below the key bar";
        EXPECT_EQ(keys->text, library::timbre_fields(z.timbre).key_bottom->format(z.key_bottom) + " \u2026 " +
                                  library::timbre_fields(z.timbre).key_top->format(z.key_top));
    }
    EXPECT_FLOAT_EQ(find("##key zone 1")->max.x, find("##key zone 2")->min.x) << "split at C4";
}

// A value dragged in its cell is written and named for the undo step.
TEST_F(TimbresPage, ADraggedValueIsAnEditOfItsTimbre) {
    frame();
    frame();
    const ui::Item* volume = find("Timbre 2 Volume");
    ASSERT_NE(volume, nullptr);
    const ImVec2 start((volume->min.x + volume->max.x) / 2, (volume->min.y + volume->max.y) / 2);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = start;
    io.MouseDown[0] = true;
    frame();
    for (int i = 1; i <= 5; i++) {
        io.MousePos = ImVec2(start.x + 20.0f * i, start.y);
        frame();
    }
    io.MouseDown[0] = false;
    frame();
    ASSERT_FALSE(edits.empty());
    const params::Field* field = library::timbre_fields(1).volume;
    for (const FieldEdit& edit : edits) {
        EXPECT_EQ(edit.field, field);
        EXPECT_EQ(edit.label, "Timbre 2 Volume");
    }
    EXPECT_GT(edits.back().value, 0);
    EXPECT_EQ(field->get(combi), edits.back().value);
    EXPECT_EQ(library::timbre_fields(0).volume->get(combi), 0) << "the other timbres keep theirs";
}

}  // namespace
}  // namespace app
