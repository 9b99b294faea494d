// The model reader must give exactly what fscanf's %f gives, call for call, on any text: the
// loading rules (stop at the first short read) are written in terms of it.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geometry/ModelReader.h"
#include "tests/support/TemporaryFile.h"

namespace {

// What one read of three numbers gave: its result and the bits of the values it converted.
struct Read {
    int result = 0;
    std::vector<std::uint32_t> bits;
    bool operator==(const Read&) const = default;
};

Read describe(const int result, const Vec3& v) {
    Read read{result, {}};
    const float values[] = {v.x, v.y, v.z};
    for (int i = 0; i < result; ++i) {
        read.bits.push_back(std::bit_cast<std::uint32_t>(values[i]));
    }
    return read;
}

// Reads until the first short read, as the model loader does, both ways.
class ModelReaderAgreement : public ::testing::Test {
protected:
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

    void expectAgreement(const std::string& text) {
        EXPECT_EQ(readWithModelReader(text), readWithFscanf(text)) << "text: \"" << text << "\"";
    }

private:
    static std::FILE* fileHolding(const std::string& text) {
        std::FILE* file = temporaryFile();
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
        return file;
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
         {"inf nan -inf",
          "infinity NAN(123) 1",
          "infinit 1 2",
          "nan(123) 1 2",
          "0x1p3 0x.8 0x",
          "0x. 1 2",
          "1e999 -1e999 1e-999",
          "1e-40 1 2",
          "1.5abc",
          "1e 2 3",
          "1e+ 2 3",
          "1ex 2 3",
          "- 1 2",
          "+ 1 2",
          ". 1 2",
          "1..2 3 4",
          "1 2 3x",
          "--1 2 3",
          "1,5 2 3",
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

TEST_F(ModelReaderAgreement, RandomTextFromNumberCharacters) {
    const std::string alphabet = "0123456789+-.eExXpPinfaINFA() \n\t";
    std::mt19937 generator(12345);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (int n = length(generator); n > 0; --n) {
            text += alphabet[pick(generator)];
        }
        expectAgreement(text);
        if (HasFailure()) {
            return;
        }
    }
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
