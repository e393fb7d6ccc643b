// Writing the session file: a fresh session against its golden file, the
// lists of the first data set, the stored state and tree, the display
// options as typed, and saves that fail without touching the old file.
#include "settings_metafile.h"

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "not_root.h"
#include "session_test.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;
using SessionWrite = SessionTest;

// The line of `key` in `text`, or "" when there is none.
std::string lineOf(const std::string& text, const std::string& key)
{
    // The text is scanned line by line, and the first line that starts with the key's opening tag
    // is returned whole.
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 checks only the start of the line, so a key that appears later in
        // another line does not match.
        if (line.rfind("<" + key + ">", 0) == 0)
            return line;
    }
    return "";
}

std::string tagged(const std::string& key, const std::string& value)
{
    return "<" + key + ">" + value + "</" + key + ">";
}

// Reads `rows` named rows into the first data set, without a tree.
void readRows(InputData& d, const std::vector<std::string>& names)
{
    // A square matrix of ones, one row and one column per name, is enough to load the names
    // without a tree.
    std::vector<std::vector<double>> rows(names.size(), std::vector<double>(names.size(), 1.0));
    // The data set reads from the CSV written here through copyfile.
    d.copyfile = writeText(testFile("rows.csv"), documenttest::matrixText(names, rows));
    ASSERT_TRUE(documenttest::readCopyDataQuietly(d));
}

TEST_F(SessionWrite, AFreshSessionMatchesTheGoldenFile)
{
    const std::string golden = readText(KARV_SOURCE_DIR "/tests/gui/app/golden/fresh_session.xml");
    // A missing or unreadable golden file fails here, rather than through a confusing comparison
    // below.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(saveSession(*window), golden);
    // After a save the metafile is idle again, with mode 0 and no stream.
    EXPECT_EQ(metafile().mode, 0);
    EXPECT_EQ(metafile().out, nullptr);
    // Switching the display on applies every box without changing a text.
    window->switchDisplay(true);
    EXPECT_EQ(saveSession(*window), golden);
}

