#pragma once

#include <cstdint>

// The most memory this process has held resident at any one time so far, in bytes
// (tests/geometry/PeakMemory.cpp; its Windows twin in windows/).
std::int64_t peakResidentBytes();

// A file far longer than memory, for readers that must take it a piece at a time: 64 GiB, which
// a sparse file holds in no room on the disc.
constexpr std::uintmax_t farLongerThanMemory = std::uintmax_t{64} << 30;

// What a reader of such a file may grow by: its buffers, never the file.
constexpr std::int64_t boundedGrowth = std::int64_t{32} << 20;
