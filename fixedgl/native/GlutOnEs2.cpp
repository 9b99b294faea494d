#include "fixedgl/native/GlutOnEs2.h"

#include <EGL/egl.h>
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "fixedgl/FixedGl.h"

namespace {

EGLDisplay display = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
void (*beforeSwap)() = nullptr;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "OpenGL ES 2 on the window: %s failed (EGL error 0x%x)\n", what,
                 static_cast<unsigned>(eglGetError()));
    std::exit(EXIT_FAILURE);
}

// A configuration that draws OpenGL ES 2 into windows of the window's own visual, with a 24-bit
// depth buffer as GLX gives the game's window: the title's backdrop lies so near the far plane
// that 16 bits round its depth to the cleared one, and hide it.
EGLConfig configFor(Display* x, const Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(x, window, &attributes);
    const VisualID visual = XVisualIDFromVisual(attributes.visual);
    // clang-format off
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                             EGL_DEPTH_SIZE, 24,
                             EGL_NONE};
    // clang-format on
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, configs, 64, &count) || count == 0) {
        fail("eglChooseConfig");
    }
    for (EGLint i = 0; i < count; ++i) {
        EGLint id = 0;
        eglGetConfigAttrib(display, configs[i], EGL_NATIVE_VISUAL_ID, &id);
        if (static_cast<VisualID>(id) == visual) {
            return configs[i];
        }
    }
    return configs[0];
}

void* entryPoint(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void putEs2On(Display* x, const Window window) {
    display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(x));
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        fail("eglInitialize");
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        fail("eglBindAPI");
    }
    const EGLConfig config = configFor(x, window);
    surface = eglCreateWindowSurface(display, config, window, nullptr);
    if (surface == EGL_NO_SURFACE) {
        fail("eglCreateWindowSurface");
    }
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    if (context == EGL_NO_CONTEXT) {
        fail("eglCreateContext");
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        fail("eglMakeCurrent");
    }
    if (!fixedgl::start(entryPoint)) {
        std::exit(EXIT_FAILURE);
    }
}

}  // namespace

namespace fixedgl::native {

void setBeforeSwap(void (*hook)()) {
    beforeSwap = hook;
}

}  // namespace fixedgl::native

extern "C" {

int glutCreateWindow(const char* title) {
    using Create = int (*)(const char*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "glutCreateWindow"));
    const int window = create(title);
    // freeglut's GL context is current now: its window is the one to draw in, and the context
    // must give way, since a thread has one current context, GLX's or EGL's.
    Display* const x = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    glXMakeCurrent(x, None, nullptr);
    putEs2On(x, static_cast<Window>(drawable));
    return window;
}

// freeglut makes its GL context current again as it handles the window's events; once the
// ES 2 context is on the window, that would take the thread from EGL, so it is skipped.
Bool glXMakeContextCurrent(Display* x, const GLXDrawable draw, const GLXDrawable read,
                           const GLXContext context) {
    using Make = Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext);
    static const auto make = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "glXMakeContextCurrent"));
    return surface != EGL_NO_SURFACE ? True : make(x, draw, read, context);
}

void glutSwapBuffers() {
    if (beforeSwap != nullptr) {
        beforeSwap();
    }
    eglSwapBuffers(display, surface);
}

}  // extern "C"
