/*
 * Keeps one list of ES 2 functions and expands it wherever something is needed for each of them:
 * here into the pointer members of Es2, and in loadEs2 into the lookups that fill them. A function
 * added to the list therefore gets both its pointer and its lookup, with matching types. Callers
 * go through the shared table es2 without a null check, so loadEs2 has to succeed, with a loader
 * that finds the driver's functions, before the first draw or set-up call.
 */
#pragma once

// The OpenGL ES 2.0 entry points the layer draws with, looked up at start-up: es2.Enable(...)
// is ES 2's glEnable, whatever the program's own glEnable is.

#include <GL/gl.h>
#include <GL/glext.h>

#include "fixedgl/FixedGl.h"

// F(return type, name without the gl prefix, parameter list)
#define FIXEDGL_ES2_FUNCTIONS(F)                                                           \
    F(void, AttachShader, (GLuint, GLuint))                                                \
    F(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                           \
    F(void, BindBuffer, (GLenum, GLuint))                                                  \
    F(void, BindTexture, (GLenum, GLuint))                                                 \
    F(void, BlendFunc, (GLenum, GLenum))                                                   \
    F(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                         \
    F(void, Clear, (GLbitfield))                                                           \
    F(void, CompileShader, (GLuint))                                                       \
    F(GLuint, CreateProgram, ())                                                           \
    F(GLuint, CreateShader, (GLenum))                                                      \
    F(void, DeleteBuffers, (GLsizei, const GLuint*))                                       \
    F(void, DeleteTextures, (GLsizei, const GLuint*))                                      \
    F(void, Disable, (GLenum))                                                             \
    F(void, DisableVertexAttribArray, (GLuint))                                            \
    F(void, DrawArrays, (GLenum, GLint, GLsizei))                                          \
    F(void, Enable, (GLenum))                                                              \
    F(void, EnableVertexAttribArray, (GLuint))                                             \
    F(void, GenBuffers, (GLsizei, GLuint*))                                                \
    F(void, GenTextures, (GLsizei, GLuint*))                                               \
    F(void, GetIntegerv, (GLenum, GLint*))                                                 \
    F(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                       \
    F(void, GetProgramiv, (GLuint, GLenum, GLint*))                                        \
    F(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                        \
    F(void, GetShaderiv, (GLuint, GLenum, GLint*))                                         \
    F(GLint, GetUniformLocation, (GLuint, const GLchar*))                                  \
    F(void, LinkProgram, (GLuint))                                                         \
    F(void, PixelStorei, (GLenum, GLint))                                                  \
    F(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))           \
    F(void, TexImage2D,                                                                    \
      (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))        \
    F(void, TexParameteri, (GLenum, GLenum, GLint))                                        \
    F(void, Uniform1i, (GLint, GLint))                                                     \
    F(void, Uniform3fv, (GLint, GLsizei, const GLfloat*))                                  \
    F(void, Uniform4fv, (GLint, GLsizei, const GLfloat*))                                  \
    F(void, UniformMatrix3fv, (GLint, GLsizei, GLboolean, const GLfloat*))                 \
    F(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                 \
    F(void, UseProgram, (GLuint))                                                          \
    F(void, VertexAttrib4fv, (GLuint, const GLfloat*))                                     \
    F(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*)) \
    F(void, Viewport, (GLint, GLint, GLsizei, GLsizei))

namespace fixedgl {

// The table of driver functions, one typed pointer for each line of the list. The pointers start
// null and stay so until loadEs2 runs; an entry point the loader cannot find is null afterwards
// too, so a table from a failed load must not be drawn with.
struct Es2 {
// F(void, Enable, (GLenum)) becomes a member Enable that points to a function taking a GLenum and
// returning void. The parameter list keeps its own parentheses, so that its commas do not split it
// into several macro arguments. GLAPIENTRY gives the pointer the driver's calling convention,
// which the cast in loadEs2 has to repeat.
#define FIXEDGL_ES2_POINTER(type, name, parameters) type(GLAPIENTRY* name) parameters = nullptr;
    FIXEDGL_ES2_FUNCTIONS(FIXEDGL_ES2_POINTER)
#undef FIXEDGL_ES2_POINTER
};

// One table for the whole program, defined in Es2.cpp; a load replaces the pointers for all its
// users at once.
extern Es2 es2;

// Fills es2 from the loader; false, naming the first entry point missing, if one is.
bool loadEs2(ProcLoader loader);

}  // namespace fixedgl
