// The frame benchmark: the real game, started as a player starts it, beside the text floor (the
// least any of its frames must draw), in turns, floor then game, for several rounds, on an X
// server of its own with Mesa's software renderer, at each window size. Every run is a fresh
// process with the frame probe preloaded, so the figures are what a player sees on the screen:
//   start-up     exec to the first frame swapped, split at the loader, static construction,
//                sound set-up, the window, the gamepads' start and the first frame;
//   title, game  frames per second on the title and in a fresh wave, with the CPU time of each
//                thread;
//   wave start   space on the title to the first game frame swapped, split into the key's
//                delivery, the key handler (the wave's set-up) and the first frame;
//   memory       resident memory on the title and at its peak, the heap in use, and what the
//                game holds beyond the floor, by owner of the mapping;
//   libraries    the shared libraries each program has loaded on the title;
//   sound        the CPU time of the thread that mixes the sound, per second of sound.
// Every figure is given as the median of the rounds with their range, and the game's as a ratio
// against the floor of the same round, since this machine is shared and absolute times drift.
//
// bench_frames [--rounds N] [--seconds S] [--sizes WxH,...] [--cpus a,b,...] [--wrap COMMAND]
// By default: 5 rounds of 1 s per phase at 512x512 and 1920x1080, pinned to the four CPUs that
// were idlest when it started, with Mesa's render threads (LP_NUM_THREADS) as many as the CPUs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/frames/ProbeLog.h"
#include "support/xvfb/Xvfb.h"

namespace {

constexpr const char* gamePath = RUBBLERUN_GAME;
constexpr const char* floorPath = RUBBLERUN_TEXT_FLOOR;
constexpr const char* probePath = RUBBLERUN_FRAME_PROBE;
constexpr const char* gameTitle = "Rubblerun";
constexpr const char* floorTitle = "Text floor";

using Clock = std::chrono::steady_clock;

std::uint64_t now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

double milliseconds(const std::uint64_t from, const std::uint64_t to) {
    return static_cast<double>(static_cast<std::int64_t>(to - from)) / 1e6;
}

void sleepFor(const double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "bench_frames: %s\n", message.c_str());
    std::exit(1);
}

struct Size {
    int width;
    int height;
};

struct Options {
    int rounds = 5;
    double seconds = 1.0;
    std::vector<Size> sizes = {{512, 512}, {1920, 1080}};
    std::vector<int> cpus;
    // For profiling: both programs run under this command (for example "perf record -k mono
    // -o {}.data", where {} becomes game or floor),
    // and the moments of each run are printed in CLOCK_MONOTONIC seconds, to slice the profile
    // by. Thread and memory figures are then the wrapper's.
    std::string wrapper;
};

// ---- CPUs ----------------------------------------------------------------------------------

std::map<int, std::uint64_t> idleTicks() {
    std::map<int, std::uint64_t> idle;
    std::ifstream stat("/proc/stat");
    std::string line;
    while (std::getline(stat, line)) {
        int cpu = 0;
        unsigned long long user, nice, system, idleTime, iowait;
        if (std::sscanf(line.c_str(), "cpu%d %llu %llu %llu %llu %llu", &cpu, &user, &nice, &system,
                        &idleTime, &iowait) == 6) {
            idle[cpu] = idleTime + iowait;
        }
    }
    return idle;
}

// The four CPUs of our affinity mask that idled most over a quarter of a second.
std::vector<int> idlestCpus() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    const auto before = idleTicks();
    sleepFor(0.25);
    const auto after = idleTicks();
    std::vector<std::pair<std::uint64_t, int>> ranked;
    for (const auto& [cpu, ticks] : after) {
        if (CPU_ISSET(cpu, &allowed) && before.count(cpu) != 0) {
            ranked.emplace_back(ticks - before.at(cpu), cpu);
        }
    }
    std::sort(ranked.rbegin(), ranked.rend());
    std::vector<int> cpus;
    for (std::size_t i = 0; i < ranked.size() && i < 4; ++i) {
        cpus.push_back(ranked[i].second);
    }
    std::sort(cpus.begin(), cpus.end());
    return cpus;
}

