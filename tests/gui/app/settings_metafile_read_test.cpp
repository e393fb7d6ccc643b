// Reading the blocks of the session file one by one: opening the reader,
// the values keys and the reloads they ask for, views and menus, the first
// data set's lists, the display options, and the progress each reports.
#include "settings_metafile.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour_scale.h"
#include "fake_progress.h"
#include "scale_chooser_model.h"
#include "session_test.h"
#include "tag_file_reader.h"

namespace {

using testsupport::FakeProgress;

using namespace apptest;
using SessionRead = SessionTest;

std::string tagged(const std::string& key, const std::string& value)
{
    // Builds one key line with its closing tag and line break, so tagged("copyfile", "d.csv")
    // gives "<copyfile>d.csv</copyfile>\n". The value is not escaped, which lets cases put closing
    // tags, '<' or ';' inside a value on purpose.
    return "<" + key + ">" + value + "</" + key + ">\n";
}

// A session file of the given blocks' lines.
std::string sessionText(const std::string& values, const std::string& values2 = "",
                        const std::string& settingsBlock = "")
{
    // The three blocks always appear in the order values, values2, settings, each opening and
    // closing on its own line. An empty argument therefore gives an empty block, not a missing
    // one, so every key in that block is reported as not found.
    return "<kvgui_settings>\n<values>\n" + values + "</values>\n<values2>\n" + values2 +
           "</values2>\n<settings>\n" + settingsBlock + "</settings>\n</kvgui_settings>\n";
}

std::string missing(const std::string& file, const std::string& key)
{
    // The two lines the reader prints to standard output when a key is absent from the file at
    // `file`. Cases compare captured output against this text exactly.
    return "Tag <" + key + "> not found in " + file + "\nTag not found in file!\n";
}

template <typename T> std::string joined(const std::vector<T>& items)
{
    // Joins with commas and no trailing comma. An empty vector gives "", and empty strings give
    // adjacent commas, so {"p","","r","s"} gives "p,,r,s". The expected states in the list cases
    // are written in this form.
    std::ostringstream out;
    for (std::size_t i = 0; i < items.size(); ++i)
        out << (i > 0 ? "," : "") << items[i];
    return out.str();
}

void readRows(InputData& d, const std::vector<std::string>& names)
{
    // An n by n matrix of ones under the given names, so the first data set ends up with exactly n
    // rows for the row lists to be checked against.
    std::vector<std::vector<double>> rows(names.size(), std::vector<double>(names.size(), 1.0));
    d.copyfile = writeText(testFile("rows.csv"), documenttest::matrixText(names, rows));
    // A failed ASSERT here returns only from this helper; the calling test goes on, with the
    // failure already recorded.
    ASSERT_TRUE(documenttest::readCopyDataQuietly(d));
}

TEST_F(SessionRead, OpeningFindsTheRootLine)
{
    {
        testsupport::ConsoleCapture console;
        // No file has been written at path() yet, so the open fails and reports on standard error.
        EXPECT_FALSE(metafile().openForReading());
        EXPECT_EQ(console.errText(), "Can't open input file " + path() + "\nError opening file!\n\n");
        EXPECT_EQ(console.outText(), "");
    }
    // The file exists but has no <kvgui_settings> line: the open fails with no output at all.
    writeText(path(), "<values>\n<copyfile>x</copyfile>\n</values>\n");
    {
        testsupport::ConsoleCapture console;
        EXPECT_FALSE(metafile().openForReading());
        EXPECT_EQ(console.errText() + console.outText(), "");
    }
    // A failed open leaves no reader behind and mode at 0.
    EXPECT_EQ(metafile().reader, nullptr);
    EXPECT_EQ(metafile().mode, 0);

    // The root line is found even after another line and with leading blanks.
    writeText(path(), "a first line\n  <kvgui_settings>\n</kvgui_settings>\n");
    EXPECT_TRUE(metafile().openForReading());
    EXPECT_NE(metafile().reader, nullptr);
    // Mode 2 is the reading mode that a successful open sets.
    EXPECT_EQ(metafile().mode, 2);
    // Closing drops the reader and returns mode to 0, which is what later opens in these tests
    // start from.
    metafile().closeReader();
    EXPECT_EQ(metafile().reader, nullptr);
    EXPECT_EQ(metafile().mode, 0);
}

TEST_F(SessionRead, BlocksAreReadOnlyInReadingMode)
{
    // The file is written but never opened, so mode stays 0 and both reads below must do nothing.
    writeText(path(), sessionText(tagged("copyfile", "new.csv")));
    first().copyfile = "kept.csv";
    // The tick is set so that a session reset, had one run, would show up as a changed check box.
    click(window->showXtreeCheck, true);
    // Block 0 with a null progress and the bounds 0 to 100.
    metafile().readValuesBlock({}, 0, nullptr, 0, 100);
    metafile().readSettings(nullptr, 0, 100);
    // Not even the session reset ran.
    EXPECT_EQ(first().copyfile.utf8_string(), "kept.csv");
    EXPECT_TRUE(window->showXtreeCheck->GetValue());
}

// ---- Lists --------------------------------------------------------------------

TEST_F(SessionRead, ListsOfTheFirstDataSet)
{
    // Four rows, so a row list must hold four entries to be applied.
    readRows(first(), {"a", "b", "c", "d"});
    const struct {
        const char* name;
        std::string line; // the key's line, or "" for none
        // Each reader takes the position of the <values> tag that findTag returns and reports
        // whether the list was applied.
        bool (SettingsMetafile::*reader)(long long);
        bool result;
        std::string out;
        std::string state; // what the lists hold afterwards
    } cases[] = {
        {"labels", tagged("displaylabels", "1;0;0;1"), &SettingsMetafile::readDisplayLabels, true, "",
         "labels 1,0,0,1"},
        // A label is shown (1) or hidden (0); a list holding anything else
        // is not applied.
        {"labels with an empty entry", tagged("displaylabels", "1;0;;1"),
         &SettingsMetafile::readDisplayLabels, false,
         "displaylabels=: not 0 or 1\nInvalid displaylabels read\n", "labels 7,7,7,7"},
        {"labels with a word", tagged("displaylabels", "1;yes;0;1"), &SettingsMetafile::readDisplayLabels,
         false, "displaylabels=yes: not 0 or 1\nInvalid displaylabels read\n", "labels 7,7,7,7"},
        {"labels with a 2", tagged("displaylabels", "1;2;0;1"), &SettingsMetafile::readDisplayLabels, false,
         "displaylabels=2: not 0 or 1\nInvalid displaylabels read\n", "labels 7,7,7,7"},
        {"labels ending in ;", tagged("displaylabels", "0;0;"), &SettingsMetafile::readDisplayLabels, true,
         "", "labels 0,0,7,7"},
        {"more labels than flags", tagged("displaylabels", "0;0;0;0;0;0"),
         &SettingsMetafile::readDisplayLabels, true, "", "labels 0,0,0,0"},
        {"names", tagged("indnames", "p;q;r;s"), &SettingsMetafile::readIndNames, true, "", "names p,q,r,s"},
        // Lists of rows that do not name every row are not applied.
        {"a name too many", tagged("indnames", "p;q;r;s;t"), &SettingsMetafile::readIndNames, false, "",
         "names a,b,c,d"},
        {"fewer names", tagged("indnames", "p;;r"), &SettingsMetafile::readIndNames, false, "",
         "names a,b,c,d"},
        {"no names, as a session without data holds", tagged("indnames", ""), &SettingsMetafile::readIndNames,
         true, "", "names a,b,c,d"},
        {"names with an empty one", tagged("indnames", "p;;r;s"), &SettingsMetafile::readIndNames, true, "",
         "names p,,r,s"},
        {"names ending in an empty name", tagged("indnames", "p;q;r;"), &SettingsMetafile::readIndNames, true,
         "", "names p,q,r,"},
        {"population names ending in an empty name", tagged("popnames", "X;Y;"),
         &SettingsMetafile::readPopNames, true, "", "pops X,Y,"},
        {"population names", tagged("popnames", "X;Y;Z"), &SettingsMetafile::readPopNames, true, "",
         "pops X,Y,Z"},
        {"a population name too many", tagged("popnames", "X;Y;Z;W"), &SettingsMetafile::readPopNames, false,
         "name=W\nInvalid population names read\n", "pops X,Y,Z"},
        {"order", tagged("poporder", "2;0;1"), &SettingsMetafile::readPopOrder, true, "", "order 2,0,1"},
        {"order too long", tagged("poporder", "2;0;1;3"), &SettingsMetafile::readPopOrder, false,
         "Value=3\nInvalid population index read\n", "order 9"},
        {"order not a number", tagged("poporder", "2;x;1"), &SettingsMetafile::readPopOrder, false,
         "poporder=x: not a population index\nInvalid poporder read\n", "order 9"},
        {"order with a blank", tagged("poporder", "2;0;1 "), &SettingsMetafile::readPopOrder, false,
         "poporder=1 : not a population index\nInvalid poporder read\n", "order 9"},
        {"empty order", tagged("poporder", ""), &SettingsMetafile::readPopOrder, true, "", "order "},
        {"classification", tagged("classificationlabels", "A;B") + tagged("classificationindex", "0;1;-1;0"),
         &SettingsMetafile::readClassification, true, "", "classes A,B 0,1,-1,0"},
        // An index names a label or is -1; a classification holding another
        // is not applied.
        {"classification by no number",
         tagged("classificationlabels", "A;B") + tagged("classificationindex", "0;1;-1;x"),
         &SettingsMetafile::readClassification, false,
         "classificationindex=x: not -1 or the index of one of 2 labels\nInvalid classificationindex read\n",
         "classes Q 5"},
        {"classification by a label beyond the last",
         tagged("classificationlabels", "A;B") + tagged("classificationindex", "0;5;-1;0"),
         &SettingsMetafile::readClassification, false,
         "classificationindex=5: not -1 or the index of one of 2 labels\nInvalid classificationindex read\n",
         "classes Q 5"},
        {"classification by an index below -1",
         tagged("classificationlabels", "A;B") + tagged("classificationindex", "0;-7;-1;0"),
         &SettingsMetafile::readClassification, false,
         "classificationindex=-7: not -1 or the index of one of 2 labels\nInvalid classificationindex read\n",
         "classes Q 5"},
        {"classification by an index beyond the int range",
         tagged("classificationlabels", "A;B") + tagged("classificationindex", "0;99999999999;-1;0"),
         &SettingsMetafile::readClassification, false,
         "classificationindex=99999999999: not -1 or the index of one of 2 labels\n"
         "Invalid classificationindex read\n",
         "classes Q 5"},
        // Every row under the one empty label, which is written as an empty
        // text.
        {"classification by the empty label alone",
         tagged("classificationlabels", "") + tagged("classificationindex", "0;0;-1;0"),
         &SettingsMetafile::readClassification, true, "", "classes  0,0,-1,0"},
        {"classification ending in the empty label",
         tagged("classificationlabels", "groupA;groupB;") + tagged("classificationindex", "0;1;2;2"),
         &SettingsMetafile::readClassification, true, "", "classes groupA,groupB, 0,1,2,2"},
        {"classification one short",
         tagged("classificationlabels", "A;B") + tagged("classificationindex", "0;1;1"),
         &SettingsMetafile::readClassification, false, "", "classes Q 5"},
        {"classification one too many",
         tagged("classificationlabels", "A;B") + tagged("classificationindex", "0;1;1;0;0"),
         &SettingsMetafile::readClassification, false, "", "classes Q 5"},
        {"no row classified, one short",
         tagged("classificationlabels", "A") + tagged("classificationindex", "-1;-1;-1"),
         &SettingsMetafile::readClassification, true, "", "classes A -1,-1,-1"},
        {"classification without indices", tagged("classificationlabels", "A;B"),
         &SettingsMetafile::readClassification, false, missing(path(), "classificationindex"), "classes Q 5"},
        {"missing key", "", &SettingsMetafile::readIndNames, false, missing(path(), "indnames"),
         "names a,b,c,d"},
    };
    // Each case first restores sentinel values (7s, P/Q/R, 9, Q with 5), so an unapplied list is
    // recognisable afterwards as unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputData& d = first();
        for (std::size_t i = 0; i < d.indnames.size(); ++i)
            d.indnames[i] = std::string(1, static_cast<char>('a' + i));
        d.displaylabels = {7, 7, 7, 7};
        d.popnames = {"P", "Q", "R"};
        d.poporder = {9};
        d.classificationlabels = {"Q"};
        d.classificationindex = {5};
        // The case's line is placed alone in the values block; an empty line gives the "missing
        // key" case.
        writeText(path(), sessionText(c.line));
        ASSERT_TRUE(metafile().openForReading());
        const long long block = metafile().reader->findTag("<values>");
        // Only the reader's own output is captured, not that of the open.
        testsupport::ConsoleCapture console;
        // Calls the member named by the case through its pointer on the live metafile.
        EXPECT_EQ((metafile().*c.reader)(block), c.result);
        EXPECT_EQ(console.outText(), c.out);
        // The reader is closed before the next case writes the file again and reopens it.
        metafile().closeReader();

        std::string state;
        // The first word of the expected state picks which lists to format; any word other than
        // the four named ones formats the classification.
        const std::string kind = std::string(c.state).substr(0, c.state.find(' '));
        if (kind == "labels")
            state = "labels " + joined(d.displaylabels);
        else if (kind == "names")
            state = "names " + joined(d.indnames);
        else if (kind == "pops")
            state = "pops " + joined(d.popnames);
        else if (kind == "order")
            state = "order " + joined(d.poporder);
        else
            state = "classes " + joined(d.classificationlabels) + " " + joined(d.classificationindex);
        EXPECT_EQ(state, c.state);
    }
}

