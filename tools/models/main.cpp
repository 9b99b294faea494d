// Writes the game's two models, newship.raw and title.raw, into the folder given.
#include <cstdio>
#include <string>

#include "tools/models/RawFile.h"
#include "tools/models/ShipDesign.h"
#include "tools/models/TitleDesign.h"

// Exits with 2 on a wrong argument count, 1 when either write fails and 0 once both are written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string ship = folder + "/newship.raw";
    const std::string title = folder + "/title.raw";
    // Short-circuiting stops at the first failure: if the ship fails, the title is never built,
    // but a failed title leaves the ship already written.
    if (!writeTextFile(ship, rawText(shipModel())) ||
        !writeTextFile(title, rawText(titleModel()))) {
        std::fprintf(stderr, "cannot write the models into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