void pinTo(const std::vector<int>& cpus) {
    if (cpus.empty()) {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cpus) {
        CPU_SET(cpu, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

// ---- the X server --------------------------------------------------------------------------

using Server = xvfb::Server;

Server startServer(const std::vector<Size>& sizes, const std::vector<int>& cpus) {
    int widest = 640, tallest = 480;
    for (const Size& size : sizes) {
        widest = std::max(widest, size.width);
        tallest = std::max(tallest, size.height);
    }
    const xvfb::Server server =
        xvfb::start(widest, tallest, std::chrono::seconds(15), [&cpus] { pinTo(cpus); });
    if (server.display.empty()) {
        fail("Xvfb did not start");
    }
    return server;
}

Window findWindow(Display* display, const char* title) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
                if (std::strcmp(name, title) == 0) {
                    found = children[i];
                }
                XFree(name);
            }
        }
        XFree(children);
    }
    return found;
}

void pressKey(Display* display, const KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// ---- one process under measurement ---------------------------------------------------------

struct Phase {
    double framesPerSecond = 0.0;
    double faultsPerFrame = 0.0;  // minor page faults: memory given back and taken again
    std::map<std::string, double> threadCpu;  // CPU milliseconds per second of wall time
};

// Named parts of a figure, in the order they happen.
using Split = std::vector<std::pair<std::string, double>>;

struct Run {
    bool ok = false;
    std::string error;
    double startUp = 0.0;
    Split startUpSplit;
    Phase title, game;
    double waveStart = 0.0;
    Split waveStartSplit;
    double residentOnTitle = 0.0;                   // MB
    double peakResident = 0.0;                      // MB
    double heapOnTitle = 0.0;                       // MB
    std::map<std::string, double> residentByOwner;  // MB, on the title
    Split heapByStep;                               // MB kept by each step of start-up
    double sharedLibraries = 0.0;                   // loaded on the title
};

// Threads by name, with the numbers of a pool taken off (llvmpipe-0 ... llvmpipe-15 are one).
std::string threadGroup(std::string name) {
    while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) != 0)) {
        name.pop_back();
    }
    if (!name.empty() && name.back() == '-') {
        name.pop_back();
    }
    return name;
}

// Nanoseconds each thread group has run.
std::map<std::string, std::uint64_t> threadTimes(const pid_t pid) {
    std::map<std::string, std::uint64_t> times;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) {
        return times;
    }
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string task = tasks + "/" + entry->d_name;
        std::string name;
        std::ifstream(task + "/comm") >> name;
        unsigned long long ran = 0;
        std::ifstream(task + "/schedstat") >> ran;
        // The main threads of the two programs have different names but the same work.
        const bool main = std::to_string(pid) == entry->d_name;
        times[main ? "main" : threadGroup(name)] += ran;
    }
    closedir(dir);
    return times;
}

double statusMegabytes(const pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
        }
    }
    return 0.0;
}

// Resident memory by what holds it: a library by its file name, the heap, the other anonymous
// mappings (Mesa's buffers and the threads' stacks among them).
std::map<std::string, double> residentByOwner(const pid_t pid) {
    std::map<std::string, double> owners;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line, owner = "anonymous";
    while (std::getline(smaps, line)) {
        unsigned long long from = 0, to = 0;
        char name[4096] = "";
        int consumed = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx %*s %*s %*s %*s %n", &from, &to, &consumed) == 2 &&
            line.find(':') > line.find(' ')) {
            std::sscanf(line.c_str() + consumed, "%4095s", name);
            std::string path = name;
            if (path.empty()) {
                owner = "anonymous";
            } else if (path[0] == '[') {
                owner = path == "[heap]" ? "heap" : "anonymous";
            } else {
                owner = path.substr(path.rfind('/') + 1);
                const std::size_t so = owner.find(".so");
                if (so != std::string::npos) {
                    owner = owner.substr(0, so);
                }
            }
        } else if (line.rfind("Rss:", 0) == 0) {
            owners[owner] += std::atof(line.c_str() + 4) / 1024.0;
        }
    }
    return owners;
}

