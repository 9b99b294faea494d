// What a Windows player downloads: the zip holds the game, its data, a README and the licence;
// the installer installs them silently, the Start-menu shortcut starts the game in the folder
// that holds data/, and the silent uninstaller takes everything away again.

#include <gtest/gtest.h>

#include <algorithm>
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
    // Windows line ends, for Notepad, as the README has them
    std::string licence;
    for (const char c : release::fileBytes(sourceFolder() / "LICENSE")) {
        licence += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_TRUE(release::fileBytes(game / "LICENSE.txt") == licence);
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

    // Run in place (_?=), the uninstaller returns once it has finished, so a script may look
    // straight afterwards: all but the uninstaller itself is gone. Then the script removes the
    // uninstaller and its folder, as the README tells a packager.
    const wine::WineRun uninstall =
        wine::runUnderWine({installedFolder + "\\uninstall.exe", "/S", "_?=" + installedFolder});
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    // (Wine lets a running program delete itself, so there even uninstall.exe may be gone.)
    if (fs::exists(installFolder())) {
        std::map<std::string, bool> left = release::filesUnder(installFolder());
        left.erase("uninstall.exe");
        EXPECT_TRUE(left.empty()) << "more than the uninstaller left when it returned";
    }
    EXPECT_FALSE(fs::exists(shortcutFile())) << "the Start-menu shortcut is still there";
    EXPECT_NE(wine::runUnderWine({"reg", "query", uninstallKey}).status, 0)
        << "the Add/Remove Programs entry is still there";
    std::error_code ignored;
    fs::remove(installFolder() / "uninstall.exe", ignored);
    fs::remove(installFolder(), ignored);
    EXPECT_EQ(driveContents(), before) << "the drive is not as it was before the install";
}

// The Add/Remove Programs entry's value, in UTF-8 or as a decimal number ("" if it has none).
std::string entryValue(const std::string& name) {
    return wine::probeValue(wine::probe({"entry", name}), "value");
}

// Every shortcut in the Start menu's programs folder, of every user.
std::set<std::string> startMenuShortcuts() {
    std::set<std::string> links;
    for (const fs::path& folder :
         {wine::driveC() / "ProgramData/Microsoft/Windows/Start Menu/Programs",
          wine::driveC() / "users"}) {
        if (!fs::exists(folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path().extension() == ".lnk" &&
                entry.path().filename().string().find("Rubblerun") != std::string::npos) {
                links.insert(fs::relative(entry.path(), wine::driveC()).string());
            }
        }
    }
    return links;
}

std::uintmax_t bytesUnder(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
        }
    }
    return bytes;
}

