/*
 * Builds the PCA window's controls around a PlotSpacePCA panel, analyses the first data set's copy
 * matrix and feeds the panel from the stored results. computePca and takePopulations fill the
 * eigenvectors, eigenvalues and population lists. listComponents fills both axis boxes with one
 * name per component, and updateAxes maps the chosen names back to rows and puts them into the
 * panel. followData redoes this on a data change, reusing the analysis while the matrix digest is
 * unchanged; showNothing empties everything when there is nothing to analyse. The other handlers
 * only set panel options or export.
 */
#include "pca_plot.h"

#include <initializer_list>
#include <optional>

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/odcombo.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "content_digest.h"
#include "data.h"
#include "data_sets_changed.h"
#include "handler_guard.h"
#include "input_data.h"
#include "pca_analysis.h"
#include "pca_plot_ids.h"
#include "pca_populations.h"
#include "plot_csv.h"
#include "plot_export_dialog.h"
#include "plot_space_pca.h"
#include "program_data.h"
#include "side_column_frame.h"
#include "size_entry.h"
#include "text_error.h"
#include "view_mode.h"

namespace {

const char* const kPcaHelp =
    "The PCA plot facility is not complete and is inflexible.  It is best for exploritory analysis.  "
    "The analysis performed is the one described in the 2011 publication by Brannock and co-workers "
    "(journal article).\n"
    "\n"
    "  1) Choose the pairs of components to plot under 'Select Axes'.\n"
    "\n"
    "  2) You can export the current image (displayed on screen) via 'Export Image'.\n"
    "\n"
    "  3) You can export the whole matrix of eigenvalues and vectors via 'Export CSV Data'. This produces a "
    "CSV file where the first column is the individual name and the rest are components.  The first row is "
    "the eigenvalue, and the rest are the eigenvector components.  Therefore you can plot columns of this "
    "data (excluding the first row) to obtain the picture presented.\n"
    "\n"
    "  4) Individuals are coloured according to the population assignment.  Population labels are shown.\n"
    "  \t4a) By default therefore, you will see clusters of colour according to how Karvex has assigned "
    "individuals.\n"
    "\n"
    "  \t4b) You can instead plot labelled populations by writing a custom tree file where individuals are "
    "clustered according to their label.  The easiest way to do this is to take a MCMC iteration from your "
    "current data and create a MCMC file containing just a single iteration, for which you modify the <Pop> "
    "tag.  Then you generate a tree based on this file, using the observed populations.";

// Converts UTF-8 names to the toolkit's string array, in order, for use as a combo box's choices.
wxArrayString toArray(const std::vector<std::string>& names)
{
    wxArrayString array;
    for (const std::string& name : names) {
        array.Add(wxString::FromUTF8(name));
    }
    return array;
}

// A single number for the matrix's contents; followData compares it to tell whether the analysed
// matrix is still the one loaded.
std::uint64_t matrixDigest(const std::vector<std::vector<double>>& matrix)
{
    ContentDigest digest;
    digest.add(matrix);
    return digest.value();
}

// Position of the first entry equal to `text`; -1 when there is none.
template <class Names> int positionOf(const Names& names, const wxString& text)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (wxString(names[i]) == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

// The position in this list is the panel's legend code, so the order must stay that of
// LegendCorner: 0 bottom right through 3 top left.
const std::vector<std::string> PcaPlot::legendLocationNames = {"BottomRight", "BottomLeft", "TopRight",
                                                               "TopLeft"};
const std::vector<std::string> PcaPlot::pointOverlayNames = {"None", "Cross"};

PcaPlot::PcaPlot(InputData* primary, InputData* secondary, const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(280, 180), wxDEFAULT_FRAME_STYLE),
      primaryData(primary), secondaryData(secondary)
{
    setProgramIcon(this);
    scrollUnit = 50;
    // The skeleton holds a scrolled side column and a scrolled content area: the panel goes in the
    // content area and the controls in the side panel.
    const SideColumnFrame skeleton = buildSideColumnFrame(this, scrollUnit);
    mainPanel = skeleton.mainPanel;
    topSizer = skeleton.topSizer;
    controlScroll = skeleton.sideArea;
    controlPanel = skeleton.sidePanel;
    plotScroll = skeleton.contentArea;
    plotSpace = new PlotSpacePCA(plotScroll, wxID_ANY, wxDefaultPosition, wxSize(1000, 1000), wxSUNKEN_BORDER,
                                 "panel");
    placeContent(skeleton, plotSpace);

    // Eleven rows by one column with a 9-pixel row gap; the items added below fill the rows top to
    // bottom in the order they are added.
    controlSizer = new wxFlexGridSizer(11, 1, 9, 10);
    closeButton = new wxButton(controlPanel, kPcaCloseId, "Close");
    helpButton = new wxButton(controlPanel, kPcaHelpId, "Help");
    exportImageButton = new wxButton(controlPanel, kPcaExportImageId, "Export Image");
    exportCsvButton = new wxButton(controlPanel, kPcaExportCsvId, "Export CSV Data");

    xAxisCombo = new wxOwnerDrawnComboBox(controlPanel, kPcaXAxisId, wxString(), wxDefaultPosition,
                                          wxSize(130, 20), wxArrayString(), wxCB_READONLY);
    yAxisCombo = new wxOwnerDrawnComboBox(controlPanel, kPcaYAxisId, wxString(), wxDefaultPosition,
                                          wxSize(130, 20), wxArrayString(), wxCB_READONLY);
    // Lists one component per individual of the first document's raw view before any analysis, so
    // the boxes already hold components 1 and 2 when updateAxes first looks them up.
    listComponents(primaryData->getDimForMode(false, viewCode(ViewMode::Raw)));

    auto* selectLabel = new wxStaticText(controlPanel, wxID_ANY, "Select Axes");
    for (wxWindow* item :
         std::initializer_list<wxWindow*>{closeButton, helpButton, exportImageButton, exportCsvButton,
                                          selectLabel, xAxisCombo, yAxisCombo}) {
        controlSizer->Add(item, 0, 0, 0);
    }

    auto* sizeGrid = new wxGridSizer(2, 2, 0, 0);
    sizeGrid->Add(new wxStaticText(controlPanel, wxID_ANY, "Point Size:"));
    // Both size fields start from the panel's own values and send an event only on Enter
    // (wxTE_PROCESS_ENTER).
    pointSizeText =
        new wxTextCtrl(controlPanel, kPcaPointSizeId, wxString::Format("%d", plotSpace->pointSize),
                       wxDefaultPosition, wxSize(50, -1), wxTE_PROCESS_ENTER);
    sizeGrid->Add(pointSizeText);
    sizeGrid->Add(new wxStaticText(controlPanel, wxID_ANY, "Legend Size:"));
    legendSizeText =
        new wxTextCtrl(controlPanel, kPcaLegendSizeId, wxString::Format("%d", plotSpace->legendSize),
                       wxDefaultPosition, wxSize(50, -1), wxTE_PROCESS_ENTER);
    sizeGrid->Add(legendSizeText);
    controlSizer->Add(sizeGrid, 0, 0, 0);

    controlSizer->Add(new wxStaticText(controlPanel, wxID_ANY, "Legend Location:"), 0, 0, 0);
    legendLocationCombo = new wxComboBox(controlPanel, kPcaLegendLocationId, "BottomRight", wxDefaultPosition,
                                         wxSize(130, 20), toArray(legendLocationNames), wxCB_READONLY);
    controlSizer->Add(legendLocationCombo, 0, 0, 0);

    controlSizer->AddGrowableCol(0, 1);
    controlPanel->SetSizerAndFit(controlSizer);
    mainPanel->SetSizer(topSizer);

    Bind(wxEVT_BUTTON, &PcaPlot::onClose, this, kPcaCloseId);
    Bind(wxEVT_BUTTON, &PcaPlot::onHelp, this, kPcaHelpId);
    Bind(wxEVT_BUTTON, &PcaPlot::onExportImage, this, kPcaExportImageId);
    Bind(wxEVT_BUTTON, &PcaPlot::onExportCsv, this, kPcaExportCsvId);
    Bind(wxEVT_COMBOBOX, &PcaPlot::onXAxis, this, kPcaXAxisId);
    Bind(wxEVT_COMBOBOX, &PcaPlot::onYAxis, this, kPcaYAxisId);
    Bind(wxEVT_TEXT_ENTER, &PcaPlot::onPointSizeEnter, this, kPcaPointSizeId);
    Bind(wxEVT_TEXT_ENTER, &PcaPlot::onLegendSizeEnter, this, kPcaLegendSizeId);
    Bind(wxEVT_COMBOBOX, &PcaPlot::onLegendLocation, this, kPcaLegendLocationId);
    Bind(wxEVT_COMBOBOX, &PcaPlot::onPointOverlay, this, kPcaPointOverlayId);
    // Bound without an id, so a data-change event of any id sent to this frame reaches followData.
    Bind(EVT_DATA_SETS_CHANGED, &PcaPlot::onDataSetsChanged, this);

    Centre(wxBOTH);
    Refresh(true);

    // Without a copy matrix nothing can be analysed, so the user is told and the window closes
    // itself.
    if (!primaryData->copyData) {
        wxMessageBox("Load some data first, in the \"File/Manage Files\" menu.", "PCA needs data",
                     wxOK | wxCENTRE, nullptr);
        Close();
    } else if (!runGuarded(this, [this] {
                   computePca(1);
                   updateAxes();
               })) {
        // A half-built window closes itself.
        Close();
    }

    exportImageButton->SetToolTip("Export the currently visible figure to an image file.");
    exportCsvButton->SetToolTip("Export the entire PCA eigenvalues and eigenvectors to a CSV file for "
                                "professional plotting.");
    xAxisCombo->SetToolTip(
        "Choose the Eigevector to display on the horizontal axis (may respond to mouse wheel scrolling).");
    yAxisCombo->SetToolTip(
        "Choose the Eigevector to display on the vertical axis (may respond to mouse wheel scrolling).");
    pointSizeText->SetToolTip("Size of the points, in pixels");
    legendSizeText->SetToolTip("Size of the legend text, in pixels");
    legendLocationCombo->SetToolTip("Move the legend to the most convenient place");
}

// The frame's own lists go with it; the documents are not touched: they
// may already be on their way out.
PcaPlot::~PcaPlot() = default;

void PcaPlot::computePca(int dataSet)
{
    // Any dataSet other than 2 selects the first document; the populations always come from the
    // first.
    const InputData* source = dataSet == 2 ? secondaryData : primaryData;
    if (!source->copyData) {
        throw TextError("PCA needs data: no copy matrix has been read");
    }
    // The analysis keeps its rows and eigenvalues sorted together; they are
    // taken as they are.
    PcaAnalysis analysis(&source->copyData->copyMatrix, true, false);
    // The analysis and takePopulations both finish before eigenvectors and eigenvalues are moved
    // in, so a throw from either leaves those members as they were.
    takePopulations();
    eigenvectors = std::move(analysis.components);
    eigenvalues = std::move(analysis.eigenvalues);
    // Set last, after everything else is taken, so followData reuses results only when they are
    // complete for this matrix.
    analysedMatrix = matrixDigest(source->copyData->copyMatrix);
}

void PcaPlot::takePopulations()
{
    // n is passed as the individual count of the first document's raw view.
    const int n = primaryData->getDimForMode(false, viewCode(ViewMode::Raw));
    // Built whole before either list is replaced, so an exception from it changes nothing here.
    PcaPopulations populations = pcaPopulations(*primaryData, n);
    popOfIndividual = std::move(populations.popOfIndividual);
    popNames = std::move(populations.popNames);
    // Without a tree the document may still list population names, but no
    // individual belongs to one: the legend only counts names it can show.
    numPops = static_cast<int>(popNames.size());
}

void PcaPlot::followData()
{
    if (!primaryData->copyData) {
        showNothing("Nothing to show: no data are loaded.");
        return;
    }
    // The analysis of a large matrix takes a while: the same matrix (a tree
    // read since, a session over the same data) keeps its components and
    // the user's choice of them.
    const bool analysed =
        analysedMatrix && *analysedMatrix == matrixDigest(primaryData->copyData->copyMatrix);
    // With the same matrix only the populations are refreshed and the boxes keep the user's
    // components; otherwise the boxes are refilled after a successful analysis, which resets them
    // to components 1 and 2.
    const bool shown = runGuarded(this, [this, analysed] {
        if (analysed) {
            takePopulations();
        } else {
            computePca(1);
            listComponents(primaryData->getDimForMode(false, viewCode(ViewMode::Raw)));
        }
        updateAxes();
    });
    // A failed refresh clears the window rather than leaving the old matrix's results on screen.
    if (!shown) {
        showNothing("Nothing to show: the data loaded could not be analysed.");
    }
}

void PcaPlot::listComponents(int n)
{
    // Example: n = 3 gives "Component 1" to "Component 3", with x on the first and y on the
    // second; componentNames and the boxes hold the same list.
    componentNames.clear();
    wxArrayString choices;
    for (int i = 0; i < n; ++i) {
        componentNames.push_back(wxString::Format("Component %d", i + 1));
        choices.Add(componentNames.back());
    }
    for (wxOwnerDrawnComboBox* box : {xAxisCombo, yAxisCombo}) {
        box->Set(choices);
    }
    // With a single component both boxes start on it; with none both are
    // empty. Chosen by position, so the mouse wheel steps on from there.
    xAxisCombo->SetSelection(n > 0 ? 0 : wxNOT_FOUND);
    yAxisCombo->SetSelection(n > 1 ? 1 : xAxisCombo->GetSelection());
}

void PcaPlot::showNothing(const wxString& why)
{
    // Resetting analysedMatrix makes the next followData analyse afresh, even if the same matrix
    // comes back.
    eigenvectors.clear();
    eigenvalues.clear();
    popOfIndividual.clear();
    popNames.clear();
    numPops = 0;
    analysedMatrix.reset();
    // With empty boxes, updateAxes finds no component and leaves the emptied panel alone.
    listComponents(0);
    PlotSpacePCA& panel = *plotSpace;
    panel.xValues.clear();
    panel.yValues.clear();
    panel.eigenValues.clear();
    panel.popIndex.clear();
    panel.popNames.clear();
    panel.numPops = 0;
    panel.xCaption.clear();
    panel.yCaption.clear();
    panel.emptyText = why;
    panel.Refresh(true);
}

void PcaPlot::updateAxes()
{
    if (!primaryData->copyData) {
        return;
    }
    // The boxes are read by their text, not their selection index: "Component 3" is found at
    // position 2 and picks eigenvectors row 2 and eigenvalue 2.
    const int xi = positionOf(componentNames, xAxisCombo->GetValue());
    const int yi = positionOf(componentNames, yAxisCombo->GetValue());
    if (xi < 0 || yi < 0) {
        return;
    }
    const std::size_t x = static_cast<std::size_t>(xi);
    const std::size_t y = static_cast<std::size_t>(yi);
    // Names and components were made from the same matrix; a component
    // missing from the analysis leaves the panel as it is.
    if (x >= eigenvectors.size() || y >= eigenvectors.size() || x >= eigenvalues.size() ||
        y >= eigenvalues.size()) {
        return;
    }
    // Every panel field is set before a single Refresh, so the repaint shows both axes, their
    // eigenvalues and the populations together.
    plotSpace->xValues = eigenvectors[x];
    plotSpace->yValues = eigenvectors[y];
    plotSpace->popNames = popNames;
    plotSpace->eigenValues = {eigenvalues[x], eigenvalues[y]};
    plotSpace->xCaption = xAxisCombo->GetValue();
    plotSpace->yCaption = yAxisCombo->GetValue();
    plotSpace->popIndex = popOfIndividual;
    plotSpace->numPops = numPops;
    plotSpace->Refresh(true);
}

void PcaPlot::onClose(wxCommandEvent&)
{
    // Forcing the close means the close event cannot be vetoed.
    Close(true);
}

void PcaPlot::onHelp(wxCommandEvent&)
{
    wxMessageBox(kPcaHelp, "PCA plot help", wxOK | wxCENTRE, nullptr);
}

void PcaPlot::onXAxis(wxCommandEvent&)
{
    // Both boxes go through the same lookup, so changing either one redraws with the current pair.
    runGuarded(this, [this] { updateAxes(); });
}

void PcaPlot::onYAxis(wxCommandEvent&)
{
    runGuarded(this, [this] { updateAxes(); });
}

void PcaPlot::onPointSizeEnter(wxCommandEvent&)
{
    // A rejected entry puts the current size back in the field; ChangeValue does this without
    // sending a text event. The panel repaints either way.
    if (const std::optional<int> size = acceptSize(pointSizeText->GetValue().utf8_string())) {
        plotSpace->pointSize = *size;
    } else {
        pointSizeText->ChangeValue(wxString::Format("%d", plotSpace->pointSize));
    }
    plotSpace->Refresh(true);
}

void PcaPlot::onLegendSizeEnter(wxCommandEvent&)
{
    // Same rule as the point size, applied to the legend text size.
    if (const std::optional<int> size = acceptSize(legendSizeText->GetValue().utf8_string())) {
        plotSpace->legendSize = *size;
    } else {
        legendSizeText->ChangeValue(wxString::Format("%d", plotSpace->legendSize));
    }
    plotSpace->Refresh(true);
}

void PcaPlot::onLegendLocation(wxCommandEvent&)
{
    // Text that is not one of the corner names gives -1 and leaves the panel's corner unchanged.
    const int code = positionOf(legendLocationNames, legendLocationCombo->GetValue());
    if (code >= 0) {
        plotSpace->legendLocation = code;
    }
    plotSpace->Refresh(true);
}

void PcaPlot::onPointOverlay(wxCommandEvent&)
{
    // No overlay box is ever made, so this runs only if one is added.
    if (pointOverlayCombo != nullptr) {
        const int code = positionOf(pointOverlayNames, pointOverlayCombo->GetValue());
        if (code >= 0) {
            plotSpace->pointOverlay = code;
        }
    }
    plotSpace->Refresh(true);
}

void PcaPlot::onDataSetsChanged(wxCommandEvent&)
{
    // Every data change goes through followData, which decides whether to reuse or redo the
    // analysis.
    followData();
}

void PcaPlot::onExportImage(wxCommandEvent&)
{
    // An empty path returns before anything is written; the chooser starts in the first document's
    // copydir.
    const wxString path = chooseImageExportPath(this, primaryData->copydir);
    if (path.empty()) {
        return;
    }
    runGuarded(this, [this, &path] { showExportFailure(this, plotSpace->saveImage(path)); });
}

void PcaPlot::onExportCsv(wxCommandEvent&)
{
    const wxString path = chooseCsvExportPath(this, primaryData->copydir);
    if (path.empty()) {
        return;
    }
    runGuarded(this, [this, &path] {
        std::vector<std::string> names;
        names.reserve(eigenvectors.size());
        // One name per row of eigenvectors, by individual position 0, 1 and so on; after
        // showNothing there are no rows, so no names are fetched.
        for (std::size_t i = 0; i < eigenvectors.size(); ++i) {
            names.push_back(primaryData->getIndName(static_cast<int>(i)).utf8_string());
        }
        std::vector<std::string> labels;
        labels.reserve(componentNames.size());
        // The column labels are the same "Component k" names that the boxes show.
        for (const wxString& name : componentNames) {
            labels.push_back(name.utf8_string());
        }
        // writeCsvFile is given the path and a writer for the whole decomposition; its result goes
        // to showExportFailure.
        showExportFailure(this, writeCsvFile(path, [&](std::ostream& out) {
                              writePcaCsv(out, labels, eigenvalues, eigenvectors, names);
                          }));
    });
}