// The shared libraries mapped into the process, each counted once.
double sharedLibraries(const pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libraries;
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t path = line.find('/');
        if (path == std::string::npos) {
            continue;
        }
        const std::string file = line.substr(path);
        const std::string name = file.substr(file.rfind('/') + 1);
        if (name.find(".so") != std::string::npos) {
            libraries.insert(file);
        }
    }
    return static_cast<double>(libraries.size());
}

// The CPU time of the thread that mixes the sound (SDL's audio thread, which runs the mix
// callback), in milliseconds per second: the sound plays in real time, so per second of sound.
double soundMixCpu(const Phase& phase) {
    double ms = 0.0;
    for (const auto& [group, cpu] : phase.threadCpu) {
        if (group.rfind("SDLAudio", 0) == 0) {
            ms += cpu;
        }
    }
    return ms;
}

double minorFaults(const pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // the fields after the command name, which is in parentheses and may hold spaces
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 10 && fields >> field; ++i) {
    }
    double faults = 0.0;
    fields >> faults;
    return faults;
}

Phase measurePhase(const pid_t pid, ProbeLog& log, const double seconds) {
    const std::uint64_t firstSwap = log.swaps.load(std::memory_order_acquire);
    const double faultsBefore = minorFaults(pid);
    const auto before = threadTimes(pid);
    const std::uint64_t from = now();
    sleepFor(seconds);
    const std::uint64_t to = now();
    const auto after = threadTimes(pid);
    const std::uint64_t lastSwap = log.swaps.load(std::memory_order_acquire);
    const double faultsAfter = minorFaults(pid);

    Phase phase;
    if (lastSwap > firstSwap) {
        phase.faultsPerFrame =
            (faultsAfter - faultsBefore) / static_cast<double>(lastSwap - firstSwap);
    }
    if (lastSwap > firstSwap + 1) {
        const std::uint64_t first = log.swapDone[firstSwap % probeLogCapacity];
        const std::uint64_t last = log.swapDone[(lastSwap - 1) % probeLogCapacity];
        phase.framesPerSecond =
            static_cast<double>(lastSwap - 1 - firstSwap) / (milliseconds(first, last) / 1000.0);
    }
    for (const auto& [group, ran] : after) {
        const std::uint64_t earlier = before.count(group) != 0 ? before.at(group) : 0;
        phase.threadCpu[group] = milliseconds(earlier, ran) / (milliseconds(from, to) / 1000.0);
    }
    return phase;
}

bool waitFor(const pid_t pid, const double seconds, const auto& done) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid || Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::uint64_t firstSwapAfter(const ProbeLog& log, const std::uint64_t moment) {
    const std::uint64_t swaps = log.swaps.load(std::memory_order_acquire);
    for (std::uint64_t i = swaps > probeLogCapacity ? swaps - probeLogCapacity : 0; i < swaps;
         ++i) {
        if (log.swapDone[i % probeLogCapacity] > moment) {
            return log.swapDone[i % probeLogCapacity];
        }
    }
    return 0;
}

