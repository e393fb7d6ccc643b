// The main window's menu commands: tool windows, view switching and image
// export.
#include "karv_main_window.h"

#include <iostream>
#include <string>
#include <utility>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "data.h"
#include "data_window.h"
#include "display_settings.h"
#include "handler_guard.h"
#include "input_data.h"
#include "karv_display.h"
#include "label_window.h"
#include "main_window_ids.h"
#include "multi_plot.h"
#include "names_window.h"
#include "pca_plot.h"
#include "pops_window.h"
#include "reorder_all.h"
#include "reorder_pop.h"
#include "row_match.h"
#include "scale_chooser.h"
#include "show_tree.h"

void KarvMainWindow::onNewSession(wxCommandEvent&)
{
    runGuarded(this, [this] { newSession(); });
    // Whatever the reset got to, open plots and file managers show what is
    // left.
    dataSetsChanged();
    showFileManagerValues();
}

namespace {

// The file manager `open` when it is open, brought to the front.
bool raised(DataWindow* open)
{
    if (!open || wxTheApp->IsScheduledForDestruction(open)) {
        return false;
    }
    open->Show();
    open->Raise();
    return true;
}

} // namespace

void KarvMainWindow::onManageFiles(wxCommandEvent&)
{
    // One window a data set: a second file manager over the same document
    // would show names its buttons no longer use. The first use builds the
    // window from the document. The session file's name is the window's
    // own until the session file is handed over.
    runGuarded(this, [this] {
        if (!raised(dataWindow)) {
            dataWindow = new DataWindow(nullptr, primaryData, display, true, this, this, wxID_ANY,
                                        "Input Karvex data");
            dataWindow->Show();
        }
        if (!sessionStatusUnseen.empty()) {
            dataWindow->setStatus(sessionStatusUnseen);
            sessionStatusUnseen.clear();
        }
    });
}

void KarvMainWindow::onManageSecondDataset(wxCommandEvent&)
{
    runGuarded(this, [this] {
        const bool seeded = seedSecondDataset();
        if (raised(secondDataWindow)) {
            if (seeded) {
                secondDataWindow->showDocumentValues();
            }
            return;
        }
        secondDataWindow = new DataWindow(nullptr, secondaryData, display, false, this, this, wxID_ANY,
                                          "Input Karvex second data");
        secondDataWindow->Show();
    });
}

