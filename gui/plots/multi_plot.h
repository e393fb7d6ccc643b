#pragma once
// The MCMC trace plot window: for a chosen quantity of the MCMC sample
// (number of populations, F, delta or beta) the value of every kept sample
// of the first data set, when it has an MCMC sample, as a red line and of
// the second data set, when it has one, as a green line; the plot and its
// CSV file span the longer of the two samples. Beside the plot:
// the plot-type selector, image export, CSV export of every trace of both
// data sets, a help text and a close button.
//
// The window has no parent. It reads a document's traces from its MCMC file
// the first time it needs them (while the document's K trace is empty) and
// otherwise only reads the documents; it never touches them once it is
// being destroyed, so the main window can close it before it frees them.
// Told that the data changed (data_sets_changed.h), it plots again from
// what the documents hold now, as a window opened then would; while
// neither data set has traces the plot says that there is nothing to show,
// and the CSV file holds its header only.
#include <string>
#include <vector>

#include <wx/frame.h>

class InputData;
class PlotSpace;
class wxButton;
class wxComboBox;
class wxCommandEvent;
class wxFlexGridSizer;
class wxPanel;
class wxScrolledWindow;

class MultiPlot : public wxFrame {
  public:
    // The plotted quantities, in the selector's order: "populations" (the K
    // trace), "f", "delta" and "beta".
    static const std::vector<std::string> plotTypeNames;

    // Builds the window over the two documents (not owned) and shows the
    // first plot; the caller shows the window.
    MultiPlot(InputData* primary, InputData* secondary, const wxString& title);
    ~MultiPlot() override;

    // A plot window never keeps the program running by itself.
    bool ShouldPreventAppExit() const override { return false; }

    // Reads the traces that are missing (the first data set's whenever its K
    // trace is empty, the second's once an MCMC sample was read for it) and
    // puts the chosen trace of both documents into the panel; a document
    // without traces puts none.
    void updatePlot();

    void onClose(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);
    void onExportImage(wxCommandEvent& event);
    void onExportCsv(wxCommandEvent& event);
    void onPlotType(wxCommandEvent& event);
    void onDataSetsChanged(wxCommandEvent& event);

    int scrollUnit = 50;
    wxPanel* mainPanel = nullptr;
    wxPanel* controlPanel = nullptr;
    PlotSpace* plotSpace = nullptr;
    wxFlexGridSizer* topSizer = nullptr;
    wxFlexGridSizer* controlSizer = nullptr;
    wxScrolledWindow* plotScroll = nullptr;
    wxScrolledWindow* controlScroll = nullptr;
    wxButton* closeButton = nullptr;
    wxButton* helpButton = nullptr;
    wxButton* exportImageButton = nullptr;
    wxButton* exportCsvButton = nullptr;
    wxComboBox* plotTypeCombo = nullptr;
    InputData* primaryData;
    InputData* secondaryData;
};
