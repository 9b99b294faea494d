#include "geometry/ModelReader.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace {

constexpr std::size_t readChunk = 1 << 16;
// Enough text for any number sscanf is handed: longer ones are retried with the whole rest.
constexpr std::size_t unusualWindow = 256;

// White space as %f skips it in the C locale.
bool isSpace(const char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(const char c) { return c >= '0' && c <= '9'; }

const char* skipDigits(const char* p, const char* end) {
    while (p != end && isDigit(*p)) {
        ++p;
    }
    return p;
}

}  // namespace

ModelReader::ModelReader(std::FILE* file) {
    char buffer[readChunk];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
}

int ModelReader::readVec3(Vec3& v) {
    float* const components[] = {&v.x, &v.y, &v.z};
    int converted = 0;
    for (float* component : components) {
        while (position < text.size() && isSpace(text[position])) {
            ++position;
        }
        if (position == text.size()) {
            return converted == 0 ? EOF : converted;
        }
        if (!readFloat(*component)) {
            return converted;
        }
        ++converted;
    }
    return converted;
}

bool ModelReader::readFloat(float& value) {
    // The common case: [sign] digits [. digits] [e [sign] digits], then white space or the end.
    const char* const start = text.data() + position;
    const char* const end = text.data() + text.size();
    const char* p = start;
    if (*p == '+' || *p == '-') {
        ++p;
    }
    const char* const mantissa = p;
    p = skipDigits(p, end);
    std::size_t digits = static_cast<std::size_t>(p - mantissa);
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        p = skipDigits(p, end);
        digits += static_cast<std::size_t>(p - fraction);
    }
    bool plain = digits > 0;
    if (plain && p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) {
            ++p;
        }
        const char* const exponent = p;
        p = skipDigits(p, end);
        plain = p != exponent;
    }
    plain = plain && (p == end || isSpace(*p));
    if (plain) {
        const char* const first = *start == '+' ? start + 1 : start;
        const std::from_chars_result result = std::from_chars(first, p, value);
        if (result.ec == std::errc() && result.ptr == p) {
            position = static_cast<std::size_t>(p - text.data());
            return true;
        }
    }
    return readUnusualFloat(value);
}

bool ModelReader::readUnusualFloat(float& value) {
    const std::size_t rest = text.size() - position;
    for (std::size_t window = std::min(rest, unusualWindow);; window = rest) {
        // sscanf needs a terminated string; a NUL byte in the file ends the text there, where
        // fscanf would stop at it as at any other character that is not part of a number.
        const std::string piece = text.substr(position, window);
        int consumed = 0;
        float read = 0.0f;
        if (std::sscanf(piece.c_str(), "%f%n", &read, &consumed) != 1) {
            return false;
        }
        if (static_cast<std::size_t>(consumed) < window || window == rest) {
            value = read;
            position += static_cast<std::size_t>(consumed);
            return true;
        }
    }
}
