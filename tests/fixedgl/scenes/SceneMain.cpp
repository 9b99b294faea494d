// A scene program: draws every scene into the window and writes each frame as a binary PPM.
//
//     fixedgl_scenes_gl|fixedgl_scenes_es FOLDER [NAME...]
//                                                     the scenes named (all when none), each
//                                                     into FOLDER/NAME.ppm
//     fixedgl_scenes_gl|fixedgl_scenes_es --play title|wave SECONDS
//                                                     the game's frames, as fast as they come;
//                                                     prints the frames per second
//
// Besides the scenes, FOLDER gets fault-attenuation.ppm and fault-normal.ppm: the lone point
// light with four times the game's attenuation and the lit rock with a single normal, as a broken
// layer would draw them.
#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "entities/Clock.h"
#include "tests/fixedgl/scenes/Capture.h"
#include "tests/fixedgl/scenes/Scenes.h"
#include "tests/support/GlDriver.h"

namespace {

std::vector<unsigned char> frame;

void readFrame() {
    frame.assign(static_cast<std::size_t>(scenes::side * scenes::side * 4), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, scenes::side, scenes::side, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
}

bool writeFrame(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", scenes::side, scenes::side);
    // top row first, as the picture is seen
    for (int y = scenes::side - 1; y >= 0; --y) {
        for (int x = 0; x < scenes::side; ++x) {
            std::fwrite(&frame[static_cast<std::size_t>((y * scenes::side + x) * 4)], 1, 3, file);
        }
    }
    return std::fclose(file) == 0;
}

void openWindow(char* program) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // So that the sanitizer build's leak checker can name what Mesa leaves allocated.
    keepGlDriverLoaded();
    int argc = 1;
    char* argv[] = {program, nullptr};
    glutInit(&argc, argv);
    glutInitWindowSize(scenes::side, scenes::side);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("fixedgl scenes");
    glutDisplayFunc([] {});
    glutMainLoopEvent();
    keepLoadedGlDriversLoaded();
    // Rock shapes take the clock into their seeds: a fixed clock gives both programs the same.
    Clock::overrideElapsedMilliseconds(0);
}

int drawScenes(const std::string& folder, const std::vector<std::string>& names) {
    catchFramesWith(readFrame);
    struct Drawn {
        std::string name;
        void (*draw)(scenes::Fault);
        scenes::Fault fault;
    };
    std::vector<Drawn> drawn;
    for (const scenes::Scene& scene : scenes::all()) {
        drawn.push_back({scene.name, scene.draw, scenes::Fault::none});
    }
    for (const scenes::Scene& scene : scenes::all()) {
        if (scene.name == "point-light-alone") {
            drawn.push_back({"fault-attenuation", scene.draw, scenes::Fault::attenuation});
        } else if (scene.name == "key-light-immediate") {
            drawn.push_back({"fault-normal", scene.draw, scenes::Fault::normal});
        }
    }
    for (const Drawn& scene : drawn) {
        if (!names.empty() && std::find(names.begin(), names.end(), scene.name) == names.end()) {
            continue;
        }
        frame.clear();
        scene.draw(scene.fault);
        if (frame.empty() || !writeFrame(folder + "/" + scene.name + ".ppm")) {
            std::fprintf(stderr, "no frame written for %s\n", scene.name.c_str());
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--play") {
        openWindow(argv[0]);
        std::printf("%.1f\n", scenes::playFrames(argv[2], std::atof(argv[3])));
        return EXIT_SUCCESS;
    }
    if (argc >= 2 && argv[1][0] != '-') {
        openWindow(argv[0]);
        return drawScenes(argv[1], std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "usage: %s FOLDER [NAME...] | --play title|wave SECONDS\n", argv[0]);
    return 2;
}
