// The main window's menu commands: tool windows, view switching and image
// export.
#include "karv_main_window.h"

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
#include "scale_chooser.h"
#include "show_tree.h"

void KarvMainWindow::onNewSession(wxCommandEvent&)
{
    runGuarded(this, [this] { newSession(); });
}

void KarvMainWindow::onManageFiles(wxCommandEvent&)
{
    // Every use builds a fresh window from the document. The session file's
    // name is the window's own until the session file is handed over.
    runGuarded(this, [this] {
        dataWindow =
            new DataWindow(nullptr, primaryData, display, true, this, this, wxID_ANY, "Input Karvex data");
        dataWindow->Show();
    });
}

void KarvMainWindow::onManageSecondDataset(wxCommandEvent&)
{
    runGuarded(this, [this] {
        seedSecondDataset();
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
        display->saveImage(path);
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
        if (namesWindow->built())
            namesWindow->Show(true);
    });
}

void KarvMainWindow::onRenamePopulations(wxCommandEvent&)
{
    if (primaryData->popnames.empty()) {
        wxMessageBox("No populations found.  You need to generate or load a valid tree file first.",
                     "No populations", wxOK | wxCENTRE, nullptr);
        return;
    }
    runGuarded(this, [this] {
        popsWindow = new PopsWindow(primaryData, this, wxID_ANY, "Edit Populations");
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

void KarvMainWindow::tickMainView(wxMenuItem* chosen)
{
    for (wxMenuItem* item : {viewRawItem, viewAggregatedItem, viewAggregatedAltItem, viewPairwiseItem})
        item->Check(item == chosen);
}

void KarvMainWindow::chooseMainView(wxMenuItem* chosen, int view)
{
    tickMainView(chosen);
    menuBar->EnableTop(mainids::kSecondViewMenuPosition, true);
    display->settings->mainView = view;
    redraw(true);
}

void KarvMainWindow::chooseSecondView(wxMenuItem* chosen, int view)
{
    for (wxMenuItem* item : {secondRawItem, secondAggregatedItem, secondPairwiseItem})
        item->Check(item == chosen);
    display->settings->secondView = view;
    redraw(true);
}

void KarvMainWindow::viewLoaded(int view)
{
    wxMenuItem* main = viewRawItem;
    wxMenuItem* second = secondRawItem;
    if (view == 102) {
        main = viewPairwiseItem;
        second = secondPairwiseItem;
    } else if (view == 103) {
        main = viewAggregatedItem;
        second = secondAggregatedItem;
        viewAggregatedAltItem->Enable(true);
    } else {
        view = 101;
    }
    main->Enable(true);
    if (altDiagonalItem->IsChecked())
        second->Enable(true);
    tickMainView(main);
    menuBar->EnableTop(mainids::kSecondViewMenuPosition, true);
    display->settings->mainView = view;
}

void KarvMainWindow::viewsAvailable(bool sample, bool tree)
{
    DisplaySettings& s = *display->settings;
    // A Second View twin shows the second data set while that is in use.
    const bool twins = altDiagonalItem->IsChecked() && !s.usesecondata;
    auto drop = [&](wxMenuItem* main, wxMenuItem* second) {
        main->Enable(false);
        if (second == nullptr || !twins)
            return;
        second->Enable(false);
        if (second->IsChecked()) {
            second->Check(false);
            s.secondView = 100;
        }
    };
    if (!sample)
        drop(viewPairwiseItem, secondPairwiseItem);
    if (!tree) {
        drop(viewAggregatedItem, secondAggregatedItem);
        drop(viewAggregatedAltItem, nullptr);
    }
}

void KarvMainWindow::onViewRaw(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseMainView(viewRawItem, 101); });
}

void KarvMainWindow::onViewAggregated(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseMainView(viewAggregatedItem, 103); });
}

void KarvMainWindow::onViewCoincidence(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseMainView(viewPairwiseItem, 102); });
}

void KarvMainWindow::onViewAggregatedAlt(wxCommandEvent&)
{
    runGuarded(this, [this] {
        tickMainView(viewAggregatedAltItem);
        usePopLabelsCheck->SetValue(true);
        DisplaySettings& s = *display->settings;
        s.usePopLabels = true;
        s.secondView = 100;
        menuBar->EnableTop(mainids::kSecondViewMenuPosition, false);
        altDiagonalItem->Check(false);
        const std::pair<wxMenuItem*, wxMenuItem*> pairs[] = {{viewRawItem, secondRawItem},
                                                             {viewAggregatedItem, secondAggregatedItem},
                                                             {viewPairwiseItem, secondPairwiseItem}};
        for (const auto& [main, second] : pairs) {
            if (main->IsEnabled())
                second->Enable(false);
        }
        s.mainView = 104;
        redraw(true);
    });
}

void KarvMainWindow::onSecondViewRaw(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseSecondView(secondRawItem, 101); });
}

void KarvMainWindow::onSecondViewAggregated(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseSecondView(secondAggregatedItem, 103); });
}

void KarvMainWindow::onSecondViewCoincidence(wxCommandEvent&)
{
    runGuarded(this, [this] { chooseSecondView(secondPairwiseItem, 102); });
}

void KarvMainWindow::onEnableAltDiagonal(wxCommandEvent&)
{
    runGuarded(this, [this] {
        const bool ticked = altDiagonalItem->IsChecked();
        altDiagonalItem->Check(ticked);
        const std::pair<wxMenuItem*, wxMenuItem*> pairs[] = {{viewRawItem, secondRawItem},
                                                             {viewAggregatedItem, secondAggregatedItem},
                                                             {viewPairwiseItem, secondPairwiseItem}};
        for (const auto& [main, second] : pairs) {
            if (main->IsEnabled())
                second->Enable(ticked);
        }
        display->settings->secondView = 100;
        redraw(false);
    });
}

void KarvMainWindow::onUseSecondDataset(wxCommandEvent&)
{
    runGuarded(this, [this] {
        const bool ticked = useSecondDatasetItem->IsChecked();
        useSecondDatasetItem->Check(ticked);
        display->settings->usesecondata = ticked;
        if (secondaryData->copyData)
            secondRawItem->Enable(ticked);
        if (!secondaryData->pairwiseCoincidence.empty())
            secondPairwiseItem->Enable(ticked);
        if (secondaryData->tree)
            secondAggregatedItem->Enable(ticked);
        redraw(false);
    });
}
