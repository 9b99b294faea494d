// What a Windows player downloads: the zip holds the game, its data, a README and the licence;
// the installer installs them silently, the Start-menu shortcut starts the game in the folder
// that holds data/, and the silent uninstaller takes everything away again.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/ExitChecks.h"
#include "tests/release/support/ReleaseSupport.h"
#include "tests/support/EndToEnd.h"
#include "tests/windows/Shortcut.h"
#include "tests/windows/WineGame.h"

namespace {

using namespace endtoend;
namespace fs = std::filesystem;

const std::string uninstallKey =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Rubblerun";
const std::string installedFolder = "C:\\Program Files\\Rubblerun";
const std::string installedProgram = installedFolder + "\\rubblerun.exe";

fs::path installFolder() {
    return wine::driveC() / "Program Files/Rubblerun";
}

fs::path shortcutFile() {
    return wine::driveC() / "ProgramData/Microsoft/Windows/Start Menu/Programs/Rubblerun.lnk";
}

// The files of data/ in the repository, by name.
std::set<std::string> dataNames() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(sourceFolder() / "data")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Every file and folder under the Wine prefix's C: drive, but for the temporary folders, where
// Wine and the uninstaller keep their own scratch files.
std::set<std::string> driveContents() {
    std::set<std::string> paths;
    const fs::path root = wine::driveC();
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string path = fs::relative(it->path(), root).string();
        if (it->path().filename() == "Temp" || it->path().filename() == "temp") {
            it.disable_recursion_pending();
            continue;
        }
        paths.insert(path);
    }
    return paths;
}

TEST(WindowsZip, HoldsTheGameItsDataTheReadmeAndTheLicence) {
    ASSERT_FALSE(wine::zipFile().empty()) << "RUBBLERUN_WINDOWS_ZIP names no zip";
    const release::TemporaryFolder unpacked;
    const release::CommandResult unzip = release::run(
        "cd " + release::quoted(unpacked.path().string()) + " && " +
        release::quoted(CMAKE_COMMAND) + " -E tar xf " + release::quoted(wine::zipFile().string()));
    ASSERT_EQ(unzip.status, 0) << unzip.output;

    std::map<std::string, bool> expected{{"Rubblerun/rubblerun.exe", false},
                                         {"Rubblerun/README.txt", false},
                                         {"Rubblerun/LICENSE.txt", false}};
    for (const std::string& name : dataNames()) {
        expected["Rubblerun/data/" + name] = false;
    }
    std::map<std::string, bool> found = release::filesUnder(unpacked.path());
    for (auto& [path, executable] : found) {
        executable = false;  // a zip keeps no execute bits that Windows would read
    }
    EXPECT_EQ(found, expected);

    const fs::path game = unpacked.path() / "Rubblerun";
    EXPECT_TRUE(release::fileBytes(game / "rubblerun.exe") ==
                release::fileBytes(wine::stagedProgram()))
        << "the zip's rubblerun.exe is the one the end-to-end tests run";
    for (const std::string& name : dataNames()) {
        EXPECT_TRUE(release::fileBytes(game / "data" / name) ==
                    release::fileBytes(sourceFolder() / "data" / name))
            << name;
    }
    EXPECT_TRUE(release::fileBytes(game / "LICENSE.txt") ==
                release::fileBytes(sourceFolder() / "LICENSE"));
    const std::string readme = release::fileBytes(game / "README.txt");
    EXPECT_NE(readme.find("Rubblerun " + release::changelogVersion() + " for Windows"),
              std::string::npos)
        << readme;
    EXPECT_NE(readme.find("\r\n"), std::string::npos) << "Windows line ends, for Notepad";
}

// The whole round trip in one test: each step needs the one before.
TEST(WindowsInstaller, InstallsSilentlyStartsFromTheShortcutAndUninstallsWithoutATrace) {
    ASSERT_FALSE(wine::setupFile().empty()) << "RUBBLERUN_WINDOWS_SETUP names no installer";
    ASSERT_FALSE(fs::exists(installFolder())) << "installed before the test";
    const std::set<std::string> before = driveContents();

    const wine::WineRun install = wine::runUnderWine({wine::setupFile().string(), "/S"});
    ASSERT_EQ(install.status, 0) << install.output;
    for (const char* name : {"rubblerun.exe", "uninstall.exe", "README.txt", "LICENSE.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(installFolder() / name)) << name;
    }
    for (const std::string& name : dataNames()) {
        EXPECT_TRUE(release::fileBytes(installFolder() / "data" / name) ==
                    release::fileBytes(sourceFolder() / "data" / name))
            << name;
    }
    EXPECT_TRUE(fs::is_regular_file(shortcutFile())) << "no Start-menu shortcut";

    // The Add/Remove Programs entry.
    const wine::WineRun entry = wine::runUnderWine({"reg", "query", uninstallKey});
    ASSERT_EQ(entry.status, 0) << entry.output;
    for (const std::string& value : std::vector<std::string>{
             "DisplayName    REG_SZ    Rubblerun",
             "DisplayVersion    REG_SZ    " + release::changelogVersion(),
             "UninstallString    REG_SZ    \"C:\\Program Files\\Rubblerun\\uninstall.exe\"",
             "QuietUninstallString    REG_SZ    \"C:\\Program Files\\Rubblerun\\uninstall.exe\" "
             "/S"}) {
        EXPECT_NE(entry.output.find(value), std::string::npos) << value << " in\n" << entry.output;
    }

    // The shortcut starts the installed game in the folder that holds data/; so started, from
    // a folder without data/, it shows the title and quits with status 0.
    const auto link = wine::readShortcut(release::fileBytes(shortcutFile()));
    ASSERT_TRUE(link) << "the shortcut names no program";
    EXPECT_EQ(link->target, installedProgram);
    EXPECT_EQ(link->workingFolder, installedFolder);
    EXPECT_EQ(link->arguments, "");
    {
        GameOptions options =
            wine::gameOptions("start", {"/wait", "/d", link->workingFolder, link->target});
        options.copyData = false;
        Game game(options);
        ASSERT_TRUE(wine::waitForClient(game)) << game.output() << game.errors();
        EXPECT_TRUE(wine::waitForClientImage(game, release::showsTitlePrompt))
            << "no title prompt from the installed game";
        game.saveScreenshot("windows-installed-title");
        game.tap("Escape");
        expectCleanExit(game);
    }

    // The uninstaller hands over to a copy of itself in the temporary folder and returns; the
    // copy removes the game.
    const wine::WineRun uninstall = wine::runUnderWine({installedFolder + "\\uninstall.exe", "/S"});
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    EXPECT_TRUE(waitUntil([] { return !fs::exists(installFolder()); }))
        << "the install folder is still there";
    EXPECT_FALSE(fs::exists(shortcutFile())) << "the Start-menu shortcut is still there";
    EXPECT_NE(wine::runUnderWine({"reg", "query", uninstallKey}).status, 0)
        << "the Add/Remove Programs entry is still there";
    EXPECT_EQ(driveContents(), before) << "the drive is not as it was before the install";
}

}  // namespace
