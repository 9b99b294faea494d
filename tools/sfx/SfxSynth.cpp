// Synthesises the game's three sound effects as 16-bit mono WAV files:
//   sfxsynth <output folder>   writes fire.wav, explode.wav and shipexplode.wav there.
// Every value comes from this file and a fixed noise seed, so the files are the same each run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "sound/lib/LittleEndian.h"
#include "tools/synth/Noise.h"

namespace {

constexpr int sampleRate = 44100;
constexpr double pi = 3.14159265358979323846;
constexpr double peakLevel = 0.8;  // of full scale: loud, with room left for the mix
constexpr double fireSeconds = 0.2;
constexpr double explodeSeconds = 0.6;
constexpr double shipExplodeSeconds = 1.5;

class LowPass {
public:
    double step(double input, double cutoffHz) {
        const double k = 1.0 - std::exp(-2.0 * pi * cutoffHz / sampleRate);
        value += k * (input - value);
        return value;
    }

private:
    double value = 0.0;
};

// Noise held for one period of a falling frequency: it sounds pitched, and the pitch drops.
class SteppedNoise {
public:
    explicit SteppedNoise(std::uint32_t seed) : noise(seed) {}
    double step(double holdHz) {
        phase += holdHz / sampleRate;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            held = noise.next();
        }
        return held;
    }

private:
    Noise noise;
    double phase = 1.0;
    double held = 0.0;
};

class Oscillator {
public:
    double step(double frequencyHz) {
        phase += 2.0 * pi * frequencyHz / sampleRate;
        if (phase > 2.0 * pi) {
            phase -= 2.0 * pi;
        }
        return std::sin(phase);
    }

private:
    double phase = 0.0;
};

double attack(double t, double seconds) {
    return 1.0 - std::exp(-t / seconds);
}
double decay(double t, double seconds) {
    return std::exp(-t / seconds);
}

// Fades the last moments to silence so that no effect ends on a click.
double tailFade(double t, double length, double fadeSeconds) {
    return std::clamp((length - t) / fadeSeconds, 0.0, 1.0);
}

std::vector<double> render(double seconds, const std::function<double(double)>& voice) {
    std::vector<double> out(std::size_t(std::lround(seconds * sampleRate)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = voice(double(i) / sampleRate);
    }
    return out;
}

// A short laser shot: a bright tone diving from high to low, with a click of noise on top.
std::vector<double> fire() {
    Oscillator tone;
    Noise click(0x5F1E);
    LowPass soften;
    return render(fireSeconds, [&](double t) {
        const double pitch = 260.0 + 1700.0 * decay(t, 0.035);
        const double body = std::tanh(4.0 * tone.step(pitch)) * attack(t, 0.001) * decay(t, 0.06);
        const double snap = click.next() * decay(t, 0.008);
        return soften.step(0.75 * body + 0.35 * snap, 7000.0) * tailFade(t, fireSeconds, 0.01);
    });
}

// A rock breaking: stepped noise falling in pitch over a short low thump.
std::vector<double> explode() {
    SteppedNoise grit(0xB00C);
    LowPass darken;
    Oscillator thump;
    return render(explodeSeconds, [&](double t) {
        const double hold = 200.0 + 4200.0 * decay(t, 0.16);
        const double rubble = darken.step(grit.step(hold), hold * 1.5) * decay(t, 0.17);
        const double low = thump.step(42.0 + 90.0 * decay(t, 0.05)) * decay(t, 0.12);
        return (0.85 * rubble + 0.55 * low) * attack(t, 0.002) * tailFade(t, explodeSeconds, 0.04);
    });
}

// The ship blowing up: a first blast, a second one just after, a deep boom, a long rumble
// and crackling debris.
std::vector<double> shipExplode() {
    SteppedNoise blast(0x5417), secondBlast(0x0B1A);
    Noise rumbleNoise(0x2B2B), crackleNoise(0xC0C0);
    LowPass blastTone, secondTone, rumbleA, rumbleB, crackleTone;
    Oscillator boom;
    double crackle = 0.0;
    constexpr double secondBlastAt = 0.18;
    return render(shipExplodeSeconds, [&](double t) {
        const double hold = 80.0 + 3200.0 * decay(t, 0.35);
        const double first = blastTone.step(blast.step(hold), hold * 1.4) * decay(t, 0.45);
        const double afterSecond = std::max(0.0, t - secondBlastAt);
        const double secondHold = 120.0 + 2400.0 * decay(afterSecond, 0.3);
        const double second =
            t < secondBlastAt ? 0.0
                              : secondTone.step(secondBlast.step(secondHold), secondHold * 1.4) *
                                    decay(afterSecond, 0.3);
        const double rumble = rumbleB.step(rumbleA.step(rumbleNoise.next(), 260.0), 260.0) * 3.0 *
                              attack(t, 0.01) * decay(t, 0.6);
        const double low = boom.step(30.0 + 65.0 * decay(t, 0.1)) * decay(t, 0.35);
        // Sparse clicks, thinning out as the debris flies apart.
        const double chance = 0.004 * decay(t, 0.5);
        if (std::fabs(crackleNoise.next()) < chance) {
            crackle = crackleNoise.next() > 0.0 ? 1.0 : -1.0;
        }
        crackle *= 0.995;
        const double crackles = crackleTone.step(crackle, 3000.0) * 0.6;
        return (0.8 * first + 0.6 * second + 0.7 * rumble + 0.6 * low + crackles) *
               attack(t, 0.002) * tailFade(t, shipExplodeSeconds, 0.1);
    });
}

// 16-bit PCM, mono, scaled so that its loudest sample sits at the peak level.
std::string wavFile(const std::vector<double>& sound) {
    double loudest = 0.0;
    for (const double sample : sound) {
        loudest = std::max(loudest, std::fabs(sample));
    }
    const double gain = loudest > 0.0 ? peakLevel * 32767.0 / loudest : 0.0;
    const auto dataBytes = std::uint32_t(sound.size() * 2);
    std::string out = "RIFF";
    littleEndian::append32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    littleEndian::append32(out, 16);
    littleEndian::append16(out, 1);  // PCM
    littleEndian::append16(out, 1);  // mono
    littleEndian::append32(out, sampleRate);
    littleEndian::append32(out, sampleRate * 2);
    littleEndian::append16(out, 2);
    littleEndian::append16(out, 16);
    out += "data";
    littleEndian::append32(out, dataBytes);
    for (const double sample : sound) {
        littleEndian::append16(out, static_cast<std::uint16_t>(std::lround(sample * gain)));
    }
    return out;
}

bool write(const std::string& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary);
    file.write(contents.data(), std::streamsize(contents.size()));
    return bool(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxsynth <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool written = write(folder + "/fire.wav", wavFile(fire())) &&
                         write(folder + "/explode.wav", wavFile(explode())) &&
                         write(folder + "/shipexplode.wav", wavFile(shipExplode()));
    if (!written) {
        std::fprintf(stderr, "sfxsynth: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
