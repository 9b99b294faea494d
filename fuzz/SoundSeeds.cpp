// Writes the sound fuzz targets' small seed files: XM modules made with the music tool's writer,
// one for each kind of part the module player reads and for each way the library refuses one,
// and WAV files of each sample format SDL's WAV reader decodes, laid out as the effects tool
// lays out its own, with the damaged ones the library must refuse:
//
//     build-fuzz/fuzz/make_sound_seeds fuzz/corpus/module_check fuzz/corpus/wav
//
// The seed folders also hold copies of data/intro.xm and the three data/*.wav effects, the
// files the game loads.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/SeedFiles.h"
#include "sound/lib/LittleEndian.h"
#include "tools/music/XmWriter.h"

namespace {

// A short tone, a few periods of a square wave, so that samples are more than silence.
std::vector<std::int16_t> tone(int frames, int period) {
    std::vector<std::int16_t> out;
    for (int frame = 0; frame < frames; ++frame) {
        out.push_back(frame % period < period / 2 ? 12000 : -12000);
    }
    return out;
}

XmInstrument instrument(const std::string& name, int frames, bool looped) {
    XmInstrument made;
    made.name = name;
    made.sample.frames = tone(frames, 8);
    made.sample.looped = looped;
    return made;
}

// Every field of a cell used somewhere, so that the packed pattern holds each kind of flag.
XmPattern pattern(int rows, int channels) {
    XmPattern made(rows, channels);
    for (int row = 0; row < rows; ++row) {
        XmCell& cell = made.at(row, row % channels);
        cell.note = 49 + row % 12;
        cell.instrument = 1 + row % 2;
        cell.volume = row % 3 == 0 ? 0x10 + 48 : 0;
        cell.effect = row % 4 == 1 ? 0x0A : 0;
        cell.parameter = row % 4 == 1 ? 0x04 : 0;
    }
    made.at(rows - 1, 0).note = xmKeyOff;
    return made;
}

XmModule module(int channels, int patterns, int rows) {
    XmModule made;
    made.name = "seed";
    made.trackerName = "rubblerun seeds";
    made.channels = channels;
    for (int index = 0; index < patterns; ++index) {
        made.patterns.push_back(pattern(rows, channels));
        made.orders.push_back(index);
    }
    made.instruments.push_back(instrument("square", 64, true));
    made.instruments.push_back(instrument("blip", 24, false));
    return made;
}

Seeds moduleSeeds() {
    XmModule enveloped = module(4, 2, 16);
    enveloped.instruments[0].volumeEnvelope.points = {{0, 64}, {8, 32}, {16, 0}};
    enveloped.instruments[0].volumeEnvelope.sustainPoint = 1;
    enveloped.instruments[0].fadeout = 512;
    enveloped.instruments[1].vibratoType = 1;
    enveloped.instruments[1].vibratoDepth = 4;
    enveloped.instruments[1].vibratoRate = 8;
    XmModule noInstruments = module(2, 1, 4);
    noInstruments.instruments.clear();
    XmModule noPatterns = module(2, 1, 4);
    noPatterns.patterns.clear();
    noPatterns.orders = {0};
    XmModule repeats = module(3, 2, 8);
    repeats.orders = {1, 0, 1};
    repeats.restartPosition = 1;
    XmModule missingPattern = module(2, 1, 4);
    missingPattern.orders = {200, 0};
    XmModule silent = module(2, 1, 4);
    for (XmInstrument& quiet : silent.instruments) {
        std::fill(quiet.sample.frames.begin(), quiet.sample.frames.end(), std::int16_t(0));
    }
    return {
        {"four-channels.xm", writeXm(module(4, 1, 8))},
        {"one-channel.xm", writeXm(module(1, 1, 4))},
        {"sixty-four-channels.xm", writeXm(module(64, 1, 2))},
        {"enveloped.xm", writeXm(enveloped)},
        {"no-instruments.xm", writeXm(noInstruments)},
        {"no-patterns.xm", writeXm(noPatterns)},
        {"repeated-orders.xm", writeXm(repeats)},
        {"missing-pattern.xm", writeXm(missingPattern)},
        {"silent-samples.xm", writeXm(silent)},
    };
}

struct WavFormat {
    int tag = 1;  // 1 PCM, 3 float, 6 A-law, 7 mu-law
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    int blockAlign = 0;  // 0: a frame's bytes, as it should be
};

// A RIFF WAVE file with a format chunk, any extra chunks, and the data chunk.
std::string wav(const WavFormat& format, const std::string& data,
                const std::string& extraChunks = "") {
    const int blockAlign =
        format.blockAlign != 0 ? format.blockAlign : format.channels * format.bits / 8;
    std::string body = "WAVEfmt ";
    littleEndian::append32(body, 16);
    littleEndian::append16(body, static_cast<std::uint16_t>(format.tag));
    littleEndian::append16(body, static_cast<std::uint16_t>(format.channels));
    littleEndian::append32(body, static_cast<std::uint32_t>(format.rate));
    littleEndian::append32(body, static_cast<std::uint32_t>(format.rate * blockAlign));
    littleEndian::append16(body, static_cast<std::uint16_t>(blockAlign));
    littleEndian::append16(body, static_cast<std::uint16_t>(format.bits));
    body += extraChunks;
    body += "data";
    littleEndian::append32(body, static_cast<std::uint32_t>(data.size()));
    body += data;
    if (data.size() % 2 != 0) {
        body += '\0';  // chunks start on even offsets
    }
    std::string file = "RIFF";
    littleEndian::append32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

std::string sixteenBit(int frames, int channels) {
    std::string data;
    for (const std::int16_t value : tone(frames * channels, 16)) {
        littleEndian::append16(data, static_cast<std::uint16_t>(value));
    }
    return data;
}

std::string eightBit(int frames) {
    std::string data;
    for (const std::int16_t value : tone(frames, 16)) {
        data += static_cast<char>(128 + value / 256);
    }
    return data;
}

std::string floats(int frames) {
    std::string data;
    for (const std::int16_t value : tone(frames, 16)) {
        const float sample = static_cast<float>(value) / 32768.0f;
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof sample);
        std::memcpy(&bits, &sample, sizeof bits);
        littleEndian::append32(data, bits);
    }
    return data;
}

// An input the WAV fuzz target once aborted on (base64
// UklGRlgAAABXQVZFZm10IBAAAAABAAYARKwAAIhYAQACABAATElTVAwAAABJTkZPSVNGVAAAAABkYXRhUgBXQW10IBAAACA=):
// the list-chunk seed grown to 6 channels in blocks of 2 bytes, whose data chunk claims a
// gigabyte and holds 7 bytes.
std::string fuzzedSixChannels() {
    return std::string(
        "RIFF\x58\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x06\x00\x44\xac\x00\x00"
        "\x88\x58\x01\x00\x02\x00\x10\x00LIST\x0c\x00\x00\x00INFOISFT\x00\x00\x00\x00"
        "data\x52\x00\x57\x41mt \x10\x00\x00 ",
        71);
}

Seeds wavSeeds() {
    std::string listChunk = "LIST";
    littleEndian::append32(listChunk, 12);
    listChunk += "INFOISFT";
    littleEndian::append32(listChunk, 0);
    return {
        {"mono-16bit.wav", wav({}, sixteenBit(64, 1))},
        {"stereo-16bit.wav", wav({1, 2, 44100, 16}, sixteenBit(64, 2))},
        {"mono-8bit.wav", wav({1, 1, 44100, 8}, eightBit(63))},
        {"low-rate.wav", wav({1, 1, 8000, 16}, sixteenBit(32, 1))},
        {"high-rate.wav", wav({1, 2, 96000, 16}, sixteenBit(32, 2))},
        {"one-hertz.wav", wav({1, 1, 1, 8}, eightBit(64))},
        {"float.wav", wav({3, 1, 44100, 32}, floats(32))},
        {"a-law.wav", wav({6, 1, 8000, 8}, eightBit(32))},
        {"mu-law.wav", wav({7, 1, 8000, 8}, eightBit(32))},
        {"list-chunk.wav", wav({}, sixteenBit(16, 1), listChunk)},
        // 6 channels of 16 bits in blocks of 2 bytes: 7 bytes of data, less than one frame.
        {"six-channels-in-blocks-of-two.wav", wav({1, 6, 44100, 16, 2}, std::string(7, '\x10'))},
        {"fuzzed-six-channels.wav", fuzzedSixChannels()},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MODULE_FOLDER WAV_FOLDER\n", argv[0]);
        return 2;
    }
    return writeSeeds(argv[1], moduleSeeds()) && writeSeeds(argv[2], wavSeeds()) ? 0 : 1;
}
