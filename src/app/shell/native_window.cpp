// The platform's id of the window, kept apart because the X11 headers define
// macros (Success, None, …) that clash with ordinary names.
#include "app/shell/native_window.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#if defined(__linux__)
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#elif defined(_WIN32)
#include <cstdint>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>
#endif

namespace app {

std::optional<unsigned long> native_window(GLFWwindow* window) {
#if defined(__linux__)
    if (unsigned long id = glfwGetX11Window(window)) return id;
#elif defined(_WIN32)
    // A window handle's value fits 32 bits, as Windows keeps them for 32-bit programs.
    if (HWND handle = glfwGetWin32Window(window)) return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(handle));
#else
    (void)window;
#endif
    return std::nullopt;
}

}  // namespace app
