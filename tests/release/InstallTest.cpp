// An install staged under DESTDIR: every file in its place with the right mode, nothing else,
// the files unchanged, the version from debian/changelog where the metadata names one, and a
// manual page that stays true wherever the tree is moved. make install and make uninstall
// through their record: nothing of the game's is left, nothing of anyone else's is removed,
// and a PREFIX that is not the install's is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "tests/release/support/ReleaseSupport.h"
#include "tests/support/ParamNames.h"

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
        {endtoend::buildFolder() / "dist/rubblerun", launcherPath},
        {source / "dist/org.rubblerun.Rubblerun.desktop", desktopPath},
        {endtoend::buildFolder() / "rubblerun", programPath}};
    for (const auto& entry : fs::directory_iterator(source / "data")) {
        copies.push_back(
            {entry.path(), std::string(dataPath) + "/" + entry.path().filename().string()});
    }
    for (const int size : iconSizes()) {
        copies.push_back({source / "dist/icons" / ("rubblerun-" + std::to_string(size) + ".png"),
                          iconPath(size)});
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

// ---- make install and make uninstall ----------------------------------------------------------

// Every file and folder under root, by path relative to root; folders end in '/'.
std::set<std::string> treeUnder(const fs::path& root) {
    std::set<std::string> tree;
    if (!fs::exists(root)) {
        return tree;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = fs::relative(entry.path(), root).string();
        tree.insert(entry.is_directory() && !entry.is_symlink() ? path + "/" : path);
    }
    return tree;
}

// dist/install, which make install runs, from this build into a staging folder, with its record
// beside it rather than in the build folder; make uninstall with that record.
class InstallRecord : public ::testing::Test {
protected:
    fs::path root() const { return staging.path() / "root"; }
    fs::path record() const { return staging.path() / "install_record.txt"; }

    CommandResult install(const std::string& prefix) const {
        return run(quoted((endtoend::sourceFolder() / "dist/install").string()) + " --build " +
                   quoted(endtoend::buildFolder().string()) + " --prefix " + quoted(prefix) +
                   " --destdir " + quoted(root().string()) + " --record " +
                   quoted(record().string()));
    }

    // make uninstall with these variables; none comes from the make that runs the tests.
    CommandResult uninstall(const std::string& variables = "") const {
        return run("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u PREFIX -u DESTDIR make -s -C " +
                   quoted(endtoend::sourceFolder().string()) +
                   " uninstall INSTALL_RECORD=" + quoted(record().string()) + " " + variables);
    }

    // The game's files, and the others' that were there before (paths under the prefix).
    void expectInstalledUnder(const std::string& prefix,
                              const std::vector<std::string>& others = {}) const {
        std::map<std::string, bool> expected;
        for (const InstalledFile& file : expectedInstall()) {
            expected[file.path] = file.executable;
        }
        for (const std::string& file : others) {
            expected[file] = false;
        }
        EXPECT_EQ(filesUnder(fs::path(root().string() + prefix)), expected)
            << "files and whether each is executable";
    }

    TemporaryFolder staging;
};

TEST_F(InstallRecord, UninstallLeavesNoFileOrFolderOfTheGamesInAFreshStagingFolder) {
    const CommandResult installed = install("/usr/local");
    ASSERT_EQ(installed.status, 0) << installed.output;
    expectInstalledUnder("/usr/local");
    const CommandResult removed = uninstall();
    EXPECT_EQ(removed.status, 0) << removed.output;
    EXPECT_EQ(treeUnder(staging.path()), std::set<std::string>{}) << removed.output;
}

TEST_F(InstallRecord, ReinstallThenUninstallStillRemovesTheFoldersTheFirstInstallMade) {
    for (int time = 0; time < 2; ++time) {
        const CommandResult installed = install("/usr/local");
        ASSERT_EQ(installed.status, 0) << installed.output;
    }
    expectInstalledUnder("/usr/local");
    const CommandResult removed = uninstall();
    EXPECT_EQ(removed.status, 0) << removed.output;
    EXPECT_EQ(treeUnder(staging.path()), std::set<std::string>{}) << removed.output;
}

// Folders and files under the prefix that were there before the install, beside the game's.
struct Neighbours : testcases::NamedCase {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

class InstallBesideOthers : public InstallRecord,
                            public ::testing::WithParamInterface<Neighbours> {};

TEST_P(InstallBesideOthers, UninstallLeavesExactlyWhatWasThereBefore) {
    for (const std::string& folder : GetParam().folders) {
        fs::create_directories(root() / "usr/local" / folder);
    }
    std::vector<std::string> others;
    for (const std::string& file : GetParam().files) {
        fs::create_directories((root() / "usr/local" / file).parent_path());
        std::ofstream(root() / "usr/local" / file) << "not the game's\n";
        others.push_back(file);
    }
    const std::set<std::string> before = treeUnder(root());
    const CommandResult installed = install("/usr/local");
    ASSERT_EQ(installed.status, 0) << installed.output;
    expectInstalledUnder("/usr/local", others);
    const CommandResult removed = uninstall();
    EXPECT_EQ(removed.status, 0) << removed.output;
    EXPECT_EQ(treeUnder(root()), before) << removed.output;
}

INSTANTIATE_TEST_SUITE_P(
    InstallRecord, InstallBesideOthers,
    ::testing::Values(
        // a fresh Debian has /usr/local/games and /usr/local/share/man, empty
        Neighbours{{"EmptyFoldersOfAFreshSystem"}, {"games", "share/man", "lib"}, {}},
        Neighbours{
            {"OtherProgramsInTheSharedFolders"},
            {"share/man/man6"},
            {"games/othergame", "share/applications/other.desktop",
             "share/icons/hicolor/48x48/apps/other.png", "share/metainfo/other.metainfo.xml"}},
        // something put in the game's own folder is not the game's to remove
        Neighbours{{"AFileAddedToTheGamesFolder"}, {}, {"share/games/rubblerun/data/notes.txt"}}),
    ByCaseName{});

// What make uninstall is given, and whether it must refuse: it reads the prefix and the staging
// folder back from the record, and refuses any that are not the install's.
struct UninstallVariables : testcases::NamedCase {
    std::string variables;  // "@ROOT@" stands for the staging folder the install was given
    bool refused;
    std::string message;  // what make uninstall says, "@ROOT@" as above
};

class UninstallGiven : public InstallRecord,
                       public ::testing::WithParamInterface<UninstallVariables> {};

TEST_P(UninstallGiven, RemovesTheInstallOrRefusesAndRemovesNothing) {
    const CommandResult installed = install("/opt/rubblerun");
    ASSERT_EQ(installed.status, 0) << installed.output;
    const std::set<std::string> tree = treeUnder(root());
    const std::regex placeholder("@ROOT@");
    const std::string variables =
        std::regex_replace(GetParam().variables, placeholder, root().string());
    const std::string message =
        std::regex_replace(GetParam().message, placeholder, root().string());

    const CommandResult removed = uninstall(variables);
    EXPECT_NE(removed.output.find(message), std::string::npos) << removed.output;
    if (GetParam().refused) {
        EXPECT_NE(removed.status, 0) << removed.output;
        EXPECT_EQ(treeUnder(root()), tree) << "a refused uninstall removes nothing";
        EXPECT_TRUE(fs::exists(record()));
        const CommandResult readBack = uninstall();
        EXPECT_EQ(readBack.status, 0) << readBack.output;
    } else {
        EXPECT_EQ(removed.status, 0) << removed.output;
    }
    EXPECT_EQ(treeUnder(staging.path()), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    InstallRecord, UninstallGiven,
    ::testing::Values(
        UninstallVariables{{"NothingGiven"}, "", false, "Removed the game from "},
        UninstallVariables{{"TheSamePrefixAndStagingFolder"},
                           "PREFIX=/opt/rubblerun/ DESTDIR=@ROOT@",
                           false,
                           "Removed the game from "},
        UninstallVariables{{"TheDefaultPrefix"},
                           "PREFIX=/usr/local",
                           true,
                           "installed with PREFIX=/opt/rubblerun, not PREFIX=/usr/local."},
        UninstallVariables{
            {"NoStagingFolder"}, "DESTDIR=", true, "installed with DESTDIR=@ROOT@, not DESTDIR=."}),
    ByCaseName{});

TEST_F(InstallRecord, InstallElsewhereIsRefusedWhileTheFirstInstallIsInPlace) {
    const CommandResult first = install("/usr/local");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::set<std::string> tree = treeUnder(root());
    const CommandResult second = install("/opt/rubblerun");
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.output.find("already installed from this build with PREFIX=/usr/local"),
              std::string::npos)
        << second.output;
    EXPECT_EQ(treeUnder(root()), tree);

    const CommandResult removed = uninstall();
    ASSERT_EQ(removed.status, 0) << removed.output;
    const CommandResult elsewhere = install("/opt/rubblerun");
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.output;
    expectInstalledUnder("/opt/rubblerun");
}

}  // namespace
