// Feeds arbitrary text to the reading of VIEWING_GAMMA, the one setting the game takes from its
// environment. Whatever the text, the answer is nothing or a finite positive display gamma, and
// a gamma only for text that is one whole number.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "geometry/PngTexture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size) {
    // An environment value ends at its first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> gamma = parseViewingGamma(text.c_str());
    if (!gamma) {
        return 0;
    }
    if (!std::isfinite(*gamma) || !(*gamma > 0.0)) {
        std::abort();
    }
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || number != *gamma) {
        std::abort();
    }
    return 0;
}
