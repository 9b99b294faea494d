#pragma once

#include <cstdio>
#include <string>

#include "geometry/Vec3.h"

// Reads the numbers of a model file the way fscanf(file, "%f %f %f", ...) would, from the whole
// file read at once. Plain decimal numbers are converted directly; anything unusual (inf, nan,
// hex, overflow, a number running into other text) goes through sscanf, so the results match
// the C library's %f for every input.
class ModelReader {
public:
    explicit ModelReader(std::FILE* file);   // reads the file to its end

    // The number of values converted, or EOF when the text ends before the first; the reading
    // of a model stops at the first call that returns fewer than 3.
    int readVec3(Vec3& v);

private:
    bool readFloat(float& value);   // skips white space first; false on end or bad text
    bool readUnusualFloat(float& value);

    std::string text;
    std::size_t position = 0;
};
