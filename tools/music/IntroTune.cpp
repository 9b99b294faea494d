// The title music, written as code, and its synthesised instruments:
//   xmtune <output file>   writes the module (data/intro.xm).
// A minor, 125 beats a minute, six ticks a row, four rows a beat, 64-row patterns of four bars.
// Seven patterns: an intro, two verses, a breakdown, a build, and the verses again ending on
// E major, which leads back into the intro when the tune loops.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/music/XmWriter.h"
#include "tools/synth/Noise.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int rowsPerPattern = 64;
constexpr int rowsPerBar = 16;
constexpr int channelCount = 10;
constexpr double samplePeak = 0.9 * 32767.0;

// At note C-4 a sample plays at 8363 Hz; a relative note of +36 raises that to 66904 Hz,
// where a cycle of 256 frames sounds C (261.3 Hz). Drums play at C-4 with +24: 33452 Hz.
constexpr int cycleFrames = 256;
constexpr int tonalRelativeNote = 36;
constexpr int drumRelativeNote = 24;
constexpr double drumRate = 8363.0 * 4.0;

// Channels.
constexpr int kickChannel = 0;
constexpr int snareChannel = 1;
constexpr int hatChannel = 2;
constexpr int bassChannel = 3;
constexpr int leadChannel = 4;
constexpr int echoChannel = 5;
constexpr int arpChannel = 6;
constexpr int padChannel = 7;  // and the two after it: one per chord note

// Instruments, 1-based as the module numbers them.
constexpr int kick = 1;
constexpr int snare = 2;
constexpr int closedHat = 3;
constexpr int openHat = 4;
constexpr int bass = 5;
constexpr int lead = 6;
constexpr int pad = 7;
constexpr int pluck = 8;

constexpr int setPanningEffect = 0x08;
constexpr int arpeggioEffect = 0x00;

// -- instruments -------------------------------------------------------------------------

std::vector<std::int16_t> normalised(const std::vector<double>& wave) {
    double loudest = 0.0;
    for (const double value : wave) {
        loudest = std::max(loudest, std::fabs(value));
    }
    std::vector<std::int16_t> frames;
    frames.reserve(wave.size());
    for (const double value : wave) {
        frames.push_back(std::int16_t(std::lround(value * samplePeak / loudest)));
    }
    return frames;
}

// One looped stretch of `cycles` cycles of C, summed from harmonics with the given weights;
// each voice of `detunes` runs that many cycles more or fewer across the loop, so the
// voices drift against one another like a chorus.
std::vector<std::int16_t> harmonicLoop(int cycles, const std::vector<int>& detunes,
                                       const std::function<double(int)>& weight, int harmonics) {
    const int length = cycles * cycleFrames;
    std::vector<double> wave(std::size_t(length), 0.0);
    for (const int detune : detunes) {
        const double voiceCycles = cycles + detune;
        for (int n = 1; n <= harmonics; ++n) {
            const double w = weight(n);
            if (w == 0.0) {
                continue;
            }
            // Each voice starts at its own phase, so the chorus does not begin in unison.
            const double offset = 0.7 * detune * n;
            for (int i = 0; i < length; ++i) {
                wave[std::size_t(i)] +=
                    w * std::sin(2.0 * pi * n * voiceCycles * i / length + offset);
            }
        }
    }
    return normalised(wave);
}

double sawWeight(int n, double brightness) {
    return 1.0 / n / (1.0 + std::pow(n / brightness, 2.0));
}

double squareWeight(int n, double brightness) {
    return n % 2 == 1 ? sawWeight(n, brightness) : 0.0;
}

XmInstrument tonal(const std::string& name, std::vector<std::int16_t> frames, int volume) {
    XmInstrument instrument;
    instrument.name = name;
    instrument.sample.frames = std::move(frames);
    instrument.sample.looped = true;
    instrument.sample.volume = volume;
    instrument.sample.relativeNote = tonalRelativeNote;
    return instrument;
}