TEST_F(SessionWrite, WritersWriteOnlyInWritingModeWithAStream)
{
    std::ostringstream text;
    const struct {
        int mode;
        bool stream;
    } cases[] = {{0, true}, {2, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        metafile().mode = c.mode;
        metafile().out = c.stream ? &text : nullptr;
        metafile().writeHeader();
        metafile().writeValues(0);
        metafile().writeValues(1);
        metafile().writeSettings();
        metafile().writeFooter();
        EXPECT_EQ(text.str(), "");
    }
    // Idle state is restored so later saves in the fixture are not refused.
    metafile().mode = 0;
    metafile().out = nullptr;
}

TEST_F(SessionWrite, ListsOfTheFirstDataSet)
{
    std::ostringstream text;
    // Mode 1 with a stream lets each writer be called on its own, outside a save.
    metafile().mode = 1;
    metafile().out = &text;
    // Each call clears the stream first, so the result holds only the output of one writer.
    auto written = [&](void (SettingsMetafile::*writer)()) {
        text.str("");
        testsupport::ConsoleCapture quiet;
        (metafile().*writer)();
        return text.str();
    };

    readRows(first(), {"x", "y", "z"});
    EXPECT_EQ(written(&SettingsMetafile::writeIndNames), tagged("indnames", "x;y;z") + "\n");
    // Changing a name after the load shows the writer reads the current list, not a copy made at
    // load time.
    first().indnames[1] = "why";
    EXPECT_EQ(written(&SettingsMetafile::writeIndNames), tagged("indnames", "x;why;z") + "\n");

    // Three populations and an order map [2, 0]: entries past the map are
    // their own positions.
    first().popnames = {"P0", "P1", "P2"};
    first().poporder = {2, 0};
    EXPECT_EQ(written(&SettingsMetafile::writePopNames), tagged("popnames", "P0;P1;P2") + "\n");
    // The map [2, 0] covers two of the three populations, so entry 2 is written as its own
    // position: "2;0;2".
    EXPECT_EQ(written(&SettingsMetafile::writePopOrder), tagged("poporder", "2;0;2") + "\n");

    readRows(first(), {"a", "b", "c", "d", "e"});
    first().displaylabels = {1, 0, 1};
    // Five rows with three labels: the two missing entries are written as 1.
    EXPECT_EQ(written(&SettingsMetafile::writeDisplayLabels), tagged("displaylabels", "1;0;1;1;1") + "\n");

    readRows(first(), {"a", "b", "c", "d"});
    first().classificationlabels = {"North", "South"};
    first().classificationindex = {0, 1};
    // Four rows with two indices: the rows past the index list are written as -1.
    EXPECT_EQ(written(&SettingsMetafile::writeClassification),
              tagged("classificationlabels", "North;South") + "\n" +
                  tagged("classificationindex", "0;1;-1;-1") + "\n");

    readRows(first(), {"only"});
    EXPECT_EQ(written(&SettingsMetafile::writeIndNames), tagged("indnames", "only") + "\n");

    settings().classificationColours = {*wxWHITE, wxColour(10, 20, 30), wxColour(255, 0, 0)};
    EXPECT_EQ(written(&SettingsMetafile::writeClassificationColours),
              tagged("classificationcolours", "white;rgb(10, 20, 30);red") + "\n");
    metafile().mode = 0;
    metafile().out = nullptr;
}

TEST_F(SessionWrite, ANameHoldingASemicolonIsSavedWithACommaAndAWarning)
{
    readRows(first(), {"a", "b", "c"});
    // ';' separates the items in a list, so a name holding it is written with ',' instead, and a
    // warning names the list and the item's position.
    first().indnames[1] = "b;2";
    first().classificationlabels = {"x;y"};
    testsupport::ConsoleCapture console;
    ASSERT_TRUE(metafile().save());
    const std::string text = readText(path());
    EXPECT_EQ(lineOf(text, "indnames"), tagged("indnames", "a;b,2;c"));
    EXPECT_EQ(lineOf(text, "classificationlabels"), tagged("classificationlabels", "x,y"));
    EXPECT_EQ(console.outText(),
              "WARNING: item 1 of indnames (\"b;2\") holds ';', saved as \"b,2\"\n"
              "WARNING: item 0 of classificationlabels (\"x;y\") holds ';', saved as \"x,y\"\n");
}

TEST_F(SessionWrite, ATreeAddsItsListsAndTheStateAndTreeAfterTheFirstBlock)
{
    loadFirstDataSet(*window);
    settings().popsizescale = 0.5;
    const std::string text = saveSession(*window);
    std::ostringstream pops;
    first().state->printPop(pops);
    // The state and tree record lies between the end of the first values block and the start of
    // the second.
    const std::string record = "</values>\n<Iteration>\n" + pops.str() + "</Iteration>\n<Tree>" +
                               first().tree->newick() + "</Tree>\n<values2>\n";
    EXPECT_NE(text.find(record), std::string::npos) << text;
    // The population lists come from the loaded tree's data set.
    EXPECT_EQ(lineOf(text, "popnames"), tagged("popnames", "C1;C2;Pop2;D"));
    EXPECT_EQ(lineOf(text, "poporder"), tagged("poporder", "0;1;2;3"));
    // One entry per row, past the populations 1.
    EXPECT_EQ(lineOf(text, "displaylabels"), tagged("displaylabels", "1;1;1;1;1"));
    EXPECT_EQ(lineOf(text, "usingtree"), tagged("usingtree", "1"));
    EXPECT_EQ(lineOf(text, "usingpcm"), tagged("usingpcm", "1"));
    EXPECT_EQ(lineOf(text, "popsizescale"), tagged("popsizescale", "0.5"));
    // The popsizescale value set here appears exactly twice in the saved text.
    EXPECT_EQ(testsupport::countOf(text, "<popsizescale>0.5</popsizescale>"), 2);
    EXPECT_EQ(lineOf(text, "currentview"), tagged("currentview", "103"));
    // The second data set has no tree: no lists, no record.
    EXPECT_EQ(testsupport::countOf(text, "<Iteration>"), 1);
    EXPECT_EQ(testsupport::countOf(text, "<poporder>"), 1);
}

TEST_F(SessionWrite, BoxesAreSavedAsTyped)
{
    // Typed but not confirmed with Enter.
    window->wholeXsizeText->ChangeValue("1200");
    window->scaleFormatText->ChangeValue("%5.3e units");
    window->contsizeText->ChangeValue("7");
    first().contsize = 2.0;
    first().sepcontscale = true;
    const std::string text = saveSession(*window);
    // The saved value is the box's text, not the size in force.
    EXPECT_EQ(lineOf(text, "wholeXsize"), tagged("wholeXsize", "1200"));
    EXPECT_EQ(lineOf(text, "scaleFormat"), tagged("scaleFormat", "%5.3e units"));
    // The continent options come from the data set, not from the boxes.
    EXPECT_EQ(lineOf(text, "contsize"), tagged("contsize", "2"));
    EXPECT_EQ(lineOf(text, "sepcontscale"), tagged("sepcontscale", "1"));
    // The display keeps its width of 1000, so saving applies nothing it has typed.
    EXPECT_EQ(window->display->wholeWidth, 1000);
}

TEST_F(SessionWrite, ASaveIsRefusedUnlessIdle)
{
    writeText(path(), "old\n");
    // In both non-idle modes the save returns false and the old text stays.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        metafile().mode = mode;
        EXPECT_FALSE(metafile().save());
        EXPECT_EQ(readText(path()), "old\n");
    }
    // Idle state is restored for the fixture's later use.
    metafile().mode = 0;
}

