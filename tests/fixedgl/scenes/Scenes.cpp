/*
 * Draws the named test scenes with plain GL calls and the game's own drawing code, so that one
 * source can be drawn by two GL implementations and compared. Most scenes call begin, set state,
 * draw, then call end, whose swap lets the capture hook read the frame; the two game screens leave
 * that to drawFrame. The scenes share one GL context, so begin switches features off and scenes
 * put back light settings that others rely on. The rock, the ship mesh and the screens are built
 * once, on first use.
 */
#include "tests/fixedgl/scenes/Scenes.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include "app/Frame.h"
#include "entities/Explosion.h"
#include "entities/Flash.h"
#include "entities/Rock.h"
#include "entities/Ship.h"
#include "game/GameMode.h"
#include "game/KeyLight.h"
#include "game/TitleMode.h"
#include "game/TitleView.h"
#include "geometry/Mesh.h"
#include "geometry/Random.h"
#include "screen/Mode.h"
#include "screen/Text.h"
#include "sound/Sound.h"

namespace scenes {
namespace {

// Reseeding with the same number before the rock is built and before each game screen starts keeps
// the random shapes the same in both programs, whichever scenes ran earlier.
constexpr std::uint32_t sceneSeed = 26;
constexpr int frameTime = 16;  // milliseconds, the fixed clock of the game's frames

// ---- set-up --------------------------------------------------------------------------------

// World units to pixels two to one: x and y from -128 to 128, z from -100 (far) to 100.
void begin() {
    glViewport(0, 0, side, side);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-128.0, 128.0, -128.0, 128.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Whatever an earlier scene left enabled goes off here. Light colours and attenuation are not
    // reset, so a scene that changes those must put them back itself.
    for (const GLenum capability :
         {GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_COLOR_MATERIAL, GL_NORMALIZE,
          GL_TEXTURE_2D, GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_LINE_SMOOTH}) {
        glDisable(capability);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The capture hook runs inside this swap, so everything the picture should hold must be drawn
// before it.
void end() {
    glutSwapBuffers();
}

// The game's lit state: the key light, colour material, normalising, depth test and culling.
void gameLighting() {
    setKeyLight();
    glEnable(GL_COLOR_MATERIAL);
    // Without this, drawRock's scale of 90 would change the length of the normals and with it the
    // brightness, as the unnormalised scene shows.
    glEnable(GL_NORMALIZE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// One rock serves every primitive and lighting scene that draws one, so the cached and immediate
// pictures come from the same mesh and can be compared pixel for pixel.
Rock& sceneRock() {
    static std::unique_ptr<Rock> rock;
    if (rock == nullptr) {
        Random::seed(sceneSeed);
        rock = std::make_unique<Rock>();
        shapeLargeRock(*rock);
    }
    return *rock;
}

Mesh& shipMesh() {
    static std::unique_ptr<Mesh> mesh;
    if (mesh == nullptr) {
        mesh = std::make_unique<Mesh>();
        mesh->load(TexturedShip::modelPath);
        mesh->normalise();
        mesh->computeSmoothNormals();
        mesh->loadTexture(TexturedShip::liveryPath);
    }
    return *mesh;
}

// The mesh as a broken layer without normals would light it: one normal for every vertex.
void drawWithoutNormals(const Mesh& mesh) {
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
    glBegin(GL_TRIANGLES);
    // Set once before the first vertex, the normal stays current for the rest, so every face is
    // lit as if it faced +z.
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const Triangle& triangle : mesh.triangles) {
        for (const Vertex& vertex : triangle.vertices) {
            // Reads three floats starting at x, so y and z must follow x directly in the position.
            glVertex3fv(&vertex.position.x);
        }
    }
    glEnd();
}

// A rock at the middle, tumbled, 90 units across, as a rock is placed and drawn.
void drawRock(const bool cached, const Fault fault = Fault::none) {
    Rock& rock = sceneRock();
    glPushMatrix();
    // GL applies the last matrix call to the vertices first: the mesh is scaled, then tumbled,
    // then moved by whatever modelview the caller had set.
    glRotatef(35.0f, 1.0f, 0.6f, 0.2f);
    glScalef(90.0f, 90.0f, 90.0f);
    // The fault takes precedence over cached, since a stored list would bring its own normals.
    if (fault == Fault::normal) {
        drawWithoutNormals(rock.mesh);
    } else if (cached) {
        rock.mesh.drawCached();
    } else {
        rock.mesh.draw();
    }
    glPopMatrix();
}

// ---- primitives ----------------------------------------------------------------------------

void points(Fault) {
    begin();
    std::vector<float> positions, colours;
    for (int i = 0; i < 400; ++i) {
        // Twenty columns run from x = -115 to 114.9 and twenty rows from y = -110 to 104.7, so all
        // the points fall inside the view's 128 units.
        positions.insert(positions.end(), {static_cast<float>(i % 20) * 12.1f - 115.0f,
                                           static_cast<float>(i / 20) * 11.3f - 110.0f, 0.0f});
        colours.insert(colours.end(),
                       {static_cast<float>(i % 7) / 6.0f, static_cast<float>(i % 5) / 4.0f, 1.0f});
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glColorPointer(3, GL_FLOAT, 0, colours.data());
    // The first ten rows take their colours from the array. The other ten are drawn from index
    // 200, which also tries a start other than zero.
    glDrawArrays(GL_POINTS, 0, 200);
    glDisableClientState(GL_COLOR_ARRAY);
    // Has to come after the first draw: GL leaves the current colour undefined once a colour array
    // has been drawn from.
    glColor3f(1.0f, 0.5f, 0.0f);
    glDrawArrays(GL_POINTS, 200, 200);
    glDisableClientState(GL_VERTEX_ARRAY);
    end();
}

void lines(Fault) {
    begin();
    glBegin(GL_LINES);
    for (int i = 0; i < 24; ++i) {
        // 0.2618 radians is 15 degrees, so 24 spokes fill the circle. Each end has its own colour,
        // which makes the line blend from one to the other.
        const float a = static_cast<float>(i) * 0.2618f;
        glColor3f(0.5f, 1.0f, 1.0f);
        glVertex3f(10.0f * std::cos(a), 10.0f * std::sin(a), 0.0f);
        glColor3f(1.0f, 0.3f, 0.3f);
        glVertex3f(120.0f * std::cos(a), 120.0f * std::sin(a), 0.0f);
    }
    glEnd();
    end();
}

void lineLoopAndStrip(Fault) {
    begin();
    glColor3f(0.9f, 0.9f, 0.2f);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 7; ++i) {
        // 0.8976 radians is a seventh of a turn. The loop joins the seventh corner back to the
        // first, so no corner is repeated.
        const float a = static_cast<float>(i) * 0.8976f;
        glVertex3f(100.0f * std::cos(a), 100.0f * std::sin(a), 0.0f);
    }
    glEnd();
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < 9; ++i) {
        glColor3f(static_cast<float>(i) / 8.0f, 0.4f, 1.0f);
        glVertex3f(static_cast<float>(i) * 20.0f - 80.0f, (i % 2 == 0) ? -40.0f : 40.0f, 0.0f);
    }
    glEnd();
    end();
}

void triangles(Fault) {
    begin();
    glEnable(GL_DEPTH_TEST);
    glBegin(GL_TRIANGLES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(-100.0f, -80.0f, 10.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(60.0f, -90.0f, -20.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(-20.0f, 100.0f, 30.0f);
    // This yellow holds for all three vertices below. The triangle is drawn second but lies mostly
    // behind the first where they overlap: at (0, 30) its z is about -40 against 13, so the depth
    // test has to keep it hidden there.
    glColor3f(1.0f, 1.0f, 0.0f);
    glVertex3f(-60.0f, 0.0f, -50.0f);
    glVertex3f(110.0f, -30.0f, 50.0f);
    glVertex3f(80.0f, 110.0f, -50.0f);
    glEnd();
    end();
}

void fans(Fault) {
    begin();
    // the ship's flame: one colour carried over several vertices, then changed along the way
    glPushMatrix();
    glTranslatef(-40.0f, 40.0f, 0.0f);
    glScalef(8.0f, 8.0f, 8.0f);
    glBegin(GL_TRIANGLE_FAN);
    // This colour belongs to the hub alone, the vertex that all the fan's triangles share. The
    // last vertex repeats the first rim point, (-2, 0), to close the flame.
    glColor3f(0.95f, 0.9f, 0.6f);
    glVertex3f(-5.0f, 0.0f, 0.0f);
    glColor3f(0.95f, 0.5f, 0.1f);
    glVertex3f(-2.0f, 0.0f, 0.0f);
    glVertex3f(-3.0f, 1.7f, 0.0f);
    glVertex3f(-4.0f, 2.0f, 0.0f);
    glVertex3f(-7.0f, 1.0f, 0.0f);
    glColor3f(0.6f, 0.3f, 0.1f);
    glVertex3f(-12.0f, 0.0f, 0.0f);
    glColor3f(0.95f, 0.5f, 0.1f);
    glVertex3f(-7.0f, -1.0f, 0.0f);
    glVertex3f(-4.0f, -2.0f, 0.0f);
    glVertex3f(-3.0f, -1.7f, 0.0f);
    glVertex3f(-2.0f, 0.0f, 0.0f);
    glEnd();
    glPopMatrix();
    // the game's flash, blended over a triangle with the text's blend function
    glBegin(GL_TRIANGLES);
    glColor3f(0.2f, 0.3f, 0.8f);
    glVertex3f(0.0f, -120.0f, 0.0f);
    glVertex3f(120.0f, -120.0f, 0.0f);
    glVertex3f(60.0f, 60.0f, 0.0f);
    glEnd();
    // Adds the source, weighted by its alpha, to what is already there instead of covering it. The
    // next begin puts the ordinary blend function back.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Flash flash;
    flash.position = Vec3(30.0f, -40.0f, 0.0f);
    flash.lifetime = 300;
    glPushMatrix();
    glScalef(3.0f, 3.0f, 3.0f);
    flash.draw();
    glPopMatrix();
    end();
}

// ---- lists and lighting --------------------------------------------------------------------

void keyLightImmediate(const Fault fault) {
    begin();
    gameLighting();
    drawRock(false, fault);
    end();
}

void keyLightList(Fault) {
    begin();
    gameLighting();
    drawRock(true);
    end();
}

// Point lights as the game sets them, placed in world coordinates around the rock at the
// given distance; the key light, dimmed to half so that the white rock does not saturate,
// stays on unless the point light is alone.
void pointLights(const int count, const float distance, const bool keyLight, const Fault fault) {
    begin();
    gameLighting();
    const GLfloat half[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat full[] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Comes after gameLighting, which sets up the key light, so that the dimmed value is the one
    // in force.
    glLightfv(GL_LIGHT0, GL_DIFFUSE, half);
    if (!keyLight) {
        glDisable(GL_LIGHT0);
    }
    const GLfloat colour[] = {1.0f, 0.7f, 0.5f, 1.0f};
    const float directions[3][3] = {{0.0f, 0.0f, 1.0f}, {0.8f, 0.0f, 0.6f}, {-0.6f, 0.6f, 0.5f}};
    for (int i = 0; i < count; ++i) {
        const GLenum light = static_cast<GLenum>(GL_LIGHT1 + i);
        glLightfv(light, GL_DIFFUSE, colour);
        // With the constant term at 1 and the linear at 0, light falls off as 1 / (1 + k * d * d).
        // At 40 units that is 1 / 2.6, about 0.38, for 0.001, but 1 / 7.4, about 0.14, for the
        // faulty 0.004.
        glLightf(light, GL_QUADRATIC_ATTENUATION, fault == Fault::attenuation ? 0.004f : 0.001f);
        // 45 is half the rock's 90 units, so a distance of 40 puts the first light at z = 85.
        const float reach = 45.0f + distance;  // from the rock's centre, past its surface
        const GLfloat place[] = {reach * directions[i][0], reach * directions[i][1],
                                 reach * directions[i][2], 1.0f};
        // GL transforms the position by the modelview current at this call. That is still the
        // identity, so place is in world coordinates; set under drawRock's matrix, the light would
        // turn with the rock.
        glLightfv(light, GL_POSITION, place);
        glEnable(light);
    }
    drawRock(true);
    for (int i = 0; i < count; ++i) {
        glDisable(static_cast<GLenum>(GL_LIGHT1 + i));
    }
    // begin switches lights off but does not reset their colours, so the half brightness would
    // otherwise stay in the context.
    glLightfv(GL_LIGHT0, GL_DIFFUSE, full);
    end();
}

// The three attenuation terms at once, which the game's lights do not use together, and a
// light given its position under a moved modelview.
void attenuationTerms(Fault) {
    begin();
    gameLighting();
    glDisable(GL_LIGHT0);
    const GLfloat colour[] = {0.4f, 1.0f, 0.6f, 1.0f};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, colour);
    // At 50 units the three terms come to 0.5 each (0.5, 0.01 * 50 and 0.0002 * 2500), so the
    // light is divided by 1.5 and an error in one term shows.
    glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 0.5f);
    glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, 0.01f);
    glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.0002f);
    glPushMatrix();
    glTranslatef(-60.0f, 40.0f, 20.0f);
    glRotatef(30.0f, 0.0f, 1.0f, 0.0f);
    const GLfloat place[] = {0.0f, 0.0f, 40.0f, 1.0f};
    // The turn takes (0, 0, 40) to about (20, 0, 34.6) and the move then gives (-40, 40, 54.6) in
    // the world. The pop below does not move the light, because the position was fixed here.
    glLightfv(GL_LIGHT1, GL_POSITION, place);
    glPopMatrix();
    glEnable(GL_LIGHT1);
    drawRock(true);
    glDisable(GL_LIGHT1);
    // pointLights sets only the quadratic term and counts on these two having GL's default values.
    glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 1.0f);
    glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, 0.0f);
    end();
}

void colourMaterialOff(Fault) {
    begin();
    gameLighting();
    // Turned off only after gameLighting has had it on: the material then keeps the values it last
    // took from the current colour.
    glDisable(GL_COLOR_MATERIAL);
    glColor3f(1.0f, 0.2f, 0.2f);  // not the material now
    drawRock(true);
    end();
}

// GL_NORMALIZE off under a scale: the normals keep the scale's length.
void unnormalised(Fault) {
    begin();
    gameLighting();
    glDisable(GL_NORMALIZE);
    glPushMatrix();
    // Together with drawRock's 90 the scale is 54. GL transforms normals by the inverse matrix, so
    // a unit normal comes out 1/54 long and the diffuse light shrinks with it.
    glScalef(0.6f, 0.6f, 0.6f);
    drawRock(false);
    glPopMatrix();
    end();
}

// ---- texture -------------------------------------------------------------------------------

void texturedShip(const bool lit, const bool cached) {
    begin();
    gameLighting();
    // With culling off, triangles facing away from the eye are drawn too, and the depth test alone
    // decides what is seen.
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    glRotatef(-60.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(20.0f, 0.0f, 0.0f, 1.0f);
    glScalef(200.0f, 200.0f, 200.0f);
    // Nearest the draw call, so it acts on the mesh first and turns the model over before the
    // scale and the two viewing turns.
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    if (!lit) {
        glDisable(GL_LIGHT0);  // lighting on, but only the ambient: a dim, even picture
    }
    if (cached) {
        shipMesh().drawCached();
    } else {
        shipMesh().draw();
    }
    glPopMatrix();
    end();
}

// ---- matrices, attributes, text ------------------------------------------------------------

void titleView(Fault) {
    begin();
    gameLighting();
    glDisable(GL_CULL_FACE);
    setTitleView();
    glLoadIdentity();
    glPushMatrix();
    glColor3f(0.7f, 0.7f, 1.0f);
    glRotatef(40.0f, 0.0f, 1.0f, 0.0f);
    glScalef(titleScale, titleScale, titleScale);
    glPushMatrix();
    // Given before the scale takes effect on it, the move is in the title's units and grows by
    // titleScale.
    glTranslatef(0.0f, 0.0f, 4.0f);  // nearer the eye, bigger in perspective
    glRotatef(-20.0f, 1.0f, 0.0f, 0.0f);
    drawRock(true);
    glPopMatrix();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(-150.0f, -140.0f, -100.0f);
    glScalef(60.0f, 60.0f, 60.0f);
    sceneRock().mesh.drawCached();
    glPopMatrix();
    // the text's pixel projection over the perspective, and the perspective back after it
    drawText(20, 40, 24.0f, "%s", "over the view");
    // Mirrors the rock drawn before the text: same depth and scale, x and y negated. If the text
    // left its own projection or matrix behind, this rock would land elsewhere or change size.
    glPushMatrix();
    glTranslatef(150.0f, 140.0f, -100.0f);
    glScalef(60.0f, 60.0f, 60.0f);
    sceneRock().mesh.drawCached();
    glPopMatrix();
    end();
}

void attributes(Fault) {
    begin();
    glEnable(GL_DEPTH_TEST);
    // Saves the enable flags while only the depth test, of those begin clears, is on. The pop
    // therefore undoes what gameLighting and the next two lines switch; light colours and the
    // current colour are not part of this group.
    glPushAttrib(GL_ENABLE_BIT);
    gameLighting();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    drawRock(true);
    glPopAttrib();
    // unlit, unblended and depth-tested again: the triangle hides behind the rock's front
    glColor3f(0.2f, 0.9f, 0.3f);
    glBegin(GL_TRIANGLES);
    glVertex3f(-120.0f, -120.0f, 0.0f);
    glVertex3f(120.0f, -100.0f, 0.0f);
    glVertex3f(0.0f, 120.0f, 0.0f);
    glEnd();
    end();
}

void strokeText(Fault) {
    begin();
    glColor3f(1.0f, 1.0f, 1.0f);
    char line[33] = {};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 32; ++i) {
            // The rows hold codes 32 to 63, 64 to 95 and 96 to 127, which covers all of printable
            // ASCII.
            line[i] = static_cast<char>(32 + row * 32 + i);
        }
        // Code 127 is a control character, so the last row ends one place earlier, after 126.
        line[row == 2 ? 31 : 32] = '\0';
        // Passed through "%s" because the first row contains a percent sign, which would be read
        // as a conversion if the line were the format.
        drawText(4, static_cast<std::uint32_t>(470 - row * 30), 14.0f, "%s", line);
    }
    glColor3f(0.3f, 0.8f, 1.0f);
    drawText(20, 300, 40.0f, "Score %8i", 12345);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawText(40, 200, 20.0f, "%s", "press space to start game");
    drawText(2, 2, 12.0f, "%.1f fps, %i triangles", 61.5, 5432);
    end();
}

// ---- the game's frames ---------------------------------------------------------------------

struct Screens {
    // Points at the object titleScreen owns and stays null until buildScreens has made it.
    TitleMode* title = nullptr;
    std::unique_ptr<GameMode> game;
    // Declared after game so that it is destroyed first, before the GameMode it was built on.
    std::unique_ptr<TitleMode> titleScreen;
};

Screens& screens() {
    static Screens built;
    return built;
}

void buildScreens() {
    Screens& s = screens();
    // Both game scenes and playFrames come through here, and later calls keep the first pair.
    if (s.game != nullptr) {
        return;
    }
    setUpSound();
    Random::seed(sceneSeed);
    // The two modes need each other. The game gets a function that looks the title up when called,
    // so it can be built first; calling that function before s.title is set would dereference
    // null.
    s.game = std::make_unique<GameMode>([]() -> Mode& { return *screens().title; });
    s.titleScreen = std::make_unique<TitleMode>(*s.game);
    s.title = s.titleScreen.get();
}

void titleFrame(Fault) {
    buildScreens();
    Screens& s = screens();
    currentMode = s.title;
    // Seeded again because building the screens, or an earlier scene, may have drawn random
    // numbers.
    Random::seed(sceneSeed);
    s.title->onEnter(0, 0);
    s.title->onReshape(side, side);
    // Set after onEnter so that the picture starts from this angle whatever entering the mode does
    // to it.
    setTitleAngle(30.0f);
    // Three frames advance the game by 48 ms. A later swap overwrites the captured frame, so the
    // last one is what gets written.
    for (int i = 0; i < 3; ++i) {
        drawFrame(frameTime);
    }
}

void waveFrame(Fault) {
    buildScreens();
    Screens& s = screens();
    Random::seed(sceneSeed);
    currentMode = s.game.get();
    s.game->onEnter(0, 3);
    s.game->onReshape(side, side);
    drawFrame(frameTime);
    // Needs at least one rock in the wave, as front() on an empty container is undefined. The
    // position is copied, so both effects start from the same point even if the rock changes.
    const Vec3 first = s.game->rocks.front()->position;
    addRockBreakFlash(first, s.game->effects);
    addRockBreakDebris(first, s.game->effects);
    addRockBreakFlash(Vec3(20.0f, -30.0f, 0.0f), s.game->effects);
    // Twelve more frames, 192 ms of game time, let the flashes and debris develop before the final
    // picture.
    for (int i = 0; i < 12; ++i) {
        drawFrame(frameTime);
    }
}

}  // namespace

