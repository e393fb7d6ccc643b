/*
 * A trace-plot frame over two InputData documents, held by pointer and never deleted. The
 * constructor builds a side column of buttons and a plot-type combo beside a scrolled PlotSpace,
 * binds the handlers and draws once. Choosing a plot type or a data-sets-changed event reruns
 * updatePlot, which copies the chosen trace of each document into the PlotSpace and refreshes it.
 * The export handlers ask for a path under the primary document's copydir and write either the
 * plot image or all traces as CSV, each through runGuarded with this frame.
 */
#include "multi_plot.h"

#include <initializer_list>

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "data_sets_changed.h"
#include "handler_guard.h"
#include "input_data.h"
#include "multi_plot_ids.h"
#include "plot_csv.h"
#include "plot_export_dialog.h"
#include "plot_space.h"
#include "program_data.h"
#include "side_column_frame.h"

namespace {

const char* const kTraceHelp =
    "Traceplot functionality is currently very limited.\n\n"
    "  1) Choose a 'Plot Type', i.e. which MCMC variable you want to plot.\n\n"
    "  2) You can export an image (i.e. the plot you are looking at) to a PNG/BMP/JPG file with 'Export "
    "Image'.\n\n"
    "  3) You can export the MCMC traces to a comma separated file with 'Export CSV data'.  This exports all "
    "quantities that can be plotted, and is how you should produce publication quality plots.\n\n"
    "  Note that there is a 'feature' that when you generate non-standard Karvex samples using the command "
    "line, e.g. if you are using a non-standard prior model, it will not be displayed correctly here.  It is "
    "instead interpreted as a standard prior.  If you do this, you will need to extract the trace data "
    "directly from the MCMC xml file.";

// The trace of `doc` that plot type `index` shows.
const std::vector<double>& traceOf(const InputData& doc, std::size_t index)
{
    // The index follows plotTypeNames: 0 (populations) gives traceK, 1 f, 2 delta and 3 beta; any
    // other index also falls back to traceK.
    switch (index) {
    case 1:
        return doc.traceF;
    case 2:
        return doc.traceDelta;
    case 3:
        return doc.traceBeta;
    default:
        return doc.traceK;
    }
}

TraceColumns columnsOf(const InputData& doc)
{
    // writeTraceCsv receives the columns in the order K, alpha, beta, delta, F; alpha appears only
    // in the CSV, never as a plot type.
    return TraceColumns{doc.traceK, doc.traceAlpha, doc.traceBeta, doc.traceDelta, doc.traceF};
}

} // namespace

// The order of these names is the index traceOf switches on; the combo lists them in this order,
// and its initial value must be one of them.
const std::vector<std::string> MultiPlot::plotTypeNames = {"populations", "f", "delta", "beta"};

MultiPlot::MultiPlot(InputData* primary, InputData* secondary, const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(280, 180), wxDEFAULT_FRAME_STYLE),
      primaryData(primary), secondaryData(secondary)
{
    setProgramIcon(this);
    // scrollUnit is set before buildSideColumnFrame, which receives it.
    scrollUnit = 50;
    const SideColumnFrame skeleton = buildSideColumnFrame(this, scrollUnit);
    mainPanel = skeleton.mainPanel;
    topSizer = skeleton.topSizer;
    controlScroll = skeleton.sideArea;
    controlPanel = skeleton.sidePanel;
    plotScroll = skeleton.contentArea;
    plotSpace =
        new PlotSpace(plotScroll, wxID_ANY, wxDefaultPosition, wxSize(1000, 1000), wxSUNKEN_BORDER, "panel");
    placeContent(skeleton, plotSpace);

    // The grid has room for eleven rows in one column, with 9- and 10-pixel gaps; six are filled
    // below.
    controlSizer = new wxFlexGridSizer(11, 1, 9, 10);
    closeButton = new wxButton(controlPanel, kTraceCloseId, "Close");
    helpButton = new wxButton(controlPanel, kTraceHelpId, "Help");
    exportImageButton = new wxButton(controlPanel, kTraceExportImageId, "Export Image");
    exportCsvButton = new wxButton(controlPanel, kTraceExportCsvId, "Export CSV Data");
    wxArrayString choices;
    for (const std::string& name : plotTypeNames) {
        choices.Add(wxString::FromUTF8(name));
    }
    // Being read-only, the combo's value is always one of the listed names, and the initial
    // "populations" matches index 0.
    plotTypeCombo = new wxComboBox(controlPanel, kTracePlotTypeId, "populations", wxDefaultPosition,
                                   wxSize(130, 20), choices, wxCB_READONLY);
    auto* plotTypeLabel = new wxStaticText(controlPanel, wxID_ANY, "Plot Type");

    // The order of this list is the top-to-bottom order of the controls in the single-column grid.
    for (wxWindow* item : std::initializer_list<wxWindow*>{closeButton, helpButton, exportImageButton,
                                                           exportCsvButton, plotTypeLabel, plotTypeCombo}) {
        controlSizer->Add(item, 0, 0, 0);
    }
    controlSizer->AddGrowableCol(0, 1);
    // SetSizerAndFit sizes the control panel to its items before the main panel's sizer is
    // installed.
    controlPanel->SetSizerAndFit(controlSizer);
    mainPanel->SetSizer(topSizer);

    Bind(wxEVT_BUTTON, &MultiPlot::onClose, this, kTraceCloseId);
    Bind(wxEVT_BUTTON, &MultiPlot::onHelp, this, kTraceHelpId);
    Bind(wxEVT_BUTTON, &MultiPlot::onExportImage, this, kTraceExportImageId);
    Bind(wxEVT_BUTTON, &MultiPlot::onExportCsv, this, kTraceExportCsvId);
    Bind(wxEVT_COMBOBOX, &MultiPlot::onPlotType, this, kTracePlotTypeId);
    Bind(EVT_DATA_SETS_CHANGED, &MultiPlot::onDataSetsChanged, this);

    plotSpace->emptyText = "Nothing to show: no MCMC traces are loaded.";

    Centre(wxBOTH);
    Refresh(true);
    // The first draw runs through runGuarded like every handler's work.
    runGuarded(this, [this] { updatePlot(); });
}

