#pragma once

// The record that the frame probe, preloaded into a program under measurement, shares with the
// frame benchmark through an inherited memory file. Times are CLOCK_MONOTONIC nanoseconds.

#include <atomic>
#include <cstdint>

// The benchmark hands the probe the descriptor of the memory file in this variable.
constexpr const char* probeFdVariable = "RUBBLERUN_FRAME_PROBE_FD";

constexpr std::uint32_t probeLogCapacity = 1u << 18;  // swaps kept, a ring

struct ProbeLog {
    // Start-up, in the order a program passes them.
    std::uint64_t libcStart;    // the loader is done: before static construction
    std::uint64_t mainEntered;  // static construction is done
    std::uint64_t glutInitEntered;
    std::uint64_t windowCreated;  // glutCreateWindow has returned
    // SDL's game controller support starting, and started (0 in a program without it)
    std::uint64_t padsStarting, padsStarted;
    std::uint64_t firstDisplay;  // the first display callback begins
    // Heap in use at the same moments, and after the first frame: what each step keeps.
    std::uint64_t heapAtLibcStart, heapAtMain, heapAtGlutInit, heapAtWindow, heapAfterFirstFrame;
    // The last key press the program's keyboard callback received, and its span.
    std::atomic<std::uint64_t> keyEntered;
    std::atomic<std::uint64_t> keyLeft;
    std::atomic<std::int32_t> key;
    // The benchmark asks for a heap figure; the probe answers at the next swap.
    std::atomic<std::int32_t> heapRequest;
    std::atomic<std::uint64_t> heapInUse;  // bytes handed out by malloc
    // Swaps done; stamp i % capacity is the moment swap i returned.
    std::atomic<std::uint64_t> swaps;
    std::uint64_t swapDone[probeLogCapacity];
};
