#pragma once

// What the release tests share: running commands, a staged install of the game, the list of
// files an install lays out, and the game's title screen started through the installed command.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/EndToEnd.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchFolder.h"

namespace release {

namespace fs = std::filesystem;

struct CommandResult {
    int status = -1;     // the exit status, or -1 if the command did not exit
    std::string output;  // standard output and standard error together
};

// Runs a shell command line; its standard input is empty.
CommandResult run(const std::string& commandLine);

// Single-quoted for the shell.
std::string quoted(const std::string& text);

using testsupport::fileBytes;

// The lines of text, without their line feeds.
std::vector<std::string> linesOf(const std::string& text);

// A fresh folder under the temporary folder, removed with everything in it at the end.
struct TemporaryFolder : testsupport::ScratchFolder {
    TemporaryFolder() : ScratchFolder("rubblerun-release") {}
};

// The installed game under a prefix; the first three are what the command needs to run.
struct InstalledFile {
    std::string path;  // under the prefix
    bool executable = false;
};
constexpr const char* launcherPath = "games/rubblerun";
constexpr const char* programPath = "lib/games/rubblerun/rubblerun";
constexpr const char* dataPath = "share/games/rubblerun/data";
constexpr const char* desktopPath = "share/applications/org.rubblerun.Rubblerun.desktop";
constexpr const char* metainfoPath = "share/metainfo/org.rubblerun.Rubblerun.metainfo.xml";
constexpr const char* manualPath = "share/man/man6/rubblerun.6";

// Every file an install lays out, with the files of data/ and one icon per size.
std::vector<InstalledFile> expectedInstall();
const std::vector<int>& iconSizes();
std::string iconPath(int size);

// Regular files and links under root, by path relative to root, with whether any execute bit
// is set.
std::map<std::string, bool> filesUnder(const fs::path& root);

// Installs the build into destination with prefix /usr, through cmake --install and DESTDIR.
// The install of the default component writes its own manifest, so the manifest of a
// `make install` (which `make uninstall` reads) is left alone.
CommandResult stageInstall(const fs::path& destination);

// A test with the build installed afresh under a temporary folder (prefix /usr) before it.
class StagedInstallTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A file of the install, by its path under the prefix.
    fs::path installed(const std::string& path) const { return staging.path() / "usr" / path; }

    TemporaryFolder staging;
};

// The version in debian/changelog's first line.
std::string changelogVersion();

// The title screen's prompt is drawn in the window.
bool showsTitlePrompt(const endtoend::Image& image);

// Starts the game through an installed command from a working folder without data/, waits for
// the title screen's prompt, presses Escape and expects status 0.
void expectTitleThenCleanExit(const fs::path& launcher,
                              const std::vector<std::string>& arguments = {});

}  // namespace release
