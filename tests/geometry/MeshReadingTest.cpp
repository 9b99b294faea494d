/*
 * Checks how Mesh turns model files into triangles, through the text it prints, the triangles it
 * keeps and the way it ends the process. Most tests write a small file into a scratch folder, load
 * it into the fixture's mesh and compare the result. Plain records hold nine numbers and coloured
 * ones eighteen, and a record cut short is dropped. Files that cannot be used end the process, so
 * those loads run in a child whose exit status and output are matched.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <ostream>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/Mesh.h"
#include "tests/geometry/PeakMemory.h"
#include "tests/support/DeathTests.h"
#include "tests/support/ParamNames.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Vec3Matchers.h"

namespace {

// Loads `content` from a file called `name` in the current scratch folder and returns what the
// loader printed. The fixture works inside the scratch folder so that short names stay short.
class ModelReading : public ::testing::Test {
protected:
    // The working directory belongs to the whole process, so it is saved here and put back in
    // TearDown, before the scratch member is destroyed. Otherwise later tests would start in this
    // test's folder.
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(scratch.path());
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    // The capture surrounds the load alone, so the returned text is exactly what the loader
    // printed. The mesh is kept between calls, which lets a test load twice and see what the
    // second load replaces.
    std::string load(const std::string& name, const std::string& content) {
        scratch.write(name, content);
        ::testing::internal::CaptureStdout();
        mesh.load(name.c_str());
        return ::testing::internal::GetCapturedStdout();
    }

    Vec3 position(const int triangle, const int vertex) const {
        // at() throws when fewer triangles were loaded than the test expects, which fails the test
        // instead of reading past the end.
        return mesh.triangles.at(triangle).vertices[vertex].position;
    }

    testsupport::ScratchFolder scratch;
    std::filesystem::path previous;
    Mesh mesh;
};

struct RawCase {
    const char* name;
    // A std::string rather than a C string, since some cases hold zero bytes in the middle.
    std::string content;
    int triangles;
};

// Failure messages show the parameter through this. Printing the name alone keeps contents that
// run to megabytes out of them.
void PrintTo(const RawCase& c, std::ostream* os) {
    *os << c.name;
}

class RawContent : public ModelReading, public ::testing::WithParamInterface<RawCase> {};

TEST_P(RawContent, KeepsEveryCompleteTriangleBeforeTheFirstShortRead) {
    const RawCase& c = GetParam();
    EXPECT_EQ(load("model.raw", c.content), "Read " + std::to_string(c.triangles) + " triangles\n");
    EXPECT_EQ(mesh.triangleCount(), c.triangles);
    EXPECT_FALSE(mesh.hasColours);
}

// One whole plain record: three vertices of three coordinates.
const std::string nineNumbers = "1 2 3 4 5 6 7 8 9\n";

std::string repeated(const std::string& record, const int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += record;
    }
    return text;
}

// The count is the number of whole groups of nine before reading stops. Twenty numbers make two
// triangles with two left over, and "1,2,3" stops at its first comma with one number read. "9e"
// still counts as a ninth number, while a bare "0x" does not. Binary contents are given with an
// explicit length, as a plain literal would end at its first zero byte. The last case adds eight
// numbers to a full model: an incomplete record does not count against the limit.
INSTANTIATE_TEST_SUITE_P(
    ModelReading, RawContent,
    ::testing::Values(
        RawCase{"Empty", "", 0}, RawCase{"OnlyWhiteSpace", " \n\t\r\n ", 0},
        RawCase{"TwentyNumbersDropTheLastTwo", nineNumbers + nineNumbers + "1 2", 2},
        RawCase{"StartsWithText", "vertex " + nineNumbers, 0},
        RawCase{"TextStopsReading", nineNumbers + "end\n" + nineNumbers, 1},
        RawCase{"CommaIsNotASeparator", "1,2,3 4 5 6 7 8 9", 0},
        RawCase{"NanAndInfinityAreNumbers", "nan inf -infinity NAN INF 1 2 3 4", 1},
        RawCase{"IncompleteInfinityStops", "1 2 3 4 5 6 7 8 infinit", 0},
        RawCase{"BareHexPrefixStops", "1 2 3 4 5 6 7 8 0x", 0},
        RawCase{"DanglingExponentIsANumber", "1 2 3 4 5 6 7 8 9e", 1},
        RawCase{"BinaryBytesStop", nineNumbers + std::string("\0\x01\xff\x80", 4) + nineNumbers, 1},
        RawCase{"BinaryFromTheStart", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 0},
        RawCase{"VeryLongNumber", std::string(100000, '7') + " 2 3 4 5 6 7 8 9", 1},
        RawCase{"VeryLongLineOfNumbers",
                [] {
                    std::string line;
                    // 9000 numbers at nine to a triangle make the 1000 expected.
                    for (int i = 0; i < 9000; ++i) {
                        line += "0.125 ";
                    }
                    return line;
                }(),
                1000},
        RawCase{"WhiteSpaceLongerThanTheReaderHoldsAtOnce",
                nineNumbers + std::string(3 << 20, ' ') + nineNumbers, 2},
        RawCase{"AsManyAsTheLimit", repeated(nineNumbers, modelTriangleLimit) + "1 2 3 4 5 6 7 8",
                modelTriangleLimit}),
    ByCaseName{});

// The reader takes the file a piece at a time: a file far longer than memory costs no more
// memory than a short file, and reading stops at its first byte that is not a number. The child
// measures its own peak, which a reader that held the file would raise by gigabytes.
TEST_F(ModelReading, AFileFarLongerThanMemoryIsReadInBoundedMemory) {
    // In this style the child is a new run of the test program, so memory used by earlier tests
    // does not count towards its peak. It repeats the test from the start, file writing included.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    scratch.writeLong("long.raw", nineNumbers, farLongerThanMemory);
    // A death test matches standard error only, hence the dup2; the flush before it keeps older
    // buffered text out of the match. The statement must end the process itself, and std::exit
    // also flushes what the loader printed.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            const std::int64_t before = peakResidentBytes();
            mesh.load("long.raw");
            const std::int64_t growth = peakResidentBytes() - before;
            if (growth > boundedGrowth) {
                // The exit status stays 0 either way. This extra line is what fails the test,
                // because the pattern allows nothing after the triangle count.
                std::printf("grew by %lld bytes\n", static_cast<long long>(growth));
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^Read 1 triangles\n$");
}

TEST_F(ModelReading, NumbersTakeTheWholeFloatSyntax) {
    // Nine numbers, so one triangle: overflow gives an infinity, underflow gives 0, and 0x1p-2 is
    // 0.25.
    load("numbers.raw", "1e999 -1e999 1e-999 0x1p-2 nan -0 .5 5. +1E2\n");
    ASSERT_EQ(mesh.triangleCount(), 1);
    EXPECT_THAT(position(0, 0), Vec3Eq({INFINITY, -INFINITY, 0}));
    EXPECT_EQ(position(0, 1).x, 0.25f);
    // NaN equals nothing, itself included, and -0 equals 0, so these two need isnan and signbit
    // instead of a comparison.
    EXPECT_TRUE(std::isnan(position(0, 1).y));
    EXPECT_TRUE(std::signbit(position(0, 1).z));
    EXPECT_THAT(position(0, 2), Vec3FloatEq({0.5f, 5.0f, 100.0f}));
}

TEST_F(ModelReading, LayoutDoesNotMatter) {
    load("one.raw", "0 0 0 1 0 0 0 1 0");
    // A copy, because the next load replaces the mesh's triangles.
    const std::vector<Triangle> oneLine = mesh.triangles;
    load("nine.raw", "0\n0\n0\n1\n0\n0\n0\n1\n0\n");
    ASSERT_EQ(mesh.triangleCount(), 1);
    for (int v = 0; v < 3; ++v) {
        EXPECT_THAT(position(0, v), Vec3FloatEq(oneLine[0].vertices[v].position));
    }
}

TEST_F(ModelReading, ComputesTheFaceNormalOfEveryTriangle) {
    // The first face has edges (1,0,0) and (0,1,0), whose cross product is (0,0,1). The second has
    // (0,0,2) and (3,0,0), giving (0,6,0), so only a normal scaled to length one matches (0,1,0).
    load("face.raw", "0 0 0 1 0 0 0 1 0\n0 0 0 0 0 2 3 0 0\n");
    ASSERT_EQ(mesh.triangleCount(), 2);
    for (const Vertex& vertex : mesh.triangles[0].vertices) {
        EXPECT_THAT(vertex.normal, Vec3FloatEq({0.0f, 0.0f, 1.0f}));
    }
    for (const Vertex& vertex : mesh.triangles[1].vertices) {
        EXPECT_THAT(vertex.normal, Vec3FloatEq({0.0f, 1.0f, 0.0f}));
    }
}

TEST_F(ModelReading, LoadingAgainReplacesTrianglesButKeepsListAndTexture) {
    load("first.raw", nineNumbers + nineNumbers);
    // No GL call made these numbers; they are non-zero so that a load that cleared them would
    // show.
    mesh.displayList = 5;
    mesh.texture = 7;
    load("second.raw", nineNumbers);
    // These checks are EXPECT and not ASSERT, so a failure still reaches the lines that set both
    // numbers back to 0.
    EXPECT_EQ(mesh.triangleCount(), 1);
    EXPECT_EQ(mesh.displayList, 5u);
    EXPECT_EQ(mesh.texture, 7u);
    // No GL context here: nothing for the destructor to release.
    mesh.displayList = 0;
    mesh.texture = 0;
}

// Three positions come first, then one colour for each vertex, eighteen numbers in all. The
// fractions are sums of powers of two, so a float holds them exactly.
const std::string oneColouredRecord = "0 0 0  1 0 0  0 1 0  0.25 0.5 0.75  1 0 0  0 0.125 1\n";

TEST_F(ModelReading, ColouredModelKeepsExactColours) {
    EXPECT_EQ(load("box.rawc", oneColouredRecord), "Read 1 triangles\n");
    ASSERT_EQ(mesh.triangleCount(), 1);
    EXPECT_TRUE(mesh.hasColours);
    const Triangle& t = mesh.triangles[0];
    EXPECT_THAT(t.vertices[0].colour, Vec3FloatEq({0.25f, 0.5f, 0.75f}));
    EXPECT_THAT(t.vertices[1].colour, Vec3FloatEq({1.0f, 0.0f, 0.0f}));
    EXPECT_THAT(t.vertices[2].colour, Vec3FloatEq({0.0f, 0.125f, 1.0f}));
    EXPECT_THAT(t.vertices[1].position, Vec3FloatEq({1.0f, 0.0f, 0.0f}));
    EXPECT_THAT(t.vertices[2].normal, Vec3FloatEq({0.0f, 0.0f, 1.0f}));
}

TEST_F(ModelReading, ColouredRecordMissingOneNumberIsDropped) {
    // One number short of a second record. Its nine positions are complete, yet no uncoloured
    // triangle may be made from them.
    const std::string seventeen = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17";
    EXPECT_EQ(load("box.rawc", oneColouredRecord + seventeen), "Read 1 triangles\n");
    EXPECT_EQ(mesh.triangleCount(), 1);
}

TEST_F(ModelReading, ColouredRecordStoppedByTextIsDropped) {
    // The text stands between the positions and the colours, and the numbers after it must not be
    // picked up to fill the record.
    load("box.rawc", oneColouredRecord + "1 2 3 4 5 6 7 8 9 stop 10 11 12 13 14 15 16 17 18");
    EXPECT_EQ(mesh.triangleCount(), 1);
}

TEST_F(ModelReading, ExplicitColouredLoadIgnoresTheName) {
    scratch.write("model.txt", oneColouredRecord);
    ::testing::internal::CaptureStdout();
    // Through load() this name would mean the plain format and two triangles. The fixture's helper
    // calls load(), so the output is captured by hand here.
    mesh.loadRawc("model.txt");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Read 1 triangles\n");
    EXPECT_TRUE(mesh.hasColours);
    EXPECT_EQ(mesh.triangleCount(), 1);
}

TEST_F(ModelReading, PlainLoadAfterColouredLoadDropsColours) {
    load("box.rawc", oneColouredRecord);
    // The same mesh is used again, so the flag has to be cleared by the second load and not just
    // set by the first.
    load("box.raw", nineNumbers);
    EXPECT_FALSE(mesh.hasColours);
}

struct NameCase {
    const char* name;
    bool coloured;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class ModelName : public ModelReading, public ::testing::WithParamInterface<NameCase> {};

// One coloured record: read as RAWC it is one triangle, read as RAW it is two, the second made of
// the colour triples.
TEST_P(ModelName, ChoosesTheFormatByTheLastFourCharacters) {
    load(GetParam().name, oneColouredRecord);
    EXPECT_EQ(mesh.hasColours, GetParam().coloured);
    ASSERT_EQ(mesh.triangleCount(), GetParam().coloured ? 1 : 2);
    if (!GetParam().coloured) {
        EXPECT_THAT(position(1, 0), Vec3FloatEq({0.25f, 0.5f, 0.75f}));
    }
}

// The ending counts in all lower or all upper case, not mixed. It needs no dot, so "rawc" alone is
// coloured. "box.rawcx" ends in "awcx" and "box.rawc.raw" in ".raw", so both are plain. The last
// three names are shorter than four characters, where taking the last four would start before the
// name does.
INSTANTIATE_TEST_SUITE_P(ModelReading, ModelName,
                         ::testing::Values(NameCase{"box.rawc", true}, NameCase{"box.RAWC", true},
                                           NameCase{"rawc", true}, NameCase{"box.Rawc", false},
                                           NameCase{"box.rAWC", false}, NameCase{"box.raw", false},
                                           NameCase{"box.rawcx", false},
                                           NameCase{"box.rawc.raw", false}, NameCase{"awc", false},
                                           NameCase{"wc", false}, NameCase{"c", false}),
                         ByCaseName{});

struct MissingCase {
    const char* name;
    const char* path;
    // Picks loadRawc over load, so that both ways in are held to the same message and status.
    bool explicitColoured;
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class MissingModel : public ::testing::TestWithParam<MissingCase> {};

// The message goes to standard output without a line break; the death test reads the child's
// standard error, so the child sends its standard output there.
TEST_P(MissingModel, EndsTheProcessWithStatusMinusOne) {
    // A forked child of a process with a GL context can hang in the driver's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const MissingCase& c = GetParam();
    // The loader has to end the child itself: if it returned, the statement would run to its end
    // and the test would fail. A parent on Linux sees only the low eight bits of an exit status,
    // 255 for -1, so the expected value goes through shownExitStatus.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Mesh mesh;
            if (c.explicitColoured) {
                mesh.loadRawc(c.path);
            } else {
                mesh.load(c.path);
            }
        },
        ::testing::ExitedWithCode(shownExitStatus(-1)),
        std::string("^Unable to open ") + c.path + "$");
}

// A missing file, a folder and a device each go through both load and loadRawc.
INSTANTIATE_TEST_SUITE_P(
    ModelReading, MissingModel,
    ::testing::Values(MissingCase{"Raw", "no/such/folder/model.raw", false},
                      MissingCase{"RawcByName", "no/such/folder/model.rawc", false},
                      MissingCase{"RawcExplicit", "no/such/folder/model.txt", true},
                      // opened, but every read fails: as unusable as a missing file
                      MissingCase{"Folder", RUBBLERUN_SOURCE_DIR "/data", false},
                      MissingCase{"FolderRawcExplicit", RUBBLERUN_SOURCE_DIR "/data", true},
                      // a device would be read without end: refused before it is read
                      MissingCase{"CharacterDevice", "/dev/zero", false},
                      MissingCase{"CharacterDeviceRawcExplicit", "/dev/zero", true}),
    ByCaseName{});

struct OversizedCase {
    const char* name;
    const char* file;
    std::string record;
    int limit;  // the most triangles the load takes
};

void PrintTo(const OversizedCase& c, std::ostream* os) {
    *os << c.name;
}

class OversizedModel : public ModelReading, public ::testing::WithParamInterface<OversizedCase> {};

TEST_P(OversizedModel, OneTriangleAboveTheLimitEndsTheProcessWithStatusMinusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const OversizedCase& c = GetParam();
    // A single whole record too many, so a limit that is off by one shows. The child runs this
    // line as well before it reaches the load.
    scratch.write(c.file, repeated(c.record, c.limit + 1));
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            if (c.limit == modelTriangleLimit) {
                // Called without a limit, so the default is what gets tested and not a number
                // passed in.
                mesh.load(c.file);
            } else {
                mesh.load(c.file, c.limit);
            }
        },
        ::testing::ExitedWithCode(shownExitStatus(-1)),
        std::string("^Unable to use ") + c.file + ": more than " + std::to_string(c.limit) +
            " triangles\n$");
}

// A load with a limit of its own takes as many triangles as that, and no more.
TEST_F(ModelReading, AsManyAsALimitOfItsOwn) {
    // The partner of the limit of 7 in OversizedModel: seven records load, eight end the process.
    scratch.write("seed.raw", repeated(nineNumbers, 7));
    testing::internal::CaptureStdout();
    mesh.load("seed.raw", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Read 7 triangles\n");
    EXPECT_EQ(mesh.triangleCount(), 7);
}

// The limit counts triangles and not numbers, so eight records are too many in either format, 72
// numbers plain or 144 coloured.
INSTANTIATE_TEST_SUITE_P(
    ModelReading, OversizedModel,
    ::testing::Values(OversizedCase{"Raw", "big.raw", nineNumbers, modelTriangleLimit},
                      OversizedCase{"Rawc", "big.rawc", oneColouredRecord, modelTriangleLimit},
                      OversizedCase{"RawWithALimitOfItsOwn", "seed.raw", nineNumbers, 7},
                      OversizedCase{"RawcWithALimitOfItsOwn", "seed.rawc", oneColouredRecord, 7}),
    ByCaseName{});

}  // namespace
