// Preloaded into the game or the text floor by the frame benchmark: notes when each swap
// returns, when the program reaches main, glutInit and its window, how long SDL's game
// controller support takes to start, and when the keyboard callback runs, into the benchmark's
// shared record. It passes every call on unchanged, so the
// program issues the same calls as without it.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <SDL.h>
#include <dlfcn.h>
#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>
#include <ctime>

#include "bench/frames/ProbeLog.h"

namespace {

// Stays null until attach() succeeds; from then on the one mapping is reused and stays in place
// for the life of the process.
ProbeLog* probeLog = nullptr;

// Folds seconds and nanoseconds into one count: 2 s and 5 ns become 2000000005.
std::uint64_t now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

// Maps the record on first use. Without the variable, or if mapping fails, it returns null and
// callers skip their notes but still forward the call; a later call tries again.
ProbeLog* attach() {
    if (probeLog == nullptr) {
        const char* fd = std::getenv(probeFdVariable);
        if (fd == nullptr) {
            return nullptr;
        }
        // MAP_SHARED carries the stores through to the memory file; a private mapping would keep
        // them in this process.
        void* shared =
            mmap(nullptr, sizeof(ProbeLog), PROT_READ | PROT_WRITE, MAP_SHARED, std::atoi(fd), 0);
        // MAP_FAILED is not a null pointer, so it is turned into one for the callers' null checks.
        probeLog = shared == MAP_FAILED ? nullptr : static_cast<ProbeLog*>(shared);
    }
    return probeLog;
}

// Adds blocks malloc mapped separately to those in its arenas, so large allocations count too.
std::uint64_t heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

template <typename Function>
Function next(const char* name) {
    // RTLD_NEXT searches the libraries after this one; an ordinary lookup could find the wrapper
    // itself and recurse without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using MainFunction = int (*)(int, char**, char**);
MainFunction programMain = nullptr;

int stampedMain(int argc, char** argv, char** environment) {
    if (ProbeLog* log = attach()) {
        log->mainEntered = now();
        log->heapAtMain = heapInUse();
    }
    return programMain(argc, argv, environment);
}

void (*programKeyboard)(unsigned char, int, int) = nullptr;

// The entry time is held locally and stored only once the callback returns, so a key whose
// callback exits the program leaves no record.
void stampedKeyboard(const unsigned char key, const int x, const int y) {
    ProbeLog* log = attach();
    const std::uint64_t entered = now();
    programKeyboard(key, x, y);
    if (log != nullptr) {
        log->keyEntered = entered;
        log->key = key;
        log->keyLeft = now();
    }
}

void (*programDisplay)() = nullptr;

void stampedDisplay() {
    ProbeLog* log = attach();
    // Zero stands for "not yet noted", so later frames leave the first stamp alone.
    if (log != nullptr && log->firstDisplay == 0) {
        log->firstDisplay = now();
    }
    programDisplay();
}

}  // namespace

extern "C" {

int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*loaderFini)(), void* stackEnd) {
    if (ProbeLog* log = attach()) {
        log->libcStart = now();
        log->heapAtLibcStart = heapInUse();
    }
    // Must be set before start() runs, because that call leads to stampedMain, which jumps through
    // this pointer.
    programMain = main;
    using Start = int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(), void*);
    static const Start start = next<Start>("__libc_start_main");
    return start(stampedMain, argc, argv, init, fini, loaderFini, stackEnd);
}

void glutInit(int* argc, char** argv) {
    if (ProbeLog* log = attach()) {
        log->glutInitEntered = now();
        log->heapAtGlutInit = heapInUse();
    }
    static const auto real = next<void (*)(int*, char**)>("glutInit");
    real(argc, argv);
}

int glutCreateWindow(const char* title) {
    static const auto real = next<int (*)(const char*)>("glutCreateWindow");
    const int window = real(title);
    if (ProbeLog* log = attach()) {
        log->windowCreated = now();
        log->heapAtWindow = heapInUse();
    }
    return window;
}

// The game starts its sound and its gamepads through here; only the gamepads' start is noted.
int SDL_InitSubSystem(const Uint32 flags) {
    static const auto real = next<int (*)(Uint32)>("SDL_InitSubSystem");
    // Other subsystems leave log null, which skips both stamps below.
    ProbeLog* log = (flags & SDL_INIT_GAMECONTROLLER) != 0 ? attach() : nullptr;
    if (log != nullptr) {
        log->padsStarting = now();
    }
    const int result = real(flags);
    if (log != nullptr) {
        log->padsStarted = now();
    }
    return result;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    static const auto real = next<void (*)(void (*)(unsigned char, int, int))>("glutKeyboardFunc");
    programKeyboard = callback;
    // A null callback is forwarded as null; registering the wrapper instead would make it call
    // through a null pointer.
    real(callback != nullptr ? stampedKeyboard : nullptr);
}

void glutDisplayFunc(void (*callback)()) {
    static const auto real = next<void (*)(void (*)())>("glutDisplayFunc");
    programDisplay = callback;
    real(callback != nullptr ? stampedDisplay : nullptr);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto real = next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    real(display, drawable);
    ProbeLog* log = attach();
    if (log == nullptr) {
        return;
    }
    // Taken before the bookkeeping, so the heap query below does not lengthen the measured swap.
    const std::uint64_t done = now();
    const std::uint64_t swap = log->swaps.load(std::memory_order_relaxed);
    // Once the ring is full the oldest stamp is overwritten: swap 262144 lands in slot 0 again.
    log->swapDone[swap % probeLogCapacity] = done;
    if (swap == 0) {
        log->heapAfterFirstFrame = heapInUse();
    }
    // Released after the stamp is written, so a reader that acquires the new count also sees that
    // stamp.
    log->swaps.store(swap + 1, std::memory_order_release);
    if (log->heapRequest.load(std::memory_order_acquire) != 0) {
        log->heapInUse = heapInUse();
        // Cleared last, so whoever acquires the zero finds the figure already stored.
        log->heapRequest.store(0, std::memory_order_release);
    }
}

}  // extern "C"
