#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Numbers stored low byte first, as the device record, XM modules and WAV files store them.
// Header-only, so that the sound tools and tests read and write them the same way without
// linking the library.
namespace littleEndian {

// The 16 or 32 bits at byte `at`; the caller has made sure that they are there.
inline std::uint16_t read16(std::string_view bytes, std::size_t at = 0) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

inline std::uint32_t read32(std::string_view bytes, std::size_t at = 0) {
    return read16(bytes, at) | static_cast<std::uint32_t>(read16(bytes, at + 2)) << 16;
}

inline void append16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

inline void append32(std::string& out, std::uint32_t value) {
    append16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    append16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace littleEndian
