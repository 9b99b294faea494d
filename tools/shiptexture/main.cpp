// Writes the ship's livery, ship.png, into the folder given.
#include <cstdio>
#include <string>

#include "tools/pngfile/PngFile.h"
#include "tools/shiptexture/ShipLivery.h"

// Exits with 2 for wrong arguments, 1 when the picture cannot be written and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    // The folder must already exist, since opening the file does not create it.
    const std::string path = std::string(argv[1]) + "/ship.png";
    if (!writePng(path, shipLivery())) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