TEST_F(SessionWrite, AFailedSaveLeavesTheOldFileWhole)
{
    loadFirstDataSet(*window);
    const std::string dir = testFile("folder");
    fs::remove_all(dir);
    fs::create_directory(dir);
    const std::string target = dir + "/s.xml";
    const std::string old = "<kvgui_settings>\nold session\n</kvgui_settings>\n";
    writeText(target, old);
    metafile().fileName = wxFileName(target);

    {
        // A folder where no file can be created; the file itself the user
        // may write, so that the folder alone refuses.
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
        testsupport::ConsoleCapture console;
        bool saved = true;
        {
            // The save runs inside the NotRoot scope, which must report ok, since a root user
            // would not be stopped by the folder's mode.
            testsupport::NotRoot user;
            ASSERT_TRUE(user.ok());
            saved = metafile().save();
        }
        ::chmod(dir.c_str(), 0755);
        EXPECT_FALSE(saved);
        EXPECT_EQ(console.errText(), "Error opening file!\n\n");
        EXPECT_EQ(readText(target), old);
        // A failed save still returns the metafile to idle.
        EXPECT_EQ(metafile().mode, 0);
    }
    {
        // The disk fills up while the new text is written.
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        // SIGXFSZ is ignored, so a write past the size limit fails with an error instead of ending
        // the test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // 512 bytes is smaller than the new session text, so the write fails partway through.
        small.rlim_cur = 512;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        testsupport::ConsoleCapture console;
        const bool saved = metafile().save();
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved);
        EXPECT_EQ(console.errText(), "Error writing file " + target + "\n");
        EXPECT_EQ(readText(target), old);
        EXPECT_EQ(metafile().mode, 0);
    }
    {
        // A device that takes nothing.
        metafile().fileName = wxFileName("/dev/full");
        testsupport::ConsoleCapture console;
        EXPECT_FALSE(metafile().save());
        EXPECT_EQ(console.errText(), "Error writing file /dev/full\n");
        // The save has not replaced the device with a regular file.
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
        EXPECT_EQ(metafile().mode, 0);
    }
    // Nothing was left beside the file, and a save that can succeed does.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        ++files;
    }
    // Only the original file remains, so none of the failed saves left a new file in the folder.
    EXPECT_EQ(files, 1);
    metafile().fileName = wxFileName(target);
    // With the folder writable and no size limit, a save succeeds and replaces the old text.
    EXPECT_NE(saveSession(*window), old);
}

} // namespace
