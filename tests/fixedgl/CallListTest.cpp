// The layer provides exactly the GL 1.1, GLU and stroke-font calls the game makes: a call the
// game starts making that the layer lacks fails here, and so does one the layer keeps after
// the game has stopped making it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path root = RUBBLERUN_SOURCE_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every name the pattern's first group catches in the folder's .cpp and .h files.
std::set<std::string> namesIn(const fs::path& folder, const std::regex& pattern) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        const std::string text = readFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
             it != std::sregex_iterator(); ++it) {
            names.insert((*it)[1].str());
        }
    }
    return names;
}

// GL and GLU calls, and the stroke font's; freeglut's window calls stay freeglut's.
std::set<std::string> gameCalls() {
    const std::regex call(R"(\b(gl[A-Z]\w*|glu[A-Z]\w*|glutStroke\w*)\s*\()");
    std::set<std::string> names;
    for (const char* folder : {"app", "game", "entities", "geometry", "screen"}) {
        names.merge(namesIn(root / folder, call));
    }
    return names;
}

// The functions the layer defines: at the start of a line, a return type, then the name.
std::set<std::string> layerDefinitions() {
    const std::regex definition(R"((?:^|\n)[A-Za-z][\w\s\*]*?\b((?:gl|glu|glut)[A-Z]\w*)\()");
    return namesIn(root / "fixedgl", definition);
}

std::string listed(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += " " + name;
    }
    return text;
}

TEST(LayerCallList, FindsTheGamesCalls) {
    const std::set<std::string> calls = gameCalls();
    EXPECT_GT(calls.size(), 40u);
    for (const char* known : {"glBegin", "gluLookAt", "glutStrokeCharacter", "glCallList"}) {
        EXPECT_EQ(calls.count(known), 1u) << known;
    }
    EXPECT_EQ(calls.count("glutSwapBuffers"), 0u) << "freeglut's window calls are its own";
}

TEST(LayerCallList, HoldsEveryCallTheGameMakesAndNoOther) {
    const std::set<std::string> calls = gameCalls();
    const std::set<std::string> defined = layerDefinitions();
    std::set<std::string> missing, extra;
    std::set_difference(calls.begin(), calls.end(), defined.begin(), defined.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(defined.begin(), defined.end(), calls.begin(), calls.end(),
                        std::inserter(extra, extra.end()));
    EXPECT_TRUE(missing.empty()) << "the game calls what the layer lacks:" << listed(missing);
    EXPECT_TRUE(extra.empty()) << "the layer defines what the game does not call:" << listed(extra);
}

}  // namespace
