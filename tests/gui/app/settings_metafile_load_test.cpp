// Saving and loading whole sessions: a session with something in every part
// of the file comes back the same in a new window and saves to the same
// bytes; every way a load can go wrong prints what it should and leaves a
// window that works (idle, display on, able to save).
#include "settings_metafile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/testing.h>

#include "fake_progress.h"
#include "karv_gui.h"
#include "label_window.h"
#include "modal_answers.h"
#include "session_rules.h"
#include "session_test.h"
#include "text_error.h"

namespace {

using testsupport::FakeProgress;

using namespace apptest;
using SessionLoad = SessionTest;

// `text` with the line of `key` replaced by `line` ("" removes it).
std::string withLine(std::string text, const std::string& key, const std::string& line)
{
    const std::size_t at = text.find("<" + key + ">");
    EXPECT_NE(at, std::string::npos) << key;
    const std::size_t end = text.find('\n', at) + 1;
    return text.replace(at, end - at, line);
}

std::string tagged(const std::string& key, const std::string& value)
{
    return "<" + key + ">" + value + "</" + key + ">\n";
}

std::string missing(const std::string& file, const std::string& key)
{
    return "Tag <" + key + "> not found in " + file + "\nTag not found in file!\n";
}

// What a load prints for a first data set without a tree.
std::string treeListsMissing(const std::string& file)
{
    return missing(file, "popnames") + missing(file, "poporder") + missing(file, "displaylabels");
}

// After any load: idle, no reader, the display on, and a save works.
void expectSound(KarvMainWindow& w)
{
    EXPECT_EQ(w.settingsMetafile->mode, 0);
    EXPECT_EQ(w.settingsMetafile->reader, nullptr);
    EXPECT_TRUE(w.displayEnabled);
    EXPECT_TRUE(w.displayCheck->GetValue());
    EXPECT_TRUE(w.display->IsShown());
    // Every panel draws.
    testsupport::ConsoleCapture quiet;
    EXPECT_TRUE(w.display->saveImage(wxString::FromUTF8(testFile("after-load.png"))));
    // Saved elsewhere, so the session file stays as the test wrote it.
    const wxFileName sessionFile = w.settingsMetafile->fileName;
    w.settingsMetafile->fileName = wxFileName(wxString::FromUTF8(testFile("after-load.xml")));
    EXPECT_TRUE(w.settingsMetafile->save()) << quiet.errText();
    EXPECT_FALSE(readText(testFile("after-load.xml")).empty());
    w.settingsMetafile->fileName = sessionFile;
}

// A rich session saved by one window.
class RichSession : public SessionTest {
  protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        buildRichSession(*window);
        window->switchDisplay(true);
        saved = saveSession(*window);
        ASSERT_FALSE(saved.empty());
    }
    std::string saved;
};

TEST_F(RichSession, SaveLoadSaveGivesTheSameSessionAndTheSameBytes)
{
    KarvMainWindow* loaded = newWindow(path());
    const Loaded result = loadSession(*loaded);
    EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded) << result.outcome.error;
    EXPECT_EQ(messageLines(result.out), "");
    EXPECT_NE(result.out.find("READING VALUES\n"), std::string::npos);
    EXPECT_NE(result.out.find("READING TREE\n"), std::string::npos);
    EXPECT_NE(result.out.find("READING SETTINGS\n"), std::string::npos);
    EXPECT_EQ(result.err, "");

    EXPECT_EQ(windowText(*loaded), windowText(*window));
    EXPECT_EQ(saveSession(*loaded), saved);
    expectSound(*loaded);

    // The parts the session was built to carry, spelled out.
    const InputData& d = *loaded->primaryData;
    EXPECT_EQ(d.popnames[2].utf8_string(), "Alphas");
    EXPECT_EQ(d.displaylabels[1], 0);
    EXPECT_EQ(d.poporder, (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(d.getIndName(4).utf8_string(), "Bee");
    EXPECT_NE(saved.find("<classificationlabels>North;South;</classificationlabels>\n"), std::string::npos);
    EXPECT_EQ(d.classificationlabels, (std::vector<wxString>{"North", "South", ""}));
    EXPECT_EQ(d.classificationindex, (std::vector<int>{0, 1, 2, 0, 2}));
    // The tree on show, not the tree file's.
    EXPECT_EQ(d.tree->newick(), window->primaryData->tree->newick());
    testsupport::ConsoleCapture quiet;
    delete loaded;
}

// The population view sizes the tree's populations by their members, so
// switching to it while the session loads lays the tree out again, which
// puts the populations back into the tree's own order. The order saved
// with it comes back all the same, for every view.
TEST_F(RichSession, EveryViewKeepsTheSavedPopulationOrder)
{
    for (const int view :
         {mainids::kViewRaw, mainids::kViewPairwise, mainids::kViewAggregated, mainids::kViewAggregatedAlt}) {
        SCOPED_TRACE(view);
        KarvMainWindow* before = newWindow(path());
        buildRichSession(*before);
        choose(before, view);
        // Reordered after the view's own layout, as a user does it there.
        InputData& d = *before->primaryData;
        ASSERT_TRUE(d.applyNewOrder({1, 0, 3, 2}));
        d.setPopOrderFromTree();
        const std::string withOrder = saveSession(*before);
        ASSERT_NE(withOrder.find("<poporder>1;0;3;2</poporder>"), std::string::npos);

        KarvMainWindow* after = newWindow(path());
        const Loaded result = loadSession(*after);
        EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded) << result.outcome.error;
        EXPECT_EQ(messageLines(result.out), "");
        EXPECT_EQ(after->primaryData->poporder, (std::vector<int>{1, 0, 3, 2}));
        EXPECT_TRUE(saveSession(*after) == withOrder);
        testsupport::ConsoleCapture quiet;
        delete before;
        delete after;
    }
}

