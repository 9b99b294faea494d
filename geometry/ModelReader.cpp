#include "geometry/ModelReader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr std::size_t readChunk = 1 << 16;
// Far beyond where any float over- or underflows, whatever the number of digits held with it:
// a larger exponent is read as this one.
constexpr long long largestExponent = 1'000'000'000;
// Hexadecimal digits kept whole; those past them only decide the rounding.
constexpr std::uint64_t fullMantissa = std::uint64_t{1} << 56;
constexpr int floatMantissaBits = 24;
constexpr int largestFloatExponent = 127;
constexpr int smallestNormalExponent = -126;
// Up to 7 decimal digits fit a float's mantissa exactly, and so do the powers of ten up to 10^10.
constexpr std::size_t exactDecimalDigits = 7;
constexpr long long largestExactPowerOfTen = 10;
constexpr float exactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// White space as %f skips it in the C locale.
bool isSpace(const char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(const char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(const char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(const char c) {
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Whether c is the letter, in either case.
bool isLetter(const char c, const char lowerCase) {
    return c == lowerCase || c == lowerCase - ('a' - 'A');
}

// The decimal digits from `from` to `to` as an exponent, held within ±largestExponent.
long long exponentOf(const char* from, const char* const to) {
    bool negative = false;
    if (from != to && (*from == '+' || *from == '-')) {
        negative = *from++ == '-';
    }
    long long exponent = 0;
    for (; from != to; ++from) {
        exponent = std::min(exponent * 10 + (*from - '0'), largestExponent);
    }
    return negative ? -exponent : exponent;
}

// The float nearest to the hexadecimal mantissa (digits and at most one point, from `from` to
// `to`) times two to the `binaryExponent`, ties to even, as the C library's strtof rounds.
float hexFloat(const char* from, const char* const to, long long binaryExponent) {
    std::uint64_t mantissa = 0;
    bool lowerBits = false;  // a digit that did not fit was not 0
    bool afterPoint = false;
    for (; from != to; ++from) {
        if (*from == '.') {
            afterPoint = true;
        } else if (mantissa < fullMantissa) {
            mantissa = mantissa * 16 + std::uint64_t(hexValue(*from));
            binaryExponent -= afterPoint ? 4 : 0;
        } else {
            lowerBits = lowerBits || *from != '0';
            binaryExponent += afterPoint ? 0 : 4;
        }
    }
    if (mantissa == 0) {
        return 0.0f;
    }
    const int length = std::bit_width(mantissa);
    const long long exponent = length - 1 + binaryExponent;  // of the leading bit
    if (exponent > largestFloatExponent) {
        return std::numeric_limits<float>::infinity();
    }
    // The bits the float holds: all 24 when normal, fewer the further below normal it falls.
    const long long kept = std::min<long long>(
        floatMantissaBits, exponent - smallestNormalExponent + floatMantissaBits);
    if (kept < 0) {
        return 0.0f;
    }
    const long long dropped = length - kept;
    std::uint64_t rounded = mantissa;
    if (dropped > 0) {
        rounded = mantissa >> dropped;
        const std::uint64_t rest = mantissa & ((std::uint64_t{1} << dropped) - 1);
        const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
        if (rest > half || (rest == half && (lowerBits || (rounded & 1) != 0))) {
            ++rounded;
        }
    }
    // Exact: at most 25 bits, scaled to where the float's last bit stands.
    return std::ldexp(static_cast<float>(rounded),
                      static_cast<int>(binaryExponent + std::max<long long>(dropped, 0)));
}

// The float nearest to the decimal mantissa (digits and at most one point, from `from` to `to`)
// times ten to the `exponent`, through strtof. The point is moved into the exponent, so that
// what strtof is handed reads the same in every locale.
float decimalFloat(const char* from, const char* const to, long long exponent) {
    std::string digits;
    bool afterPoint = false;
    for (; from != to; ++from) {
        if (*from == '.') {
            afterPoint = true;
        } else {
            if (!digits.empty() || *from != '0') {
                digits += *from;
            }
            exponent -= afterPoint ? 1 : 0;
        }
    }
    if (digits.empty()) {
        return 0.0f;
    }
    // Most numbers in a model: the mantissa and the power of ten are both exact floats, so one
    // multiplication or division rounds as strtof does.
    if (digits.size() <= exactDecimalDigits && exponent >= -largestExactPowerOfTen &&
        exponent <= largestExactPowerOfTen) {
        const auto mantissa = static_cast<float>(std::stoul(digits));
        const float scale = exactPowersOfTen[exponent < 0 ? -exponent : exponent];
        return exponent < 0 ? mantissa / scale : mantissa * scale;
    }
    digits += 'e' + std::to_string(exponent);
    return std::strtof(digits.c_str(), nullptr);
}

// Whether the text from p on starts with the word, in either case.
bool startsWithWord(const char* p, const char* const end, const char* word) {
    for (; *word != '\0'; ++word, ++p) {
        if (p == end || !isLetter(*p, *word)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The rule for one number, the one glibc 2.36's %f follows, so that the same file gives the
// same mesh on every system, whatever its C library (newer glibc, Windows' and emscripten's
// read some texts otherwise):
//  - An optional sign, then "nan" or "inf" or "infinity" in either case, or a hexadecimal
//    number after "0x", or a decimal number.
//  - The longest run of characters that can still begin such a number is taken: digits, one
//    point, then an exponent letter (e, or p after "0x") after a digit, a sign straight after
//    it, and digits.
//  - The run is then read as far as it makes a number, and the whole run is used up: "9e"
//    reads 9, "1e+" reads 1, "0x." reads 0, "1.5e+-3" reads 1.5 and leaves "-3"; "nan(1)" reads
//    nan and leaves "(1)". A run that begins no number ("-", ".", "0x", "infin") reads none.
ModelReader::NumberText ModelReader::scanNumber(const char* p, const char* const end) {
    NumberText number;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p++ == '-';
    }
    const auto signed_ = [negative](const float magnitude) {
        return negative ? -magnitude : magnitude;
    };
    if (p != end && isLetter(*p, 'n')) {
        number.converted = startsWithWord(p, end, "nan");
        number.end = number.converted ? p + 3 : p;
        number.value = signed_(std::numeric_limits<float>::quiet_NaN());
        return number;
    }
    if (p != end && isLetter(*p, 'i')) {
        number.converted = startsWithWord(p, end, "inf");
        number.end = number.converted ? p + 3 : p;
        if (number.converted && number.end != end && isLetter(*number.end, 'i')) {
            // Once past "infi", only the whole "infinity" is a number.
            number.converted = startsWithWord(p, end, "infinity");
            number.end = number.converted ? p + 8 : p + 3;
        }
        number.value = signed_(std::numeric_limits<float>::infinity());
        return number;
    }
    const bool hex = end - p >= 2 && p[0] == '0' && isLetter(p[1], 'x');
    const char* const mantissa = hex ? p + 2 : p;
    const char* q = mantissa;
    bool digits = false;
    bool point = false;
    for (; q != end; ++q) {
        if (hex ? isHexDigit(*q) : isDigit(*q)) {
            digits = true;
        } else if (*q == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    const char* const mantissaEnd = q;
    const char* exponentStart = q;  // its sign or first digit
    bool exponentDigits = false;
    if (q != end && digits && isLetter(*q, hex ? 'p' : 'e')) {
        exponentStart = ++q;
        if (q != end && (*q == '+' || *q == '-')) {
            ++q;
        }
        const char* const firstDigit = q;
        while (q != end && isDigit(*q)) {
            ++q;
        }
        exponentDigits = q != firstDigit;
    }
    number.end = q;
    if (hex && !digits) {
        // "0x." reads as the 0 before the x; "0x" alone is no number.
        number.converted = mantissaEnd != mantissa;
        number.value = signed_(0.0f);
        return number;
    }
    number.converted = digits;
    const long long exponent = exponentDigits ? exponentOf(exponentStart, q) : 0;
    number.value = signed_(hex ? hexFloat(mantissa, mantissaEnd, exponent)
                               : decimalFloat(mantissa, mantissaEnd, exponent));
    return number;
}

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
    const char* const start = text.data() + position;
    const char* const end = text.data() + text.size();
    const NumberText number = scanNumber(start, end);
    // A number that runs on past all the text held, with more of the file to come, is too long.
    if (number.end == end && !ended) {
        return false;
    }
    position = static_cast<std::size_t>(number.end - text.data());
    if (!number.converted) {
        return false;
    }
    value = number.value;
    return true;
}
