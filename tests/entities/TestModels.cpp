/*
 * Supplies the model texts for the entity tests and writes a given text to a scratch file that can
 * be opened by path.
 */
#include "tests/entities/TestModels.h"

namespace testmodels {

const char* const boxModel =
    "-2 -1 -1  -2 -1 1  -2 1 1\n  -2 -1 -1  -2 1 1  -2 1 -1\n"
    "2 -1 -1  2 1 -1  2 1 1\n  2 -1 -1  2 1 1  2 -1 1\n"
    "-2 -1 -1  2 -1 -1  2 -1 1\n  -2 -1 -1  2 -1 1  -2 -1 1\n"
    "-2 1 -1  -2 1 1  2 1 1\n  -2 1 -1  2 1 1  2 1 -1\n"
    "-2 -1 -1  -2 1 -1  2 1 -1\n  -2 -1 -1  2 1 -1  2 -1 -1\n"
    "-2 -1 1  2 -1 1  2 1 1\n  -2 -1 1  2 1 1  -2 1 1\n";

const char* const flatTriangleModel = "0 0 0  1 0 0  0 1 0\n";

// The folder member is declared before the file member, so it exists when write runs.
TempModel::TempModel(const std::string& numbers) : file(folder.write("model.raw", numbers)) {}

}  // namespace testmodels
