// An install staged under DESTDIR: every file in its place with the right mode, nothing else,
// the files unchanged, the version from debian/changelog where the metadata names one, and a
// manual page that stays true wherever the tree is moved.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "tests/release/ReleaseSupport.h"

namespace {

using namespace release;

using StagedInstall = StagedInstallTest;

TEST_F(StagedInstall, LaysOutEveryFileInItsPlaceUnderThePrefixAndNothingElse) {
    std::map<std::string, bool> expected;
    for (const InstalledFile& file : expectedInstall()) {
        expected["usr/" + file.path] = file.executable;
    }
    const std::map<std::string, bool> found = filesUnder(staging.path());
    EXPECT_EQ(found, expected) << "files and whether each is executable";
}

TEST_F(StagedInstall, InstallsTheFilesOfTheRepositoryUnchanged) {
    const fs::path source = endtoend::sourceFolder();
    std::vector<std::pair<fs::path, std::string>> copies{
        {source / "dist/rubblerun", launcherPath},
        {source / "dist/org.rubblerun.Rubblerun.desktop", desktopPath},
        {endtoend::buildFolder() / "rubblerun", programPath}};
    for (const auto& entry : fs::directory_iterator(source / "data")) {
        copies.push_back({entry.path(), std::string(dataPath) + "/" +
                                            entry.path().filename().string()});
    }
    for (const int size : iconSizes()) {
        copies.push_back(
            {source / "dist/icons" / ("rubblerun-" + std::to_string(size) + ".png"), iconPath(size)});
    }
    for (const auto& [original, path] : copies) {
        const std::string bytes = fileBytes(original);
        ASSERT_FALSE(bytes.empty()) << original;
        EXPECT_TRUE(fileBytes(installed(path)) == bytes) << path << " differs from " << original;
    }
}

// "Fri, 18 Dec 2026 20:00:00 +0000" in the changelog's first trailer is 2026-12-18.
std::string changelogDate() {
    std::ifstream in(endtoend::sourceFolder() / "debian/changelog");
    static const std::regex trailer(R"(^ -- .*, (\d{1,2}) ([A-Z][a-z]{2}) (\d{4}) )");
    static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, trailer)) {
            const std::size_t month = months.find(m[2].str()) / 3 + 1;
            char date[64];
            std::snprintf(date, sizeof date, "%s-%02zu-%02d", m[3].str().c_str(), month,
                          std::stoi(m[1].str()));
            return date;
        }
    }
    return {};
}

TEST_F(StagedInstall, NamesTheChangelogVersionAndDateInTheMetadataAndManualPage) {
    const std::string version = changelogVersion();
    const std::string date = changelogDate();
    ASSERT_FALSE(version.empty());
    ASSERT_EQ(date.size(), 10u);
    EXPECT_NE(fileBytes(installed(metainfoPath))
                  .find("<release version=\"" + version + "\" date=\"" + date + "\"/>"),
              std::string::npos);
    EXPECT_NE(fileBytes(installed(manualPath))
                  .find(".TH RUBBLERUN 6 \"" + date + "\" \"Rubblerun " + version + "\""),
              std::string::npos);
}

// The command, the game and its data are named under the tree's prefix, never under a prefix
// fixed when the game was built: moved, the tree's page would name folders that are not there.
TEST_F(StagedInstall, ManualPageNamesTheGamesFilesUnderNoFixedPrefix) {
    const std::string page = fileBytes(installed(manualPath));
    static const std::regex absolute(R"((^|[\s"(])(/[^\s"]*)?/(lib/|share/)?games/rubblerun)");
    std::smatch found;
    EXPECT_FALSE(std::regex_search(page, found, absolute)) << found.str();
    for (const char* path : {launcherPath, programPath, dataPath}) {
        EXPECT_NE(page.find("\n.I " + std::string(path)), std::string::npos) << path;
    }
}

}  // namespace
