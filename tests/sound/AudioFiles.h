#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "sound/lib/LittleEndian.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchFolder.h"

// Small helpers for the sound tests: reading mixes and WAVs, and measuring levels.
namespace audio {

// A path in a scratch folder of this test process's own, removed when the process ends.
inline std::string uniquePath(const std::string& name) {
    static const testsupport::ScratchFolder folder("rubblerun-sound");
    return folder.path(name);
}

// 16-bit little-endian samples from a byte offset to the end.
inline std::vector<std::int16_t> samples(const std::string& bytes, std::size_t from = 0) {
    std::vector<std::int16_t> out;
    for (std::size_t at = from; at + 1 < bytes.size(); at += 2) {
        out.push_back(static_cast<std::int16_t>(littleEndian::read16(bytes, at)));
    }
    return out;
}

// A PCM WAV file: the format chunk, then the data chunk holding `data` as it is. Its block
// alignment is a frame's bytes unless one is given.
inline std::string pcmWav(int channels, int rate, int bits, const std::string& data,
                          int blockAlign = 0) {
    blockAlign = blockAlign != 0 ? blockAlign : channels * bits / 8;
    std::string body = "WAVEfmt ";
    littleEndian::append32(body, 16);
    littleEndian::append16(body, 1);
    littleEndian::append16(body, static_cast<std::uint16_t>(channels));
    littleEndian::append32(body, static_cast<std::uint32_t>(rate));
    littleEndian::append32(body, static_cast<std::uint32_t>(rate * blockAlign));
    littleEndian::append16(body, static_cast<std::uint16_t>(blockAlign));
    littleEndian::append16(body, static_cast<std::uint16_t>(bits));
    body += "data";
    littleEndian::append32(body, static_cast<std::uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    littleEndian::append32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

// The bytes a base64 text stands for.
inline std::string fromBase64(const std::string& text) {
    static const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const std::size_t digit = digits.find(c);
        if (digit == std::string::npos) {
            break;  // the padding
        }
        bits = bits << 6 | std::uint32_t(digit);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return bytes;
}

struct Level {
    int peak = 0;      // largest magnitude, of 32768
    double rms = 0.0;  // of full scale
};

inline Level measure(const std::vector<std::int16_t>& values) {
    Level level;
    double sum = 0.0;
    for (const std::int16_t value : values) {
        level.peak = std::max(level.peak, std::abs(int(value)));
        sum += double(value) * value;
    }
    level.rms = values.empty() ? 0.0 : std::sqrt(sum / double(values.size())) / 32768.0;
    return level;
}

struct Wav {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> frames;
};

// The format and data chunks of a WAV file; an empty Wav if they cannot be found.
inline Wav readWav(const std::string& bytes) {
    Wav wav;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return wav;
    }
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = littleEndian::read32(bytes, at + 4);
        if (id == "fmt " && size >= 16) {
            wav.format = littleEndian::read16(bytes, at + 8);
            wav.channels = littleEndian::read16(bytes, at + 10);
            wav.rate = int(littleEndian::read32(bytes, at + 12));
            wav.bits = littleEndian::read16(bytes, at + 22);
        } else if (id == "data") {
            wav.frames = samples(bytes.substr(at + 8, size));
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

// How long an XM module plays before it loops, from its orders, pattern rows, speed and tempo;
// the time is right for a module that never changes its speed or jumps, as the game's tune.
inline double xmPlayingSeconds(const std::string& xm) {
    const int orders = littleEndian::read16(xm, 64);
    const int patterns = littleEndian::read16(xm, 70);
    std::vector<int> rows;
    for (std::size_t at = 60 + littleEndian::read32(xm, 60); int(rows.size()) < patterns;) {
        rows.push_back(littleEndian::read16(xm, at + 5));
        at += littleEndian::read32(xm, at) + littleEndian::read16(xm, at + 7);
    }
    const double secondsPerRow = littleEndian::read16(xm, 76) * 2.5 / littleEndian::read16(xm, 78);
    double seconds = 0.0;
    for (int order = 0; order < orders; ++order) {
        seconds += rows.at(static_cast<unsigned char>(xm[80 + std::size_t(order)])) * secondsPerRow;
    }
    return seconds;
}

}  // namespace audio
