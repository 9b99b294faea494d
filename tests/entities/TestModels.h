#pragma once

#include <string>

#include "tests/support/ScratchFolder.h"

namespace testmodels {

// A RAW model file written into a fresh temporary folder and removed again with it.
class TempModel {
public:
    explicit TempModel(const std::string& numbers);
    TempModel(const TempModel&) = delete;
    TempModel& operator=(const TempModel&) = delete;

    const char* path() const { return file.c_str(); }

private:
    testsupport::ScratchFolder folder{"rubblerun-entities"};
    std::string file;
};

// A closed box of twelve triangles, wound outwards, twice as long in x as in y and z.
extern const char* const boxModel;
constexpr int boxTriangles = 12;

// One triangle in the x/y plane, counter-clockwise seen from +z.
extern const char* const flatTriangleModel;

}  // namespace testmodels
