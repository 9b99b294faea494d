/*
 * Gives the release tests their shell, their staged install and their check of the title screen.
 * run is the base: stageInstall builds a cmake command line with quoted and passes it on, and
 * StagedInstallTest stages a tree that way before each test. expectedInstall and filesUnder
 * describe an install from two sides, what should be there and what is. expectTitleThenCleanExit
 * drives the game itself and recognises the screen with showsTitlePrompt.
 */
#include "tests/release/support/ReleaseSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/screens/GameScreenSupport.h"

namespace release {

namespace {

constexpr int promptLetterPixels = 150;  // light-blue pixels the prompt's letters cover at least

}  // namespace

CommandResult run(const std::string& commandLine) {
    CommandResult result;
    // The parentheses make the redirections cover the whole line; without them, in "cd x && y"
    // they would apply to y alone.
    const std::string full = "( " + commandLine + " ) </dev/null 2>&1";
    std::FILE* pipe = popen(full.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    // The output is read to its end before pclose, so a command that writes more than the pipe
    // holds is not blocked or cut off.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code, so it has to be decoded: a plain exit 7
    // gives 7 here.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        // A quote cannot be escaped inside single quotes, so the string is closed, an escaped
        // quote added and the string reopened: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

const std::vector<int>& iconSizes() {
    static const std::vector<int> sizes{16, 32, 48, 64, 128, 256};
    return sizes;
}

std::string iconPath(const int size) {
    const std::string side = std::to_string(size);
    return "share/icons/hicolor/" + side + "x" + side + "/apps/rubblerun.png";
}

std::vector<InstalledFile> expectedInstall() {
    std::vector<InstalledFile> files{{launcherPath, true},
                                     {programPath, true},
                                     {desktopPath, false},
                                     {metainfoPath, false},
                                     {manualPath, false}};
    // Read from the source folder, so a file added to data/ is expected in the install without a
    // change here.
    for (const auto& entry : fs::directory_iterator(endtoend::sourceFolder() / "data")) {
        files.push_back({std::string(dataPath) + "/" + entry.path().filename().string(), false});
    }
    for (const int size : iconSizes()) {
        files.push_back({iconPath(size), false});
    }
    return files;
}

std::map<std::string, bool> filesUnder(const fs::path& root) {
    std::map<std::string, bool> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // is_directory follows links, so a link to a folder is kept as an entry of its own.
        if (entry.is_directory() && !entry.is_symlink()) {
            continue;
        }
        const auto permissions = entry.symlink_status().permissions();
        const bool executable = (permissions & (fs::perms::owner_exec | fs::perms::group_exec |
                                                fs::perms::others_exec)) != fs::perms::none;
        files[fs::relative(entry.path(), root).string()] = executable;
    }
    return files;
}

CommandResult stageInstall(const fs::path& destination) {
    // DESTDIR goes in front of the prefix, so the files land in destination/usr.
    return run("DESTDIR=" + quoted(destination.string()) + " " + quoted(CMAKE_COMMAND) +
               " --install " + quoted(endtoend::buildFolder().string()) +
               " --prefix /usr --component Unspecified");
}

void StagedInstallTest::SetUp() {
    const CommandResult install = stageInstall(staging.path());
    ASSERT_EQ(install.status, 0) << install.output;
}

std::string changelogVersion() {
    std::ifstream in(endtoend::sourceFolder() / "debian/changelog");
    std::string line;
    std::getline(in, line);
    const auto open = line.find('(');
    const auto close = line.find(')');
    // A first line without a well-formed pair of brackets, or a file that cannot be read, gives an
    // empty version; "rubblerun (1.2-1) unstable" gives 1.2-1.
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return {};
    }
    return line.substr(open + 1, close - open - 1);
}

bool showsTitlePrompt(const endtoend::Image& image) {
    // The prompt is looked for in a band around a third of the height: in an image 720 pixels
    // high, from row 232 up to 258.
    const int baseline = image.height / 3;
    return image.count(0, baseline - 8, image.width, baseline + 18, screens::isLightBlue) >=
           promptLetterPixels;
}

void expectTitleThenCleanExit(const fs::path& launcher, const std::vector<std::string>& arguments) {
    endtoend::GameOptions options;
    options.program = launcher;
    options.arguments = arguments;
    options.copyData = false;
    endtoend::Game game(options);
    // ASSERT leaves only this function, not the calling test, so callers should make this their
    // last step or check for failure themselves.
    ASSERT_FALSE(fs::exists(game.folder() / "data")) << "the working folder must not help";
    ASSERT_TRUE(game.waitForWindow()) << game.output() << game.errors();
    // Not fatal, so Escape is still sent and the exit still checked when the prompt does not
    // appear.
    EXPECT_TRUE(game.waitForImage(showsTitlePrompt)) << "no title prompt in the window";
    game.tap("Escape");
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << "still running after Escape";
    EXPECT_TRUE(status->exited) << "killed by signal " << status->signal;
    EXPECT_EQ(status->code, 0);
}

}  // namespace release