// A deep saw with a little square in it: round, with enough edge to cut through.
XmInstrument bassInstrument() {
    XmInstrument instrument =
        tonal("bass",
              harmonicLoop(
                  1, {0}, [](int n) { return sawWeight(n, 6.0) + 0.5 * squareWeight(n, 4.0); }, 40),
              50);
    instrument.volumeEnvelope = {{{0, 64}, {3, 52}, {10, 40}, {30, 34}}, 3};
    instrument.fadeout = 4096;
    return instrument;
}

// Three detuned saws with a slow vibrato, the classic tracker lead.
XmInstrument leadInstrument() {
    XmInstrument instrument =
        tonal("lead",
              harmonicLoop(
                  80, {-1, 0, 1}, [](int n) { return sawWeight(n, 7.0); }, 16),
              40);
    instrument.volumeEnvelope = {{{0, 0}, {2, 64}, {8, 48}, {24, 44}}, 3};
    instrument.fadeout = 1536;
    instrument.vibratoType = 0;
    instrument.vibratoSweep = 24;
    instrument.vibratoDepth = 3;
    instrument.vibratoRate = 10;
    return instrument;
}

// Soft and hollow, mostly odd harmonics, slow to rise and slow to fade.
XmInstrument padInstrument() {
    XmInstrument instrument = tonal(
        "pad",
        harmonicLoop(
            60, {-1, 1}, [](int n) { return squareWeight(n, 3.0) + 0.3 * sawWeight(n, 2.0); }, 12),
        22);
    instrument.volumeEnvelope = {{{0, 0}, {24, 56}, {48, 64}, {96, 52}}, 3};
    instrument.fadeout = 768;
    return instrument;
}

// A bright square that dies away quickly: broken chords and chip arpeggios.
XmInstrument pluckInstrument() {
    XmInstrument instrument = tonal("pluck",
                                    harmonicLoop(
                                        1, {0}, [](int n) { return squareWeight(n, 9.0); }, 15),
                                    30);
    instrument.volumeEnvelope = {{{0, 64}, {3, 44}, {10, 24}, {40, 12}, {90, 0}}, -1};
    instrument.fadeout = 4096;
    return instrument;
}

std::vector<double> renderDrum(double seconds, const std::function<double(double)>& voice) {
    std::vector<double> wave(std::size_t(std::lround(seconds * drumRate)));
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / drumRate;
        const double fade = std::clamp((seconds - t) / 0.01, 0.0, 1.0);
        wave[i] = voice(t) * fade;
    }
    return wave;
}

XmInstrument drum(const std::string& name, const std::vector<double>& wave, int volume,
                  int panning) {
    XmInstrument instrument;
    instrument.name = name;
    instrument.sample.frames = normalised(wave);
    instrument.sample.volume = volume;
    instrument.sample.panning = panning;
    instrument.sample.relativeNote = drumRelativeNote;
    return instrument;
}

// A sine that drops from a punch to a low boom, with a click on the front.
XmInstrument kickInstrument() {
    double phase = 0.0;
    Noise click(0x4B1C);
    return drum("kick",
                renderDrum(0.35,
                           [&](double t) {
                               phase += 2.0 * pi * (46.0 + 120.0 * std::exp(-t / 0.035)) / drumRate;
                               const double body = std::sin(phase) * std::exp(-t / 0.22);
                               return body * (1.0 - std::exp(-t / 0.0008)) +
                                      0.25 * click.next() * std::exp(-t / 0.002);
                           }),
                64, 128);
}

// Noise through a band, over a short tone for the drum's body.
XmInstrument snareInstrument() {
    double phase = 0.0;
    double low = 0.0;
    double high = 0.0;
    Noise noise(0x5A4E);
    return drum("snare",
                renderDrum(0.25,
                           [&](double t) {
                               const double n = noise.next();
                               low += 0.55 * (n - low);
                               high += 0.08 * (low - high);
                               phase += 2.0 * pi * (180.0 + 60.0 * std::exp(-t / 0.01)) / drumRate;
                               return (low - high) * 1.6 * std::exp(-t / 0.08) +
                                      0.55 * std::sin(phase) * std::exp(-t / 0.045);
                           }),
                44, 128);
}

XmInstrument hatInstrument(const std::string& name, double seconds, double decaySeconds, int volume,
                           std::uint32_t seed) {
    double low = 0.0;
    Noise noise(seed);
    return drum(name,
                renderDrum(seconds,
                           [&, decaySeconds](double t) {
                               const double n = noise.next();
                               low += 0.35 * (n - low);
                               return (n - low) * std::exp(-t / decaySeconds);
                           }),
                volume, 160);
}