Run measure(Display* display, const std::string& displayName, const bool game, const Size size,
            const Options& options) {
    Run run;
    const int memory = memfd_create("frame-probe", 0);
    if (memory < 0 || ftruncate(memory, sizeof(ProbeLog)) != 0) {
        fail("no shared memory for the probe");
    }
    void* shared = mmap(nullptr, sizeof(ProbeLog), PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
    if (shared == MAP_FAILED) {
        fail("cannot map the probe's memory");
    }
    ProbeLog& log = *static_cast<ProbeLog*>(shared);
    const char* program = game ? gamePath : floorPath;

    const std::uint64_t started = now();
    const pid_t pid = fork();
    if (pid == 0) {
        pinTo(options.cpus);
        // As many render threads as the CPUs the program may run on, for both programs alike.
        if (!options.cpus.empty()) {
            setenv("LP_NUM_THREADS", std::to_string(options.cpus.size()).c_str(), 1);
        }
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv(probeFdVariable, std::to_string(memory).c_str(), 1);
        setenv("LD_PRELOAD", probePath, 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        if (chdir(RUBBLERUN_SOURCE_DIR) != 0) {
            _exit(126);
        }
        if (!options.wrapper.empty()) {
            // {} in the command stands for the program's kind, to keep two profiles apart
            std::string command = "exec " + options.wrapper + " " + program;
            for (std::size_t at = command.find("{}"); at != std::string::npos;
                 at = command.find("{}")) {
                command.replace(at, 2, game ? "game" : "floor");
            }
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        }
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }

    const auto finish = [&](const std::string& error) {
        if (!options.wrapper.empty()) {
            // Let a profiler write out what it has. The game keeps running on SIGINT (SDL
            // catches it), so the profiler's child is ended first. A wrapper that has handed
            // over to the program with exec has no child and needs no such care.
            std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                                   "/children");
            bool profiler = false;
            for (pid_t child = 0; children >> child; profiler = true) {
                kill(child, SIGKILL);
            }
            if (profiler) {
                kill(pid, SIGINT);
                waitFor(pid, 60.0, [] { return false; });
            }
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        munmap(shared, sizeof(ProbeLog));
        close(memory);
        run.error = error;
        run.ok = error.empty();
        return run;
    };

    if (!waitFor(pid, 20.0, [&] { return log.swaps.load() > 0; })) {
        return finish("no first frame");
    }
    run.startUp = milliseconds(started, log.swapDone[0]);
    // The gamepads start between the window and the first display; the floor has none.
    const double gamepads = log.padsStarting != 0 && log.padsStarted != 0
                                ? milliseconds(log.padsStarting, log.padsStarted)
                                : 0.0;
    run.startUpSplit = {
        {"loader and libraries", milliseconds(started, log.libcStart)},
        {"static construction", milliseconds(log.libcStart, log.mainEntered)},
        {"main to glutInit (sound)", milliseconds(log.mainEntered, log.glutInitEntered)},
        {"window", milliseconds(log.glutInitEntered, log.windowCreated)},
        {"gamepads (SDL)", gamepads},
        {"the rest to the first display",
         milliseconds(log.windowCreated, log.firstDisplay) - gamepads},
        {"first frame", milliseconds(log.firstDisplay, log.swapDone[0])},
    };

    const Window window = findWindow(display, game ? gameTitle : floorTitle);
    if (window == 0) {
        return finish("window not found");
    }
    if (size.width != 512 || size.height != 512) {
        XResizeWindow(display, window, static_cast<unsigned>(size.width),
                      static_cast<unsigned>(size.height));
    }
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);

    sleepFor(0.3);
    run.title = measurePhase(pid, log, options.seconds);
    log.heapRequest = 1;
    if (!waitFor(pid, 5.0, [&] { return log.heapRequest.load() == 0; })) {
        return finish("no heap figure");
    }
    run.heapOnTitle = static_cast<double>(log.heapInUse.load()) / (1024.0 * 1024.0);
    const auto megabytes = [](const std::uint64_t from, const std::uint64_t to) {
        return (static_cast<double>(to) - static_cast<double>(from)) / (1024.0 * 1024.0);
    };
    run.heapByStep = {
        {"the libraries' constructors", megabytes(0, log.heapAtLibcStart)},
        {"static construction", megabytes(log.heapAtLibcStart, log.heapAtMain)},
        {"main to glutInit (sound)", megabytes(log.heapAtMain, log.heapAtGlutInit)},
        {"window and GL context", megabytes(log.heapAtGlutInit, log.heapAtWindow)},
        {"to the first frame swapped", megabytes(log.heapAtWindow, log.heapAfterFirstFrame)},
        {"later title frames", megabytes(log.heapAfterFirstFrame, log.heapInUse.load())},
    };
    run.residentOnTitle = statusMegabytes(pid, "VmRSS:");
    run.residentByOwner = residentByOwner(pid);
    run.sharedLibraries = sharedLibraries(pid);

    const std::uint64_t pressed = now();
    pressKey(display, XK_space);
    std::uint64_t shown = 0;
    const bool started_wave = waitFor(pid, 5.0, [&] {
        const std::uint64_t left = log.keyLeft.load();
        if (log.key.load() != ' ' || left < pressed) {
            return false;
        }
        shown = firstSwapAfter(log, left);
        return shown != 0;
    });
    if (!started_wave) {
        return finish("space did not start a wave");
    }
    run.waveStart = milliseconds(pressed, shown);
    run.waveStartSplit = {
        {"key delivery", milliseconds(pressed, log.keyEntered.load())},
        {"key handler", milliseconds(log.keyEntered.load(), log.keyLeft.load())},
        {"first frame", milliseconds(log.keyLeft.load(), shown)},
    };

    if (!options.wrapper.empty()) {
        std::printf("%s: exec %.6f, first frame %.6f, space %.6f, handler %.6f-%.6f, shown %.6f\n",
                    game ? "game" : "floor", static_cast<double>(started) / 1e9,
                    static_cast<double>(log.swapDone[0]) / 1e9, static_cast<double>(pressed) / 1e9,
                    static_cast<double>(log.keyEntered.load()) / 1e9,
                    static_cast<double>(log.keyLeft.load()) / 1e9,
                    static_cast<double>(shown) / 1e9);
    }
    sleepFor(0.2);
    run.game = measurePhase(pid, log, options.seconds);
    run.peakResident = statusMegabytes(pid, "VmHWM:");
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        return finish("ended while it was measured");
    }
    return finish("");
}

