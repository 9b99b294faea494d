#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A FastTracker 2 extended module (XM, version 1.04) held in memory, and its writer.
// One sample per instrument, 16-bit, linear frequency table.

constexpr int xmKeyOff = 97;

struct XmSample {
    std::vector<std::int16_t> frames;
    bool looped = false;   // the whole sample loops, forwards
    int volume = 64;       // 0 to 64
    int finetune = 0;      // -128 to 127
    int panning = 128;     // 0 to 255
    int relativeNote = 0;  // semitones added to every note played
};

struct XmEnvelope {
    std::vector<std::pair<int, int>> points;  // (tick, volume 0 to 64); empty: no envelope
    int sustainPoint = -1;                    // index held while the key is down, or -1
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    XmEnvelope volumeEnvelope;
    int fadeout = 0;  // volume lost per tick after key-off, of 65536
    int vibratoType = 0;
    int vibratoSweep = 0;
    int vibratoDepth = 0;
    int vibratoRate = 0;
};

struct XmCell {
    int note = 0;        // 1 (C-0) to 96 (B-7), xmKeyOff, or 0 for none
    int instrument = 0;  // 1-based, 0 for none
    int volume = 0;      // volume column byte: 0x10 + volume 0 to 64, or 0 for none
    int effect = 0;
    int parameter = 0;
};

struct XmPattern {
    explicit XmPattern(int rowCount, int channelCount)
        : rows(rowCount), cells(std::size_t(rowCount * channelCount)), channels(channelCount) {}
    XmCell& at(int row, int channel) { return cells[std::size_t(row * channels + channel)]; }
    const XmCell& at(int row, int channel) const {
        return cells[std::size_t(row * channels + channel)];
    }

    int rows;
    std::vector<XmCell> cells;
    int channels;
};

struct XmModule {
    std::string name;
    std::string trackerName;
    int channels = 4;
    int speed = 6;  // ticks per row
    int bpm = 125;
    int restartPosition = 0;
    std::vector<int> orders;  // pattern indices in playing order
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// The module as the bytes of an XM file.
std::string writeXm(const XmModule& module);
