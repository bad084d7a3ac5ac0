#pragma once
// A toolkit context with no window and no renderer, its fonts built: for drawing one part of
// the window frame by frame in a test.
#include <imgui.h>

struct HeadlessContext {
    ImGuiContext* context = nullptr;

    explicit HeadlessContext(ImVec2 display) : context(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = display;
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessContext() { ImGui::DestroyContext(context); }
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;
};
