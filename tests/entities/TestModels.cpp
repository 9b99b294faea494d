#include "tests/entities/TestModels.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

namespace testmodels {

const char* const boxModel =
    "-2 -1 -1  -2 -1 1  -2 1 1\n  -2 -1 -1  -2 1 1  -2 1 -1\n"
    "2 -1 -1  2 1 -1  2 1 1\n  2 -1 -1  2 1 1  2 -1 1\n"
    "-2 -1 -1  2 -1 -1  2 -1 1\n  -2 -1 -1  2 -1 1  -2 -1 1\n"
    "-2 1 -1  -2 1 1  2 1 1\n  -2 1 -1  2 1 1  2 1 -1\n"
    "-2 -1 -1  -2 1 -1  2 1 -1\n  -2 -1 -1  2 1 -1  2 -1 -1\n"
    "-2 -1 1  2 -1 1  2 1 1\n  -2 -1 1  2 1 1  -2 1 1\n";

const char* const flatTriangleModel = "0 0 0  1 0 0  0 1 0\n";

TempModel::TempModel(const std::string& numbers) {
    static std::atomic<int> serial{0};
    folder = std::filesystem::temp_directory_path() /
             ("rubblerun-entities-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(folder);
    file = (folder / "model.raw").string();
    std::ofstream(file) << numbers;
}

TempModel::~TempModel() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace testmodels
