#include "geometry/ModelReader.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace {

constexpr std::size_t readChunk = 1 << 16;
// Enough text for any ordinary number that sscanf is handed; a number that fills it is tried
// again with all the text there is.
constexpr std::size_t unusualWindow = 256;

// White space as %f skips it in the C locale.
bool isSpace(const char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(const char c) {
    return c >= '0' && c <= '9';
}

const char* skipDigits(const char* p, const char* end) {
    while (p != end && isDigit(*p)) {
        ++p;
    }
    return p;
}

}  // namespace

ModelReader::ModelReader(std::FILE* file_) : file(file_) {
    refill();
}

void ModelReader::refill() {
    if (ended || text.size() - position >= longestNumber) {
        return;
    }
    text.erase(0, position);
    position = 0;
    char buffer[readChunk];
    while (!ended && text.size() < 2 * longestNumber) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, count);
        if (count < sizeof buffer) {
            ended = true;
            readError = std::ferror(file) != 0;
        }
    }
}

bool ModelReader::skipSpace() {
    for (;;) {
        while (position < text.size() && isSpace(text[position])) {
            ++position;
        }
        // Either the file has ended, or a whole number's worth of text is held past here.
        if (ended || text.size() - position >= longestNumber) {
            return position < text.size();
        }
        refill();
    }
}

int ModelReader::readVec3(Vec3& v) {
    float* const components[] = {&v.x, &v.y, &v.z};
    int converted = 0;
    for (float* component : components) {
        if (!skipSpace()) {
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
    // The common case: [sign] digits [. digits] [e [sign] digits], then white space or the end
    // of the file.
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
    plain = plain && (p == end ? ended : isSpace(*p));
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
    float read = 0.0f;
    std::size_t consumed = 0;
    bool converted = scanFloat(std::min(rest, unusualWindow), read, consumed);
    if (converted && consumed == unusualWindow && rest > unusualWindow) {
        converted = scanFloat(rest, read, consumed);
    }
    // A number that runs on past all the text held, with more of the file to come, is too long.
    if (!converted || (consumed == rest && !ended)) {
        return false;
    }
    value = read;
    position += consumed;
    return true;
}

bool ModelReader::scanFloat(const std::size_t window, float& value, std::size_t& consumed) const {
    // sscanf needs a terminated string; a NUL byte in the file ends the text there, where fscanf
    // would stop at it as at any other character that is not part of a number.
    const std::string piece = text.substr(position, window);
    int count = 0;
    if (std::sscanf(piece.c_str(), "%f%n", &value, &count) != 1) {
        return false;
    }
    consumed = static_cast<std::size_t>(count);
    return true;
}
