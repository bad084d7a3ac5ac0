#pragma once
#include <optional>

struct GLFWwindow;

namespace app {

// The X11 window id on Linux, the window handle on Windows; nothing elsewhere.
std::optional<unsigned long> native_window(GLFWwindow* window);

}  // namespace app
