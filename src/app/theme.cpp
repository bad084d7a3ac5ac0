#include "app/theme.hpp"

namespace app {

namespace {

ImVec4 vec(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

}  // namespace

void apply_theme(ImGuiStyle& style) {
    ImGui::StyleColorsDark(&style);
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = vec(colour::text_bright);
    c[ImGuiCol_TextDisabled] = vec(colour::text_faint);
    c[ImGuiCol_WindowBg] = vec(colour::panel);
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = vec(colour::tooltip_background);
    c[ImGuiCol_Border] = vec(colour::border);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = vec(colour::raised);
    c[ImGuiCol_FrameBgHovered] = vec(colour::hovered);
    c[ImGuiCol_FrameBgActive] = vec(colour::pressed);
    c[ImGuiCol_TitleBg] = vec(colour::panel);
    c[ImGuiCol_TitleBgActive] = vec(colour::raised);
    c[ImGuiCol_TitleBgCollapsed] = vec(colour::panel);
    c[ImGuiCol_MenuBarBg] = vec(colour::panel);
    c[ImGuiCol_ScrollbarBg] = vec(colour::panel);
    c[ImGuiCol_ScrollbarGrab] = vec(colour::border);
    c[ImGuiCol_ScrollbarGrabHovered] = vec(colour::border_hovered);
    c[ImGuiCol_ScrollbarGrabActive] = vec(colour::accent);
    c[ImGuiCol_CheckMark] = vec(colour::accent);
    c[ImGuiCol_SliderGrab] = vec(colour::border_hovered);
    c[ImGuiCol_SliderGrabActive] = vec(colour::accent);
    c[ImGuiCol_Button] = vec(colour::raised);
    c[ImGuiCol_ButtonHovered] = vec(colour::hovered);
    c[ImGuiCol_ButtonActive] = vec(colour::pressed);
    c[ImGuiCol_Header] = vec(colour::raised);
    c[ImGuiCol_HeaderHovered] = vec(colour::hovered);
    c[ImGuiCol_HeaderActive] = vec(colour::pressed);
    c[ImGuiCol_Separator] = vec(colour::border);
    c[ImGuiCol_SeparatorHovered] = vec(colour::border_hovered);
    c[ImGuiCol_SeparatorActive] = vec(colour::accent);
    c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ResizeGripHovered] = vec(colour::border_hovered);
    c[ImGuiCol_ResizeGripActive] = vec(colour::accent);
    c[ImGuiCol_Tab] = vec(colour::raised);
    c[ImGuiCol_TabHovered] = vec(colour::hovered);
    c[ImGuiCol_TabActive] = vec(colour::pressed);
    c[ImGuiCol_TextSelectedBg] = vec(colour::text_selection);
    c[ImGuiCol_NavHighlight] = vec(colour::accent);
    c[ImGuiCol_PlotLines] = vec(colour::accent);
    c[ImGuiCol_PlotHistogram] = vec(colour::accent);
    c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0.5f);

    style.WindowBorderSize = 1.0f;
    style.WindowRounding = 12.0f;
    style.ChildBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.PopupRounding = 8.0f;
    style.FrameBorderSize = 1.0f;
    style.FrameRounding = 8.0f;
    style.GrabRounding = 8.0f;
    style.ChildRounding = 8.0f;
    style.ScrollbarRounding = 8.0f;
    style.TabRounding = 8.0f;
    style.ItemSpacing = ImVec2(8.0f, 6.0f);
    style.ItemInnerSpacing = ImVec2(6.0f, 4.0f);
    // 11 points across; down, enough that a 13.5-point line makes a 26-point widget.
    style.FramePadding = ImVec2(11.0f, 6.25f);
    style.WindowTitleAlign = ImVec2(0.0f, 0.5f);
}

}  // namespace app