// ---- figures -------------------------------------------------------------------------------

struct Spread {
    double median, low, high;
};

Spread spread(std::vector<double> values) {
    if (values.empty()) {
        return {0.0, 0.0, 0.0};
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    return {median, values.front(), values.back()};
}

std::string show(const Spread s, const int decimals) {
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, s.median, decimals, s.low,
                  decimals, s.high);
    return text;
}

void row(const char* name, const std::string& floorFigure, const std::string& gameFigure,
         const std::string& ratio) {
    std::printf("  %-30s %-24s %-24s %s\n", name, floorFigure.c_str(), gameFigure.c_str(),
                ratio.c_str());
}

template <typename Get>
void figureRow(const char* name, const std::vector<Run>& floors, const std::vector<Run>& games,
               const Get& get, const int decimals, const bool ratio) {
    std::vector<double> f, g, r;
    for (std::size_t i = 0; i < floors.size() && i < games.size(); ++i) {
        f.push_back(get(floors[i]));
        g.push_back(get(games[i]));
        if (ratio && get(floors[i]) != 0.0) {
            r.push_back(get(games[i]) / get(floors[i]));
        }
    }
    row(name, show(spread(f), decimals), show(spread(g), decimals),
        ratio ? show(spread(r), 2) : "");
}

double valueOf(const Split& split, const std::string& name) {
    for (const auto& [part, value] : split) {
        if (part == name) {
            return value;
        }
    }
    return 0.0;
}

double valueOf(const std::map<std::string, double>& split, const std::string& name) {
    return split.count(name) != 0 ? split.at(name) : 0.0;
}