std::vector<XmInstrument> instruments() {
    return {kickInstrument(),
            snareInstrument(),
            hatInstrument("closed hat", 0.08, 0.014, 22, 0x4A77),
            hatInstrument("open hat", 0.3, 0.09, 18, 0x0A7E),
            bassInstrument(),
            leadInstrument(),
            padInstrument(),
            pluckInstrument()};
}

// -- notation ----------------------------------------------------------------------------

// "A4" is the A above middle C (C4); "G#5"; "r" is a rest (the note is released).
int noteNumber(const std::string& name) {
    if (name == "r") {
        return xmKeyOff;
    }
    static const std::string letters = "C D EF G A B";
    int semitone = int(letters.find(name[0]));
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    }
    const int octave = name[at] - '0';
    return 1 + octave * 12 + semitone;
}

struct Chord {
    std::string bassRoot;            // the bass note, octave 2 or 3
    std::vector<std::string> tones;  // three pad notes, low to high
    int arpeggio;                    // semitones above the root for a chip arpeggio, as xy
    std::string arpRoot;             // the root the arpeggio starts from
};

const Chord aMinor = {"A2", {"A3", "C4", "E4"}, 0x37, "A4"};
const Chord fMajor = {"F2", {"A3", "C4", "F4"}, 0x47, "F4"};
const Chord cMajor = {"C3", {"G3", "C4", "E4"}, 0x47, "C5"};
const Chord gMajor = {"G2", {"G3", "B3", "D4"}, 0x47, "G4"};
const Chord eMinor = {"E2", {"G3", "B3", "E4"}, 0x37, "E4"};
const Chord eMajor = {"E2", {"G#3", "B3", "E4"}, 0x47, "E4"};

using Bars = std::vector<Chord>;

class PatternWriter {
public:
    PatternWriter() : pattern(rowsPerPattern, channelCount) {}

    // A line of "note:rows" tokens from the given row; `delay` shifts it later (an echo).
    void line(int channel, int instrument, int volume, const std::string& notes, int delay = 0) {
        std::istringstream tokens(notes);
        std::string token;
        int row = delay;
        while (tokens >> token) {
            const std::size_t colon = token.find(':');
            const int note = noteNumber(token.substr(0, colon));
            const int rows = std::stoi(token.substr(colon + 1));
            if (row < rowsPerPattern) {
                place(row, channel, note, note == xmKeyOff ? 0 : instrument, volume);
            }
            row += rows;
        }
    }

    // One drum hit per character: the letter plays, upper case louder, '.' is silence.
    void beat(int channel, const std::string& hits) {
        for (std::size_t row = 0; row < hits.size() && int(row) < rowsPerPattern; ++row) {
            const char hit = hits[row];
            if (hit == '.' || hit == ' ') {
                continue;
            }
            const bool accent = std::isupper(static_cast<unsigned char>(hit));
            const int instrument = drumFor(char(std::tolower(static_cast<unsigned char>(hit))));
            place(int(row), channel, noteNumber("C4"), instrument, accent ? 64 : 40);
        }
    }

    void bassEighths(const Bars& bars) {
        std::string notes;
        for (const Chord& chord : bars) {
            const std::string root = chord.bassRoot;
            const std::string octave =
                std::string(root.begin(), root.end() - 1) + char(root.back() + 1);
            notes += root + ":2 " + root + ":2 " + octave + ":2 " + root + ":2 " + root + ":2 " +
                     octave + ":2 " + root + ":2 " + octave + ":2 ";
        }
        line(bassChannel, bass, 64, notes);
    }

    void bassLong(const Bars& bars) {
        std::string notes;
        for (const Chord& chord : bars) {
            notes += chord.bassRoot + ":12 r:2 " + chord.bassRoot + ":2 ";
        }
        line(bassChannel, bass, 56, notes);
    }

    void padChords(const Bars& bars, int volume) {
        for (int voice = 0; voice < 3; ++voice) {
            std::string notes;
            for (const Chord& chord : bars) {
                notes += chord.tones[std::size_t(voice)] + ":16 ";
            }
            line(padChannel + voice, pad, volume, notes);
        }
    }

