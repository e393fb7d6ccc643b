// The main window's whole-window steps: file names of the first data set,
// seeding the second data set, the session reset, applying every side-panel
// box in one pass, resizing the display and redrawing; and the session
// file's sequences as the file manager reaches them.
#include "karv_main_window.h"

#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/colour.h>
#include <wx/filename.h>
#include <wx/progdlg.h>
#include <wx/scrolwin.h>

#include "colour_scale.h"
#include "data.h"
#include "display_settings.h"
#include "file_text.h"
#include "heatmap.h"
#include "input_data.h"
#include "karv_display.h"
#include "progress_dialog.h"
#include "session_rules.h"
#include "settings_metafile.h"
#include "show_labels.h"
#include "show_tree.h"

namespace {

// The folder (with its volume, without a trailing separator) and the name
// of `path`.
void splitPath(const wxString& path, wxString& dir, wxString& name)
{
    const wxFileName file(path);
    dir = file.GetPath(wxPATH_GET_VOLUME);
    name = file.GetFullName();
}

} // namespace

void KarvMainWindow::setDataFile(const wxString& path)
{
    splitPath(path, primaryData->copydir, primaryData->copyfile);
}

void KarvMainWindow::setFixedFile(const wxString& path)
{
    splitPath(path, primaryData->fixeddir, primaryData->fixedfile);
    primaryData->usefixed = true;
}

void KarvMainWindow::setMcmcFile(const wxString& path)
{
    splitPath(path, primaryData->mcmcdir, primaryData->mcmcfile);
}

void KarvMainWindow::setTreeFile(const wxString& path)
{
    splitPath(path, primaryData->treedir, primaryData->treefile);
}

bool KarvMainWindow::seedSecondDataset()
{
    // Data read into the second data set came from its own names.
    if (secondDatasetSeeded || secondaryData->copyData) {
        secondDatasetSeeded = true;
        return false;
    }
    secondDatasetSeeded = true;
    secondaryData->takeNamesOf(*primaryData);
    return true;
}

void KarvMainWindow::showFileManagerValues()
{
    for (DataWindow* files : {dataWindow.get(), secondDataWindow.get()}) {
        if (files && !wxTheApp->IsScheduledForDestruction(files)) {
            files->showDocumentValues();
        }
    }
}

const InputData* KarvMainWindow::dataSetDocument(int which) const
{
    return which == 0 ? primaryData : which == 1 ? secondaryData : nullptr;
}

void KarvMainWindow::keepSecondDataSetNames()
{
    secondDatasetSeeded = true;
}

void KarvMainWindow::resizeDisplay(int width, int height)
{
    display->wholeWidth = width;
    display->wholeHeight = height;
    display->SetMinSize(wxSize(width, height));
    display->SetSize(wxSize(width, height));
    displayArea->SetScrollbars(scrollUnit, scrollUnit, width / scrollUnit, height / scrollUnit, 0, 0);
    display->layout(false);
    if (displayEnabled)
        Refresh(true);
}

void KarvMainWindow::redraw(bool relayout)
{
    if (relayout)
        display->layout(false);
    if (displayEnabled)
        Refresh(true);
}

void KarvMainWindow::switchDisplay(bool on)
{
    displayEnabled = on;
    displayCheck->SetValue(on);
    if (on)
        applySettings(true);
    else
        display->Hide();
}

void KarvMainWindow::applySettings(bool show)
{
    display->Hide();
    resizeDisplay(display->wholeWidth, display->wholeHeight);
    display->layout(false);

    enterScaleWidth();
    enterScaleBarSize();
    enterScaleTextSize();
    enterScaleFormat();
    enterScaleEnds(scaleMinText);
    display->layout(false);

    enterFontSize();
    enterLabelXSize();
    enterLabelYSize();
    display->layout(false);

    enterWholeXSize();
    enterWholeYSize();
    enterTreePenWidth();
    enterTreeXSize();
    enterTreeYSize();
    display->layout(false);

    enterClassificationSize();
    display->updateGrid();

    if (show) {
        display->Show();
        resizeDisplay(display->wholeWidth, display->wholeHeight);
    }
}

void KarvMainWindow::newSession()
{
    const bool wasEnabled = displayEnabled;
    switchDisplay(false);
    secondDatasetSeeded = false;

    showXtreeCheck->SetValue(false);
    display->leftTree->Hide();
    redraw(true);
    showYtreeCheck->SetValue(false);
    display->topTree->Hide();
    redraw(true);
    showXlabCheck->SetValue(false);
    display->leftLabels->Hide();
    redraw(true);
    showYlabCheck->SetValue(false);
    display->topLabels->Hide();
    redraw(true);

    views.clearViews();
    showViews();

    DisplaySettings& s = *display->settings;
    s.classificationColours.clear();
    display->updateGrid();

    for (InputData* d : {primaryData, secondaryData}) {
        d->clearTree();
        d->clearPairwiseCoincidence();
        // The display matrices go with the data they are built from: left
        // in place they would be held beside the next data set's while it
        // is read.
        d->clearCopyData();
        // Plots must never show a sample of the previous session.
        d->clearTraces();
    }
    primaryData->classificationlabels.clear();
    primaryData->classificationindex.clear();
    // A second view drawn from the second data set has nothing left to draw.
    followSecondDataset();

    switchDisplay(wasEnabled);
}