// One row for each named part that either program has, in the order the parts happen.
template <typename Get>
void splitRows(const std::vector<Run>& floors, const std::vector<Run>& games, const Get& get) {
    std::vector<std::string> names;
    for (const std::vector<Run>* runs : {&floors, &games}) {
        for (const Run& run : *runs) {
            for (const auto& [name, value] : get(run)) {
                if (std::find(names.begin(), names.end(), name) == names.end()) {
                    names.push_back(name);
                }
            }
        }
    }
    for (const std::string& name : names) {
        std::vector<double> f, g;
        for (const Run& run : floors) {
            f.push_back(valueOf(get(run), name));
        }
        for (const Run& run : games) {
            g.push_back(valueOf(get(run), name));
        }
        if (spread(f).high < 0.005 && spread(g).high < 0.005) {
            continue;  // a part neither program spends time in, such as an idle thread
        }
        row(("    " + name).c_str(), show(spread(f), 2), show(spread(g), 2), "");
    }
}

void threadRows(const char* phaseName, const std::vector<Run>& floors,
                const std::vector<Run>& games, const bool title) {
    std::printf("  CPU ms per second, %s, by thread:\n", phaseName);
    splitRows(floors, games, [title](const Run& run) -> const std::map<std::string, double>& {
        return title ? run.title.threadCpu : run.game.threadCpu;
    });
}

void memoryRows(const std::vector<Run>& floors, const std::vector<Run>& games) {
    std::map<std::string, std::vector<double>> beyond;
    for (std::size_t i = 0; i < floors.size() && i < games.size(); ++i) {
        std::map<std::string, double> difference = games[i].residentByOwner;
        for (const auto& [owner, mb] : floors[i].residentByOwner) {
            difference[owner] -= mb;
        }
        for (const auto& [owner, mb] : difference) {
            beyond[owner].push_back(mb);
        }
    }
    std::vector<std::pair<double, std::string>> ranked;
    double others = 0.0;
    for (const auto& [owner, values] : beyond) {
        const double median = spread(values).median;
        if (std::abs(median) >= 0.25) {
            ranked.emplace_back(median, owner);
        } else {
            others += median;
        }
    }
    std::sort(ranked.rbegin(), ranked.rend());
    std::printf("  resident on the title beyond the floor, by owner (MB, median):\n");
    for (const auto& [median, owner] : ranked) {
        std::printf("    %-28s %7.2f\n", owner.c_str(), median);
    }
    std::printf("    %-28s %7.2f\n", "everything else", others);
}