TEST_F(SessionRead, ClassificationColours)
{
    // Three rows, so each list below has at most three colours.
    readRows(first(), {"a", "b", "c"});
    const struct {
        std::string value;
        std::vector<wxColour> colours;
    } cases[] = {
        {"white;rgb(10, 20, 30);black", {*wxWHITE, wxColour(10, 20, 30), *wxBLACK}},
        {"#0A141E;red;blue;", {wxColour(10, 20, 30), *wxRED, *wxBLUE}},
        // What the toolkit cannot read takes its place as black.
        {"nonsense;;blue", {*wxBLACK, *wxBLACK, *wxBLUE}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        writeText(path(), sessionText(tagged("classificationcolours", c.value)));
        ASSERT_TRUE(metafile().openForReading());
        // Classification colours go into the shared settings rather than the data set.
        metafile().readClassificationColours(metafile().reader->findTag("<values>"));
        metafile().closeReader();
        EXPECT_EQ(settings().classificationColours, c.colours);
        // Every colour read back must be fully opaque, including the black that replaces
        // unreadable text.
        for (const wxColour& colour : settings().classificationColours)
            EXPECT_EQ(colour.Alpha(), wxALPHA_OPAQUE);
    }
}

// ---- Values, views and menus ---------------------------------------------------

// Reads both values blocks of `text` as a load does.
std::string readBlocks(SettingsMetafile& m, const std::string& text, Progress* first = nullptr,
                       Progress* second = nullptr)
{
    // The file is written at the metafile's own full path, so this helper also works for windows
    // other than the fixture's.
    writeText(m.fullPath().utf8_string(), text);
    EXPECT_TRUE(m.openForReading());
    testsupport::ConsoleCapture console;
    // Block 0 gets progress bounds 0 to 40 and block 1 gets 4 to 50; ProgressOfTheValuesBlocks
    // shows the values each reports within these bounds.
    m.readValuesBlock({}, 0, first, 0, 40);
    m.readValuesBlock({}, 1, second, 4, 50);
    m.closeReader();
    return console.outText();
}

TEST_F(SessionRead, ValuesKeysGoIntoTheDocumentWithoutReloadingWhatIsOff)
{
    // The values include deliberate oddities. "3x" and "1x" are read by their leading integers,
    // giving 3 and true. copyyhead is 2. fixeddir is empty. usingcopymat, usingpcm and usingtree
    // are 0, so nothing is reloaded.
    const std::string values =
        tagged("copyfile", "d.csv") + tagged("copydir", "runs") + tagged("copyskip", "3x") +
        tagged("copyxhead", "0") + tagged("copyyhead", "2") + tagged("usefixed", "1x") +
        tagged("fixedfile", "g.txt") + tagged("fixeddir", "") + tagged("mcmcfile", "m.xml") +
        tagged("mcmcdir", "runs") + tagged("mcmcburnin", "7") + tagged("mcmcrunlength", "8") +
        tagged("mcmcskip", "9") + tagged("treefile", "t.xml") + tagged("treedir", "trees") +
        tagged("treehillclimbsteps", "11") + tagged("treetestmax", "12") + tagged("treetype", "7") +
        tagged("usingcopymat", "0") + tagged("usingpcm", "0") + tagged("popsizescale", "0.25") +
        tagged("usingtree", "0");
    // The side-panel box is set beforehand so the test can show that the values blocks leave it
    // alone.
    window->treeXsizeText->ChangeValue("33");
    // Set to false so the refused 2 can be seen to leave it unchanged.
    first().copyyhead = false;
    const std::string out = readBlocks(metafile(), sessionText(values + tagged("currentview", "101")));
    const InputData& d = first();
    EXPECT_EQ(d.copyfile.utf8_string(), "d.csv");
    EXPECT_EQ(d.copydir.utf8_string(), "runs");
    EXPECT_EQ(d.copyskip, 3);
    EXPECT_FALSE(d.copyxhead);
    // A flag is 0 or 1 (by its leading integer): a 2 is an unreadable key,
    // and the flag in force stays.
    EXPECT_FALSE(d.copyyhead);
    EXPECT_NE(out.find("copyyhead=2: not 0 or 1\nInvalid copyyhead read\n"), std::string::npos) << out;
    EXPECT_TRUE(d.usefixed);
    EXPECT_EQ(d.fixedfile.utf8_string(), "g.txt");
    EXPECT_EQ(d.mcmcdir.utf8_string(), "runs");
    EXPECT_EQ(d.mcmcburnin, 7);
    EXPECT_EQ(d.mcmcrunlength, 8);
    EXPECT_EQ(d.mcmcskip, 9);
    EXPECT_EQ(d.treedir.utf8_string(), "trees");
    EXPECT_EQ(d.treehillclimbsteps, 11);
    EXPECT_EQ(d.treetestmax, 12);
    // Stored as read, without a range check.
    EXPECT_EQ(d.treetype, 7);
    // With usingcopymat 0, no copy data is loaded even though a copyfile is named.
    EXPECT_EQ(d.copyData, nullptr);
    EXPECT_FALSE(metafile().hasTree);
    EXPECT_EQ(settings().popsizescale, 0.25);
    // The population scale box shows the value that was read.
    EXPECT_EQ(textOf(window->popsizescaleText), "0.25");
    // The side panel is not read from a values block.
    EXPECT_EQ(textOf(window->treeXsizeText), "33");
    // The second block has none of the keys: each is reported.
    EXPECT_NE(out.find(missing(path(), "copyfile")), std::string::npos) << out;
    // The first block lacks its lists, the second everything.
    EXPECT_EQ(testsupport::countOf(out, "Tag not found in file!"), 6 + 22 + 3);
}

// Each case sets the scale in the first block and optionally in the second. A refused value keeps
// whatever scale was in force, so {"0.5", "-1"} ends at 0.5 from the first block, and {"-1", "2"}
// ends at 2.
TEST_F(SessionRead, APopulationScaleBelowZeroIsRefusedAndTheSecondBlocksStays)
{
    const struct {
        std::string first, second;
        double scale;
        std::string box;
    } cases[] = {
        {"-1", "", 1.0, "1"}, {"0.5", "-1", 0.5, "0.5"}, {"-1", "2", 2.0, "2"}, {"abc", "", 1.0, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " " + c.second);
        // Both the setting and its box are reset to 1 before each case.
        settings().popsizescale = 1.0;
        window->popsizescaleText->ChangeValue("1");
        const std::string out =
            readBlocks(metafile(), sessionText(tagged("popsizescale", c.first),
                                               c.second.empty() ? "" : tagged("popsizescale", c.second)));
        EXPECT_EQ(settings().popsizescale, c.scale);
        EXPECT_EQ(textOf(window->popsizescaleText), c.box);
        // Each value the box refuses is an unreadable key.
        for (const std::string& v : {c.first, c.second}) {
            // Only the negative value and the non-number are expected to be reported as refused.
            const bool refused = v == "-1" || v == "abc";
            EXPECT_EQ(
                out.find("popsizescale=" + v + ": not a value of at least 0\nInvalid popsizescale read\n") !=
                    std::string::npos,
                refused)
                << v << "\n"
                << out;
        }
    }
}

TEST_F(SessionRead, ReloadsFollowTheFlagsAndEnableTheViews)
{
    // A session is saved from a window holding the first data set and then read into a fresh
    // window, so every reload flag in it is set.
    loadFirstDataSet(*window);
    const std::string saved = saveSession(*window);
    KarvMainWindow* other = newWindow(path());
    readBlocks(*other->settingsMetafile, saved);
    EXPECT_NE(other->primaryData->copyData, nullptr);
    EXPECT_FALSE(other->primaryData->pairwiseCoincidence.empty());
    EXPECT_NE(other->primaryData->tree, nullptr);
    EXPECT_TRUE(other->settingsMetafile->hasTree);
    for (wxMenuItem* item : {other->viewRawItem, other->viewPairwiseItem, other->viewAggregatedItem,
                             other->viewAggregatedAltItem})
        EXPECT_TRUE(item->IsEnabled());
    EXPECT_TRUE(other->viewAggregatedItem->IsChecked());
    // The view in force comes from the saved session: the aggregated one.
    EXPECT_EQ(other->display->settings->mainView, ViewMode::Aggregated);

    // The data file is gone: its read fails, "Raw copy data" is enabled all
    // the same, and the tree cannot be read without data.
    testsupport::ConsoleCapture quiet;
    delete other;
    other = newWindow(path());
    std::string text = saved;
    // Ten is the length of "<copyfile>", so "gone-" is inserted at the start of the value,
    // changing the name of the data file the session points to.
    text.replace(text.find("<copyfile>") + 10, 0, "gone-");
    const std::string out = readBlocks(*other->settingsMetafile, text);
    EXPECT_EQ(other->primaryData->copyData, nullptr);
    EXPECT_EQ(other->primaryData->tree, nullptr);
    EXPECT_TRUE(other->viewRawItem->IsEnabled());
    EXPECT_FALSE(other->viewAggregatedItem->IsEnabled());
    EXPECT_FALSE(other->viewPairwiseItem->IsEnabled());
    // hasTree is still set, even though no tree could be read without data.
    EXPECT_TRUE(other->settingsMetafile->hasTree);
    delete other;
}

TEST_F(SessionRead, FirstBlockViews)
{
    // A block that reads a data file, so "Raw copy data" is enabled, and
    // with the alternative diagonal on, its Second View twin too.
    std::vector<std::vector<double>> rows(3, std::vector<double>(3, 1.0));
    // A real data file, so a block naming it with usingcopymat 1 loads data and enables "Raw copy
    // data".
    const std::string data = writeText(testFile("rows.csv"), documenttest::matrixText({"a", "b", "c"}, rows));
    const struct {
        int view;
        const char* ticked; // the View item ticked alone, or none
        bool secondMenu;
        bool popLabels;
        // View codes 101 to 104 are read as views. 250 is used as a code that selects no view.
        int shown; // the view in force afterwards
    } cases[] = {{101, "raw", true, false, 101},
                 {102, "pairwise", true, false, 102},
                 {103, "aggregated", true, false, 103},
                 {104, "alternative", false, true, 104},
                 // No view: the one in force after the reset stays, and
                 // the reset left no View item ticked.
                 {250, nullptr, true, false, 101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        // Each case gets a fresh window so menu state from earlier cases cannot leak in.
        KarvMainWindow* w = newWindow(path());
        // What a previous session left: the alternative diagonal on and
        // "Pairwise Coincidence" ticked.
        w->setAltDiagonal(true);
        w->selectMainView(ViewMode::Coincidence);
        // The first block names the data file, asks for it to be used, and gives the case's view.
        readBlocks(*w->settingsMetafile, sessionText(tagged("copyfile", data) + tagged("usingcopymat", "1") +
                                                     tagged("currentview", std::to_string(c.view))));
        const std::pair<const char*, wxMenuItem*> items[] = {{"raw", w->viewRawItem},
                                                             {"pairwise", w->viewPairwiseItem},
                                                             {"aggregated", w->viewAggregatedItem},
                                                             {"alternative", w->viewAggregatedAltItem}};
        for (const auto& [name, item] : items) {
            // With no ticked item expected (null), every View item must be unticked.
            const bool expected = c.ticked && std::string(name) == c.ticked;
            EXPECT_EQ(item->IsChecked(), expected) << name;
        }
        // The Second View menu stays enabled except when 104 is read.
        EXPECT_EQ(w->menuBar->IsEnabledTop(mainids::kSecondViewMenuPosition), c.secondMenu);
        EXPECT_EQ(w->usePopLabelsCheck->GetValue(), c.popLabels);
        EXPECT_EQ(w->display->settings->usePopLabels, c.popLabels);
        EXPECT_EQ(w->display->settings->mainView, viewModeOf(c.shown));
        // 104 turns the alternative diagonal off with its enabled twins.
        EXPECT_TRUE(w->viewRawItem->IsEnabled());
        EXPECT_EQ(w->altDiagonalItem->IsChecked(), c.view != 104);
        EXPECT_EQ(w->secondRawItem->IsEnabled(), c.view != 104);
        // Swallows any output produced while the window is destroyed.
        testsupport::ConsoleCapture quiet;
        delete w;
    }
}

TEST_F(SessionRead, SecondBlockViewsAndTheSecondDataSet)
{
    // The second block of a session whose second data set holds data and a
    // tree but no sample, without its three view keys.
    loadSecondDataSet(*window);
    const std::string saved = saveSession(*window);
    // Ten is the length of "<values2>\n", so the cut starts at the first key line of the second
    // block.
    const std::size_t from = saved.find("<values2>\n") + 10;
    std::string values2 = saved.substr(from, saved.find("</values2>") - from);
    for (const char* key : {"currentview", "view2enabled", "usesecondata"}) {
        const std::size_t at = values2.find(std::string("<") + key + ">");
        // Erases the whole key line, including its line break; each of the three keys is present
        // in the saved text.
        values2.erase(at, values2.find('\n', at) + 1 - at);
    }
    // Each case appends its own view keys to the stripped block. The expectations cover the menu
    // ticks, the enabled second-view items and the second view in force.
    const struct {
        std::string keys;
        bool alternative, useSecond, raw, pairwise, aggregated;
        int secondView;
        const char* ticked;
    } cases[] = {
        {tagged("view2enabled", "0") + tagged("usesecondata", "1") + tagged("currentview", "103"), false,
         true, true, false, true, 103, "aggregated"},
        {tagged("view2enabled", "0") + tagged("usesecondata", "0") + tagged("currentview", "102"), false,
         false, false, false, false, 102, "pairwise"},
        // No view: the one in force stays.
        {tagged("usesecondata", "0") + tagged("currentview", "250"), false, false, false, false, false, 102,
         "pairwise"},
        // A view the second data set in use cannot draw (it holds no sample)
        // stays off.
        {tagged("usesecondata", "1") + tagged("currentview", "102"), false, true, true, false, true, 100, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Cleared before each read, so the expected false for the alternative diagonal is not left
        // over from a previous case.
        window->setAltDiagonal(false);
        // The first block is empty, so only the second block changes the window.
        readBlocks(metafile(), sessionText("", values2 + c.keys));
        ASSERT_NE(second().tree, nullptr);
        EXPECT_EQ(window->altDiagonalItem->IsChecked(), c.alternative);
        EXPECT_EQ(window->useSecondDatasetItem->IsChecked(), c.useSecond);
        EXPECT_EQ(settings().usesecondata, c.useSecond);
        EXPECT_EQ(window->secondRawItem->IsEnabled(), c.raw);
        EXPECT_EQ(window->secondPairwiseItem->IsEnabled(), c.pairwise);
        EXPECT_EQ(window->secondAggregatedItem->IsEnabled(), c.aggregated);
        EXPECT_EQ(settings().secondView, viewModeOf(c.secondView));
        // An empty `ticked` means neither item may be ticked.
        EXPECT_EQ(window->secondAggregatedItem->IsChecked(), std::string(c.ticked) == "aggregated");
        EXPECT_EQ(window->secondPairwiseItem->IsChecked(), std::string(c.ticked) == "pairwise");
    }
}

TEST_F(SessionRead, ProgressOfTheValuesBlocks)
{
    FakeProgress firstBlock;
    FakeProgress secondBlock;
    // Both blocks are read from the golden fresh session with their own fake progress. The
    // expected values below follow from the bounds passed in readBlocks.
    readBlocks(metafile(), readText(KARV_SOURCE_DIR "/tests/gui/app/golden/fresh_session.xml"), &firstBlock,
               &secondBlock);
    // Block steps of a twentieth of the rest; the values keys' own steps of
    // a twenty-first do not carry back.
    std::vector<int> expected = {2};
    // Worked numbers for the first block, bounds 0 to 40. Each step adds a fraction of the
    // distance left to 40 and keeps a whole number. The block step is 0 + 40/20 = 2. Key steps of
    // a twenty-first follow: 2 + 38/21 = 3.8, kept as 3, then 4, 5 and so on up to 20, where 20 +
    // 20/21 stays 20. After the keys, block steps resume from 2: 3, 4 … 9.
    for (int v : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20, 20, 20})
        expected.push_back(v);
    for (int v : {3, 4, 5, 6, 7, 8, 9})
        expected.push_back(v);
    EXPECT_EQ(firstBlock.values, expected);
    expected = {6};
    // Worked numbers for the second block, bounds 4 to 50. The block step is 4 + 46/20 = 6.3, kept
    // as 6. Key steps from 6 give 6 + 44/21 = 8.09 (8), then 10, 11 … 29. Block steps resume from
    // 6: 8.2 (8), 10.1 (10), 12.
    for (int v : {8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29})
        expected.push_back(v);
    for (int v : {8, 10, 12})
        expected.push_back(v);
    EXPECT_EQ(secondBlock.values, expected);
    // Reading the values blocks reports progress values only; every message is empty.
    for (const wxString& message : firstBlock.messages)
        EXPECT_TRUE(message.empty());
}

// ---- Display options ---------------------------------------------------------------

std::string freshSettingsBlock()
{
    const std::string fresh = readText(KARV_SOURCE_DIR "/tests/gui/app/golden/fresh_session.xml");
    // Eleven is the length of "<settings>\n"; the returned text is the block's key lines without
    // its opening and closing lines.
    const std::size_t from = fresh.find("<settings>\n") + 11;
    return fresh.substr(from, fresh.find("</settings>") - from);
}

// `block` with the line of `key` replaced by `line` ("" removes it).
std::string withLine(std::string block, const std::string& key, const std::string& line)
{
    // The replaced span runs through the key line's line break, so a replacement line must end in
    // "\n" (as tagged's do), and "" deletes the line. The key must be present in the block.
    const std::size_t at = block.find("<" + key + ">");
    const std::size_t end = block.find('\n', at) + 1;
    return block.replace(at, end - at, line);
}

std::string readSettingsBlock(SettingsMetafile& m, const std::string& text, Progress* progress = nullptr)
{
    writeText(m.fullPath().utf8_string(), text);
    EXPECT_TRUE(m.openForReading());
    testsupport::ConsoleCapture console;
    // The settings block is read with progress bounds 50 to 100.
    m.readSettings(progress, 50, 100);
    m.closeReader();
    return console.outText();
}

TEST_F(SessionRead, DisplayOptionsAreAppliedAsTheirHandlersApplyThem)
{
    // Puts the display in place so its strips and heat map can be checked after the read.
    window->switchDisplay(true);
    const std::string fresh = freshSettingsBlock();
    std::string block = fresh;
    const std::pair<const char*, const char*> changes[] = {
        {"showXtree", "1"},
        {"showYlab", "1"},
        {"showScale", "0"},
        {"wholeXsize", "1200"},
        {"treeXsize", "70"},
        {"treePenWidth", "3"},
        {"labelYsize", "44"},
        {"fontSize", "12.5"},
        {"usePopLabels", "1"},
        {"perpPopLabels", "1"},
        {"scaleWidth", "80"},
        {"scaleBarSize", "14"},
        {"scaleTextSize", "8"},
        {"scaleFormat", "%0.3g"},
        {"scaleMax", "40"},
        {"showContinentCols", "0"},
        {"showClassification", "1"},
        {"classificationSize", "0"},
        {"scalecolours", "0,0,0;1,1,1"},
        {"scaletimes", "1;0"},
    };
    // Each listed key line of the fresh block is replaced by one holding the new value, and every
    // other line keeps its fresh value.
    for (const auto& [key, value] : changes)
        block = withLine(block, key, tagged(key, value));
    const std::string out = readSettingsBlock(metafile(), sessionText("", "", block));
    // Every value is in range, so nothing is reported.
    EXPECT_EQ(out, "");
    KarvDisplay& display = *window->display;
    EXPECT_TRUE(window->showXtreeCheck->GetValue());
    EXPECT_TRUE(display.leftTree->IsShown());
    EXPECT_TRUE(display.topLabels->IsShown());
    EXPECT_FALSE(display.scale->IsShown());
    EXPECT_EQ(display.wholeWidth, 1200);
    // The height is not among the changes, so it keeps its value from the fresh block.
    EXPECT_EQ(display.wholeHeight, 900);
    EXPECT_EQ(display.leftTree->thickness, 70);
    EXPECT_EQ(display.topLabels->thickness, 44);
    EXPECT_EQ(display.scale->thickness, 80);
    EXPECT_EQ(settings().treePenWidth, 3);
    EXPECT_EQ(settings().fontSize, 12.5);
    EXPECT_TRUE(settings().usePopLabels);
    EXPECT_TRUE(settings().perpPopLabels);
    EXPECT_EQ(settings().scaleBarSize, 14);
    EXPECT_EQ(settings().scaleTextSize, 8);
    EXPECT_EQ(settings().scaleFormat, "%0.3g");
    EXPECT_EQ(settings().scaleMax, 40.0);
    EXPECT_FALSE(settings().showContinentCols);
    EXPECT_TRUE(settings().showClassification);
    EXPECT_EQ(settings().classificationSize, 0);
    EXPECT_EQ(textOf(window->classificationSizeText), "0");
    // The scaletimes list "1;0" becomes the heat map's stop lengths as read.
    EXPECT_EQ(display.heatmap->stopLengths(), (std::vector<double>{1, 0}));
    // Every box shows what was read.
    EXPECT_EQ(textOf(window->wholeXsizeText), "1200");
    EXPECT_EQ(textOf(window->fontSizeText), "12.5");

    // Reading the fresh block returns everything to the fresh session.
    readSettingsBlock(metafile(), sessionText("", "", fresh));
    // Reading the unchanged fresh block after the altered one must bring every option back,
    // checked by saving and comparing with the golden file.
    EXPECT_EQ(saveSession(*window), readText(KARV_SOURCE_DIR "/tests/gui/app/golden/fresh_session.xml"));
}

// The red, green and blue ints of 256 stops: every value the editor's
// cells take, in each channel.
std::vector<ScaleChooserModel::Rgb> everyChannelValue()
{
    std::vector<ScaleChooserModel::Rgb> ints;
    for (int k = 0; k <= 255; ++k)
        ints.push_back({k, 255 - k, k * 97 % 256});
    return ints;
}

// The stops the editor applies for `ints`.
std::vector<ColourStop> appliedStops(const std::vector<ScaleChooserModel::Rgb>& ints)
{
    std::vector<ColourStop> stops;
    for (const ScaleChooserModel::Rgb& c : ints)
        stops.push_back({c[0] / 255.0, c[1] / 255.0, c[2] / 255.0});
    return stops;
}

// The ints the editor shows for the heat map's scale.
std::vector<ScaleChooserModel::Rgb> editorInts(KarvMainWindow& w)
{
    ScaleChooserModel editor;
    // A fresh editor is loaded with the heat map's current stops, so colours() shows the ints that
    // the stops read back would display.
    editor.setScale(w.display->heatmap->colourStops(), w.display->heatmap->stopLengths());
    return editor.colours();
}

TEST_F(SessionRead, ColourStopsComeBackAsTheEditorShowedThem)
{
    const std::vector<ScaleChooserModel::Rgb> ints = everyChannelValue();
    const std::vector<ColourStop> stops = appliedStops(ints);
    std::vector<double> lengths(stops.size(), 1.0);
    // Every stop has length 1 except the last, which is 0.
    lengths.back() = 0.0;
    Heatmap& heatmap = *window->display->heatmap;
    ASSERT_TRUE(heatmap.setColours(stops, lengths));
    const std::string saved = saveSession(*window);

    // Written by this program: read back as written, and written again alike.
    ASSERT_TRUE(heatmap.setColours(Heatmap::defaultColourList(), Heatmap::defaultTimes()));
    EXPECT_EQ(readSettingsBlock(metafile(), saved), "");
    EXPECT_EQ(heatmap.colourStops(), stops);
    EXPECT_EQ(editorInts(*window), ints);
    EXPECT_EQ(saveSession(*window), saved);

    // Written with six digits: read as the same stops.
    std::string sixDigits;
    for (const ColourStop& stop : stops) {
        char text[64];
        // %g keeps six significant digits, so 1/255 is written as 0.00392157 rather than the
        // longer form the program itself writes.
        std::snprintf(text, sizeof text, "%g,%g,%g", stop[0], stop[1], stop[2]);
        sixDigits += (sixDigits.empty() ? "" : ";") + std::string(text);
    }
    // Confirms that the saved file does not already use the six-digit form, so the read below
    // tests a text that really differs.
    ASSERT_EQ(saved.find("<scalecolours>" + sixDigits + "<"), std::string::npos);
    ASSERT_TRUE(heatmap.setColours(Heatmap::defaultColourList(), Heatmap::defaultTimes()));
    EXPECT_EQ(
        readSettingsBlock(metafile(), withLine(saved, "scalecolours", tagged("scalecolours", sixDigits))),
        "");
    EXPECT_EQ(heatmap.colourStops(), stops);
    EXPECT_EQ(editorInts(*window), ints);
    EXPECT_EQ(saveSession(*window), saved);
}

TEST_F(SessionRead, DisplayOptionsOutOfRangeOrMissing)
{
    const std::string fresh = freshSettingsBlock();
    // The colour scale in force before the block is read, kept.
    const auto scaleInForce = [](KarvMainWindow& w) {
        EXPECT_EQ(w.display->heatmap->colourStops(), (std::vector<ColourStop>{{1, 1, 1}, {0, 0, 0}}));
        EXPECT_EQ(w.display->heatmap->stopLengths(), (std::vector<double>{5, 0}));
    };
    const struct {
        const char* name;
        std::string block;
        std::string out;
        // Each case's own expectations for the window after the read.
        std::function<void(KarvMainWindow&)> check;
    } cases[] = {
        {"size 0 keeps the display", withLine(fresh, "wholeXsize", tagged("wholeXsize", "0")),
         "wholeXsize=0: not a value from 1 to 16000\nInvalid wholeXsize read\n",
         [](KarvMainWindow& w) {
             // An unreadable key: the box keeps its text, as for a missing
             // key (the size was set without it); the height is read next.
             EXPECT_EQ(w.display->wholeWidth, 640);
             // The width stays at the 640 set by resizeDisplay, while the box keeps its text of
             // 1000.
             EXPECT_EQ(textOf(w.wholeXsizeText), "1000");
             EXPECT_EQ(w.display->wholeHeight, 900);
         }},
        {"a size the display cannot draw", withLine(fresh, "wholeYsize", tagged("wholeYsize", "40000")),
         "wholeYsize=40000: not a value from 1 to 16000\nInvalid wholeYsize read\n",
         [](KarvMainWindow& w) {
             // The width is read before it.
             EXPECT_EQ(w.display->wholeWidth, 1000);
             EXPECT_EQ(w.display->wholeHeight, 480);
         }},
        {"a strip width below 1", withLine(fresh, "treeYsize", tagged("treeYsize", "-5")),
         "treeYsize=-5: not a value from 1 to 2000\nInvalid treeYsize read\n",
         [](KarvMainWindow& w) {
             // Both the strip and its box keep the 33 entered before the read.
             EXPECT_EQ(w.display->topTree->thickness, 33);
             EXPECT_EQ(textOf(w.treeYsizeText), "33");
         }},
        // A tick is 0 or 1: any other value keeps the tick in force.
        {"scale shown by 2", withLine(fresh, "showScale", tagged("showScale", "2")),
         "showScale=2: not 0 or 1\nInvalid showScale read\n",
         [](KarvMainWindow& w) {
             EXPECT_TRUE(w.showScaleCheck->GetValue());
             EXPECT_TRUE(w.display->scale->IsShown());
         }},
        {"scale hidden by a word", withLine(fresh, "showScale", tagged("showScale", "yes")),
         "showScale=yes: not 0 or 1\nInvalid showScale read\n",
         [](KarvMainWindow& w) {
             EXPECT_TRUE(w.showScaleCheck->GetValue());
             EXPECT_TRUE(w.display->scale->IsShown());
         }},
        {"X labels shown by a word", withLine(fresh, "showXlab", tagged("showXlab", "yes")),
         "showXlab=yes: not 0 or 1\nInvalid showXlab read\n",
         [](KarvMainWindow& w) {
             EXPECT_TRUE(w.showXlabCheck->GetValue());
             EXPECT_TRUE(w.display->leftLabels->IsShown());
         }},
        {"a missing key", withLine(fresh, "showXlab", ""), "missing showXlab",
         [](KarvMainWindow& w) {
             EXPECT_TRUE(w.showXlabCheck->GetValue());
             EXPECT_TRUE(w.display->leftLabels->IsShown());
             EXPECT_EQ(w.display->wholeHeight, 900);
         }},
        {"three colours, four lengths",
         withLine(fresh, "scalecolours", tagged("scalecolours", "0,0,0;1,1,1;1,0,0")), "",
         [](KarvMainWindow& w) {
             EXPECT_EQ(w.display->heatmap->stopLengths(), (std::vector<double>{5, 0}));
         }},
        {"colours missing", withLine(fresh, "scalecolours", ""), "missing scalecolours",
         [](KarvMainWindow& w) {
             EXPECT_EQ(w.display->heatmap->stopLengths(), (std::vector<double>{5, 0}));
         }},
        {"continent size 2.5", withLine(fresh, "contsize", tagged("contsize", "2.5")), "",
         [](KarvMainWindow& w) {
             // A continent size of 2.5 is stored as 2 while its box shows 2.5 as read.
             EXPECT_EQ(w.primaryData->contsize, 2.0);
             EXPECT_EQ(textOf(w.contsizeText), "2.5");
         }},
        {"continent size 0", withLine(fresh, "contsize", tagged("contsize", "0")),
         "contsize=0: not a value of at least 1\nInvalid contsize read\n",
         [](KarvMainWindow& w) { EXPECT_EQ(w.primaryData->contsize, 4.0); }},
        {"a label size without a number", withLine(fresh, "fontSize", tagged("fontSize", "abc")),
         "fontSize=abc: not a value from -1 to 500\nInvalid fontSize read\n",
         [](KarvMainWindow& w) {
             // The refused font size leaves the setting at -0.9, which is also what its box shows.
             EXPECT_EQ(w.display->settings->fontSize, -0.9);
             EXPECT_EQ(textOf(w.fontSizeText), "-0.9");
         }},
        {"a box size below 0", withLine(fresh, "classificationSize", tagged("classificationSize", "-3")),
         "classificationSize=-3: not a value of at least 0\nInvalid classificationSize read\n",
         [](KarvMainWindow& w) {
             EXPECT_EQ(w.display->settings->classificationSize, 10);
             EXPECT_EQ(textOf(w.classificationSizeText), "10");
         }},
        {"a length that is no number", withLine(fresh, "scaletimes", tagged("scaletimes", "inf;1;1;0")),
         std::string("scaletimes=inf;1;1;0: ") + ColourScale::kLengthRule + "\nInvalid scaletimes read\n",
         [](KarvMainWindow& w) {
             EXPECT_EQ(w.display->heatmap->stopLengths(), (std::vector<double>{5, 0}));
         }},
        // Colours are read as the colour-scale editor's cells read them;
        // one they refuse leaves the scale in force.
        {"a colour that holds no number",
         withLine(fresh, "scalecolours", tagged("scalecolours", "a,b,c;1,0,0;1,0,1;0,0,1")),
         std::string("scalecolours=a,b,c;1,0,0;1,0,1;0,0,1: ") + ColourScale::kColourRule +
             "\nInvalid scalecolours read\n",
         scaleInForce},
        {"a colour of two parts",
         withLine(fresh, "scalecolours", tagged("scalecolours", "1,1,0;1,0;1,0,1;0,0,1")),
         std::string("scalecolours=1,1,0;1,0;1,0,1;0,0,1: ") + ColourScale::kColourRule +
             "\nInvalid scalecolours read\n",
         scaleInForce},
        {"a channel beyond its range",
         withLine(fresh, "scalecolours", tagged("scalecolours", "2,0,0;1,0,0;1,0,1;0,0,1")),
         std::string("scalecolours=2,0,0;1,0,0;1,0,1;0,0,1: ") + ColourScale::kColourRule +
             "\nInvalid scalecolours read\n",
         scaleInForce},
        {"a colour of four parts and a blank",
         withLine(fresh, "scalecolours", tagged("scalecolours", " 0.5,1,0,7;1,0,0;1,0,1;0,0,1")), "",
         [](KarvMainWindow& w) {
             // The leading blank and the fourth part are accepted. With four colours read and the
             // fresh lengths dropped, each stop gets length 1 and the last gets 0.
             EXPECT_EQ(w.display->heatmap->colourStops(),
                       (std::vector<ColourStop>{{0.5, 1, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}));
             EXPECT_EQ(w.display->heatmap->stopLengths(), (std::vector<double>{1, 1, 1, 0}));
         }},
        {"scale max not a number", withLine(fresh, "scaleMax", tagged("scaleMax", "high")),
         "scaleMax=high: not a number\nInvalid scaleMax read\n",
         [](KarvMainWindow& w) { EXPECT_EQ(w.display->settings->scaleMax, -1.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KarvMainWindow* w = newWindow(path());
        // What is in force before the block is read.
        w->resizeDisplay(640, 480);
        enter(w->treeYsizeText, "33");
        click(w->showXlabCheck, true);
        ASSERT_TRUE(w->display->heatmap->setColours({{1, 1, 1}, {0, 0, 0}}, {5, 0}));
        w->primaryData->contsize = 4.0;
        std::string expected = c.out;
        // A rfind at position 0 tests for the prefix; the key after "missing " (8 characters) is
        // expanded into the reader's two missing-key lines.
        if (expected.rfind("missing ", 0) == 0)
            expected = missing(path(), expected.substr(8));
        // The block is read into this case's window through its own metafile.
        EXPECT_EQ(readSettingsBlock(*w->settingsMetafile, sessionText("", "", c.block)), expected);
        c.check(*w);
        testsupport::ConsoleCapture quiet;
        delete w;
    }
}

TEST_F(SessionRead, AScaleMaxIsReadTheSameWayWhateverMinimumTheWindowHeld)
{
    // Loads a small data set and shows the raw view so the drawn cells can be checked at the end.
    displaytest::load(first(), displaytest::sixInThree());
    window->viewLoaded(ViewMode::Raw);
    window->switchDisplay(true);
    const std::string fresh = freshSettingsBlock();
    const std::string block = withLine(fresh, "scaleMax", tagged("scaleMax", "10"));
    // The minimum is entered first, then the maximum of 10 is read. Minimums of 45 and 10 are not
    // below 10, so the minimum goes back to -1 with a message on standard output. With 5 or -1 the
    // minimum is kept and nothing is printed.
    for (const std::string minimum : {"45", "10", "5", "-1"}) {
        SCOPED_TRACE(minimum);
        enter(window->scaleMaxText, "-1");
        enter(window->scaleMinText, minimum);
        // The minimum actually held after the box accepted the entry.
        const double held = settings().scaleMin;
        windowtest::SeenBox box;
        std::string out;
        // The dialog answer is optional, so the read passes whether or not a box appears; the next
        // line then requires that none did.
        wxTEST_DIALOG(out = readSettingsBlock(metafile(), sessionText("", "", block)),
                      windowtest::MessageBoxAnswer(&box).Optional());
        EXPECT_EQ(box.message, "") << "a box was shown";
        EXPECT_DOUBLE_EQ(settings().scaleMax, 10.0);
        // A minimum not below the maximum read goes back to no limit.
        const bool reset = held >= 10.0;
        EXPECT_EQ(out, reset ? "scaleMax=10: not above Scale min " + minimum + "; Scale min set back to -1\n"
                             : "");
        EXPECT_DOUBLE_EQ(settings().scaleMin, reset ? -1.0 : held);
        EXPECT_EQ(textOf(window->scaleMinText), reset ? "-1" : minimum);
        EXPECT_EQ(textOf(window->scaleMaxText), "10");
    }

    // A maximum of 0 draws every cell above it, every count, black.
    readSettingsBlock(metafile(), sessionText("", "", withLine(fresh, "scaleMax", tagged("scaleMax", "0"))));
    EXPECT_DOUBLE_EQ(settings().scaleMax, 0.0);
    EXPECT_EQ(drawnCell(*window, 1, 0), "0,0,0");
    EXPECT_EQ(drawnCell(*window, 0, 5), "0,0,0");
}

TEST_F(SessionRead, AValueNotClosedWhereItsLineEndsIsReadAsFarAsItGoes)
{
    readRows(first(), {"a", "b", "c"});
    // Expected when a closing tag appears before the end of the line: only the text before the
    // first one is read.
    const std::string cut =
        "WARNING: the value of classificationlabels in the session file is not well formed; "
        "only the text before its first \"</classificationlabels>\" is read\n";
    // Expected when the line has no closing tag: the rest of the line is read as the value.
    const std::string unclosed = "WARNING: the value of classificationlabels in the session file has no "
                                 "\"</classificationlabels>\"; the rest of its line is read\n";
    const struct {
        const char* name;
        std::string line;
        std::string out;
        std::string labels;
    } cases[] = {
        {"a label holding the closing tag",
         "<classificationlabels>x</classificationlabels>y;z</classificationlabels>\n", cut, "x"},
        {"a list of labels cut by a closing tag", "<classificationlabels>x;y</classificationlabels>z\n", cut,
         "x,y"},
        {"no closing tag", "<classificationlabels>x;y\n", unclosed, "x,y"},
        {"blanks after the closing tag", "<classificationlabels>x;y</classificationlabels> \t\n", "", "x,y"},
        {"a well formed line", tagged("classificationlabels", "x;y>z"), "", "x,y>z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three rows are each put under label 0, so the index list is valid in every case and only
        // the labels differ.
        writeText(path(), sessionText(c.line + tagged("classificationindex", "0;0;0")));
        ASSERT_TRUE(metafile().openForReading());
        const long long block = metafile().reader->findTag("<values>");
        testsupport::ConsoleCapture console;
        // Every case counts as applied, with or without a warning.
        EXPECT_TRUE(metafile().readClassification(block));
        EXPECT_EQ(console.outText(), c.out);
        metafile().closeReader();
        EXPECT_EQ(joined(first().classificationlabels), c.labels);
        EXPECT_EQ(first().classificationindex, (std::vector<int>{0, 0, 0}));
    }
}

TEST_F(SessionRead, AScaleFormatTheBoxWouldRefuseIsReadAsFarAsTheBoxTakesIt)
{
    const std::string fresh = freshSettingsBlock();
    const struct {
        const char* name;
        std::string line;
        std::string out;
        std::string format;
    } cases[] = {
        {"holding its closing tag", "<scaleFormat>%0.2f</scaleFormat>x</scaleFormat>\n",
         "WARNING: the value of scaleFormat in the session file is not well formed; only the text before its "
         "first \"</scaleFormat>\" is read\n",
         "%0.2f"},
        {"holding '<'", tagged("scaleFormat", "%0.3f<b>"),
         "WARNING: the value of scaleFormat in the session file holds '<' or a line break; only the text "
         "before it is read\n",
         "%0.3f"},
        {"holding ';' and '>'", tagged("scaleFormat", "a;b>%0.4f"), "", "a;b>%0.4f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so the format box starts from its initial state.
        KarvMainWindow* w = newWindow(path());
        EXPECT_EQ(readSettingsBlock(*w->settingsMetafile,
                                    sessionText("", "", withLine(fresh, "scaleFormat", c.line))),
                  c.out);
        // The box and the setting must hold the same text.
        EXPECT_EQ(textOf(w->scaleFormatText), c.format);
        EXPECT_EQ(w->display->settings->scaleFormat.utf8_string(), c.format);
        testsupport::ConsoleCapture quiet;
        delete w;
    }
}

TEST_F(SessionRead, DisplayOptionsInAnyOrderAndWithoutTheBlockLine)
{
    std::string block = freshSettingsBlock();
    // The treePenWidth line is removed and put back as the block's first line with the value 4.
    // Any key order must be accepted.
    block = withLine(block, "treePenWidth", "");
    block = tagged("treePenWidth", "4") + block;
    block = withLine(block, "labelXsize", tagged("labelXsize", "61"));
    for (const std::string& text :
         {sessionText("", "", block), "<kvgui_settings>\n" + block + "</kvgui_settings>\n"}) {
        // Reset to 1 so the read of 4 is visible each time.
        settings().treePenWidth = 1;
        EXPECT_EQ(readSettingsBlock(metafile(), text), "");
        EXPECT_EQ(settings().treePenWidth, 4);
        EXPECT_EQ(window->display->leftLabels->thickness, 61);
    }
}

TEST_F(SessionRead, ProgressOfTheDisplayOptions)
{
    FakeProgress progress;
    // Reads the fresh block with progress bounds 50 to 100.
    readSettingsBlock(metafile(), sessionText("", "", freshSettingsBlock()), &progress);
    std::vector<int> expected;
    // Twenty-four values rising by one from 51 to 74, then five more at 74: twenty-nine reports in
    // all.
    for (int v = 51; v <= 74; ++v)
        expected.push_back(v);
    expected.resize(29, 74);
    EXPECT_EQ(progress.values, expected);
}

} // namespace
