// The GL 1.1 layer's frame rate against Mesa's own GL 1.1: the game's title and a wave with
// flashes burning, drawn by the game's code at 512 by 512 as fast as they come, by the scene
// programs of the layer's tests, one fresh process a run, Mesa's then the layer's, in rounds.
// Prints each figure as the median of the rounds with its range, and the layer's as a ratio
// against Mesa's, since this machine is shared and absolute rates drift.
//
//     bench_fixedgl [--rounds N] [--seconds S]      (default 5 rounds of 2 s)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Program {
    const char* name;
    const char* path;
};

constexpr Program mesa{"Mesa GL 1.1", SCENES_GL};
constexpr Program layer{"layer on ES 2", SCENES_ES};

double play(const Program& program, const char* screen, const double seconds) {
    const std::string command = std::string("'") + program.path + "' --play " + screen + " " +
                                std::to_string(seconds) + " 2>/dev/null";
    std::FILE* output = popen(command.c_str(), "r");
    // The game prints what it loads; the rate is the last line.
    double rate = 0.0;
    char line[256];
    while (output != nullptr && std::fgets(line, sizeof line, output) != nullptr) {
        std::sscanf(line, "%lf", &rate);
    }
    if (output == nullptr || pclose(output) != 0 || rate <= 0.0) {
        std::fprintf(stderr, "bench_fixedgl: no frame rate from %s\n", command.c_str());
        std::exit(1);
    }
    return rate;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void report(const char* what, const std::vector<double>& values, const int decimals = 1) {
    std::printf("  %-28s %8.*f  (%.*f to %.*f)\n", what, decimals, median(values), decimals,
                *std::min_element(values.begin(), values.end()), decimals,
                *std::max_element(values.begin(), values.end()));
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    double seconds = 2.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rounds") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--seconds") {
            seconds = std::max(0.1, std::atof(argv[i + 1]));
        }
    }
    std::printf("Frames per second at 512x512, median of %d rounds of %.1f s (range):\n", rounds,
                seconds);
    for (const char* screen : {"title", "wave"}) {
        std::vector<double> fixedFunction, ours, ratios;
        for (int round = 0; round < rounds; ++round) {
            fixedFunction.push_back(play(mesa, screen, seconds));
            ours.push_back(play(layer, screen, seconds));
            ratios.push_back(ours.back() / fixedFunction.back());
        }
        std::printf("%s\n", screen);
        report(mesa.name, fixedFunction);
        report(layer.name, ours);
        report("layer / Mesa", ratios, 2);
    }
    return 0;
}
