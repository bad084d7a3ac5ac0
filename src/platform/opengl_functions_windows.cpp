// The OpenGL functions past version 1.1 that the window calls, for Windows: its opengl32.dll
// exports only 1.1, and the driver gives the rest through wglGetProcAddress once a context
// is current. Each is looked up at its first call, made after the window's context is.
#include <windows.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

namespace {

template <class Function>
Function find(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

}  // namespace

extern "C" {

void APIENTRY glActiveTexture(GLenum texture) {
    static const auto f = find<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    f(texture);
}

void APIENTRY glAttachShader(GLuint program, GLuint shader) {
    static const auto f = find<PFNGLATTACHSHADERPROC>("glAttachShader");
    f(program, shader);
}

void APIENTRY glBindBuffer(GLenum target, GLuint buffer) {
    static const auto f = find<PFNGLBINDBUFFERPROC>("glBindBuffer");
    f(target, buffer);
}

void APIENTRY glBindSampler(GLuint unit, GLuint sampler) {
    static const auto f = find<PFNGLBINDSAMPLERPROC>("glBindSampler");
    f(unit, sampler);
}

void APIENTRY glBindVertexArray(GLuint array) {
    static const auto f = find<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray");
    f(array);
}

void APIENTRY glBlendEquation(GLenum mode) {
    static const auto f = find<PFNGLBLENDEQUATIONPROC>("glBlendEquation");
    f(mode);
}

void APIENTRY glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) {
    static const auto f = find<PFNGLBLENDEQUATIONSEPARATEPROC>("glBlendEquationSeparate");
    f(modeRGB, modeAlpha);
}

void APIENTRY glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha) {
    static const auto f = find<PFNGLBLENDFUNCSEPARATEPROC>("glBlendFuncSeparate");
    f(sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha);
}

void APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage) {
    static const auto f = find<PFNGLBUFFERDATAPROC>("glBufferData");
    f(target, size, data, usage);
}

void APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data) {
    static const auto f = find<PFNGLBUFFERSUBDATAPROC>("glBufferSubData");
    f(target, offset, size, data);
}

void APIENTRY glCompileShader(GLuint shader) {
    static const auto f = find<PFNGLCOMPILESHADERPROC>("glCompileShader");
    f(shader);
}

GLuint APIENTRY glCreateProgram(void) {
    static const auto f = find<PFNGLCREATEPROGRAMPROC>("glCreateProgram");
    return f();
}

GLuint APIENTRY glCreateShader(GLenum type) {
    static const auto f = find<PFNGLCREATESHADERPROC>("glCreateShader");
    return f(type);
}

void APIENTRY glDeleteBuffers(GLsizei n, const GLuint *buffers) {
    static const auto f = find<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
    f(n, buffers);
}

void APIENTRY glDeleteProgram(GLuint program) {
    static const auto f = find<PFNGLDELETEPROGRAMPROC>("glDeleteProgram");
    f(program);
}

void APIENTRY glDeleteShader(GLuint shader) {
    static const auto f = find<PFNGLDELETESHADERPROC>("glDeleteShader");
    f(shader);
}

void APIENTRY glDeleteVertexArrays(GLsizei n, const GLuint *arrays) {
    static const auto f = find<PFNGLDELETEVERTEXARRAYSPROC>("glDeleteVertexArrays");
    f(n, arrays);
}

void APIENTRY glDetachShader(GLuint program, GLuint shader) {
    static const auto f = find<PFNGLDETACHSHADERPROC>("glDetachShader");
    f(program, shader);
}

void APIENTRY glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void *indices, GLint basevertex) {
    static const auto f = find<PFNGLDRAWELEMENTSBASEVERTEXPROC>("glDrawElementsBaseVertex");
    f(mode, count, type, indices, basevertex);
}

void APIENTRY glEnableVertexAttribArray(GLuint index) {
    static const auto f = find<PFNGLENABLEVERTEXATTRIBARRAYPROC>("glEnableVertexAttribArray");
    f(index);
}

void APIENTRY glGenBuffers(GLsizei n, GLuint *buffers) {
    static const auto f = find<PFNGLGENBUFFERSPROC>("glGenBuffers");
    f(n, buffers);
}

void APIENTRY glGenVertexArrays(GLsizei n, GLuint *arrays) {
    static const auto f = find<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays");
    f(n, arrays);
}

GLint APIENTRY glGetAttribLocation(GLuint program, const GLchar *name) {
    static const auto f = find<PFNGLGETATTRIBLOCATIONPROC>("glGetAttribLocation");
    return f(program, name);
}

void APIENTRY glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
    static const auto f = find<PFNGLGETPROGRAMINFOLOGPROC>("glGetProgramInfoLog");
    f(program, bufSize, length, infoLog);
}

void APIENTRY glGetProgramiv(GLuint program, GLenum pname, GLint *params) {
    static const auto f = find<PFNGLGETPROGRAMIVPROC>("glGetProgramiv");
    f(program, pname, params);
}

void APIENTRY glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
    static const auto f = find<PFNGLGETSHADERINFOLOGPROC>("glGetShaderInfoLog");
    f(shader, bufSize, length, infoLog);
}

void APIENTRY glGetShaderiv(GLuint shader, GLenum pname, GLint *params) {
    static const auto f = find<PFNGLGETSHADERIVPROC>("glGetShaderiv");
    f(shader, pname, params);
}

const GLubyte * APIENTRY glGetStringi(GLenum name, GLuint index) {
    static const auto f = find<PFNGLGETSTRINGIPROC>("glGetStringi");
    return f(name, index);
}

GLint APIENTRY glGetUniformLocation(GLuint program, const GLchar *name) {
    static const auto f = find<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation");
    return f(program, name);
}

void APIENTRY glLinkProgram(GLuint program) {
    static const auto f = find<PFNGLLINKPROGRAMPROC>("glLinkProgram");
    f(program);
}

void APIENTRY glShaderSource(GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length) {
    static const auto f = find<PFNGLSHADERSOURCEPROC>("glShaderSource");
    f(shader, count, string, length);
}

void APIENTRY glUniform1i(GLint location, GLint v0) {
    static const auto f = find<PFNGLUNIFORM1IPROC>("glUniform1i");
    f(location, v0);
}

void APIENTRY glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
    static const auto f = find<PFNGLUNIFORMMATRIX4FVPROC>("glUniformMatrix4fv");
    f(location, count, transpose, value);
}

void APIENTRY glUseProgram(GLuint program) {
    static const auto f = find<PFNGLUSEPROGRAMPROC>("glUseProgram");
    f(program);
}

void APIENTRY glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer) {
    static const auto f = find<PFNGLVERTEXATTRIBPOINTERPROC>("glVertexAttribPointer");
    f(index, size, type, normalized, stride, pointer);
}

}  // extern "C"