// A tree file that cannot be read leaves the tree saved in the session on
// show: the order saved with it is checked against that tree, and fits.
TEST_F(RichSession, ATreeFileThatCannotBeReadLeavesTheStoredTreeInItsSavedOrder)
{
    const InputData& shown = *window->primaryData;
    ASSERT_EQ(shown.poporder, (std::vector<int>{1, 0, 2, 3}));
    const std::string tree = shown.treePath().utf8_string();
    ASSERT_EQ(std::remove(tree.c_str()), 0) << tree;

    KarvMainWindow* loaded = newWindow(path());
    const Loaded result = loadSession(*loaded);
    EXPECT_EQ(result.outcome.result, SessionLoadResult::incomplete);
    // Named as the session stores it: beside itself.
    EXPECT_EQ(result.outcome.unreadFiles, std::vector<std::string>{"./" + tree});
    EXPECT_EQ(result.out.find("does not fit the tree"), std::string::npos) << result.out;
    const InputData& d = *loaded->primaryData;
    ASSERT_NE(d.tree, nullptr);
    EXPECT_EQ(d.tree->newick(), shown.tree->newick());
    EXPECT_EQ(d.poporder, shown.poporder);
    EXPECT_EQ(d.popDisplayOrder, shown.popDisplayOrder);
    EXPECT_EQ(d.popnames, shown.popnames);
    EXPECT_EQ(d.displaylabels, shown.displaylabels);
    testsupport::ConsoleCapture quiet;
    delete loaded;
}

TEST_F(RichSession, LoadingOverAnotherSessionReplacesIt)
{
    // The same window, changed after the save, loads the file back.
    window->primaryData->popnames[2] = "Changed";
    enter(window->treePenWidthText, "7");
    choose(window, mainids::kViewRaw);
    const std::string before = saved;
    const Loaded result = loadSession(*window);
    EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded);
    EXPECT_EQ(saveSession(*window), before);
    EXPECT_EQ(window->primaryData->popnames[2].utf8_string(), "Alphas");
    EXPECT_EQ(window->display->settings->treePenWidth, 2);
}

// A tree pen width wider than a tree strip can be is an unreadable key: the
// window keeps the width in force, and the rest of the session loads.
TEST_F(RichSession, ATreeWidthAboveItsCeilingIsUnreadableAndTheWidthInForceStays)
{
    for (const char* width : {"2001", "100000"}) {
        SCOPED_TRACE(width);
        ASSERT_EQ(window->display->settings->treePenWidth, 2);
        window->primaryData->popnames[2] = "Changed";
        writeText(path(), withLine(saved, "treePenWidth", tagged("treePenWidth", width)));
        const Loaded result = loadSession(*window);
        EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded);
        EXPECT_EQ(messageLines(result.out), std::string("treePenWidth=") + width +
                                                ": not a value from 1 to 2000\nInvalid treePenWidth read\n");
        EXPECT_EQ(window->display->settings->treePenWidth, 2);
        EXPECT_EQ(textOf(window->treePenWidthText), "2");
        EXPECT_EQ(window->primaryData->popnames[2].utf8_string(), "Alphas");
    }
}

// A session holding a wide tree pen opens with it, and writes it back: the
// width survives *Write file* and reopening in another window.
TEST_F(RichSession, AWideTreeWidthSurvivesWritingAndReopening)
{
    for (const int width : {3, 2000}) {
        SCOPED_TRACE(width);
        const std::string text = std::to_string(width);
        const std::string holding = withLine(saved, "treePenWidth", tagged("treePenWidth", text));
        ASSERT_NE(holding, saved);
        writeText(path(), holding);
        KarvMainWindow* opened = newWindow(path());
        const Loaded result = loadSession(*opened);
        EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded) << result.outcome.error;
        EXPECT_EQ(messageLines(result.out), "");
        EXPECT_EQ(opened->display->settings->treePenWidth, width);
        EXPECT_EQ(textOf(opened->treePenWidthText), text);
        EXPECT_EQ(saveSession(*opened), holding);

        KarvMainWindow* reopened = newWindow(path());
        EXPECT_EQ(loadSession(*reopened).outcome.result, SessionLoadResult::loaded);
        EXPECT_EQ(reopened->display->settings->treePenWidth, width);
        EXPECT_EQ(textOf(reopened->treePenWidthText), text);
        expectSound(*reopened);
        testsupport::ConsoleCapture quiet;
        delete opened;
        delete reopened;
    }
}

