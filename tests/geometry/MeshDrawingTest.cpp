/*
 * Draws small meshes in a real OpenGL context and checks what reaches the pipeline, which state is
 * left behind and when the GL names are freed. The helper feedbackOf() returns the polygons a draw
 * sends, so counts, colours and texture coordinates can be read without looking at pixels. A mesh
 * can draw directly with draw() or replay a display list with drawCached(), and several tests run
 * both and expect the same result. SetUp() puts the context into a known state that a draw must
 * visibly change.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <ostream>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "geometry/Mesh.h"
#include "tests/geometry/Triangles.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ParamNames.h"

namespace {

// The window's feedback of one polygon: window position, colour, texture coordinate.
using FedPolygon = std::vector<FeedbackVertex>;

constexpr int viewSide = 64;

class MeshDrawing : public GlWindowTest {
protected:
    // Lighting starts off and the colour black because a plain draw turns lighting on and leaves
    // white, so the tests can tell that the draw did it.
    void SetUp() override {
        GlWindowTest::SetUp();
        glViewport(0, 0, viewSide, viewSide);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_DEPTH_TEST);
        glColor3f(0.0f, 0.0f, 0.0f);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // The polygons that `drawing` sends through the pipeline, captured instead of rasterised.
    static std::vector<FedPolygon> feedbackOf(const std::function<void()>& drawing) {
        std::vector<FedPolygon> polygons;
        for (const FeedbackPrimitive& drawn : feedbackPrimitives(drawing)) {
            EXPECT_EQ(drawn.token, GL_POLYGON_TOKEN);
            polygons.push_back(drawn.vertices);
        }
        return polygons;
    }

    // A texture name with one white texel; the mesh it is given to deletes it.
    static GLuint makeTexture() {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const GLubyte white[3] = {255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, white);
        // Unbound again, so a test that finds the texture bound knows the mesh bound it.
        glBindTexture(GL_TEXTURE_2D, 0);
        return name;
    }

    static void fill(Mesh& mesh, const int count) {
        for (int i = 0; i < count; ++i) {
            // Depth runs from -0.5 to 0.4 and then repeats, so however many triangles are added
            // they stay within the clip volume; a polygon clipped away whole would be missing from
            // the feedback.
            const float z = -0.5f + 0.1f * static_cast<float>(i % 10);
            mesh.append(triangleOf({-0.5f, -0.5f, z}, {0.5f, -0.5f, z}, {0.0f, 0.5f, z}));
        }
    }
};

TEST_F(MeshDrawing, EmptyMeshDrawsNothingAndReturnsZero) {
    Mesh mesh;
    int drawn = -1;
    int cached = -1;
    EXPECT_TRUE(feedbackOf([&] { drawn = mesh.draw(); }).empty());
    EXPECT_TRUE(feedbackOf([&] { cached = mesh.drawCached(); }).empty());
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(cached, 0);
    // drawCached() makes a list even when there is nothing to put in it.
    EXPECT_EQ(glIsList(mesh.displayList), GL_TRUE);
}

TEST_F(MeshDrawing, ImmediateDrawSendsEveryTriangleOnce) {
    Mesh mesh;
    fill(mesh, 7);
    int drawn = 0;
    EXPECT_EQ(feedbackOf([&] { drawn = mesh.draw(); }).size(), 7u);
    EXPECT_EQ(drawn, 7);
    EXPECT_EQ(mesh.displayList, 0u);
}

TEST_F(MeshDrawing, FirstCachedDrawCompilesWithoutDrawingThenCallsTheList) {
    Mesh mesh;
    fill(mesh, 5);
    int drawn = 0;
    // Ten polygons here would mean that compiling drew them once and calling the list drew them
    // again.
    EXPECT_EQ(feedbackOf([&] { drawn = mesh.drawCached(); }).size(), 5u);
    EXPECT_EQ(drawn, 5);
    ASSERT_NE(mesh.displayList, 0u);
    EXPECT_EQ(glIsList(mesh.displayList), GL_TRUE);
}

TEST_F(MeshDrawing, LaterCachedDrawsReplayTheListWithoutRecompiling) {
    Mesh mesh;
    fill(mesh, 3);
    mesh.drawCached();
    const GLuint list = mesh.displayList;
    fill(mesh, 2);
    int drawn = 0;
    // The list still holds the three triangles it was compiled from, while the return value counts
    // the five now in the mesh. After adding triangles, buildDisplayList() is what brings the list
    // up to date.
    EXPECT_EQ(feedbackOf([&] { drawn = mesh.drawCached(); }).size(), 3u);
    EXPECT_EQ(drawn, 5);
    EXPECT_EQ(mesh.displayList, list);
}

TEST_F(MeshDrawing, RebuildingLeavesExactlyOneList) {
    Mesh mesh;
    fill(mesh, 2);
    mesh.buildDisplayList();
    const GLuint first = mesh.displayList;
    fill(mesh, 1);
    mesh.buildDisplayList();
    // OpenGL may hand a freed name out again, so the first name may still be a list only when it
    // is also the current one.
    EXPECT_EQ(glIsList(first) == GL_TRUE, first == mesh.displayList);
    EXPECT_EQ(glIsList(mesh.displayList), GL_TRUE);
    EXPECT_EQ(feedbackOf([&] { glCallList(mesh.displayList); }).size(), 3u);
}

TEST_F(MeshDrawing, BuildingTheListDrawsNothingAndChangesNoState) {
    Mesh mesh;
    fill(mesh, 4);
    mesh.texture = makeTexture();
    // Commands are recorded without being run: a draw would turn lighting on and leave the texture
    // bound, so finding both untouched shows that they did not execute.
    EXPECT_TRUE(feedbackOf([&] { mesh.buildDisplayList(); }).empty());
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(MeshDrawing, DestroyingTheMeshReleasesItsListAndTexture) {
    GLuint list = 0;
    GLuint texture = 0;
    {
        Mesh mesh;
        fill(mesh, 1);
        mesh.texture = makeTexture();
        mesh.drawCached();
        // The names are copied out because the mesh is gone by the time they are tested; its
        // destructor needs the context still current.
        list = mesh.displayList;
        texture = mesh.texture;
        ASSERT_EQ(glIsList(list), GL_TRUE);
        ASSERT_EQ(glIsTexture(texture), GL_TRUE);
    }
    EXPECT_EQ(glIsList(list), GL_FALSE);
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
}

struct DrawPath {
    const char* name;
    bool textured;
    std::function<int(Mesh&)> draw;
};

void PrintTo(const DrawPath& c, std::ostream* os) {
    *os << c.name;
}

// MeshDrawing already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class MeshDrawingState : public MeshDrawing, public ::testing::WithParamInterface<DrawPath> {};

TEST_P(MeshDrawingState, LeavesTexturingOffAndLightingOn) {
    Mesh mesh;
    fill(mesh, 2);
    if (GetParam().textured) {
        mesh.texture = makeTexture();
    }
    // Switched on first, so finding them off proves that the draw turned them off.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    EXPECT_EQ(GetParam().draw(mesh), 2);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_T), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
    std::array<GLfloat, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    EXPECT_EQ(colour, (std::array<GLfloat, 4>{1, 1, 1, 1}));
    if (GetParam().textured) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), mesh.texture);
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, GL_MODULATE);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MeshDrawing, MeshDrawingState,
    ::testing::Values(DrawPath{"Immediate", false, [](Mesh& m) { return m.draw(); }},
                      DrawPath{"ImmediateTextured", true, [](Mesh& m) { return m.draw(); }},
                      DrawPath{"Cached", false, [](Mesh& m) { return m.drawCached(); }},
                      DrawPath{"CachedTextured", true, [](Mesh& m) { return m.drawCached(); }},
                      DrawPath{"CachedTwice", true,
                               [](Mesh& m) {
                                   m.drawCached();
                                   // The second draw replays an existing list, so undoing the
                                   // state in between shows that a replay sets it up as well as a
                                   // first draw.
                                   glEnable(GL_TEXTURE_2D);
                                   glDisable(GL_LIGHTING);
                                   return m.drawCached();
                               }}),
    ByCaseName{});

// Texture coordinates are the position projected along z: s = 0.5 - x, t = y + 0.5.
TEST_F(MeshDrawing, TexturedVerticesGetTheirProjectedCoordinates) {
    // Several depths, because z must not affect the coordinates.
    for (const float z : {-0.75f, 0.0f, 0.5f}) {
        Mesh mesh;
        mesh.append(triangleOf({-0.5f, -0.5f, z}, {0.5f, 0.5f, z}, {-0.5f, 0.5f, z}));
        // Here (0.25, -0.125) maps to s 0.25 and t 0.375, and x = 0.75 maps to s -0.25, so values
        // outside 0 to 1 must come through unclamped.
        mesh.append(triangleOf({0.25f, -0.125f, z}, {0.75f, 0.0f, z}, {0.0f, 0.9f, z}));
        mesh.texture = makeTexture();
        for (const bool cached : {false, true}) {
            const std::vector<FedPolygon> polygons =
                feedbackOf([&] { cached ? mesh.drawCached() : mesh.draw(); });
            ASSERT_EQ(polygons.size(), 2u);
            for (std::size_t t = 0; t < 2; ++t) {
                ASSERT_EQ(polygons[t].size(), 3u);
                for (std::size_t v = 0; v < 3; ++v) {
                    const Vec3& p = mesh.triangles[t].vertices[v].position;
                    EXPECT_FLOAT_EQ(polygons[t][v].s, 0.5f - p.x) << "z " << z << " vertex " << v;
                    EXPECT_FLOAT_EQ(polygons[t][v].t, p.y + 0.5f) << "z " << z << " vertex " << v;
                }
            }
            // Fixed numbers anchor the formula: (-0.5, -0.5) gives (1, 0) and (0.5, 0.5) gives (0,
            // 1).
            EXPECT_FLOAT_EQ(polygons[0][0].s, 1.0f);
            EXPECT_FLOAT_EQ(polygons[0][0].t, 0.0f);
            EXPECT_FLOAT_EQ(polygons[0][1].s, 0.0f);
            EXPECT_FLOAT_EQ(polygons[0][1].t, 1.0f);
        }
    }
}

// With colour tracking and a full white ambient light the lit colour is the vertex colour, so
// feedback shows which colour each vertex carried.
TEST_F(MeshDrawing, ColouredMeshSendsEachVertexColour) {
    Mesh mesh;
    mesh.append(triangleOf({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}));
    mesh.triangles[0].vertices[0].colour = {1.0f, 0.0f, 0.0f};
    mesh.triangles[0].vertices[1].colour = {0.0f, 1.0f, 0.0f};
    mesh.triangles[0].vertices[2].colour = {0.0f, 0.0f, 0.5f};
    mesh.hasColours = true;
    const GLfloat fullAmbient[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, fullAmbient);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    const std::vector<FedPolygon> polygons = feedbackOf([&] { mesh.draw(); });
    const GLfloat defaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    // The OpenGL default goes back before the assertions, since a failing ASSERT returns at once
    // and would leave the context changed for later tests.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, defaultAmbient);
    glDisable(GL_COLOR_MATERIAL);

    ASSERT_EQ(polygons.size(), 1u);
    ASSERT_EQ(polygons[0].size(), 3u);
    for (std::size_t v = 0; v < 3; ++v) {
        const Vec3& c = mesh.triangles[0].vertices[v].colour;
        EXPECT_NEAR(polygons[0][v].red, c.x, 1e-3f);
        EXPECT_NEAR(polygons[0][v].green, c.y, 1e-3f);
        EXPECT_NEAR(polygons[0][v].blue, c.z, 1e-3f);
    }
    std::array<GLfloat, 4> current{};
    glGetFloatv(GL_CURRENT_COLOR, current.data());
    // A coloured mesh leaves its last vertex's colour current, where an uncoloured one leaves
    // white.
    EXPECT_FLOAT_EQ(current[2], 0.5f);
    EXPECT_FLOAT_EQ(current[0], 0.0f);
}

}  // namespace
