// The Debian package that `make deb` built (its path in RUBBLERUN_DEB): lintian finds no error
// and no warning, it holds exactly the files of a staged install and its documentation, its
// fields come from the changelog and dh_shlibdeps, and the game unpacked from it starts from
// any folder. Built without its tests (the packages in RUBBLERUN_NOCHECK_DEBS), it is the same
// package, and its build compiled no test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/release/support/ReleaseSupport.h"

namespace {

using namespace release;

// Examines the built package from outside, through lintian, dpkg-deb and dpkg run as shell
// commands whose output is parsed here. The path comes from the environment: package() gives it
// plain for file access, and the fixture keeps a shell-quoted copy for command lines. The contents
// are compared with a new staged install, both as maps from path to execute bit. The packages
// built without tests are compared byte for byte, and the build trees beside them are searched for
// test programs. An unset variable fails the tests instead of skipping them.
fs::path package() {
    const char* path = std::getenv("RUBBLERUN_DEB");
    return path != nullptr ? fs::path(path) : fs::path();
}

class Package : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(package().empty()) << "RUBBLERUN_DEB names no package (run make test-deb)";
        // Checked apart from the empty path, so that a wrong path and an unset variable give
        // different messages.
        ASSERT_TRUE(fs::is_regular_file(package())) << package();
        deb = quoted(package().string());
    }

    // Already quoted for the shell: paste it into command lines as it is, and use package() for
    // anything that opens the file.
    std::string deb;
};