// ---- The session file ----------------------------------------------------------

wxString KarvMainWindow::sessionFile() const
{
    return settingsMetafile ? settingsMetafile->fullPath() : wxString();
}

void KarvMainWindow::setSessionFile(const wxString& path)
{
    if (settingsMetafile)
        settingsMetafile->fileName = wxFileName(path);
}

bool KarvMainWindow::saveSession()
{
    return settingsMetafile && settingsMetafile->save();
}

SessionLoadOutcome KarvMainWindow::loadSession(wxWindow* progressParent,
                                               const std::function<void(int which)>& valuesLoaded)
{
    return loadSession(progressParent, valuesLoaded, true, true);
}

SessionLoadOutcome KarvMainWindow::loadSession(wxWindow* progressParent,
                                               const std::function<void(int which)>& valuesLoaded,
                                               bool displayOffDuringLoad, bool displayOnAfter)
{
    if (!settingsMetafile)
        return SessionLoadOutcome{};
    // The dialog opens with the load's first report, once the file is open.
    std::unique_ptr<ProgressDialog> dialog;
    if (progressParent)
        dialog = std::make_unique<ProgressDialog>("Reading files", "Progress", 100, progressParent,
                                                  wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE |
                                                      wxPD_ELAPSED_TIME);
    SessionLoadOptions how;
    how.progress = dialog.get();
    how.valuesLoaded = valuesLoaded;
    how.announce = true;
    how.displayOffDuringLoad = displayOffDuringLoad;
    how.displayOnAfter = displayOnAfter;
    // However far the load got, the file managers open show what it left.
    struct ShowLoaded {
        KarvMainWindow* window;
        ~ShowLoaded() { window->showFileManagerValues(); }
    } showLoaded{this};
    const SessionLoadOutcome outcome = settingsMetafile->load(how);
    // The Second View items follow what the second data set holds now,
    // whichever of its files the session could read.
    followSecondDataset();
    redraw(false);
    // A session that draws its second view from a second data set of other
    // individuals says why that data set is not used (on the console: the
    // session's own outcome is what a box tells).
    const std::string problem = secondDatasetProblem();
    if (!problem.empty()) {
        std::cout << problem << std::endl;
    }
    // However far a load that began got, open plots show what is loaded now.
    if (outcome.result != SessionLoadResult::notOpened && outcome.result != SessionLoadResult::notSession) {
        dataSetsChanged();
    }
    return outcome;
}

bool KarvMainWindow::saveReplacesUnrestoredSession() const
{
    return settingsMetafile && settingsMetafile->saveReplacesUnrestored();
}

bool KarvMainWindow::sessionFileMayBeReplaced() const
{
    return !settingsMetafile || settingsMetafile->mayBeSaved();
}

std::string KarvMainWindow::sessionSaveRefusal() const
{
    return settingsMetafile ? settingsMetafile->unstorableNames() : std::string();
}

// ---- What the session file keeps of the display ----------------------------------

namespace {

// A colour read back from its text; one the toolkit cannot read is black,
// and every colour is opaque.
wxColour colourOf(const std::string& text)
{
    wxColour c;
    if (!c.Set(fromFileText(text))) {
        return *wxBLACK;
    }
    return wxColour(c.Red(), c.Green(), c.Blue());
}

} // namespace

double KarvMainWindow::popSizeScale() const
{
    return display->settings->popsizescale;
}

std::vector<std::string> KarvMainWindow::classificationColourTexts() const
{
    std::vector<std::string> texts;
    for (const wxColour& c : display->settings->classificationColours) {
        texts.push_back(c.GetAsString(wxC2S_NAME | wxC2S_CSS_SYNTAX).utf8_string());
    }
    return texts;
}

void KarvMainWindow::setClassificationColours(const std::vector<std::string>& texts)
{
    std::vector<wxColour> colours;
    colours.reserve(texts.size());
    for (const std::string& text : texts) {
        colours.push_back(colourOf(text));
    }
    display->settings->classificationColours = std::move(colours);
}

std::string KarvMainWindow::scaleColoursText() const
{
    return sessionrules::colourStopsText(display->heatmap->colourStops());
}

std::string KarvMainWindow::scaleTimesText() const
{
    return sessionrules::lengthsText(display->heatmap->stopLengths());
}

void KarvMainWindow::applyColourScale(const std::string& colours, const std::string& times)
{
    const std::vector<ColourStop> stops = ColourScale::readStoredColours(fromFileText(colours));
    const std::vector<double> lengths = Heatmap::parseTimes(fromFileText(times));
    if (stops.size() == lengths.size()) {
        display->heatmap->setColours(stops, lengths);
    }
}

void KarvMainWindow::updateGrid()
{
    display->updateGrid();
}

void KarvMainWindow::refreshDisplay()
{
    display->Refresh(true);
}