    // Sixteenths up and down the chord, an octave over the pad.
    void brokenChords(const Bars& bars, int volume) {
        static const int shape[rowsPerBar] = {0, 1, 2, 3, 2, 1, 0, 1, 0, 1, 2, 3, 2, 1, 2, 1};
        std::string notes;
        for (const Chord& chord : bars) {
            for (const int step : shape) {
                const std::string& tone = chord.tones[std::size_t(step % 3)];
                const int lift = 1 + step / 3;
                notes +=
                    std::string(tone.begin(), tone.end() - 1) + char(tone.back() + lift) + ":1 ";
            }
        }
        line(arpChannel, pluck, volume, notes);
    }

    // A held root that the arpeggio effect flicks through the chord every tick.
    void chipArpeggios(const Bars& bars, int volume) {
        int bar = 0;
        for (const Chord& chord : bars) {
            for (int row = 0; row < rowsPerBar; row += 4) {
                place(bar * rowsPerBar + row, arpChannel, noteNumber(chord.arpRoot), pluck,
                      row == 0 ? volume : volume * 3 / 4);
                for (int held = row; held < row + 4; ++held) {
                    XmCell& cell = pattern.at(bar * rowsPerBar + held, arpChannel);
                    cell.effect = arpeggioEffect;
                    cell.parameter = chord.arpeggio;
                }
            }
            ++bar;
        }
    }

    XmPattern done() {
        spread();
        return pattern;
    }

private:
    static int drumFor(char hit) {
        switch (hit) {
            case 'k':
                return kick;
            case 's':
                return snare;
            case 'h':
                return closedHat;
            default:
                return openHat;
        }
    }

    void place(int row, int channel, int note, int instrument, int volume) {
        XmCell& cell = pattern.at(row, channel);
        cell.note = note;
        cell.instrument = instrument;
        cell.volume = note == xmKeyOff ? 0 : 0x10 + volume;
    }

    // Every note with an instrument resets its panning, so the stereo spread is set on each.
    void spread() {
        static const int panning[channelCount] = {128, 120, 168, 128, 128, 180, 84, 96, 128, 160};
        for (int row = 0; row < pattern.rows; ++row) {
            for (int channel = 0; channel < channelCount; ++channel) {
                XmCell& cell = pattern.at(row, channel);
                if (cell.instrument != 0 && cell.effect == 0 && cell.parameter == 0) {
                    cell.effect = setPanningEffect;
                    cell.parameter = panning[channel];
                }
            }
        }
    }

    XmPattern pattern;
};

// -- the tune ----------------------------------------------------------------------------

const Bars verseChords = {aMinor, fMajor, cMajor, gMajor};
const Bars lastVerseChords = {aMinor, fMajor, cMajor, eMajor};
const Bars breakdownChords = {fMajor, gMajor, eMinor, aMinor};
const Bars buildChords = {fMajor, gMajor, eMajor, eMajor};

// The question: it climbs from E, and hangs on D over G.
const std::string firstPhrase =
    "E5:6 D5:2 C5:4 D5:4 "
    "E5:6 F5:2 E5:4 C5:4 "
    "G5:6 F5:2 E5:4 D5:4 "
    "D5:12 r:4";

// The answer: it leaps to A and up to C before settling on G.
const std::string secondPhrase =
    "E5:4 A5:4 G5:2 E5:2 C5:4 "
    "F5:4 A5:4 G5:2 F5:2 E5:4 "
    "E5:4 G5:4 C6:4 B5:2 G5:2 "
    "A5:6 B5:2 G5:6 r:2";

// The answer once more, turning to E major so that the loop falls back home to A minor.
const std::string lastPhrase =
    "E5:4 A5:4 G5:2 E5:2 C5:4 "
    "F5:4 A5:4 G5:2 F5:2 E5:4 "
    "E5:4 G5:4 C6:4 B5:2 G5:2 "
    "B5:6 G#5:2 E5:6 r:2";

const std::string breakdownPhrase =
    "A5:8 C6:4 A5:4 "
    "B5:8 D6:4 B5:4 "
    "G5:8 B5:4 G5:4 "
    "A5:12 r:4";