// Nothing of the frame's own to free, and the documents are not touched:
// they may already be on their way out.
MultiPlot::~MultiPlot() = default;

void MultiPlot::updatePlot()
{
    // Each data set's traces are those of its sample on show, read with it.
    const std::string chosen = plotTypeCombo->GetValue().utf8_string();
    std::size_t index = 0;
    // This is a linear search for the combo's text; an unmatched text, such as an empty value,
    // leaves index at 4 and returns without touching the plot.
    while (index < plotTypeNames.size() && plotTypeNames[index] != chosen) {
        ++index;
    }
    if (index == plotTypeNames.size()) {
        return;
    }
    plotSpace->primaryTrace = traceOf(*primaryData, index);
    // Traces that are gone (a new session, data of other rows) go from the
    // picture too, as they went from the CSV file.
    plotSpace->secondaryTrace =
        secondaryData->traceK.empty() ? std::vector<double>() : traceOf(*secondaryData, index);
    plotSpace->traceName = plotTypeNames[index];
    // Refresh(true) erases the background too, so a shorter or cleared trace leaves nothing of the
    // old one behind.
    plotSpace->Refresh(true);
}

void MultiPlot::onClose(wxCommandEvent&)
{
    Close(true);
}

void MultiPlot::onHelp(wxCommandEvent&)
{
    wxMessageBox(kTraceHelp, "Traceplot help", wxOK | wxCENTRE, nullptr);
}

void MultiPlot::onExportImage(wxCommandEvent&)
{
    const wxString path = chooseImageExportPath(this, primaryData->copydir);
    // An empty path ends the handler with nothing written.
    if (path.empty()) {
        return;
    }
    // The result of saveImage goes to showExportFailure.
    runGuarded(this, [this, &path] { showExportFailure(this, plotSpace->saveImage(path)); });
}

void MultiPlot::onExportCsv(wxCommandEvent&)
{
    const wxString path = chooseCsvExportPath(this, primaryData->copydir);
    if (path.empty()) {
        return;
    }
    runGuarded(this, [this, &path] {
        // Both documents' columns are gathered even when the second is unused; withSecond, using
        // the same empty-traceK test as updatePlot, decides whether writeTraceCsv gets the second
        // set or nullptr.
        const TraceColumns first = columnsOf(*primaryData);
        const TraceColumns second = columnsOf(*secondaryData);
        const bool withSecond = !secondaryData->traceK.empty();
        // writeCsvFile hands the writer an output stream, and its result goes to
        // showExportFailure.
        showExportFailure(this, writeCsvFile(path, [&](std::ostream& out) {
                              writeTraceCsv(out, first, withSecond ? &second : nullptr);
                          }));
    });
}

void MultiPlot::onPlotType(wxCommandEvent&)
{
    runGuarded(this, [this] { updatePlot(); });
}

void MultiPlot::onDataSetsChanged(wxCommandEvent&)
{
    // After the data sets change, the plot is redrawn from the documents' current traces with the
    // plot type still chosen in the combo.
    runGuarded(this, [this] { updatePlot(); });
}
