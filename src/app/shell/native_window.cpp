// The platform's id of the window, kept apart because the X11 headers define
// macros (Success, None, …) that clash with ordinary names.
#include "app/shell/native_window.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#if defined(__linux__)
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#endif

namespace app {

std::optional<unsigned long> native_window(GLFWwindow* window) {
#if defined(__linux__)
    if (unsigned long id = glfwGetX11Window(window)) return id;
#else
    (void)window;
#endif
    return std::nullopt;
}

}  // namespace app