const std::string buildPhrase =
    "C6:4 A5:4 F5:4 A5:4 "
    "D6:4 B5:4 G5:4 B5:4 "
    "E6:6 D6:2 B5:4 G#5:4 "
    "B5:12 r:4";

std::string repeat(const std::string& bar, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += bar;
    }
    return out;
}

const std::string fourToTheFloor = "K...k...K...k...";
const std::string backbeat = "....S.......S...";
const std::string sixteenthHats = "hhohhhohhhohhhoh";

XmPattern intro() {
    PatternWriter p;
    p.line(echoChannel, lead, 0, "r:1");  // the last verse's echo must not ring on
    p.padChords(verseChords, 48);
    p.chipArpeggios(verseChords, 36);
    p.beat(hatChannel, repeat("..o...o...o...o.", 2) + repeat(sixteenthHats, 2));
    p.beat(kickChannel, std::string(32, '.') + repeat(fourToTheFloor, 2));
    p.beat(snareChannel, std::string(60, '.') + "ssSS");
    p.line(bassChannel, bass, 64,
           "r:32 A2:2 A2:2 A3:2 A2:2 A2:2 A3:2 A2:2 A3:2 "
           "G2:2 G2:2 G3:2 G2:2 G2:2 G3:2 G2:2 G3:2");
    return p.done();
}

XmPattern verse(const Bars& chords, const std::string& phrase, bool echo,
                const std::string& lastSnareBar) {
    PatternWriter p;
    p.beat(kickChannel, repeat(fourToTheFloor, 4));
    p.beat(snareChannel, repeat(backbeat, 3) + lastSnareBar);
    p.beat(hatChannel, repeat(sixteenthHats, 4));
    p.bassEighths(chords);
    p.padChords(chords, 40);
    p.brokenChords(chords, 30);
    p.line(leadChannel, lead, 60, phrase);
    if (echo) {
        p.line(echoChannel, lead, 22, phrase, 3);
    }
    return p.done();
}

// The drums drop out; long notes over the pad and a chip arpeggio, the kick creeping back.
XmPattern breakdown() {
    PatternWriter p;
    p.padChords(breakdownChords, 56);
    p.chipArpeggios(breakdownChords, 40);
    p.bassLong(breakdownChords);
    p.beat(hatChannel, repeat("..o...o...o...o.", 4));
    p.beat(kickChannel, std::string(48, '.') + "K.......K...K.k.");
    p.line(leadChannel, lead, 56, breakdownPhrase);
    p.line(echoChannel, lead, 24, breakdownPhrase, 3);
    return p.done();
}

// Everything back in, rising to a snare roll over E major.
XmPattern build() {
    PatternWriter p;
    p.beat(kickChannel, repeat(fourToTheFloor, 4));
    p.beat(snareChannel, repeat(backbeat, 2) + "....S.....s.S.s." + "s.s.s.s.ssssSSSS");
    p.beat(hatChannel, repeat(sixteenthHats, 4));
    p.bassEighths(buildChords);
    p.padChords(buildChords, 44);
    p.brokenChords(buildChords, 28);
    p.line(leadChannel, lead, 60, buildPhrase);
    p.line(echoChannel, lead, 22, buildPhrase, 3);
    return p.done();
}

XmModule introTune() {
    XmModule module;
    module.name = "Rubblerun";
    module.trackerName = "Rubblerun xmtune";
    module.channels = channelCount;
    module.speed = 6;
    module.bpm = 125;
    module.instruments = instruments();
    module.patterns = {
        intro(),
        verse(verseChords, firstPhrase, false, backbeat),
        verse(verseChords, secondPhrase, true, "....S.......S.s."),
        breakdown(),
        build(),
        verse(verseChords, firstPhrase, true, backbeat),
        verse(lastVerseChords, lastPhrase, true, "....S.....s.SsSS"),
    };
    module.orders = {0, 1, 2, 3, 4, 5, 6};
    return module;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: xmtune <output file>\n");
        return 2;
    }
    const std::string bytes = writeXm(introTune());
    std::ofstream file(argv[1], std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "xmtune: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
