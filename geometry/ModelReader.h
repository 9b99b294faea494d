#pragma once

#include <cstdio>
#include <string>

#include "geometry/Vec3.h"

// Reads the numbers of a model file the way fscanf(file, "%f %f %f", ...) would. The file is
// read a piece at a time as the numbers are taken, so a file of any length, or one that never
// ends, costs a bounded amount of memory; keep it open until the reading is done. Plain decimal
// numbers are converted directly; anything unusual (inf, nan, hex, overflow, a number running
// into other text) goes through sscanf, so the results match the C library's %f for every
// number of up to longestNumber characters. A longer run of number characters, which no model
// holds, can end the reading as text that is not a number does.
class ModelReader {
public:
    static constexpr std::size_t longestNumber = std::size_t{1} << 20;

    explicit ModelReader(std::FILE* file);

    // The number of values converted, or EOF when the text ends before the first; the reading
    // of a model stops at the first call that returns fewer than 3.
    int readVec3(Vec3& v);

    // Whether the text ended because the file could not be read further (a folder, a device
    // error) rather than at its end.
    bool failed() const { return readError; }

private:
    bool skipSpace();  // false when the text ends first
    void refill();     // at least longestNumber characters ahead, unless the file ends first
    bool readFloat(float& value);  // false on bad text
    bool readUnusualFloat(float& value);
    bool scanFloat(std::size_t window, float& value, std::size_t& consumed) const;

    std::FILE* file;
    std::string text;  // the part of the file read and not yet taken, from `position` on
    std::size_t position = 0;
    bool ended = false;
    bool readError = false;
};
