// Renders one of the game's models the way the game draws it and saves the picture as a PNG,
// so that a model and its livery can be judged without playing:
//
//   previewmodel ship  <out.png> [heading=0] [spin=0] [zoom=1] [tilt=0] [thrust=0] [size=512]
//   previewmodel title <out.png> [angle=0] [size=512]
//
// The ship is seen through the game's orthographic view of the field, zoomed in by `zoom`;
// `spin` > 0 banks it as when turning left, < 0 as when turning right; `thrust` lights the main
// engine and the right-hand jet; `tilt` turns the whole scene about the screen's x axis to look
// at the model from the side. The ship is the game's own TexturedShip, drawn as in play. The title
// is seen through the title screen's perspective view, turned by `angle` degrees about y, with the
// start prompt in place and its baseline marked in red.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entities/Ship.h"
#include "game/GameMode.h"
#include "game/KeyLight.h"
#include "game/TitleMode.h"
#include "game/TitleView.h"
#include "geometry/Mesh.h"
#include "screen/Text.h"
#include "tools/pngfile/PngFile.h"

namespace {

constexpr float fieldHalfSize = static_cast<float>(GameMode::fieldHalfSize);

struct Options {
    std::string what;
    std::string output;
    std::map<std::string, float> values;

    float get(const std::string& key, const float fallback) const {
        const auto found = values.find(key);
        return found == values.end() ? fallback : found->second;
    }
};

Options options;
std::unique_ptr<TexturedShip> ship;
Mesh model;  // the title
int windowSize = 512;

void setUpLights(const bool culling) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setKeyLight();
    if (culling) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
}

void drawShip() {
    const float zoom = options.get("zoom", 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-fieldHalfSize / zoom, fieldHalfSize / zoom, -fieldHalfSize / zoom,
            fieldHalfSize / zoom, -fieldHalfSize, fieldHalfSize);
    setUpLights(true);

    glRotatef(options.get("tilt", 0.0f), 1.0f, 0.0f, 0.0f);
    ship->angle = options.get("heading", 0.0f);
    ship->spin = options.get("spin", 0.0f);
    ship->thrusting = ship->strafeLeft = options.get("thrust", 0.0f) != 0.0f;
    ship->draw();
}

// The prompt through the game's own drawText, over its baseline in red.
void drawPrompt() {
    const int baselineY = windowSize / 3;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, windowSize, 0, windowSize);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // clang-format off
    glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glColor3f(1.0f, 0.2f, 0.2f);
        glBegin(GL_LINES);
            glVertex2f(0.0f, static_cast<float>(baselineY));
            glVertex2f(static_cast<float>(windowSize), static_cast<float>(baselineY));
        glEnd();
    glPopAttrib();
    // clang-format on
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glColor3f(0.7f, 0.7f, 1.0f);
    drawText(static_cast<std::uint32_t>(windowSize / 2 - titlePromptHalfWidth),
             static_cast<std::uint32_t>(baselineY), titlePromptSize, "%s", titlePrompt);
}

void drawTitle() {
    setTitleView();
    setUpLights(false);
    drawPrompt();
    // clang-format off
    glPushMatrix();
        glRotatef(options.get("angle", 0.0f), 0.0f, 1.0f, 0.0f);
        glScalef(titleScale, titleScale, titleScale);
        model.drawCached();
    glPopMatrix();
    // clang-format on
}

void saveFrame() {
    RgbImage image(windowSize, windowSize);
    std::vector<unsigned char> rows(static_cast<std::size_t>(windowSize) * windowSize * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, windowSize, windowSize, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL reads bottom row first; the picture is written top row first.
    for (int r = 0; r < windowSize; ++r) {
        std::memcpy(image.at(0, r),
                    &rows[static_cast<std::size_t>(windowSize - 1 - r) * windowSize * 3],
                    static_cast<std::size_t>(windowSize) * 3);
    }
    if (!writePng(options.output, image)) {
        std::fprintf(stderr, "cannot write %s\n", options.output.c_str());
        std::exit(1);
    }
}

void display() {
    glViewport(0, 0, windowSize, windowSize);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (options.what == "ship") {
        drawShip();
    } else {
        drawTitle();
    }
    glFinish();
    saveFrame();
    std::exit(0);
}

bool parse(const int argc, char** argv) {
    if (argc < 3) {
        return false;
    }
    options.what = argv[1];
    options.output = argv[2];
    for (int i = 3; i < argc; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        if (equals == nullptr) {
            return false;
        }
        options.values[std::string(argv[i], static_cast<std::size_t>(equals - argv[i]))] =
            std::strtof(equals + 1, nullptr);
    }
    return options.what == "ship" || options.what == "title";
}

}  // namespace

int main(int argc, char** argv) {
    if (!parse(argc, argv)) {
        std::fprintf(stderr, "usage: %s ship|title <out.png> [key=value ...]\n", argv[0]);
        return 2;
    }
    windowSize = static_cast<int>(options.get("size", 512.0f));
    int glutArgc = 1;
    glutInit(&glutArgc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowSize, windowSize);
    glutCreateWindow("model preview");
    if (options.what == "ship") {
        ship = std::make_unique<TexturedShip>(TexturedShip::modelPath, TexturedShip::liveryPath);
    } else {
        model.load(TitleMode::modelPath);
        model.reverseWinding();
    }
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
