#pragma once

#include <vector>

#include "tools/models/Solid.h"
#include "tools/pngfile/PngFile.h"

constexpr int liverySize = 256;

// The ship as the game holds it after loading: bounding box centred on the origin, largest
// extent 1.
std::vector<Face> normalisedShip();

// The livery seen from above, one texel per image cell. The game projects it along z:
// column c covers s = (c + 0.5) / 256, that is x = 0.5 - s, and row r covers t = (r + 0.5) / 256,
// that is y = t - 0.5, where row 0 is the first row handed to OpenGL. The ship is mirror-
// symmetric in y, and so is the livery, so it reads the same whichever way up rows are loaded.
RgbImage shipLivery();