TEST_F(RichSession, FailuresLeaveASoundWindow)
{
    const std::string file = path();
    const struct {
        const char* name;
        std::string text; // the file; "-" for no file at all
        SessionLoadResult result;
        std::string out; // standard output without the reading lines
        std::string err;
        std::function<void(KarvMainWindow&)> check;
    } cases[] = {
        // Nothing to replace: a save asks nothing.
        {"no file", "-", SessionLoadResult::notOpened, "",
         "Can't open input file " + file + "\nError opening file!\n\n",
         [](KarvMainWindow& w) { EXPECT_FALSE(w.settingsMetafile->saveReplacesUnrestored()); }},
        // A file that is no session is not replaced unasked.
        {"no root line", "<values>\n</values>\n", SessionLoadResult::notSession, "",
         sessionrules::notSessionFileLine(file) + "\n",
         [](KarvMainWindow& w) { EXPECT_TRUE(w.settingsMetafile->saveReplacesUnrestored()); }},
        {"a missing key", withLine(saved, "treePenWidth", ""), SessionLoadResult::loaded,
         missing(file, "treePenWidth"), "",
         [](KarvMainWindow& w) {
             EXPECT_EQ(w.display->settings->treePenWidth, 1);
             EXPECT_NE(w.primaryData->tree, nullptr);
         }},
        // An unreadable entry: the order does not fit, and the tree's own
        // order is kept.
        {"an order that is not a list of numbers", withLine(saved, "poporder", tagged("poporder", "1;x;2;3")),
         SessionLoadResult::loaded,
         "poporder=x: not a population index\nInvalid poporder read\n"
         "WARNING: the saved population order does not fit the tree; the tree's own order is kept\n",
         "",
         [](KarvMainWindow& w) {
             EXPECT_EQ(w.primaryData->poporder, (std::vector<int>{0, 1, 2, 3}));
         }},
        {"an order that no longer fits the tree", withLine(saved, "poporder", tagged("poporder", "2;1;0;3")),
         SessionLoadResult::loaded,
         "WARNING: the saved population order does not fit the tree; the tree's own order is kept\n", "",
         [](KarvMainWindow& w) {
             const InputData& d = *w.primaryData;
             EXPECT_EQ(d.poporder, (std::vector<int>{0, 1, 2, 3}));
             EXPECT_EQ(d.popDisplayOrder.size(), 4u);
             EXPECT_EQ(std::count(d.popDisplayOrder.begin(), d.popDisplayOrder.end(), -1), 0);
             // Names and labels are kept all the same.
             EXPECT_EQ(d.popnames[2].utf8_string(), "Alphas");
             EXPECT_EQ(d.displaylabels[1], 0);
         }},
        {"values out of range",
         withLine(withLine(withLine(withLine(saved, "wholeXsize", tagged("wholeXsize", "40000")), "contsize",
                                    tagged("contsize", "-2")),
                           "treetype", tagged("treetype", "7")),
                  "currentview", tagged("currentview", "250")),
         SessionLoadResult::loaded,
         "currentview=250: no such view\nInvalid currentview read\n"
         "wholeXsize=40000: not a value from 1 to 16000\nInvalid wholeXsize read\n"
         "contsize=-2: not a value of at least 1\nInvalid contsize read\n",
         "",
         [](KarvMainWindow& w) {
             EXPECT_EQ(w.display->wholeWidth, 1000);
             EXPECT_EQ(w.display->wholeHeight, 800);
             EXPECT_EQ(textOf(w.wholeXsizeText), "1000");
             EXPECT_EQ(w.primaryData->contsize, 1.0);
             EXPECT_EQ(w.primaryData->treetype, 7);
             // The view in force stays: a view the heat map can show.
             EXPECT_TRUE(mainViewFromCode(viewCode(w.display->settings->mainView)));
             EXPECT_EQ(w.display->settings->mainView, w.viewMenuState().mainView());
         }},
        {"a colour scale that draws nothing", withLine(saved, "scaletimes", tagged("scaletimes", "0;0;0;0")),
         SessionLoadResult::loaded,
         std::string("scaletimes=0;0;0;0: ") + ColourScale::kLengthRule + "\nInvalid scaletimes read\n", "",
         [](KarvMainWindow& w) {
             EXPECT_EQ(w.display->heatmap->stopLengths(), ColourScale::defaultTimes());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(file.c_str());
        if (c.text != "-")
            writeText(file, c.text);
        KarvMainWindow* w = newWindow(file);
        w->switchDisplay(true);
        const std::string before = windowText(*w);
        const Loaded result = loadSession(*w);
        EXPECT_EQ(result.outcome.result, c.result);
        EXPECT_EQ(messageLines(result.out), c.out);
        EXPECT_EQ(result.err, c.err);
        if (c.result == SessionLoadResult::notOpened || c.result == SessionLoadResult::notSession) {
            EXPECT_EQ(windowText(*w), before);
            EXPECT_EQ(result.out, "");
        }
        if (c.check)
            c.check(*w);
        expectSound(*w);
        testsupport::ConsoleCapture quiet;
        delete w;
    }
}

// A load of a file that holds no session changes nothing on show, so what
// the load before it could not restore is still not replaced unasked; the
// file itself is not replaced unasked until a save writes it.
TEST_F(RichSession, AFileThatHoldsNoSessionLeavesTheLastLoadAsItWas)
{
    const std::string tree = window->primaryData->treePath().utf8_string();
    ASSERT_EQ(std::remove(tree.c_str()), 0) << tree;
    KarvMainWindow* w = newWindow(path());
    ASSERT_EQ(loadSession(*w).outcome.result, SessionLoadResult::incomplete);
    const std::string shown = windowText(*w);

    const std::string matrix = testFile("matrix.csv");
    const std::string text = readText(w->primaryData->copyPath().utf8_string());
    writeText(matrix, text);
    w->setSessionFile(wxString::FromUTF8(matrix));
    EXPECT_EQ(loadSession(*w).outcome.result, SessionLoadResult::notSession);
    EXPECT_EQ(windowText(*w), shown);
    EXPECT_TRUE(w->settingsMetafile->saveReplacesUnrestored());
    w->setSessionFile(wxString::FromUTF8(path()));
    EXPECT_TRUE(w->settingsMetafile->saveReplacesUnrestored());

    w->setSessionFile(wxString::FromUTF8(matrix));
    ASSERT_NE(saveSession(*w), text);
    EXPECT_FALSE(w->settingsMetafile->saveReplacesUnrestored());
    w->setSessionFile(wxString::FromUTF8(path()));
    EXPECT_TRUE(w->settingsMetafile->saveReplacesUnrestored());
    testsupport::ConsoleCapture quiet;
    delete w;
}

// The first `count` lines of `text`.
std::string firstLines(const std::string& text, int count)
{
    std::size_t end = 0;
    for (int i = 0; i < count && end != std::string::npos; ++i)
        end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

// `text` up to and with the first line that holds `line`.
std::string upToLine(const std::string& text, const std::string& line)
{
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    return text.substr(0, text.find('\n', at) + 1);
}

// A file that exists but cannot be opened or read, or a session whose first
// block is missing or does not close, is a failed load over the session on
// show: nothing of it is reset or read, standard error says why, and the
// file is not replaced unasked.
TEST_F(RichSession, AFileThatCannotBeReadOrIsCutShortChangesNothing)
{
    namespace fs = std::filesystem;
    const std::string file = testFile("damaged.xml");
    std::string loop = std::strerror(ELOOP);
    loop[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(loop[0])));
    const auto text = [&file](const std::string& t) { return [&file, t] { writeText(file, t); }; };
    const std::string notOpened = "Can't open input file " + file + "\nError opening file!\n\n";
    const struct {
        const char* name;
        std::function<void()> lay; // makes the file
        std::string opening;       // standard error's lines before the one that tells
        std::string told;
    } cases[] = {
        {"a folder", [&file] { fs::create_directory(file); }, "",
         sessionrules::unreadableFileLine(file, "it is a folder")},
        {"a link that leads to itself", [&file] { fs::create_symlink(fs::path(file).filename(), file); },
         notOpened, sessionrules::unreadableFileLine(file, loop)},
        {"no first block", text("<kvgui_settings>\n<values2>\n"), "",
         sessionrules::cutShortSessionLine(file, sessionrules::FirstBlock::missing)},
        {"cut short inside the first block", text(firstLines(saved, 12)), "",
         sessionrules::cutShortSessionLine(file, sessionrules::FirstBlock::unclosed)},
        {"a first block without its closing line", text(withLine(saved, "/values", "")), "",
         sessionrules::cutShortSessionLine(file, sessionrules::FirstBlock::unclosed)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        c.lay();
        window->setSessionFile(wxString::FromUTF8(file));
        const std::string before = windowText(*window);
        const Loaded result = loadSession(*window);
        EXPECT_EQ(result.outcome.result, SessionLoadResult::notSession);
        EXPECT_EQ(result.outcome.error, c.told);
        EXPECT_EQ(result.err, c.opening + c.told + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(windowText(*window), before);
        EXPECT_TRUE(window->settingsMetafile->saveReplacesUnrestored());
        expectSound(*window);
    }
    fs::remove_all(file);
}

// A session whose first block is whole but which is cut short after it, or
// inside its second block, is read as far as it goes: the first data set is
// loaded, and every key the rest lacks is told missing.
TEST_F(RichSession, ASessionCutShortAfterItsFirstBlockIsReadAsFarAsItGoes)
{
    const std::string file = testFile("cut.xml");
    const std::size_t second = saved.find("<values2>");
    ASSERT_NE(second, std::string::npos);
    const struct {
        const char* name;
        std::string text;
        std::string told; // one of the keys told missing
    } cases[] = {
        {"cut after the first data set", upToLine(saved, "<Tree>"), missing(file, "view2enabled")},
        {"cut inside the second block", saved.substr(0, saved.find("<mcmcburnin>", second)),
         missing(file, "mcmcburnin")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file, c.text);
        KarvMainWindow* w = newWindow(file);
        const Loaded result = loadSession(*w);
        EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded);
        EXPECT_NE(w->primaryData->copyData, nullptr);
        EXPECT_NE(result.out.find(c.told), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(missing(file, "showXtree")), std::string::npos) << result.out;
        EXPECT_FALSE(w->settingsMetafile->saveReplacesUnrestored());
        testsupport::ConsoleCapture quiet;
        delete w;
    }
}

// A list of names that does not fit the data or the tree read is not
// applied by position: the data's and the tree's own names stay, the load
// is incomplete and says which list did not fit, and the file is not
// replaced unasked.
TEST_F(RichSession, ListsThatDoNotFitAreNotApplied)
{
    const std::string file = path();
    // What the data and tree files name, without the session's edits.
    KarvMainWindow* plain = newWindow(file);
    loadFirstDataSet(*plain);
    const InputData& own = *plain->primaryData;
    std::vector<wxString> ownNames;
    for (int i = 0; i < static_cast<int>(own.indnames.size()); ++i)
        ownNames.push_back(own.getIndName(i));
    const std::string data = own.copyPath().utf8_string();
    ASSERT_EQ(ownNames.size(), 5u);
    {
        testsupport::ConsoleCapture quiet;
        delete plain;
    }
    // The names of the tree the session installs: the session without its
    // population names.
    writeText(file, withLine(saved, "popnames", ""));
    KarvMainWindow* unnamed = newWindow(file);
    loadSession(*unnamed);
    const std::vector<wxString> ownPops = unnamed->primaryData->popnames;
    ASSERT_EQ(ownPops.size(), 4u);
    ASSERT_NE(ownPops[2], "Alphas");
    {
        testsupport::ConsoleCapture quiet;
        delete unnamed;
    }

    // The super-individual file makes 5 rows of the data file's 7.
    const std::string rows = " has 5 rows after super-individual grouping (7 in the file)";
    const std::string tooManyNames =
        "The session names 6 individuals; the data file " + data + rows + ": its own names are shown.";
    const std::string classesShort = "The session classifies 4 individuals; the data file " + data + rows +
                                     ": the session's classification is not applied.";
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> unfit;
        bool names, pops, classes; // the session's own, or the files'
    } cases[] = {
        {"a name too many",
         withLine(saved, "indnames", tagged("indnames", "a;b;c;d;Bee;f")),
         {tooManyNames},
         false,
         true,
         true},
        {"a name too few",
         withLine(saved, "indnames", tagged("indnames", "a;b;c;d")),
         {"The session names 4 individuals; the data file " + data + rows + ": its own names are shown."},
         false,
         true,
         true},
        {"a population name too few",
         withLine(saved, "popnames", tagged("popnames", "P;Q;Alphas")),
         {"The session names 3 populations; the tree saved in the session has 4 populations: its own names "
          "are shown."},
         true,
         false,
         true},
        {"a population name too many",
         withLine(saved, "popnames", tagged("popnames", "P;Q;Alphas;D;E")),
         {"The session names 5 populations; the tree saved in the session has 4 populations: its own names "
          "are shown."},
         true,
         false,
         true},
        {"a classification one short",
         withLine(saved, "classificationindex", tagged("classificationindex", "0;1;2;0")),
         {classesShort},
         true,
         true,
         false},
        // A name no editor takes and no data file gives, through the
        // references a hand-edited file may hold.
        {"a name holding '<'",
         withLine(saved, "indnames", tagged("indnames", "a;b;c;d;Po&lt;p3")),
         {"The session names an individual \"Po<p3\", and a name cannot hold '<' or a control character: its "
          "own names are shown."},
         false,
         true,
         true},
        {"a population name holding a control character",
         withLine(saved, "popnames", tagged("popnames", "P;Q;C&#1;ont;D")),
         {"The session names a population \"C\\x01ont\", and a name cannot hold '<' or a control character: "
          "its own names are shown."},
         true,
         false,
         true},
        {"a population name holding a tab",
         withLine(saved, "popnames", tagged("popnames", "P;Q;Pop2&#9;x;D")),
         {"The session names a population \"Pop2\\x09x\", and a name cannot hold '<' or a control character: "
          "its own names are shown."},
         true,
         false,
         true},
        {"a class label holding '<'",
         withLine(saved, "classificationlabels", tagged("classificationlabels", "North;S&lt;outh;")),
         {"The session names a class \"S<outh\", and a name cannot hold '<' or a control character: the "
          "session's classification is not applied."},
         true,
         true,
         false},
        {"both per-row lists",
         withLine(withLine(saved, "indnames", tagged("indnames", "a;b;c;d;Bee;f")), "classificationindex",
                  tagged("classificationindex", "0;1;2;0")),
         {tooManyNames, classesShort},
         false,
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file, c.text);
        KarvMainWindow* w = newWindow(file);
        const Loaded result = loadSession(*w);
        EXPECT_EQ(result.outcome.result, SessionLoadResult::incomplete);
        EXPECT_EQ(result.outcome.unfitLists, c.unfit);
        EXPECT_TRUE(result.outcome.unreadFiles.empty());
        std::string lines;
        for (const std::string& line : c.unfit)
            lines += line + "\n";
        EXPECT_EQ(messageLines(result.out), lines);
        EXPECT_EQ(result.err, "");

        const InputData& d = *w->primaryData;
        ASSERT_NE(d.copyData, nullptr);
        ASSERT_EQ(d.copyData->copyMatrix.size(), 5u);
        EXPECT_EQ(d.getIndName(4).utf8_string(), c.names ? "Bee" : ownNames[4].utf8_string());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(d.getIndName(i), ownNames[static_cast<std::size_t>(i)]);
        EXPECT_EQ(d.popnames, c.pops ? window->primaryData->popnames : ownPops);
        if (c.classes)
            EXPECT_EQ(d.classificationindex, (std::vector<int>{0, 1, 2, 0, 2}));
        else
            EXPECT_TRUE(d.classificationindex.empty() && d.classificationlabels.empty());
        // Everything else is restored.
        EXPECT_NE(d.tree, nullptr);
        EXPECT_FALSE(d.pairwiseCoincidence.empty());
        EXPECT_EQ(w->display->settings->treePenWidth, 2);
        EXPECT_TRUE(w->settingsMetafile->saveReplacesUnrestored());
        testsupport::ConsoleCapture quiet;
        delete w;
    }
}

// A stored tree that cannot be installed over the data read (a leaf the data
// do not hold, or a state of another partition) leaves the tree file's tree
// on show, and the load is incomplete: it says the session's tree could not
// be shown, and the file is not replaced unasked.
TEST_F(RichSession, AStoredTreeThatCannotBeShownMakesTheLoadIncomplete)
{
    const std::string file = path();
    // The tree file's own tree, without the subtrees the session swapped.
    KarvMainWindow* plain = newWindow(file);
    loadFirstDataSet(*plain);
    const std::string treeFileTree = plain->primaryData->tree->newick();
    const std::string treeFile = plain->primaryData->treePath().utf8_string();
    ASSERT_NE(treeFileTree, window->primaryData->tree->newick());
    {
        testsupport::ConsoleCapture quiet;
        delete plain;
    }
    // `text` with the first `from` after `after` replaced by `to`.
    const auto replaced = [](std::string text, const std::string& after, const std::string& from,
                             const std::string& to) {
        const std::size_t at = text.find(from, text.find(after));
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    ASSERT_NE(saved.find("<Pop>(C1)(C2)(A,B)(D)</Pop>"), std::string::npos) << saved;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a leaf renamed", replaced(saved, "<Tree>", "D:", "Nobody:")},
        {"a state of another partition", replaced(saved, "<Pop>", "(A,B)(D)", "(A)(B,D)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file, c.text);
        KarvMainWindow* w = newWindow(file);
        const Loaded result = loadSession(*w);
        EXPECT_EQ(result.outcome.result, SessionLoadResult::incomplete);
        EXPECT_TRUE(result.outcome.unreadFiles.empty());
        const std::string line = "The tree saved in the session could not be shown: the tree file " +
                                 treeFile + " is shown in its place.";
        EXPECT_EQ(result.outcome.unfitLists, std::vector<std::string>{line});
        EXPECT_NE(result.out.find("Tree reading failed: the tree on show is kept.\n"), std::string::npos);
        EXPECT_NE(result.out.find(line + "\n"), std::string::npos) << result.out;

        const InputData& d = *w->primaryData;
        ASSERT_NE(d.tree, nullptr);
        EXPECT_EQ(d.tree->newick(), treeFileTree);
        EXPECT_FALSE(d.pairwiseCoincidence.empty());
        EXPECT_TRUE(w->settingsMetafile->saveReplacesUnrestored());
        expectSound(*w);
        testsupport::ConsoleCapture quiet;
        delete w;
    }
}

// ---- Each data-set block reads its own keys ---------------------------------------

// How many lines of `out` begin with `start`.
std::size_t linesStarting(const std::string& out, const std::string& start)
{
    std::size_t n = 0;
    for (std::size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1))
        n += at == 0 || out[at - 1] == '\n';
    return n;
}

// A data-set block's keys are read from that block alone. A session whose
// second block is gone (deleted, or the file cut short after the first
// block and its tree) reads the first data set's files once and leaves the
// second data set as it was, its keys told missing; a key missing from the
// first block is told missing and not taken from the second.
TEST_F(RichSession, EachDataSetBlockIsReadFromItsOwnKeysAlone)
{
    const std::string file = path();
    const std::size_t second = saved.find("<values2>\n");
    const std::size_t afterSecond = saved.find("</values2>\n");
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(afterSecond, std::string::npos);
    std::string keyInSecondOnly = saved;
    const std::size_t secondKey = keyInSecondOnly.find("<treetestmax>", second);
    keyInSecondOnly.replace(secondKey, keyInSecondOnly.find('\n', secondKey) - secondKey,
                            "<treetestmax>777</treetestmax>");
    keyInSecondOnly = withLine(keyInSecondOnly, "treetestmax", "");
    ASSERT_EQ(keyInSecondOnly.find("<treetestmax>"), keyInSecondOnly.find("<treetestmax>777<"));

    const struct {
        const char* name;
        std::string text;
        bool secondBlock; // the file still holds the second data set's block
        bool keyMissing;  // the first block has no "treetestmax"
    } cases[] = {
        {"without the second block", saved.substr(0, second) + saved.substr(afterSecond + 11), false, false},
        {"cut short after the first block and its tree", saved.substr(0, second), false, false},
        {"a key missing from the first block", keyInSecondOnly, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file, c.text);
        KarvMainWindow* w = newWindow(file);
        const InputData& first = *w->primaryData;
        const InputData& other = *w->secondaryData;
        // A value in force that neither block holds.
        w->primaryData->treetestmax = 55;
        ASSERT_NE(window->primaryData->treetestmax, 55);
        const std::string otherFiles = documentText(other);
        const Loaded result = loadSession(*w);
        EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded);

        // The first data set's files are read once, and the second data
        // set's only from its own block.
        EXPECT_EQ(linesStarting(result.out, "reading copy data: "), c.secondBlock ? 2u : 1u) << result.out;
        EXPECT_EQ(linesStarting(result.out, "reading MCMC data: "), 1u) << result.out;
        // The tree file of each block read, and the tree saved in the session.
        EXPECT_EQ(linesStarting(result.out, "Reading tree: "), c.secondBlock ? 3u : 2u) << result.out;
        ASSERT_NE(first.copyData, nullptr);
        EXPECT_FALSE(first.pairwiseCoincidence.empty());
        ASSERT_NE(first.tree, nullptr);
        EXPECT_EQ(first.tree->newick(), window->primaryData->tree->newick());
        if (c.secondBlock) {
            ASSERT_NE(other.copyData, nullptr);
            EXPECT_EQ(other.copyData->copyMatrix.size(), 6u);
            EXPECT_EQ(other.treetestmax, 777);
        } else {
            EXPECT_EQ(other.copyData, nullptr);
            EXPECT_EQ(other.tree, nullptr);
            EXPECT_TRUE(other.pairwiseCoincidence.empty());
            EXPECT_EQ(documentText(other), otherFiles);
            EXPECT_FALSE(w->secondDatasetSeeded);
            for (const char* key : {"copyfile", "usingcopymat", "mcmcfile", "usingtree", "usesecondata"})
                EXPECT_NE(result.out.find(missing(file, key)), std::string::npos) << key;
        }
        // The value in force stays, and the load says the key is missing.
        EXPECT_EQ(first.treetestmax, c.keyMissing ? 55 : window->primaryData->treetestmax);
        if (c.keyMissing) {
            EXPECT_EQ(messageLines(result.out), missing(file, "treetestmax"));
        }

        // A save stores no second data set that the session never had.
        const std::string again = saveSession(*w);
        EXPECT_EQ(again.find("<usingcopymat>1</usingcopymat>", again.find("<values2>")) == std::string::npos,
                  !c.secondBlock);
        testsupport::ConsoleCapture quiet;
        delete w;
    }
}

// ---- Per-row lists over data whose rows changed ---------------------------------

// A session over four individuals A, B, C, D (B renamed "Bee", a
// classification with colours), read again after the data file changed.
class RowLists : public SessionTest {
  protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        writeData({"A", "B", "C", "D"});
        first().copyfile = data;
        ASSERT_TRUE(documenttest::readCopyDataQuietly(first()));
        window->viewLoaded(ViewMode::Raw);
        first().indnames[1] = "Bee";
        first().classificationlabels = {"North", "South"};
        first().classificationindex = {0, 1, -1, 0};
        settings().classificationColours = {*wxWHITE, *wxRED, *wxBLUE, *wxBLACK};
        saved = saveSession(*window);
        ASSERT_FALSE(saved.empty());
    }

    // The data file with the rows (and columns) of `names`, each
    // individual's counts going with it.
    void writeData(const std::vector<std::string>& names) const
    {
        std::vector<std::vector<double>> rows;
        for (const std::string& r : names) {
            rows.emplace_back();
            for (const std::string& c : names)
                rows.back().push_back(r == c ? 0.0 : static_cast<double>(r[0] + 2 * c[0] - 190));
        }
        writeText(data, documenttest::matrixText(names, rows));
    }

    const std::string data = testFile("rows.csv");
    std::string saved;
};

TEST_F(RowLists, EachEntryStaysOnItsIndividual)
{
    const std::string withoutOwnNames = withLine(saved, "copynames", "");
    const std::string file = "the data file " + data;
    auto lines = [&](const std::string& why) {
        return std::vector<std::string>{why + ": its own names are shown.",
                                        why + ": the session's classification is not applied.",
                                        why + ": the session's classification colours are not applied."};
    };
    auto counts = [&](const std::string& rows) {
        return std::vector<std::string>{"The session names 4 individuals; " + file + " has " + rows +
                                            ": its own names are shown.",
                                        "The session classifies 4 individuals; " + file + " has " + rows +
                                            ": the session's classification is not applied.",
                                        "The session colours 4 individuals; " + file + " has " + rows +
                                            ": the session's classification colours are not applied."};
    };
    // The own names the session holds do not fit the data: each list says
    // so with their count.
    auto ownNames = [&](const std::string& savedRows, const std::string& rows) {
        return std::vector<std::string>{"The session holds the own names of " + savedRows + "; " + file +
                                            " has " + rows + ": its own names are shown.",
                                        "The session holds the own names of " + savedRows + "; " + file +
                                            " has " + rows + ": the session's classification is not applied.",
                                        "The session holds the own names of " + savedRows + "; " + file +
                                            " has " + rows +
                                            ": the session's classification colours are not applied."};
    };
    const wxColour white = *wxWHITE, red = *wxRED, blue = *wxBLUE, black = *wxBLACK;
    const struct {
        const char* name;
        std::string session;
        std::vector<std::string> data;
        std::vector<std::string> unfit;
        // What is shown afterwards, row by row of the data read.
        std::vector<std::string> names;
        std::vector<int> classes;
        std::vector<wxColour> colours;
        std::string refused = ""; // the lines of a value refused where it is read
    } cases[] = {
        {"same order",
         saved,
         {"A", "B", "C", "D"},
         {},
         {"A", "Bee", "C", "D"},
         {0, 1, -1, 0},
         {white, red, blue, black}},
        {"B and D exchanged",
         saved,
         {"A", "D", "C", "B"},
         {},
         {"A", "D", "C", "Bee"},
         {0, 0, -1, 1},
         {white, black, blue, red}},
        {"every row moved",
         saved,
         {"D", "C", "B", "A"},
         {},
         {"D", "C", "Bee", "A"},
         {0, -1, 1, 0},
         {black, blue, red, white}},
        {"an individual added",
         saved,
         {"A", "B", "C", "D", "E"},
         counts("5 rows"),
         {"A", "B", "C", "D", "E"},
         {},
         {}},
        {"an individual removed", saved, {"A", "B", "D"}, counts("3 rows"), {"A", "B", "D"}, {}, {}},
        {"an individual renamed",
         saved,
         {"A", "B", "Cx", "D"},
         lines("The session's individual \"C\" is not in " + file),
         {"A", "B", "Cx", "D"},
         {},
         {}},
        {"no own names, rows in place",
         withoutOwnNames,
         {"A", "B", "C", "D"},
         {},
         {"A", "Bee", "C", "D"},
         {0, 1, -1, 0},
         {white, red, blue, black}},
        {"no own names, B and D exchanged",
         withoutOwnNames,
         {"A", "D", "C", "B"},
         lines("Row 4 of the session is named \"D\", the own name of another row of " + file +
               " (its rows have moved)"),
         {"A", "D", "C", "B"},
         {},
         {}},
        // Hand-edited lists the rows cannot take.
        {"own names one short",
         withLine(saved, "copynames", tagged("copynames", "A;B;C")),
         {"A", "B", "C", "D"},
         ownNames("3 individuals", "4 rows"),
         {"A", "B", "C", "D"},
         {},
         {}},
        {"no own names at all",
         withLine(saved, "copynames", tagged("copynames", "")),
         {"A", "B", "C", "D"},
         ownNames("0 individuals", "4 rows"),
         {"A", "B", "C", "D"},
         {},
         {}},
        {"an own name given twice",
         withLine(saved, "copynames", tagged("copynames", "A;B;B;D")),
         {"A", "B", "C", "D"},
         lines("The session's individual \"B\" is given twice; " + file + " has it on 1 row"),
         {"A", "B", "C", "D"},
         {},
         {}},
        {"colours of another length",
         withLine(saved, "classificationcolours", tagged("classificationcolours", "white;red;blue")),
         {"A", "B", "C", "D"},
         {"The session colours 3 individuals; " + file +
          " has 4 rows: the session's classification colours are not applied."},
         {"A", "Bee", "C", "D"},
         {0, 1, -1, 0},
         {}},
        {"a class that names no label",
         withLine(saved, "classificationindex", tagged("classificationindex", "0;5;-1;0")),
         {"A", "B", "C", "D"},
         {"The session classifies an individual by \"5\", which is not -1 or the index of one of its 2 "
          "labels: "
          "the session's classification is not applied."},
         {"A", "Bee", "C", "D"},
         {},
         {white, red, blue, black},
         "classificationindex=5: not -1 or the index of one of 2 labels\nInvalid classificationindex read\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path(), c.session);
        writeData(c.data);
        KarvMainWindow* w = newWindow(path());
        const Loaded result = loadSession(*w);
        EXPECT_EQ(result.outcome.result,
                  c.unfit.empty() ? SessionLoadResult::loaded : SessionLoadResult::incomplete);
        EXPECT_EQ(result.outcome.unfitLists, c.unfit);
        // Without a tree the tree's lists are missing, as always.
        std::string printed = treeListsMissing(path()) + c.refused;
        for (const std::string& line : c.unfit)
            printed += line + "\n";
        EXPECT_EQ(messageLines(result.out), printed);

        const InputData& d = *w->primaryData;
        ASSERT_NE(d.copyData, nullptr);
        std::vector<std::string> names;
        for (int i = 0; i < static_cast<int>(d.copyData->copyMatrix.size()); ++i)
            names.push_back(d.getIndName(i).utf8_string());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(d.classificationindex, c.classes);
        EXPECT_EQ(w->display->settings->classificationColours, c.colours);
        // What the window shows is what it saves, beside the data's own
        // names in their new order.
        if (c.unfit.empty()) {
            w->settingsMetafile->fileName = wxFileName(wxString::FromUTF8(testFile("again.xml")));
            const std::string again = saveSession(*w);
            EXPECT_NE(again.find(tagged("copynames", sessionrules::joinList(c.data, "copynames")) +
                                 tagged("indnames", sessionrules::joinList(c.names, "indnames"))),
                      std::string::npos)
                << again;
        }
        testsupport::ConsoleCapture quiet;
        delete w;
    }
}

TEST_F(RichSession, AFailurePartWayStopsTheLoadAndTheWindowStillWorks)
{
    const struct {
        const char* name;
        std::function<void(int)> hook;
        std::string error;
        bool firstRead; // the first block's values were read before the failure
    } cases[] = {
        {"a text",
         [](int which) {
             if (which == 0)
                 throw TextError("boxes refused");
         },
         "boxes refused", true},
        {"another exception",
         [](int which) {
             if (which == 1)
                 throw std::runtime_error("stopped at the second block");
         },
         "stopped at the second block", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KarvMainWindow* w = newWindow(path());
        enter(w->treePenWidthText, "5");
        const Loaded result = loadSession(*w, nullptr, c.hook);
        EXPECT_EQ(result.outcome.result, SessionLoadResult::failed);
        EXPECT_EQ(result.outcome.error, c.error);
        // The failure's text is the caller's to show.
        EXPECT_EQ(result.out.find(c.error), std::string::npos);
        EXPECT_EQ(w->primaryData->copyData != nullptr, c.firstRead);
        // The display options were never read.
        EXPECT_EQ(w->display->settings->treePenWidth, 5);
        expectSound(*w);
        // Loading again works.
        EXPECT_EQ(loadSession(*w).outcome.result, SessionLoadResult::loaded);
        EXPECT_EQ(saveSession(*w), saved);
        testsupport::ConsoleCapture quiet;
        delete w;
    }
}

TEST_F(RichSession, ProgressRunsFromZeroToAHundred)
{
    KarvMainWindow* w = newWindow(path());
    FakeProgress progress;
    EXPECT_EQ(loadSession(*w, &progress).outcome.result, SessionLoadResult::loaded);
    ASSERT_FALSE(progress.values.empty());
    EXPECT_EQ(progress.values.front(), 0);
    EXPECT_EQ(progress.values.back(), 100);
    EXPECT_EQ(progress.pulses, 1);
    // The second block starts where the first one's range ends, and the
    // display options start at 50.
    const auto at40 = std::find(progress.values.begin(), progress.values.end(), 40);
    ASSERT_NE(at40, progress.values.end());
    EXPECT_TRUE(std::is_sorted(at40, progress.values.end()));
    EXPECT_NE(std::find(progress.values.begin(), progress.values.end(), 51), progress.values.end());
    testsupport::ConsoleCapture quiet;
    delete w;
}

TEST_F(RichSession, TheFileManagerLoadsAndSavesThroughTheLink)
{
    KarvMainWindow* w = newWindow(testFile("other.xml"));
    MainWindowLink& link = *w;
    EXPECT_EQ(link.sessionFile().utf8_string(), testFile("other.xml"));
    link.setSessionFile(wxString::FromUTF8(path()));
    EXPECT_EQ(link.sessionFile().utf8_string(), path());

    std::vector<std::string> shown;
    testsupport::ConsoleCapture console;
    const SessionLoadOutcome outcome = link.loadSession(w, [&](int which) {
        const InputData& d = which == 0 ? *w->primaryData : *w->secondaryData;
        shown.push_back(std::to_string(which) + " " + d.copyfile.utf8_string());
    });
    EXPECT_EQ(outcome.result, SessionLoadResult::loaded);
    EXPECT_EQ(shown, (std::vector<std::string>{"0 " + window->primaryData->copyfile.utf8_string(),
                                               "1 " + window->secondaryData->copyfile.utf8_string()}));
    EXPECT_TRUE(link.isDisplayEnabled());
    EXPECT_TRUE(link.saveSession());
    EXPECT_EQ(readText(path()), saved);

    link.setSessionFile(wxString::FromUTF8(testFile("nowhere/s.xml")));
    EXPECT_FALSE(link.saveSession());
    EXPECT_EQ(link.loadSession(nullptr, {}).result, SessionLoadResult::notOpened);
    delete w;
}

TEST_F(SessionLoad, TextsTypedInTheWindowsKeepTheirBytesThroughSaveLoadSave)
{
    buildRichSession(*window);
    InputData& d = *window->primaryData;
    // The scale format box takes ';' and '>' and refuses '<'.
    enter(window->scaleFormatText, "a;b>%0.3f%%");
    wxTEST_DIALOG(enter(window->scaleFormatText, "%0.1f</scaleFormat>x"),
                  windowtest::MessageBoxAnswer("Invalid scale format", "cannot hold '<'"));
    // The classification window refuses a label holding '<' and takes the
    // others once it is mended.
    auto* labels = new LabelWindow(&d, window->display, window, wxID_ANY, "Classify Individuals");
    wxGrid* grid = labels->grid;
    for (int r = 0; r < grid->GetNumberRows(); ++r)
        grid->SetCellValue(r, LabelWindow::kLabelColumn, r % 2 == 0 ? "" : "odd>1");
    grid->SetCellValue(0, LabelWindow::kLabelColumn, "x</classificationlabels>y");
    wxTEST_DIALOG(windowtest::press(labels->acceptButton),
                  windowtest::MessageBoxAnswer("Invalid labels", "please edit row(s) 1."));
    grid->SetCellValue(0, LabelWindow::kLabelColumn, "even");
    windowtest::press(labels->acceptButton);
    ASSERT_EQ(d.classificationlabels, (std::vector<wxString>{"even", "odd>1", ""}));
    // A name read from a data file may hold ';': it is saved with ','.
    d.indnames[2] = "A;1";
    window->switchDisplay(true);

    std::string out;
    {
        testsupport::ConsoleCapture console;
        ASSERT_TRUE(window->settingsMetafile->save()) << console.errText();
        out = console.outText();
    }
    EXPECT_EQ(messageLines(out), "WARNING: item 2 of indnames (\"A;1\") holds ';', saved as \"A,1\"\n");
    const std::string saved = readText(path());
    // '>' is written as XML text, as '&' is.
    EXPECT_NE(saved.find("<scaleFormat>a;b&gt;%0.3f%%</scaleFormat>\n"), std::string::npos);
    EXPECT_NE(saved.find("<classificationlabels>even;odd&gt;1;</classificationlabels>\n"), std::string::npos);

    KarvMainWindow* loaded = newWindow(path());
    const Loaded result = loadSession(*loaded);
    EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded) << result.outcome.error;
    EXPECT_EQ(messageLines(result.out), "");
    EXPECT_EQ(loaded->primaryData->getIndName(2).utf8_string(), "A,1");
    EXPECT_EQ(saveSession(*loaded), saved);
    testsupport::ConsoleCapture quiet;
    delete loaded;
}

// Boxes typed into but never entered are saved as they are typed; the part a
// value cannot hold is not written, so the file reads back as it was saved.
TEST_F(SessionLoad, BoxTextsNotEnteredKeepTheirBytesThroughSaveLoadSave)
{
    buildRichSession(*window);
    windowtest::type(window->scaleFormatText, "%0.2f</scaleFormat>x");
    windowtest::type(window->scaleWidthText, "120</scaleWidth>\n9");
    const std::string saved = saveSession(*window);
    EXPECT_NE(saved.find("<scaleFormat>%0.2f</scaleFormat>\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("</scaleFormat>x"), std::string::npos);
    EXPECT_EQ(saved.find("</scaleWidth>\n9"), std::string::npos);

    KarvMainWindow* loaded = newWindow(path());
    const Loaded result = loadSession(*loaded);
    EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded) << result.outcome.error;
    EXPECT_EQ(messageLines(result.out), "");
    EXPECT_EQ(saveSession(*loaded), saved);
    testsupport::ConsoleCapture quiet;
    delete loaded;
}

TEST_F(SessionLoad, AFreshSessionReadsWithoutATreeAndTouchesNoOrder)
{
    writeText(path(), readText(KARV_SOURCE_DIR "/tests/gui/app/golden/fresh_session.xml"));
    window->switchDisplay(false);
    const Loaded result = loadSession(*window);
    EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded);
    EXPECT_EQ(result.out.find("READING TREE"), std::string::npos);
    EXPECT_NE(result.out.find("READING VALUES\n"), std::string::npos);
    // Without a tree the first block has no lists of populations.
    EXPECT_EQ(messageLines(result.out), treeListsMissing(path()));
    // Switched on at the end even though it was off before.
    expectSound(*window);
    EXPECT_EQ(saveSession(*window), readText(KARV_SOURCE_DIR "/tests/gui/app/golden/fresh_session.xml"));
}

TEST_F(SessionLoad, TheTreeFlagStaysForLaterLoads)
{
    loadFirstDataSet(*window);
    const std::string withTree = saveSession(*window);
    KarvMainWindow* w = newWindow(path());
    EXPECT_EQ(loadSession(*w).outcome.result, SessionLoadResult::loaded);
    EXPECT_TRUE(w->settingsMetafile->hasTree);

    writeText(path(), readText(KARV_SOURCE_DIR "/tests/gui/app/golden/fresh_session.xml"));
    const Loaded result = loadSession(*w);
    EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded);
    EXPECT_TRUE(w->settingsMetafile->hasTree);
    EXPECT_NE(result.out.find("READING TREE\n"), std::string::npos);
    // No tree to restore an order to, and no stored tree to read.
    EXPECT_EQ(messageLines(result.out), treeListsMissing(path()));
    EXPECT_EQ(result.out.find("Reading tree"), std::string::npos);
    EXPECT_EQ(w->primaryData->tree, nullptr);
    testsupport::ConsoleCapture quiet;
    delete w;
    (void)withTree;
}

TEST_F(SessionLoad, StartUpKeepsTheDisplayAsTheCommandLineSays)
{
    loadFirstDataSet(*window);
    saveSession(*window);
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled);
        KarvMainWindow* w = newWindow(path());
        if (!disabled)
            w->switchDisplay(true);
        SessionLoadOptions how;
        how.displayOffDuringLoad = disabled;
        how.displayOnAfter = !disabled;
        testsupport::ConsoleCapture console;
        EXPECT_EQ(w->settingsMetafile->load(how).result, SessionLoadResult::loaded);
        EXPECT_EQ(console.outText().find("READING"), std::string::npos);
        EXPECT_EQ(w->displayEnabled, !disabled);
        EXPECT_EQ(w->display->IsShown(), !disabled);
        EXPECT_NE(w->primaryData->tree, nullptr);
        delete w;
    }
}

TEST(SessionStartUp, AFailedLoadIsReportedInAMessageBox)
{
    std::string caption;
    std::string message;
    testsupport::ConsoleCapture console;
    wxTEST_DIALOG(KarvGui::reportSessionFailure("boxes refused"),
                  windowtest::MessageBoxAnswer(&caption, &message));
    EXPECT_EQ(console.outText(), "boxes refused\n");
    EXPECT_EQ(caption, "Error opening file");
    EXPECT_EQ(message, "The requested file could not be opened as a karvgui settings file.");
}

} // namespace
