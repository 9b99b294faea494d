#pragma once

#include <string>
#include <vector>

#include "tools/models/Solid.h"

// The model as RAW text: one vertex per line, "x y z" with six decimals, three lines a
// triangle, in the faces' own winding order.
std::string rawText(const std::vector<Face>& faces);

// Writes the text to the file; false when the file cannot be written.
bool writeTextFile(const std::string& path, const std::string& text);
