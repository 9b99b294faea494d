#pragma once

#include <cstdint>

// One line of printf-formatted GLUT stroke text, in the current colour, with its baseline
// starting at (x, y) window pixels from the bottom left; size is the full line height in pixels.
// Text longer than 255 characters is cut at 255. Restores the enabled capabilities, both
// matrices and the matrix mode (modelview), but leaves the blend function at
// (GL_SRC_ALPHA, GL_ONE), on which the explosion flashes rely.
void drawText(std::uint32_t x, std::uint32_t y, float size, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
