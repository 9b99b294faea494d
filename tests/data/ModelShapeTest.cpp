// The committed models are closed, wound the way the game needs them, and shaped to fit the
// places where the game draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>

#include "RawModel.h"
#include "tests/support/ParamNames.h"

namespace {

std::string dataPath(const std::string& file) {
    return std::string(RUBBLERUN_SOURCE_DIR) + "/data/" + file;
}

// A model file with the winding it must have and the range its triangle count must fall in, both
// ends included.
struct ModelCase {
    const char* file;
    int windingSign;  // +1: counter-clockwise seen from outside; -1: clockwise
    int fewestTriangles;
    int mostTriangles;
};

// GoogleTest finds this by its name and argument type, and prints the file name in place of the
// struct's raw bytes.
void PrintTo(const ModelCase& m, std::ostream* os) {
    *os << m.file;
}

class ModelFile : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override {
        model = readRawModel(dataPath(GetParam().file));
        // A file that cannot be opened reads as an empty model. A fatal failure here keeps the
        // test body from running, so no test passes just because it had nothing to loop over.
        ASSERT_FALSE(model.triangles.empty()) << GetParam().file;
    }

    RawModel model;
};

TEST_P(ModelFile, HoldsWholeTrianglesOneVertexPerLine) {
    std::ifstream in(dataPath(GetParam().file));
    // The whole line must match: three numbers with exactly six decimals and single spaces between
    // them, so a trailing space or a blank line fails.
    const std::regex vertexLine(R"(-?\d+\.\d{6} -?\d+\.\d{6} -?\d+\.\d{6})");
    std::string line;
    std::size_t lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        ASSERT_TRUE(std::regex_match(line, vertexLine)) << "line " << lines << ": " << line;
    }
    // The reader drops an incomplete last triangle but still counts its numbers, so this catches a
    // file that stops partway through one.
    EXPECT_EQ(model.numbers % 9, 0u);
    EXPECT_EQ(lines, 3 * model.triangles.size());
    EXPECT_GE(static_cast<int>(model.triangles.size()), GetParam().fewestTriangles);
    EXPECT_LE(static_cast<int>(model.triangles.size()), GetParam().mostTriangles);
}