// Strips spaces and line feeds from the end only, so a command's "amd64\n" becomes "amd64"; text
// of nothing else gives an empty string.
std::string trimmed(const std::string& text) {
    const auto last = text.find_last_not_of(" \n");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

TEST_F(Package, LintianReportsNoErrorAndNoWarning) {
    const CommandResult lintian =
        run("lintian --info --display-info --tag-display-limit 0 --fail-on error,warning " + deb);
    // Printed on success too, so the remarks below a warning, which do not fail the test, can
    // still be read.
    std::cout << "lintian says:\n" << lintian.output << std::endl;
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    // A second check that does not rest on the exit status: rfind with position 0 returns 0 only
    // when the line starts with the tag's letter.
    for (const std::string& line : linesOf(lintian.output)) {
        EXPECT_NE(line.rfind("E:", 0), 0u) << line;
        EXPECT_NE(line.rfind("W:", 0), 0u) << line;
    }
}

// The package's files from `dpkg-deb -c`, by path, with whether each is executable.
std::map<std::string, bool> packagedFiles(const std::string& listing) {
    // A line with mode -rwxr-xr-x and path ./usr/games/rubblerun becomes the entry
    // "usr/games/rubblerun" with true, the same form of key that filesUnder gives.
    std::map<std::string, bool> files;
    for (const std::string& line : linesOf(listing)) {
        std::istringstream fields(line);
        std::string mode, owner, size, day, time;
        fields >> mode >> owner >> size >> day >> time;
        std::string path;
        // The rest of the line is read whole, after the padding, because a path may hold spaces
        // that >> would stop at.
        std::getline(fields >> std::ws, path);
        // Folders are left out, as filesUnder leaves them out. The test for an empty mode comes
        // first so that a blank line is not indexed.
        if (mode.empty() || mode[0] == 'd') {
            continue;
        }
        // A link is listed as "path -> target"; only its own path is kept.
        if (const auto arrow = path.find(" -> "); arrow != std::string::npos) {
            path.resize(arrow);
        }
        if (path.rfind("./", 0) == 0) {
            path = path.substr(2);
        }
        files[path] = mode[0] != 'l' && mode.find('x') != std::string::npos;
    }
    return files;
}

TEST_F(Package, HoldsExactlyTheFilesOfAStagedInstallAndItsDocumentation) {
    TemporaryFolder staging;
    const CommandResult install = stageInstall(staging.path());
    ASSERT_EQ(install.status, 0) << install.output;
    std::map<std::string, bool> expected = filesUnder(staging.path());
    // the package compresses the manual page and adds the copyright and the changelog
    const std::string manual = std::string("usr/") + manualPath;
    // erase returns how many entries it removed, so 1 proves the plain manual page was in the
    // install before the compressed one takes its place.
    ASSERT_EQ(expected.erase(manual), 1u);
    expected[manual + ".gz"] = false;
    expected["usr/share/doc/rubblerun/copyright"] = false;
    expected["usr/share/doc/rubblerun/changelog.gz"] = false;

    const CommandResult listing = run("dpkg-deb -c " + deb);
    ASSERT_EQ(listing.status, 0) << listing.output;
    // Comparing the maps catches a missing file, an extra file and a changed execute bit alike.
    EXPECT_EQ(packagedFiles(listing.output), expected) << listing.output;
}

TEST_F(Package, TakesItsVersionFromTheChangelogAndItsDependenciesFromTheLibraries) {
    const std::string version = changelogVersion();
    const std::string architecture = trimmed(run("dpkg --print-architecture").output);
    // For example, version 1.2-1 on amd64 must give rubblerun_1.2-1_amd64.deb.
    EXPECT_EQ(package().filename().string(), "rubblerun_" + version + "_" + architecture + ".deb");
    const auto field = [&](const std::string& name) {
        return trimmed(run("dpkg-deb -f " + deb + " " + name).output);
    };
    EXPECT_EQ(field("Package"), "rubblerun");
    EXPECT_EQ(field("Version"), version);
    EXPECT_EQ(field("Architecture"), architecture);
    EXPECT_EQ(field("Section"), "games");
    const std::string depends = field("Depends");
    // These are searched for as substrings, so a version bound after the name, or a longer name
    // such as one starting with libglut, still matches.
    for (const char* library :
         {"libc6", "libglut", "libglu1-mesa", "libpng16-16", "libsdl2-2.0-0", "libxmp4"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    }
    EXPECT_EQ(depends.find("libsdl2-mixer"), std::string::npos) << depends;
}

TEST_F(Package, UnpackedGameShowsTheTitleFromAnyFolderWithTheDataOfTheRepository) {
    TemporaryFolder root;
    // dpkg -x only unpacks the files; it neither installs the package nor runs its scripts, so the
    // system is left as it was.
    const CommandResult unpack = run("dpkg -x " + deb + " " + quoted(root.path().string()));
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    const fs::path prefix = root.path() / "usr";
    for (const auto& entry : fs::directory_iterator(endtoend::sourceFolder() / "data")) {
        const fs::path unpacked = prefix / dataPath / entry.path().filename();
        // Compared inside EXPECT_TRUE so that a difference prints the path and not the bytes of
        // both files.
        EXPECT_TRUE(fileBytes(unpacked) == fileBytes(entry.path())) << unpacked;
    }
    EXPECT_TRUE(fileBytes(prefix / launcherPath) ==
                fileBytes(endtoend::buildFolder() / "dist/rubblerun"));
    expectTitleThenCleanExit(prefix / launcherPath);
}

// The packages built without their tests: through the nocheck build option, and through the
// nocheck build profile.
std::vector<fs::path> packagesWithoutTests() {
    const char* paths = std::getenv("RUBBLERUN_NOCHECK_DEBS");
    std::vector<fs::path> packages;
    // Paths are split at white space, so none may contain a space. An unset variable gives an
    // empty list, which the callers must reject.
    std::istringstream in(paths != nullptr ? paths : "");
    for (std::string path; in >> path;) {
        packages.emplace_back(path);
    }
    return packages;
}

TEST_F(Package, IsTheSameByteForByteWhenBuiltWithoutItsTests) {
    const std::vector<fs::path> others = packagesWithoutTests();
    // Without this, the loop below would pass over an empty list and prove nothing.
    ASSERT_FALSE(others.empty()) << "RUBBLERUN_NOCHECK_DEBS names no package (run make test-deb)";
    const std::string bytes = fileBytes(package());
    for (const fs::path& other : others) {
        EXPECT_TRUE(fileBytes(other) == bytes) << other << " differs from " << package();
    }
}

// What a package's build compiled for the tests and benchmarks: the object files and programs
// under tests/ and bench/ of its build tree (obj-*/ beside debian/), and any program elsewhere
// that holds GoogleTest's code.
std::vector<std::string> testProgramsBuilt(const fs::path& deb, const bool lookInsidePrograms) {
    std::vector<std::string> built;
    // The source tree is expected in src/ beside the package; directory_iterator throws if it is
    // not there.
    const fs::path source = deb.parent_path() / "src";
    for (const auto& tree : fs::directory_iterator(source)) {
        if (!tree.is_directory() || tree.path().filename().string().rfind("obj-", 0) != 0) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(tree.path())) {
            // is_regular_file follows links, so links are excluded separately and a file counts
            // only under its real path.
            if (!entry.is_regular_file() || entry.is_symlink()) {
                continue;
            }
            const std::string path = fs::relative(entry.path(), tree.path()).string();
            const bool object = entry.path().extension() == ".o";
            std::ifstream in(entry.path(), std::ios::binary);
            // Zeros stay in place when a file is shorter than four bytes, so it cannot match by
            // accident.
            char magic[4] = {};
            in.read(magic, sizeof magic);
            // Object files start with the same ELF mark as programs, so they are told apart by
            // their extension.
            const bool program = std::string(magic, sizeof magic) == "\177ELF" && !object;
            const bool testFolder = path.rfind("tests/", 0) == 0 || path.rfind("bench/", 0) == 0;
            if ((object || program) && testFolder) {
                built.push_back(path);
            } else if (program && lookInsidePrograms &&
                       fileBytes(entry.path()).find("testing8internal") != std::string::npos) {
                // "testing8internal" is how the namespace testing::internal appears in mangled C++
                // symbol names, the 8 being the length of "internal".
                built.push_back(path + " (links GoogleTest)");
            }
        }
    }
    return built;
}

TEST(PackageBuild, WithoutItsTestsCompilesNoTestProgram) {
    ASSERT_FALSE(package().empty()) << "RUBBLERUN_DEB names no package (run make test-deb)";
    // A control run: the search must find a known test program in the normal build, or an empty
    // result for the others would mean nothing. That program lies under tests/, so looking inside
    // programs is not needed.
    const std::vector<std::string> withTests = testProgramsBuilt(package(), false);
    ASSERT_NE(std::find(withTests.begin(), withTests.end(), "tests/e2e/test_e2e"), withTests.end())
        << "the build with its tests must show its test programs to this check";
    const std::vector<fs::path> others = packagesWithoutTests();
    ASSERT_FALSE(others.empty()) << "RUBBLERUN_NOCHECK_DEBS names no package (run make test-deb)";
    for (const fs::path& other : others) {
        const std::vector<std::string> built = testProgramsBuilt(other, true);
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(built.empty()) << other << "'s build compiled " << built.size()
                                   << " test files, the first " << built.front();
    }
}

}  // namespace
