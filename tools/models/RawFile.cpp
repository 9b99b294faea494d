#include "tools/models/RawFile.h"

#include <cstdio>
#include <fstream>

namespace {

// Rounded coordinates of exactly zero would otherwise print as "-0.000000" on one side of
// the ship and "0.000000" on the other.
double withoutNegativeZero(const double v) {
    return v == 0.0 ? 0.0 : v;
}

void appendVertex(std::string& text, const Point& p) {
    char line[96];
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", withoutNegativeZero(p.x),
                  withoutNegativeZero(p.y), withoutNegativeZero(p.z));
    text += line;
}

}  // namespace

std::string rawText(const std::vector<Face>& faces) {
    std::string text;
    for (const Face& f : faces) {
        appendVertex(text, f.a);
        appendVertex(text, f.b);
        appendVertex(text, f.c);
    }
    return text;
}

bool writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}
