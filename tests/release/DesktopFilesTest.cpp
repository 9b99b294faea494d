// The files a desktop and man read: the menu entry, the AppStream metadata and the manual page
// pass their validators without a word, agree with each other, and the manual page's keys are
// the README's.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/release/support/ReleaseSupport.h"

namespace {

using namespace release;

// The words of a formatted page with one space between each two, however the formatter filled
// and justified its lines: groff 1.23 pads a justified line with double spaces where 1.22 did
// not.
std::string wordsOf(const std::string& page) {
    // Reading with >> splits at line breaks as well as spaces, so a phrase the formatter broke
    // over two lines is whole again: "Unable  to", then "   open", gives "Unable to open".
    std::istringstream in(page);
    std::string words;
    for (std::string word; in >> word;) {
        words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

class InstalledDesktopFiles : public StagedInstallTest {
protected:
    // An installed file's path, quoted for a command line.
    std::string quotedPath(const std::string& path) const {
        return quoted(installed(path).string());
    }
};

// Both checks are needed: the validator can print a warning and still exit with 0, so only empty
// output proves it had nothing to say.
TEST_F(InstalledDesktopFiles, MenuEntryPassesDesktopFileValidateWithoutAWord) {
    const CommandResult result = run("desktop-file-validate " + quotedPath(desktopPath));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
}

TEST_F(InstalledDesktopFiles, MetadataPassesAppstreamValidationWithNoErrorOrWarning) {
    // The game has no web page of its own: appstream 1.0 warns of it, and 0.16 has no such tag.
    std::string homepage = " --override=url-homepage-missing=info";
    // A trial run that shows whether this appstreamcli knows the tag. Its status is not looked at,
    // because the loop below does the real checking with whichever option is left.
    if (run("appstreamcli validate --no-net" + homepage + " " + quotedPath(metainfoPath))
            .output.find("is not recognized") != std::string::npos) {
        homepage = "";
    }
    // The metadata is judged twice: as a single file, then as validate-tree finds it from the root
    // of the staged tree.
    for (const std::string& check :
         {"validate --no-net" + homepage + " " + quotedPath(metainfoPath),
          "validate-tree --no-net" + homepage + " " + quoted(staging.path().string())}) {
        const CommandResult result = run("appstreamcli " + check);
        EXPECT_EQ(result.status, 0) << check << "\n" << result.output;
        EXPECT_NE(result.output.find("Validation was successful"), std::string::npos)
            << check << "\n"
            << result.output;
        // A run that found nothing to judge must not count as a pass.
        EXPECT_EQ(result.output.find("no-metadata-found"), std::string::npos)
            << check << ": the metadata was not found\n"
            << result.output;
        // rfind with position 0 matches only at the start of the line, so 0 means the line begins
        // with the tag. Lines of lower severity are let through, which is where the override puts
        // the missing homepage.
        for (const std::string& line : linesOf(result.output)) {
            EXPECT_NE(line.rfind("E:", 0), 0u) << check << ": " << line;
            EXPECT_NE(line.rfind("W:", 0), 0u) << check << ": " << line;
        }
    }
}

TEST_F(InstalledDesktopFiles, ManualPageFormatsWithoutWarningsAndHasItsSections) {
    // The page itself goes to /dev/null, so its text cannot end up in the output that must be
    // empty. The fixed locale and width keep the result independent of the terminal the tests run
    // in.
    const CommandResult warnings = run("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                                       quotedPath(manualPath) + " >/dev/null");
    EXPECT_EQ(warnings.status, 0);
    EXPECT_EQ(warnings.output, "") << "warnings from man";

    // With MAN_KEEP_FORMATTING empty and col -b removing overstrikes, bold text arrives as plain
    // letters that can be searched.
    const CommandResult page = run("LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man -l " +
                                   quotedPath(manualPath) + " | col -b");
    ASSERT_EQ(page.status, 0) << page.output;
    for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "FILES", "ENVIRONMENT",
                                "DIAGNOSTICS", "EXIT STATUS"}) {
        // The line breaks on both sides make the heading a whole line at the left margin; the same
        // word inside a sentence does not count.
        EXPECT_NE(page.output.find("\n" + std::string(heading) + "\n"), std::string::npos)
            << heading;
    }
    // Headings need the line breaks of the raw page, but these phrases may be wrapped anywhere, so
    // they are looked for in the joined words.
    const std::string words = wordsOf(page.output);
    for (const char* text : {"rubblerun - arcade space shooter", "-geometry", "-display",
                             "SDL_AUDIODRIVER", "VIEWING_GAMMA", "LIBGL_ALWAYS_SOFTWARE",
                             "Unable to open", "Can't load file", "share/games/rubblerun/data"}) {
        EXPECT_NE(words.find(text), std::string::npos) << text << " in:\n" << page.output;
    }
}

// The value of a key in the desktop entry's main group.
std::string entryValue(const std::string& entry, const std::string& key) {
    for (const std::string& line : linesOf(entry)) {
        // Including the "=" keeps a longer key, such as a translated "Name[de]", from answering
        // for "Name". The first match wins.
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    // Differs from the empty string that a key with nothing after its "=" gives.
    return "<missing>";
}

TEST_F(InstalledDesktopFiles, MenuEntryStartsTheInstalledCommandWithItsIconInTheGamesMenu) {
    const std::string entry = fileBytes(staging.path() / "usr" / desktopPath);
    EXPECT_EQ(entryValue(entry, "Exec"), "rubblerun");
    EXPECT_EQ(entryValue(entry, "Icon"), "rubblerun");
    EXPECT_EQ(entryValue(entry, "Terminal"), "false");
    EXPECT_EQ(entryValue(entry, "Categories"), "Game;ArcadeGame;");
    EXPECT_NE(entryValue(entry, "Keywords"), "<missing>");
    const std::string metainfo = fileBytes(staging.path() / "usr" / metainfoPath);
    EXPECT_NE(metainfo.find("<id>org.rubblerun.Rubblerun</id>"), std::string::npos);
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">org.rubblerun.Rubblerun.desktop"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<binary>rubblerun</binary>"), std::string::npos);
}

// ---- the keys: README table and manual page ------------------------------------------------

using KeyRow = std::array<std::string, 3>;  // key, where, what it does

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    // Text of blanks only has no first character to start from and gives an empty string.
    // Otherwise "  Left arrow " has first 2 and last 11, so 10 characters are kept.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string& text, const char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    // getline yields no part after a final separator, so "a | b | c |" gives three cells, not
    // four; an empty cell between two separators is kept.
    while (std::getline(in, part, separator)) {
        parts.push_back(trimmed(part));
    }
    return parts;
}

// The rows of the README's "| key | where | does |" table.
std::vector<KeyRow> readmeKeys(const std::string& readme) {
    std::vector<KeyRow> rows;
    bool inTable = false;
    for (const std::string& line : linesOf(readme)) {
        if (line == "| key | where | does |") {
            inTable = true;
        } else if (inTable && line.rfind("|---", 0) == 0) {
            continue;
        } else if (inTable && line.rfind('|', 0) == 0) {
            // Without dropping the leading "|", the first cell would be empty and the others
            // shifted by one.
            const std::vector<std::string> cells = split(line.substr(1), '|');
            if (cells.size() >= 3) {
                rows.push_back({cells[0], cells[1], cells[2]});
            }
        } else if (inTable) {
            // The first line that is not a table row ends the reading, so later tables are never
            // mixed in.
            break;
        }
    }
    return rows;
}

// The rows of the manual page's KEYS table: "key@where@T{", the text, "T}".
std::vector<KeyRow> manualKeys(const std::string& page) {
    std::vector<KeyRow> rows;
    bool inKeys = false;
    bool inTable = false;
    bool inBlock = false;
    for (const std::string& line : linesOf(page)) {
        if (line == ".SH KEYS") {
            inKeys = true;
        } else if (inKeys && line == ".TS") {
            inTable = true;
        } else if (inTable && line == ".TE") {
            // Stops at the end of the first table after the heading.
            break;
        } else if (inTable && inBlock) {
            // Tested before the "@" branch, so block text that contains an "@" stays text.
            if (line == "T}") {
                inBlock = false;
            } else {
                // There is a last row here, since inBlock is set only just after one is added.
                std::string& does = rows.back()[2];
                does += (does.empty() ? "" : " ") + line;
            }
        } else if (inTable && line.find('@') != std::string::npos && line.back() != ';') {
            const std::vector<std::string> cells = split(line, '@');
            if (cells.size() == 3) {
                // "T{" only opens the block, so the text starts empty and the following lines fill
                // it; any other third cell is already the whole text.
                rows.push_back({cells[0], cells[1], cells[2] == "T{" ? "" : cells[2]});
                inBlock = cells[2] == "T{";
            }
        }
    }
    return rows;
}

TEST(Keys, ManualPageListsTheKeysOfTheReadme) {
    const std::vector<KeyRow> readme =
        readmeKeys(fileBytes(endtoend::sourceFolder() / "README.md"));
    const std::vector<KeyRow> manual =
        manualKeys(fileBytes(endtoend::sourceFolder() / "dist/rubblerun.6.in"));
    // Two empty lists would compare equal, so a table that was not recognised has to fail here
    // first.
    ASSERT_GE(readme.size(), 7u) << "the README's keys table";
    // Compares whole rows in order: a reordered key or a reworded description fails as surely as a
    // missing one.
    EXPECT_EQ(manual, readme);
}

}  // namespace
