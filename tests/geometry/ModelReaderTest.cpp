// The model reader reads numbers by one rule of its own, the one glibc 2.36's fscanf %f follows:
// the loading rules (stop at the first short read) are written in terms of it. Where the C
// library here agrees with that rule, the reader must give exactly what its fscanf gives, call
// for call; the texts on which C libraries differ have their reads written out.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "geometry/ModelReader.h"
#include "tests/support/ParamNames.h"
#include "tests/support/TemporaryFile.h"

namespace {

// What one read of three numbers gave: its result and the bits of the values it converted.
struct Read {
    int result = 0;
    std::vector<std::uint32_t> bits;
    bool operator==(const Read&) const = default;
};

void PrintTo(const Read& read, std::ostream* out) {
    *out << read.result;
    for (const std::uint32_t bits : read.bits) {
        *out << " " << std::bit_cast<float>(bits);
    }
}

Read describe(const int result, const Vec3& v) {
    Read read{result, {}};
    const float values[] = {v.x, v.y, v.z};
    for (int i = 0; i < result; ++i) {
        read.bits.push_back(std::bit_cast<std::uint32_t>(values[i]));
    }
    return read;
}

// A read the rule gives: its result and the values it converted.
Read gives(const int result, const std::vector<float>& values = {}) {
    Read read{result, {}};
    for (const float value : values) {
        read.bits.push_back(std::bit_cast<std::uint32_t>(value));
    }
    return read;
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

std::FILE* fileHolding(const std::string& text) {
    std::FILE* file = temporaryFile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

// Reads until the first short read, as the model loader does.
std::vector<Read> readWithModelReader(const std::string& text) {
    std::FILE* file = fileHolding(text);
    ModelReader reader(file);
    std::vector<Read> reads;
    for (;;) {
        Vec3 v;
        const int result = reader.readVec3(v);
        reads.push_back(describe(result, v));
        if (result < 3) {
            break;
        }
    }
    std::fclose(file);
    return reads;
}

std::vector<Read> readWithFscanf(const std::string& text) {
    std::FILE* file = fileHolding(text);
    std::vector<Read> reads;
    for (;;) {
        Vec3 v;
        const int result = std::fscanf(file, "%f %f %f", &v.x, &v.y, &v.z);
        reads.push_back(describe(result, v));
        if (result < 3) {
            break;
        }
    }
    std::fclose(file);
    return reads;
}

// Texts that C libraries read in different ways, and how the rule reads them. glibc 2.36 and
// 2.41 read them so; glibc 2.43 reads no number from a run that does not make one whole ("9e",
// "1e+", "0x.") and reads "nan(123)" whole, with its payload; mingw-w64's reads "0xp1" as 0.
struct RuleCase {
    const char* name;
    std::string text;
    std::vector<Read> reads;
};

void PrintTo(const RuleCase& rule, std::ostream* out) {
    *out << rule.name;
}

const std::vector<RuleCase>& ruleCases() {
    static const std::vector<RuleCase> cases = {
        // a run is used up whole, read as far as it makes a number
        {"DanglingExponent",
         "1 2 3 4 5 6 7 8 9e",
         {gives(3, {1, 2, 3}), gives(3, {4, 5, 6}), gives(3, {7, 8, 9}), gives(EOF)}},
        {"DanglingExponentBeforeMore", "1e 2 3", {gives(3, {1, 2, 3}), gives(EOF)}},
        {"DanglingExponentSign", "1e+ 2 3", {gives(3, {1, 2, 3}), gives(EOF)}},
        {"DanglingExponentBeforeText", "1ex 2 3", {gives(1, {1})}},
        {"SecondSignEndsTheRun", "1.5e+-3 4 5", {gives(3, {1.5f, -3, 4}), gives(1, {5})}},
        {"HexPointWithoutDigits", "0x. 1 2", {gives(3, {0, 1, 2}), gives(EOF)}},
        {"NegativeHexPointWithoutDigits", "-0x. 1 2", {gives(3, {-0.0f, 1, 2}), gives(EOF)}},
        {"DanglingHexExponent", "0x1.8p 2 3", {gives(3, {1.5f, 2, 3}), gives(EOF)}},
        // an exponent needs a digit before it
        {"HexPrefixBeforeExponent", "0xp1 2 3", {gives(0)}},
        // "nan" is three letters: what follows in brackets is other text
        {"NanWithPayload", "nan(123) 1 2", {gives(1, {nan})}},
        {"NanWithPayloadAfterInfinity", "infinity NAN(123) 1", {gives(2, {infinity, nan})}},
        {"NanWithOpenBracket", "nan( 1 2", {gives(1, {nan})}},
    };
    return cases;
}

// Whether the C library here reads every text of the table as the rule does.
bool libraryFollowsTheRule() {
    static const bool follows = [] {
        for (const RuleCase& rule : ruleCases()) {
            if (readWithFscanf(rule.text) != rule.reads) {
                return false;
            }
        }
        return true;
    }();
    return follows;
}

// Whether the text holds a run that C libraries read in different ways: an exponent letter
// with no digit after it, "0x" with a point or an exponent letter straight after it, or "nan(".
bool holdsADisputedRun(const std::string& text) {
    static const std::regex disputed(
        "[0-9a-fA-F.][eEpP][+-]?([^0-9]|$)|0[xX][.pP]|[nN][aA][nN][(]");
    return std::regex_search(text, disputed);
}

class ModelReaderRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ModelReaderRule, ReadsWhatTheRuleReadsWhateverTheCLibrary) {
    EXPECT_EQ(readWithModelReader(GetParam().text), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(DisputedTexts, ModelReaderRule, ::testing::ValuesIn(ruleCases()),
                         ByCaseName{});

// The reader against the C library's fscanf, on texts that every C library met so far reads
// alike.
class ModelReaderAgreement : public ::testing::Test {
protected:
    void expectAgreement(const std::string& text) {
        EXPECT_EQ(readWithModelReader(text), readWithFscanf(text)) << "text: \"" << text << "\"";
    }
};

TEST_F(ModelReaderAgreement, PlainNumbersInAnyLayout) {
    for (const char* text : {"", "   \n\t", "1 2 3", "1 2 3 4 5 6 7 8 9\n", "0.5\n-0.25\n+1e3\n",
                             "-0 .5 5. 1e-3 1E+3 -.75", "1 2", "1 2 3 4",
                             "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1 1.2",
                             "3.4028235e38 1.17549435e-38 1.4e-45", "\v1\f2\r3"}) {
        expectAgreement(text);
    }
}

TEST_F(ModelReaderAgreement, UnusualNumbersAndText) {
    for (const char* text :
         {"inf nan -inf", "-nan 1 2", "infinity 1 2", "infinit 1 2", "0x1p3 0x.8 0x", "0x 1 2",
          "1e999 -1e999 1e-999", "1e-40 1 2", "1.5abc", "1e5e3 2", "- 1 2", "+ 1 2", ". 1 2",
          "1..2 3 4", "1 2 3x", "--1 2 3", "1,5 2 3",
          "000000000000000000000000000000000001.0000000000000000000000000001 2 3"}) {
        expectAgreement(text);
    }
}

TEST_F(ModelReaderAgreement, BinaryBytesAndLongLines) {
    expectAgreement(std::string("1 2 3\0 4 5 6", 12));
    expectAgreement(std::string("1 2\x80\xff 3"));
    expectAgreement(std::string(5000, '7') + " 1 2");
    expectAgreement("0x" + std::string(600, 'f') + " 1 2");
    expectAgreement("1 2 " + std::string(600, '0') + "1e-600");
}

// Megabytes of numbers of every length, so that numbers and runs of white space fall across
// every boundary between the pieces the reader takes from the file.
TEST_F(ModelReaderAgreement, TextLongerThanTheReaderHoldsAtOnce) {
    std::mt19937 generator(777);
    std::uniform_int_distribution<int> digits(1, 12);
    std::uniform_int_distribution<int> spaces(1, 5);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text;
    while (text.size() < 5 * ModelReader::longestNumber) {
        for (int n = digits(generator); n > 0; --n) {
            text += static_cast<char>('0' + digit(generator));
        }
        text += digit(generator) < 5 ? "." : "e-";
        text += static_cast<char>('0' + digit(generator));
        text.append(static_cast<std::size_t>(spaces(generator)), digit(generator) < 5 ? ' ' : '\n');
    }
    text.append(3 * ModelReader::longestNumber, ' ');
    text += "1 2 3 4 x";
    expectAgreement(text);
}

// Nearest-float rounding where it is hardest: ties, the last bits of long mantissas, the
// smallest subnormals and the edge of overflow, decimal and hexadecimal.
TEST_F(ModelReaderAgreement, RoundingAtTheEdges) {
    for (const char* text :
         {"16777217 16777219 16777218.000000001", "3.4028235e38 3.40282356e38 3.40282357e38",
          "7.0064923e-46 7.0064924e-46 1.4012985e-45", "0.1000000014901161193847656250001 1 2",
          "0x1.000001p0 0x1.0000011p0 0x1.00000100000000000000001p0",
          "0x1p-149 0x1p-150 0x1.8p-150 0x.8p-149 0x1.fffffep127 0x1.ffffffp127",
          "0x123456789abcdef0123456789p-100 0X.0000000000000000000000001P100 1"}) {
        expectAgreement(text);
    }
}

// Random text from number characters. Every text is compared on a C library that reads the
// disputed texts as the rule does; on another, those that hold a disputed run are left to the
// rule's own table.
TEST_F(ModelReaderAgreement, RandomTextFromNumberCharacters) {
    const bool everyText = libraryFollowsTheRule();
    const std::string alphabet = "0123456789+-.eExXpPinfaINFA() \n\t";
    std::mt19937 generator(12345);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (int n = length(generator); n > 0; --n) {
            text += alphabet[pick(generator)];
        }
        if (!everyText && holdsADisputedRun(text)) {
            continue;
        }
        ++compared;
        expectAgreement(text);
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GE(compared, 1000) << "too few texts compared";
}

// The one place the reader departs from fscanf: a run of number characters longer than it can
// hold at once ends the reading like text that is not a number, instead of being gathered whole.
TEST(ModelReaderLimits, ANumberLongerThanTheReaderHoldsEndsTheReading) {
    const std::string text = "1 2 " + std::string(3 * ModelReader::longestNumber, '7') + " 3";
    std::FILE* file = temporaryFile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    ModelReader reader(file);
    Vec3 v;
    EXPECT_EQ(reader.readVec3(v), 2);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_FALSE(reader.failed());
    std::fclose(file);
}

}  // namespace