// One install, whatever the installs before it: the second install, to another folder, finds
// the first through its entry and removes it, folders it made included; a third, without
// /D=, goes over the second in its own folder. The one entry and the one shortcut name the
// last install and start its game, and that install's uninstaller takes everything away.
TEST(WindowsInstaller, InstallsOverAnEarlierInstallAndLeavesOnlyOne) {
    ASSERT_FALSE(wine::setupFile().empty()) << "RUBBLERUN_WINDOWS_SETUP names no installer";
    const std::set<std::string> before = driveContents();
    const std::string first =
        "C:\\Spiele\\Gr\xc3\xb6\xc3\x9f"
        "e\\Rubblerun";
    const fs::path firstFolder = wine::driveC() / fs::u8path(
                                                      "Spiele/Gr\xc3\xb6\xc3\x9f"
                                                      "e/Rubblerun");
    const std::string second = "C:\\Games\\Rubblerun";
    const fs::path secondFolder = wine::driveC() / "Games/Rubblerun";
    ASSERT_FALSE(fs::exists(wine::driveC() / "Spiele"));
    ASSERT_FALSE(fs::exists(wine::driveC() / "Games"));

    const wine::WineRun installFirst =
        wine::runUnderWine({wine::setupFile().string(), "/S", "/D=" + first});
    ASSERT_EQ(installFirst.status, 0) << installFirst.output;
    ASSERT_TRUE(fs::is_regular_file(firstFolder / "rubblerun.exe")) << "not installed to " << first;
    EXPECT_EQ(entryValue("InstallLocation"), first);

    const wine::WineRun installSecond =
        wine::runUnderWine({wine::setupFile().string(), "/S", "/D=" + second});
    ASSERT_EQ(installSecond.status, 0) << installSecond.output;
    EXPECT_TRUE(fs::is_regular_file(secondFolder / "rubblerun.exe"))
        << "not installed to " << second;
    EXPECT_FALSE(fs::exists(wine::driveC() / "Spiele"))
        << "the first install, or a folder it made, is still there";
    EXPECT_EQ(entryValue("InstallLocation"), second);

    // Without /D=, the next install goes where the last one is.
    const wine::WineRun installThird = wine::runUnderWine({wine::setupFile().string(), "/S"});
    ASSERT_EQ(installThird.status, 0) << installThird.output;
    EXPECT_FALSE(fs::exists(installFolder())) << "installed to Program Files beside the other";
    EXPECT_TRUE(fs::is_regular_file(secondFolder / "rubblerun.exe"));

    EXPECT_EQ(entryValue("InstallLocation"), second);
    EXPECT_EQ(entryValue("UninstallString"), "\"" + second + "\\uninstall.exe\"");
    EXPECT_EQ(entryValue("DisplayVersion"), release::changelogVersion());
    const std::string size = entryValue("EstimatedSize");
    ASSERT_FALSE(size.empty()) << "no EstimatedSize";
    const auto kilobytes = static_cast<std::uintmax_t>(std::stoul(size));
    const std::uintmax_t installed = bytesUnder(secondFolder) / 1024;
    EXPECT_GE(kilobytes + 2, installed) << "EstimatedSize " << size;
    EXPECT_LE(kilobytes, installed + 2) << "EstimatedSize " << size;
    EXPECT_EQ(startMenuShortcuts(),
              (std::set<std::string>{"ProgramData/Microsoft/Windows/Start Menu/Programs/"
                                     "Rubblerun.lnk"}));
    const auto link = wine::readShortcut(release::fileBytes(shortcutFile()));
    ASSERT_TRUE(link) << "the shortcut names no program";
    EXPECT_EQ(link->target, second + "\\rubblerun.exe");
    {
        GameOptions options =
            wine::gameOptions("start", {"/wait", "/d", link->workingFolder, link->target});
        options.copyData = false;
        Game game(options);
        ASSERT_TRUE(wine::waitForClient(game)) << game.output() << game.errors();
        EXPECT_TRUE(wine::waitForClientImage(game, release::showsTitlePrompt));
        game.tap("Escape");
        expectCleanExit(game);
    }

    // As a player uninstalls: the uninstaller's copy in the temporary folder finishes the job.
    const wine::WineRun uninstall = wine::runUnderWine({second + "\\uninstall.exe", "/S"});
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(wine::driveC() / "Games"); }))
        << "the install, or the folder it made, is still there";
    EXPECT_TRUE(startMenuShortcuts().empty());
    EXPECT_NE(wine::runUnderWine({"reg", "query", uninstallKey}).status, 0)
        << "the Add/Remove Programs entry is still there";
    EXPECT_EQ(driveContents(), before) << "the drive is not as it was before the installs";
}

// The installer's own version record, as Explorer's properties show it.
TEST(WindowsInstaller, CarriesTheReleasesVersion) {
    ASSERT_FALSE(wine::setupFile().empty()) << "RUBBLERUN_WINDOWS_SETUP names no installer";
    const wine::WineRun read = wine::probe({"resources", wine::setupFile().string()});
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(wine::probeValue(read, "product name"), "Rubblerun") << read.output;
    EXPECT_EQ(wine::probeValue(read, "product version"), release::changelogVersion());
    EXPECT_EQ(wine::probeValue(read, "file description"), "Rubblerun installer");
    std::string numbers = release::changelogVersion();
    while (std::count(numbers.begin(), numbers.end(), '.') < 3) {
        numbers += ".0";
    }
    EXPECT_EQ(wine::probeValue(read, "version"), numbers);
}

}  // namespace
