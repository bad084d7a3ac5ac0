// Dear ImGui's OpenGL 3 backend, built without its bundled loader: the loader of
// 1.86 writes 54 function pointers into a table of 53. The system's GL library
// exports every function the backend calls, so the prototypes are enough.
#define GL_GLEXT_PROTOTYPES
#if defined(__APPLE__)
#define GL_SILENCE_DEPRECATION
#include <OpenGL/gl3.h>
#else
#include <GL/glcorearb.h>
#endif
#define IMGUI_IMPL_OPENGL_LOADER_CUSTOM
#include "imgui_impl_opengl3.cpp"
