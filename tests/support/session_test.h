#pragma once
// The session file in a test: a main window with its session file object in
// the test's working directory, quiet saving and loading, a session with
// something in every part of the file, and a snapshot of everything a
// session restores (documents, display settings, side panel, menus, colour
// scale) as text, so that two windows can be compared line by line.
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/colour.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "console_capture.h"
#include "data.h"
#include "display_settings.h"
#include "display_test_data.h"
#include "document_test_util.h"
#include "heatmap.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "mcmc_test_files.h"
#include "modal_answers.h"
#include "pop_tree_node.h"
#include "scale.h"
#include "settings_metafile.h"
#include "show_labels.h"
#include "show_tree.h"
#include "state.h"
#include "tree_builder.h"

namespace apptest {

using documenttest::testFile;
using testsupport::readText;
using testsupport::writeText;

// A hidden main window with its session file object, as start-up builds
// them; the session file is `path`.
inline KarvMainWindow* newWindow(const std::string& path)
{
    testsupport::ConsoleCapture quiet;
    auto* w = new KarvMainWindow("Karvex GUI");
    w->settingsMetafile = new SettingsMetafile(w);
    w->settingsMetafile->fileName = wxFileName(wxString::FromUTF8(path));
    return w;
}

// What a load printed and how it ended.
struct Loaded {
    SessionLoadOutcome outcome;
    std::string out;
    std::string err;
};

// Loads as the file manager does (display off during the load, on after,
// progress lines), without a progress dialog unless one is given.
inline Loaded loadSession(KarvMainWindow& w, Progress* progress = nullptr,
                          std::function<void(int)> valuesLoaded = {})
{
    SessionLoadOptions how;
    how.progress = progress;
    how.valuesLoaded = std::move(valuesLoaded);
    how.announce = true;
    Loaded result;
    testsupport::ConsoleCapture console;
    result.outcome = w.settingsMetafile->load(how);
    result.out = console.outText();
    result.err = console.errText();
    return result;
}

// Saves; the file's text, or "" (and a failure) when the save failed.
inline std::string saveSession(KarvMainWindow& w)
{
    testsupport::ConsoleCapture quiet;
    const bool ok = w.settingsMetafile->save();
    EXPECT_TRUE(ok) << quiet.errText();
    return ok ? readText(w.settingsMetafile->fullPath().utf8_string()) : std::string();
}

// Standard output of a load without the lines every load prints for the
// files it reads (seed, "reading ...", "success...").
inline std::string messageLines(const std::string& out)
{
    std::istringstream in(out);
    std::string line, kept;
    const char* const skipped[] = {"Using specified seed",
                                   "reading copy data: ",
                                   "reading fixed file: ",
                                   "reading MCMC data: ",
                                   "Reading tree: ",
                                   "success",
                                   "READING ",
                                   "Creating average coincidence...",
                                   "Finished creating mean distance matrix."};
    while (std::getline(in, line)) {
        bool skip = false;
        for (const char* s : skipped)
            skip = skip || line.rfind(s, 0) == 0;
        if (!skip)
            kept += line + "\n";
    }
    return kept;
}

// ---- A session with something in every part of the file --------------------

// The first data set: seven rows, two continents C1 and C2, populations
// (C1)(C2)(A,B)(D), an MCMC sample and a tree file, read as the file
// manager reads them.
inline void loadFirstDataSet(KarvMainWindow& w)
{
    InputData& d = *w.primaryData;
    const displaytest::DataSetFiles f = displaytest::continents();
    d.copyfile = writeText(testFile("first.csv"), documenttest::matrixText(f.names, f.rows));
    d.fixedfile = writeText(testFile("first.super"), f.superIndividuals);
    d.usefixed = true;
    d.mcmcfile =
        enginetest::writeMcmcFile(testFile("first.mcmc.xml"), {{"(C1)(C2)(A,B)(D)", -1.0, 1.0, 0.5, 1.0, 0},
                                                               {"(C1)(C2)(A)(B,D)", -1.0, 1.0, 0.5, 1.0, 1}});
    d.treefile = writeText(testFile("first.tree"), displaytest::treeFileText(f.pops, f.newick));
    testsupport::ConsoleCapture quiet;
    ASSERT_TRUE(d.readCopyData()) << quiet.errText();
    w.viewLoaded(ViewMode::Raw);
    ASSERT_TRUE(d.readMcmcFile()) << quiet.errText();
    w.viewLoaded(ViewMode::Coincidence);
    ASSERT_TRUE(d.readTreeFile()) << quiet.errText();
    w.viewLoaded(ViewMode::Aggregated);
}

// The second data set: six rows in three populations with a tree.
inline void loadSecondDataSet(KarvMainWindow& w)
{
    InputData& d = *w.secondaryData;
    const displaytest::DataSetFiles f = displaytest::sixInThree();
    d.copyfile = writeText(testFile("second.csv"), documenttest::matrixText(f.names, f.rows));
    d.treefile = writeText(testFile("second.tree"), displaytest::treeFileText(f.pops, f.newick));
    d.treetype = 2;
    testsupport::ConsoleCapture quiet;
    ASSERT_TRUE(d.readCopyData()) << quiet.errText();
    ASSERT_TRUE(d.readTreeFile()) << quiet.errText();
}

// Both data sets, then what a user changes: a subtree swapped on the tree
// strip, edited names, a hidden label, the continents reordered, a
// classification with colours, and display options, views and colour scale.
inline void buildRichSession(KarvMainWindow& w)
{
    loadFirstDataSet(w);
    loadSecondDataSet(w);
    InputData& d = *w.primaryData;
    DisplaySettings& s = *w.display->settings;

    // The tree on show differs from the tree file's.
    PopTreeNode* root = d.tree->getRoot();
    std::swap(root->left, root->right);
    d.updateTreeLayout();
    d.setPopOrderFromTree();

    d.indnames[4] = "Bee";
    d.popnames[2] = "Alphas";
    d.popnames[3] = "Delta group";
    d.displaylabels[1] = 0;

    // As the classification window leaves them: the rows left unlabelled
    // share the empty label, which comes last.
    d.classificationlabels = {"North", "South", ""};
    d.classificationindex = {0, 1, 2, 0, 2};
    s.classificationColours = {*wxWHITE, wxColour(10, 20, 30), wxColour(255, 0, 0), wxColour(1, 2, 3),
                               wxColour(0, 0, 255)};
    click(w.showClassificationCheck, true);

    enter(w.wholeXsizeText, "1200");
    enter(w.wholeYsizeText, "800");
    enter(w.treeXsizeText, "70");
    enter(w.treeYsizeText, "60");
    enter(w.treePenWidthText, "2");
    enter(w.labelXsizeText, "45");
    enter(w.labelYsizeText, "40");
    enter(w.fontSizeText, "12");
    click(w.perpPopLabelsCheck, true);
    enter(w.scaleWidthText, "90");
    enter(w.scaleBarSizeText, "12");
    enter(w.scaleTextSizeText, "9");
    enter(w.scaleFormatText, "%0.2f");
    enter(w.scaleMaxText, "50");
    click(w.sepcontscaleCheck, true);
    enter(w.contsizeText, "3");
    click(w.showContinentRowsCheck, false);
    enter(w.classificationSizeText, "15");
    enter(w.popsizescaleText, "0.5");
    for (wxCheckBox* box : {w.showXtreeCheck, w.showYtreeCheck, w.showXlabCheck})
        click(box, true);
    click(w.showYlabCheck, false);
    click(w.showScaleCheck, false);
    ASSERT_TRUE(w.display->heatmap->setColours({{1, 1, 1}, {0.5, 0.25, 0}, {0, 0, 0.125}}, {2, 1, 0}));

    choose(&w, mainids::kAltDiagonal);
    {
        // The second data set (six rows) does not hold the first's
        // individuals (five rows): the option is kept, and a box says that
        // the second data set is not shown.
        testsupport::ConsoleCapture quiet;
        wxTEST_DIALOG(
            choose(&w, mainids::kUseSecondDataset),
            windowtest::MessageBoxAnswer("Second dataset not used", "has 6 rows and the first has 5"));
    }
    choose(&w, mainids::kSecondRaw);
    choose(&w, mainids::kViewAggregated);
    // The continents reordered, as Reorder Continents does.
    ASSERT_TRUE(d.applyNewOrder({1, 0, 2, 3}));
    d.setPopOrderFromTree();
}

// ---- Snapshot ------------------------------------------------------------------

template <typename T> std::string listText(const std::vector<T>& items)
{
    std::ostringstream out;
    for (const T& item : items)
        out << item << ";";
    return out.str();
}

inline std::string namesText(const std::vector<wxString>& items)
{
    std::string text;
    for (const wxString& item : items)
        text += item.utf8_string() + ";";
    return text;
}

inline std::string documentText(const InputData& d)
{
    std::ostringstream out;
    out << "files: " << d.copydir << "|" << d.copyfile << "|" << d.copyskip << d.copyxhead << d.copyyhead
        << "|" << d.usefixed << d.fixeddir << "|" << d.fixedfile << "|" << d.mcmcdir << "|" << d.mcmcfile
        << "|" << d.treedir << "|" << d.treefile << "\n";
    out << "runs: " << d.mcmcburnin << " " << d.mcmcrunlength << " " << d.mcmcskip << " "
        << d.treehillclimbsteps << " " << d.treetestmax << " " << d.treetype << "\n";
    const int n = d.copyData ? static_cast<int>(d.copyData->copyMatrix.size()) : -1;
    out << "rows: " << n << "\n";
    out << "names: ";
    for (int i = 0; i < n; ++i)
        out << d.getIndName(i) << ";";
    out << "\n";
    double sum = 0.0;
    for (const auto& row : d.pairwiseCoincidence)
        for (double v : row)
            sum += v;
    out << "coincidence: " << d.pairwiseCoincidence.size() << " " << sum << "\n";
    out << "tree: " << (d.tree ? d.tree->newick() : std::string("none")) << "\n";
    std::ostringstream pops;
    if (d.state)
        d.state->printPop(pops);
    out << "state: " << pops.str();
    out << "popnames: " << namesText(d.popnames) << "\n";
    out << "poporder: " << listText(d.poporder) << "\n";
    out << "popDisplayOrder: " << listText(d.popDisplayOrder) << "\n";
    out << "displaylabels: " << listText(d.displaylabels) << "\n";
    out << "treeIndOrder: " << listText(d.treeIndOrder) << "\n";
    out << "continentPops: " << listText(d.continentPops) << "\n";
    out << "classification: " << namesText(d.classificationlabels) << " " << listText(d.classificationindex)
        << "\n";
    out << "continents: " << d.contsize << " " << d.sepcontscale << " power " << d.popSizePower << " "
        << d.popSizeScaling << "\n";
    out << "matrices: " << d.indMatrix.size() << " " << d.popMatrix.size() << "\n";
    return out.str();
}

inline std::string windowText(KarvMainWindow& w)
{
    std::ostringstream out;
    out << "first:\n" << documentText(*w.primaryData) << "second:\n" << documentText(*w.secondaryData);
    const DisplaySettings& s = *w.display->settings;
    out << "settings: " << s.scaleFormat << " " << s.scaleMin << " " << s.scaleMax << " " << s.scaleBarSize
        << " " << s.scaleTextSize << " " << s.usesecondata << " " << s.fontSize << " " << s.treePenWidth
        << " " << s.usePopLabels << s.perpPopLabels << s.showClassification << " " << s.continentCells << " "
        << s.contsizeFactor << " " << s.classificationSize << " " << s.showContinentCols
        << s.showContinentRows << " views " << viewCode(s.mainView) << " " << viewCode(s.secondView)
        << " scale " << s.popsizescale << "\n";
    out << "grid: " << listText(s.xBounds) << " / " << listText(s.yBounds) << "\n";
    out << "colours: ";
    for (const wxColour& c : s.classificationColours)
        out << c.GetAsString(wxC2S_CSS_SYNTAX) << ";";
    out << "\n";
    out << "boxes:";
    for (wxTextCtrl* box :
         {w.wholeXsizeText, w.wholeYsizeText, w.treeXsizeText, w.treeYsizeText, w.treePenWidthText,
          w.labelXsizeText, w.labelYsizeText, w.fontSizeText, w.classificationSizeText, w.scaleWidthText,
          w.scaleBarSizeText, w.scaleTextSizeText, w.scaleFormatText, w.scaleMinText, w.scaleMaxText,
          w.contsizeText, w.popsizescaleText})
        out << " " << box->GetValue();
    out << "\nticks:";
    for (wxCheckBox* box :
         {w.displayCheck, w.showXlabCheck, w.showYlabCheck, w.showXtreeCheck, w.showYtreeCheck,
          w.showScaleCheck, w.usePopLabelsCheck, w.perpPopLabelsCheck, w.showClassificationCheck,
          w.sepcontscaleCheck, w.showContinentRowsCheck, w.showContinentColsCheck})
        out << " " << box->GetValue();
    KarvDisplay& display = *w.display;
    out << "\nstrips:";
    for (wxWindow* strip : {static_cast<wxWindow*>(display.leftTree), static_cast<wxWindow*>(display.topTree),
                            static_cast<wxWindow*>(display.leftLabels),
                            static_cast<wxWindow*>(display.topLabels), static_cast<wxWindow*>(display.scale)})
        out << " " << strip->IsShown();
    out << " thickness " << display.leftTree->thickness << " " << display.topTree->thickness << " "
        << display.leftLabels->thickness << " " << display.topLabels->thickness << " "
        << display.scale->thickness << " whole " << display.wholeWidth << "x" << display.wholeHeight
        << " display " << w.displayEnabled << display.IsShown() << "\n";
    out << "menus:";
    for (wxMenuItem* item :
         {w.viewRawItem, w.viewPairwiseItem, w.viewAggregatedItem, w.viewAggregatedAltItem, w.altDiagonalItem,
          w.useSecondDatasetItem, w.secondRawItem, w.secondPairwiseItem, w.secondAggregatedItem})
        out << " " << item->IsEnabled() << item->IsChecked();
    out << " second " << w.menuBar->IsEnabledTop(mainids::kSecondViewMenuPosition) << "\n";
    out << "scale: " << listText(w.display->heatmap->stopLengths()) << " stops";
    for (const ColourStop& stop : w.display->heatmap->colourStops())
        out << " " << listText(stop);
    out << "\n";
    return out.str();
}

// The session file of the running test, with a main window and its session
// file object.
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::remove(testFile("session.xml").c_str());
        window = newWindow(testFile("session.xml"));
    }
    void TearDown() override
    {
        testsupport::ConsoleCapture quiet;
        delete window;
    }

    SettingsMetafile& metafile() { return *window->settingsMetafile; }
    std::string path() { return metafile().fullPath().utf8_string(); }
    InputData& first() { return *window->primaryData; }
    InputData& second() { return *window->secondaryData; }
    DisplaySettings& settings() { return *window->display->settings; }

    KarvMainWindow* window = nullptr;
};

} // namespace apptest
