#pragma once

#include <cstdio>
#include <string>

#include "geometry/Vec3.h"

// Reads the numbers of a model file as fscanf(file, "%f %f %f", ...) does with glibc 2.36, by a
// rule of our own (scanNumber), so that a file gives the same mesh whatever the C library. The
// file is read a piece at a time as the numbers are taken, so a file of any length, or one that
// never ends, costs a bounded amount of memory; keep it open until the reading is done. Numbers
// are rounded to the nearest float, as strtof rounds. A run of number characters longer than
// longestNumber, which no model holds, can end the reading as text that is not a number does.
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

    // One number's text from its first character: where it ends, and its value if it has one.
    struct NumberText {
        const char* end = nullptr;
        bool converted = false;
        float value = 0.0f;
    };
    static NumberText scanNumber(const char* p, const char* end);

    std::FILE* file;
    std::string text;  // the part of the file read and not yet taken, from `position` on
    std::size_t position = 0;
    bool ended = false;
    bool readError = false;
};