// Counts each edge with its direction: a triangle a, b, c adds ab, bc and ca. On a closed, evenly
// wound surface the neighbour across ab runs ba, so both directions occur exactly once. Points are
// matched by value with no tolerance, so corners that meet must be written identically in the
// file.
TEST_P(ModelFile, EveryEdgeJoinsTwoTrianglesRunningOppositeWays) {
    std::map<std::pair<RawPoint, RawPoint>, int> directed;
    for (const RawTriangle& t : model.triangles) {
        for (int i = 0; i < 3; ++i) {
            ++directed[{t[i], t[(i + 1) % 3]}];
        }
    }
    int faults = 0;
    for (const auto& [edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        // An edge with no opposite is a fault here: the surface is open there, or the neighbour is
        // wound the same way, which makes the count 2 and the reverse count 0.
        const int reverseCount = reverse == directed.end() ? 0 : reverse->second;
        if (count != 1 || reverseCount != 1) {
            ++faults;
        }
    }
    EXPECT_EQ(faults, 0) << "edges that are open, shared by more than two triangles or wound "
                            "the same way on both sides";
}

TEST_P(ModelFile, HasNoDegenerateTriangles) {
    int degenerate = 0;
    for (const RawTriangle& t : model.triangles) {
        const double ux = t[1].x - t[0].x, uy = t[1].y - t[0].y, uz = t[1].z - t[0].z;
        const double vx = t[2].x - t[0].x, vy = t[2].y - t[0].y, vz = t[2].z - t[0].z;
        // The cross product of two sides, whose length is twice the triangle's area; it is near 0
        // when corners coincide or lie on one line.
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        if (std::sqrt(nx * nx + ny * ny + nz * nz) < 1e-9) {
            ++degenerate;
        }
    }
    EXPECT_EQ(degenerate, 0);
}

TEST_P(ModelFile, EveryPieceIsWoundTheWayTheGameExpects) {
    // Each piece is checked alone, since in a total over the model a small piece turned inside out
    // would be hidden by the larger ones.
    for (const auto& piece : connectedPieces(model.triangles)) {
        // The signed volume is positive for counter-clockwise winding seen from outside.
        // Multiplying by the sign makes the right winding positive for either model: a clockwise
        // piece at -0.02 becomes 0.02.
        const double volume = signedVolume(piece) * GetParam().windingSign;
        EXPECT_GT(volume, 1e-6) << "a piece of " << piece.size() << " triangles near ("
                                << piece[0][0].x << ", " << piece[0][0].y << ", " << piece[0][0].z
                                << ") is wound inside out";
    }
}

INSTANTIATE_TEST_SUITE_P(Data, ModelFile,
                         ::testing::Values(ModelCase{"newship.raw", +1, 200, 1000},
                                           ModelCase{"title.raw", -1, 200, 2000}),
                         ByCaseName{});

// One of the committed models, read afresh for each test, with its bounds.
class DataModel : public ::testing::Test {
protected:
    explicit DataModel(const char* file_) : file(file_) {}

    void SetUp() override {
        triangles = readRawModel(dataPath(file)).triangles;
        ASSERT_FALSE(triangles.empty());
        bounds = boundsOf(triangles);
    }

    const char* file;
    std::vector<RawTriangle> triangles;
    Bounds bounds;
};

// TEST_F constructs its fixture without arguments, so this class supplies the file name.
class ShipModel : public DataModel {
protected:
    ShipModel() : DataModel("newship.raw") {}
};

TEST_F(ShipModel, IsLongestFromNoseToTail) {
    const float length = bounds.high.x - bounds.low.x;
    EXPECT_GT(length, 1.05f * (bounds.high.y - bounds.low.y));
    // The length along x must be more than three times the thickness along z, and at least 5% over
    // the width along y.
    EXPECT_GT(length, 3.0f * (bounds.high.z - bounds.low.z));
}

TEST_F(ShipModel, NoseLeadsAlongPlusXOnTheCentreLine) {
    RawPoint nose = triangles[0][0];
    for (const RawTriangle& t : triangles) {
        for (const RawPoint& p : t) {
            if (p.x > nose.x) {
                nose = p;
            }
        }
    }
    EXPECT_NEAR(nose.y, 0.0f, 1e-6f);
    // A sharp nose: everything near the tip is narrow.
    for (const RawTriangle& t : triangles) {
        for (const RawPoint& p : t) {
            // Looks at the last tenth of the length. For a ship 2 long and 1.5 wide, points within
            // 0.2 of the tip must stay less than 0.075 from the centre line.
            if (p.x > nose.x - 0.1f * (bounds.high.x - bounds.low.x)) {
                EXPECT_LT(std::fabs(p.y), 0.05f * (bounds.high.y - bounds.low.y));
            }
        }
    }
}

TEST_F(ShipModel, IsMirrorSymmetricAcrossItsCentreLine) {
    // The game turns the model over, which swaps its sides; a symmetric ship and livery look
    // right either way.
    std::vector<RawPoint> points;
    for (const RawTriangle& t : triangles) {
        points.insert(points.end(), t.begin(), t.end());
    }
    std::sort(points.begin(), points.end());
    int unmatched = 0;
    for (const RawPoint& p : points) {
        // The partner of (x, y, z) is (x, -y, z), and a point on the centre line can match itself.
        // The tolerance allows for rounding to six decimals. Every point may be compared with
        // every other: 1000 triangles make 3000 points and up to 9 million comparisons.
        const auto near = std::find_if(points.begin(), points.end(), [&](const RawPoint& q) {
            return std::fabs(q.x - p.x) < 2e-6f && std::fabs(q.y + p.y) < 2e-6f &&
                   std::fabs(q.z - p.z) < 2e-6f;
        });
        if (near == points.end()) {
            ++unmatched;
        }
    }
    EXPECT_EQ(unmatched, 0);
}

TEST_F(ShipModel, CockpitAndFinsRiseOnTheMinusZSide) {
    // Drawn turned over about x, the -z side faces the player.
    float noseZ = triangles[0][0].z;
    float noseX = triangles[0][0].x;
    for (const RawTriangle& t : triangles) {
        for (const RawPoint& p : t) {
            if (p.x > noseX) {
                noseX = p.x;
                noseZ = p.z;
            }
        }
    }
    // Splits the model's z range at the nose: the part on the -z side must be more than twice the
    // other. With the nose at 0, a range of -0.3 to 0.1 passes, as 0.3 is over 0.2.
    EXPECT_GT(noseZ - bounds.low.z, 2.0f * (bounds.high.z - noseZ));
}

class TitleModel : public DataModel {
protected:
    TitleModel() : DataModel("title.raw") {}
};

TEST_F(TitleModel, IsAWordAboutSixUnitsWideAndOneTallCentredOnX) {
    // The sum of the two ends is twice the middle, so this keeps the centre within 0.005 of 0.
    EXPECT_NEAR(bounds.low.x + bounds.high.x, 0.0f, 0.01f);
    EXPECT_NEAR(bounds.high.x - bounds.low.x, 6.0f, 0.6f);
    EXPECT_NEAR(bounds.high.y - bounds.low.y, 1.0f, 0.1f);
    EXPECT_NEAR(bounds.low.z + bounds.high.z, 0.0f, 0.01f);
    const float depth = bounds.high.z - bounds.low.z;
    EXPECT_GE(depth, 0.3f);
    EXPECT_LE(depth, 0.5f);
}

TEST_F(TitleModel, StandsJustAboveTheBaselineClearOfThePrompt) {
    // The prompt sits below the middle of the screen, where y = 0 is seen.
    EXPECT_GT(bounds.low.y, 0.0f);
    EXPECT_LT(bounds.low.y, 0.25f);
}

TEST_F(TitleModel, SpinsWellClearOfTheViewer) {
    // Scaled by 40 and turned about y, no corner may come near the eye at z = 200.
    float reach = 0.0f;
    for (const RawTriangle& t : triangles) {
        for (const RawPoint& p : t) {
            // The distance from the y axis is the radius a corner sweeps as the model turns, so
            // its height plays no part.
            reach = std::max(reach, std::hypot(p.x, p.z));
        }
    }
    // A reach of 4 scaled by 40 is 160, which leaves at least 40 units before the eye at 200.
    EXPECT_LT(reach, 4.0f);
}

TEST_F(TitleModel, IsNineSeparateLettersFromLeftToRight) {
    auto pieces = connectedPieces(triangles);
    // Pieces are joined by shared corners, so two letters that share a corner would count as one,
    // and a letter made of loose parts as several.
    ASSERT_EQ(pieces.size(), 9u);
    std::vector<Bounds> letters;
    for (const auto& piece : pieces) {
        letters.push_back(boundsOf(piece));
    }
    // The pieces come in an order set by the file, not by position, and the overlap check compares
    // neighbours.
    std::sort(letters.begin(), letters.end(),
              [](const Bounds& a, const Bounds& b) { return a.low.x < b.low.x; });
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_NEAR(letters[i].high.y - letters[i].low.y, bounds.high.y - bounds.low.y, 1e-5f)
            << "letter " << i << " is not full height";
        if (i > 0) {
            // Strictly greater, so there must be a gap along x between one letter and the next.
            EXPECT_GT(letters[i].low.x, letters[i - 1].high.x)
                << "letters " << i - 1 << " and " << i << " overlap";
        }
    }
}

}  // namespace