void KarvMainWindow::onExportImage(wxCommandEvent&)
{
    wxFileDialog dialog(
        this, "Select file for image export (supported formats: .png, .bmp, .jpg)", primaryData->copydir,
        "screenshot.png",
        "PNG files (*.png)|*.png|BMP files (*.bmp)|*.bmp|JPG files (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
        "All Files|*",
        wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The whole path: a typed name with a folder of its own keeps it.
    const wxString path = dialog.GetPath();
    runGuarded(this, [this, &path] {
        applySettings(displayCheck->GetValue());
        resizeDisplay(display->wholeWidth, display->wholeHeight);
        showExportFailure(this, display->saveImage(path));
    });
}

void KarvMainWindow::onQuit(wxCommandEvent&)
{
    Close(true);
}

void KarvMainWindow::onRenameIndividuals(wxCommandEvent&)
{
    runGuarded(this, [this] {
        namesWindow = new NamesWindow(primaryData, this, wxID_ANY, "Edit Names");
        adoptDetached(namesWindow);
        if (namesWindow->built())
            namesWindow->Show(true);
    });
}

void KarvMainWindow::onRenamePopulations(wxCommandEvent&)
{
    // A new session keeps the population names but not the tree they name.
    if (!primaryData->tree || primaryData->popnames.empty()) {
        wxMessageBox("No populations found.  You need to generate or load a valid tree file first.",
                     "No populations", wxOK | wxCENTRE, nullptr);
        return;
    }
    runGuarded(this, [this] {
        popsWindow = new PopsWindow(primaryData, this, wxID_ANY, "Edit Populations");
        popsWindow->onRenamed = [this] { dataEdited(); };
        adoptDetached(popsWindow);
        if (popsWindow->built())
            popsWindow->Show(true);
    });
}

void KarvMainWindow::onReorderContinents(wxCommandEvent&)
{
    openReorderEditor(ReorderRequest{true, -1, "Reorder Continents / PCA order", this});
}

void KarvMainWindow::openReorderEditor(const ReorderRequest& request)
{
    runGuarded(this, [this, &request] {
        ReorderFrame* editor = nullptr;
        if (request.continents) {
            auto* all = new ReorderAll(primaryData, request.refreshTarget, wxID_ANY, request.title);
            // Its double click opens individual order editors: they close
            // with the main window too.
            all->onWindowOpened = [this](wxTopLevelWindow* window) { adoptDetached(window); };
            all->onOrderApplied = [this] { dataEdited(); };
            editor = all;
        } else {
            editor = new ReorderPop(request.population, primaryData, request.refreshTarget, wxID_ANY,
                                    request.title);
        }
        adoptDetached(editor);
        if (editor->built())
            editor->Show(true);
    });
}

void KarvMainWindow::onClassifyIndividuals(wxCommandEvent&)
{
    runGuarded(this, [this] {
        labelWindow = new LabelWindow(primaryData, display, this, wxID_ANY, "C Individuals");
        adoptDetached(labelWindow);
        if (labelWindow->built())
            labelWindow->Show(true);
    });
}

void KarvMainWindow::onChangeColourScale(wxCommandEvent&)
{
    runGuarded(this, [this] {
        scaleChooser = new ScaleChooser(display->heatmap, this, wxID_ANY, "Assign Scale Colours");
        scaleChooser->Show(true);
    });
}

void KarvMainWindow::onMcmcTraces(wxCommandEvent&)
{
    runGuarded(this, [this] {
        auto* plot = new MultiPlot(primaryData, secondaryData, "MCMC Trace plot");
        adoptDetached(plot);
        plot->Show();
    });
}

void KarvMainWindow::onPca(wxCommandEvent&)
{
    if (!primaryData->copyData) {
        wxMessageBox("Cannot plot PCA data without first loading some data.", "PCA not ready",
                     wxOK | wxCENTRE, nullptr);
        return;
    }
    runGuarded(this, [this] {
        auto* plot = new PcaPlot(primaryData, secondaryData, "PCA plot");
        adoptDetached(plot);
        // A plot whose analysis failed has said so and closed itself.
        if (!wxTheApp->IsScheduledForDestruction(plot))
            plot->Show();
    });
}

// ---- views ----

void KarvMainWindow::showViews()
{
    const std::pair<wxMenuItem*, ViewMenuState::Item> items[] = {
        {viewRawItem, ViewMenuState::viewRaw},
        {viewAggregatedItem, ViewMenuState::viewAggregated},
        {viewAggregatedAltItem, ViewMenuState::viewPopulations},
        {viewPairwiseItem, ViewMenuState::viewCoincidence},
        {altDiagonalItem, ViewMenuState::altDiagonal},
        {useSecondDatasetItem, ViewMenuState::useSecondDataset},
        {secondRawItem, ViewMenuState::secondRaw},
        {secondAggregatedItem, ViewMenuState::secondAggregated},
        {secondPairwiseItem, ViewMenuState::secondCoincidence}};
    for (const auto& [item, which] : items) {
        item->Enable(views.item(which).enabled);
        item->Check(views.item(which).ticked);
    }
    menuBar->EnableTop(mainids::kSecondViewMenuPosition, views.secondMenuEnabled());
    DisplaySettings& s = *display->settings;
    s.mainView = views.mainView();
    s.secondView = views.secondView();
    s.usesecondata = views.usesSecondDataset();
}

void KarvMainWindow::viewLoaded(ViewMode view)
{
    views.viewLoaded(view);
    // What was read was built over the scale's automatic ends: the side
    // panel's ends and rescale box hold for it as a refresh applies them,
    // so the picture now is the one a refresh would give.
    rescaleStep();
    showViews();
}

void KarvMainWindow::enableViewsFor(ViewMode loaded)
{
    views.enableViewsFor(loaded);
    showViews();
}

void KarvMainWindow::selectMainView(ViewMode view)
{
    if (views.selectMainView(view)) {
        usePopLabelsCheck->SetValue(true);
        display->settings->usePopLabels = true;
    }
    showViews();
    redraw(false);
}

void KarvMainWindow::selectSecondView(ViewMode view)
{
    views.selectSecondView(view);
    showViews();
    redraw(false);
}

void KarvMainWindow::setAltDiagonal(bool on)
{
    views.setAltDiagonal(on);
    showViews();
}

void KarvMainWindow::setUseSecondDataset(bool on)
{
    const InputData& d = *secondaryData;
    views.setUseSecondDataset(on, d.copyData != nullptr, !d.pairwiseCoincidence.empty(), d.tree != nullptr);
    showViews();
}

void KarvMainWindow::followSecondDataset()
{
    const InputData& d = *secondaryData;
    views.secondDatasetHolds(d.copyData != nullptr, !d.pairwiseCoincidence.empty(), d.tree != nullptr);
    showViews();
}

void KarvMainWindow::secondDataSetLoaded()
{
    followSecondDataset();
    // As a refresh applies the scale's ends and the continents' rescale to
    // the first data set before it draws: the picture after the load is
    // the one a refresh gives.
    rescaleStep();
}

std::string KarvMainWindow::secondDatasetProblem() const
{
    if (!views.usesSecondDataset()) {
        return std::string();
    }
    if (!secondaryData->copyData) {
        return "The second dataset holds no data: read a data file into it with \"Manage Second dataset\". "
               "The second dataset is not shown.";
    }
    const RowMatch* match = secondaryData->rowsMatching(*primaryData);
    if (match == nullptr || match->fits()) {
        return std::string();
    }
    return rowMatchProblem(*match);
}

void KarvMainWindow::tellSecondDatasetFit(wxWindow* parent)
{
    const std::string text = secondDatasetProblem();
    if (text.empty()) {
        return;
    }
    std::cout << text << std::endl;
    wxMessageBox(wxString::FromUTF8(text), "Second dataset not used", wxOK | wxICON_INFORMATION | wxCENTRE,
                 parent);
}

void KarvMainWindow::dataSetRead(wxWindow* fileManager)
{
    // New data in the second data set may have dropped its sample and its
    // tree: the second view stops drawing them, as the first data set's
    // views do after its own read.
    followSecondDataset();
    redraw(false);
    tellSecondDatasetFit(fileManager);
}

void KarvMainWindow::chooseMainView(ViewMode view)
{
    selectMainView(view);
    redraw(true);
}

void KarvMainWindow::chooseSecondView(ViewMode view)
{
    selectSecondView(view);
    redraw(true);
}

void KarvMainWindow::viewsAvailable(bool sample, bool tree)
{
    views.viewsAvailable(sample, tree);
    showViews();
}

void KarvMainWindow::onViewRaw(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseMainView(ViewMode::Raw); });
}

void KarvMainWindow::onViewAggregated(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseMainView(ViewMode::Aggregated); });
}

void KarvMainWindow::onViewCoincidence(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseMainView(ViewMode::Coincidence); });
}

void KarvMainWindow::onViewAggregatedAlt(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseMainView(ViewMode::Populations); });
}

void KarvMainWindow::onSecondViewRaw(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseSecondView(ViewMode::Raw); });
}

void KarvMainWindow::onSecondViewAggregated(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseSecondView(ViewMode::Aggregated); });
}

void KarvMainWindow::onSecondViewCoincidence(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseSecondView(ViewMode::Coincidence); });
}

void KarvMainWindow::onEnableAltDiagonal(wxCommandEvent&)
{
    // The toolkit has toggled the item already.
    runGuarded(this, [this] {
        setAltDiagonal(altDiagonalItem->IsChecked());
        selectSecondView(ViewMode::SecondOff);
    });
}

void KarvMainWindow::onUseSecondDataset(wxCommandEvent&)
{
    runGuarded(this, [this] {
        setUseSecondDataset(useSecondDatasetItem->IsChecked());
        redraw(false);
        tellSecondDatasetFit(this);
    });
}