void report(const Size size, const Options& options, const std::vector<Run>& floors,
            const std::vector<Run>& games) {
    std::printf("\n%dx%d: %zu rounds of floor then game, %.1f s per phase\n", size.width,
                size.height, games.size(), options.seconds);
    row("", "text floor", "game", "game / floor");
    figureRow(
        "title frames per second", floors, games,
        [](const Run& r) { return r.title.framesPerSecond; }, 1, true);
    figureRow(
        "game frames per second", floors, games,
        [](const Run& r) { return r.game.framesPerSecond; }, 1, true);
    figureRow(
        "title ms per frame", floors, games,
        [](const Run& r) { return 1000.0 / r.title.framesPerSecond; }, 3, true);
    figureRow(
        "game ms per frame", floors, games,
        [](const Run& r) { return 1000.0 / r.game.framesPerSecond; }, 3, true);
    figureRow(
        "title main thread CPU ms/frame", floors, games,
        [](const Run& r) { return valueOf(r.title.threadCpu, "main") / r.title.framesPerSecond; },
        3, true);
    figureRow(
        "game main thread CPU ms/frame", floors, games,
        [](const Run& r) { return valueOf(r.game.threadCpu, "main") / r.game.framesPerSecond; }, 3,
        true);
    figureRow(
        "title page faults per frame", floors, games,
        [](const Run& r) { return r.title.faultsPerFrame; }, 1, true);
    figureRow(
        "game page faults per frame", floors, games,
        [](const Run& r) { return r.game.faultsPerFrame; }, 1, true);
    figureRow(
        "exec to first frame, ms", floors, games, [](const Run& r) { return r.startUp; }, 2, true);
    splitRows(floors, games, [](const Run& r) -> const Split& { return r.startUpSplit; });
    figureRow(
        "space to first game frame, ms", floors, games, [](const Run& r) { return r.waveStart; }, 2,
        true);
    splitRows(floors, games, [](const Run& r) -> const Split& { return r.waveStartSplit; });
    figureRow(
        "resident on the title, MB", floors, games, [](const Run& r) { return r.residentOnTitle; },
        1, true);
    figureRow(
        "peak resident, MB", floors, games, [](const Run& r) { return r.peakResident; }, 1, true);
    figureRow(
        "heap in use on the title, MB", floors, games, [](const Run& r) { return r.heapOnTitle; },
        2, false);
    std::printf("  heap kept by each step, MB:\n");
    splitRows(floors, games, [](const Run& r) -> const Split& { return r.heapByStep; });
    std::vector<double> own;
    for (std::size_t i = 0; i < floors.size() && i < games.size(); ++i) {
        own.push_back(games[i].residentOnTitle - floors[i].residentOnTitle);
    }
    row("game's own share, MB", "", show(spread(own), 2), "");
    memoryRows(floors, games);
    figureRow(
        "shared libraries loaded", floors, games, [](const Run& r) { return r.sharedLibraries; }, 0,
        true);
    figureRow(
        "sound mix CPU ms/s of sound, title", floors, games,
        [](const Run& r) { return soundMixCpu(r.title); }, 2, false);
    figureRow(
        "sound mix CPU ms/s of sound, game", floors, games,
        [](const Run& r) { return soundMixCpu(r.game); }, 2, false);
    threadRows("title", floors, games, true);
    threadRows("game", floors, games, false);
}

Options parse(const int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--rounds") {
            options.rounds = std::max(1, std::atoi(value.c_str()));
        } else if (name == "--seconds") {
            options.seconds = std::max(0.2, std::atof(value.c_str()));
        } else if (name == "--wrap") {
            options.wrapper = value;
        } else if (name == "--sizes" || name == "--cpus") {
            std::stringstream items(value);
            std::string item;
            if (name == "--sizes") {
                options.sizes.clear();
            }
            while (std::getline(items, item, ',')) {
                Size size{};
                if (name == "--cpus") {
                    options.cpus.push_back(std::atoi(item.c_str()));
                } else if (std::sscanf(item.c_str(), "%dx%d", &size.width, &size.height) == 2) {
                    options.sizes.push_back(size);
                }
            }
        } else {
            fail("unknown option " + name);
        }
    }
    if (options.sizes.empty()) {
        fail("no window size");
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    if (options.cpus.empty()) {
        options.cpus = idlestCpus();
    }
    std::printf("frame benchmark: the game against the text floor, pinned to CPUs");
    for (const int cpu : options.cpus) {
        std::printf(" %d", cpu);
    }
    std::printf(", with %zu render threads each\n", options.cpus.size());
    const Server server = startServer(options.sizes, options.cpus);
    Display* display = XOpenDisplay(server.display.c_str());
    if (display == nullptr) {
        kill(server.pid, SIGTERM);
        fail("cannot open " + server.display);
    }
    int status = 0;
    for (const Size size : options.sizes) {
        std::vector<Run> floors, games;
        for (int round = 0; round < options.rounds; ++round) {
            const Run floor = measure(display, server.display, false, size, options);
            const Run game = measure(display, server.display, true, size, options);
            if (!floor.ok || !game.ok) {
                std::fprintf(stderr, "bench_frames: round %d at %dx%d: %s%s\n", round + 1,
                             size.width, size.height, floor.error.c_str(), game.error.c_str());
                status = 1;
                continue;
            }
            floors.push_back(floor);
            games.push_back(game);
        }
        report(size, options, floors, games);
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    return status;
}