// The names double as the PPM file names and as the case names in the comparison tests, and
// drawScenes looks up two of them to make its fault pictures, so a rename has to be made in all
// those places. The lambdas only fix arguments and capture nothing, which lets them serve as plain
// function pointers.
const std::vector<Scene>& all() {
    static const std::vector<Scene> scenes = {
        {"points", points},
        {"lines", lines},
        {"line-loop-and-strip", lineLoopAndStrip},
        {"triangles", triangles},
        {"fans", fans},
        {"key-light-immediate", keyLightImmediate},
        {"key-light-list", keyLightList},
        {"point-light-alone", [](Fault f) { pointLights(1, 40.0f, false, f); }},
        {"point-lights-1-near", [](Fault f) { pointLights(1, 10.0f, true, f); }},
        {"point-lights-1-mid", [](Fault f) { pointLights(1, 40.0f, true, f); }},
        {"point-lights-1-far", [](Fault f) { pointLights(1, 120.0f, true, f); }},
        {"point-lights-2-near", [](Fault f) { pointLights(2, 10.0f, true, f); }},
        {"point-lights-2-far", [](Fault f) { pointLights(2, 120.0f, true, f); }},
        {"point-lights-3-near", [](Fault f) { pointLights(3, 10.0f, true, f); }},
        {"point-lights-3-mid", [](Fault f) { pointLights(3, 40.0f, true, f); }},
        {"point-lights-3-far", [](Fault f) { pointLights(3, 120.0f, true, f); }},
        {"attenuation-terms", attenuationTerms},
        {"colour-material-off", colourMaterialOff},
        {"unnormalised", unnormalised},
        {"texture-lit-immediate", [](Fault) { texturedShip(true, false); }},
        {"texture-lit-list", [](Fault) { texturedShip(true, true); }},
        {"texture-ambient", [](Fault) { texturedShip(false, true); }},
        {"title-view", titleView},
        {"attributes", attributes},
        {"stroke-text", strokeText},
        {"title-frame", titleFrame},
        {"wave-frame", waveFrame},
    };
    return scenes;
}

// Any name other than "title" plays the wave. Running the scene once first builds the screens and
// sets the current mode, so that work stays out of the timing.
double playFrames(const std::string& what, const double seconds) {
    (what == "title" ? titleFrame : waveFrame)(Fault::none);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int frames = 0;
    double elapsed = 0.0;
    while (elapsed < seconds) {
        // The game moves on 16 ms per frame however long the frame really took, so the speed
        // measured does not change what is drawn.
        drawFrame(frameTime);
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Divides by the time really spent, since the last frame runs past the limit: 600 frames in
    // 10.01 seconds give about 59.9.
    return frames / elapsed;
}

}  // namespace scenes
