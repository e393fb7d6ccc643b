#pragma once
// The principal-components plot window: every individual of the first data
// set as a point on two chosen principal components of its copy matrix,
// coloured by its population in the data set's tree, with a legend of the
// population names. Beside the plot: the two components, the point size,
// the legend text size and corner, image export, and CSV export of the whole
// decomposition (every eigenvalue and eigenvector).
//
// The analysis runs while the frame is built, and again when the window is
// told that the data changed (data_sets_changed.h) and the first data set
// holds another copy matrix; the other handlers only choose what the panel
// shows, and export. The window has no parent and never touches the
// documents once it is being destroyed, so the main window can close it
// before it frees them. Without data in the first document it says so and
// closes itself; a failure of the analysis is reported and the half-built
// window closes itself too.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>

class InputData;
class PlotSpacePCA;
class wxButton;
class wxComboBox;
class wxCommandEvent;
class wxFlexGridSizer;
class wxOwnerDrawnComboBox;
class wxPanel;
class wxScrolledWindow;
class wxTextCtrl;

class PcaPlot : public wxFrame {
  public:
    // The legend corners in the order of their codes 0 .. 3: "BottomRight",
    // "BottomLeft", "TopRight", "TopLeft".
    static const std::vector<std::string> legendLocationNames;
    // The point overlays, codes 0 and 1: "None", "Cross".
    static const std::vector<std::string> pointOverlayNames;

    // Builds the window over the two documents (not owned), analyses the
    // first data set and shows components 1 and 2; the caller shows it.
    PcaPlot(InputData* primary, InputData* secondary, const wxString& title);
    ~PcaPlot() override;

    // A plot window never keeps the program running by itself.
    bool ShouldPreventAppExit() const override { return false; }

    // Analyses the copy matrix of the first data set (dataSet 2: of the
    // second, with the individuals and populations still of the first) and
    // takes the components, the eigenvalues and the populations. Throws the
    // errors of the analysis and of the document's population lists, with
    // nothing taken.
    void computePca(int dataSet);
    // Takes the populations of the first data set's individuals and their
    // names. Throws the errors of the document's population lists, with
    // nothing taken.
    void takePopulations();
    // Shows what the first data set holds now, as a window opened on it
    // would: its copy matrix analysed, unless it is the one analysed last
    // (the chosen components then stay), and its populations. Without data,
    // or when the analysis fails (the "Error" box says why), the window
    // stays open and shows that there is nothing to show: no points, no
    // components to choose, and exports that hold nothing.
    void followData();
    // Puts the two chosen components, their eigenvalues and captions, the
    // populations and their names into the panel and repaints it. Does
    // nothing while the first document has no data, or when a box names no
    // component.
    void updateAxes();

    void onClose(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);
    void onExportImage(wxCommandEvent& event);
    void onExportCsv(wxCommandEvent& event);
    void onXAxis(wxCommandEvent& event);
    void onYAxis(wxCommandEvent& event);
    void onPointSizeEnter(wxCommandEvent& event);
    void onLegendSizeEnter(wxCommandEvent& event);
    void onLegendLocation(wxCommandEvent& event);
    void onPointOverlay(wxCommandEvent& event);
    void onDataSetsChanged(wxCommandEvent& event);

    int scrollUnit = 50;
    wxPanel* mainPanel = nullptr;
    wxPanel* controlPanel = nullptr;
    PlotSpacePCA* plotSpace = nullptr;
    wxFlexGridSizer* topSizer = nullptr;
    wxFlexGridSizer* controlSizer = nullptr;
    wxScrolledWindow* plotScroll = nullptr;
    wxScrolledWindow* controlScroll = nullptr;
    wxButton* closeButton = nullptr;
    wxButton* helpButton = nullptr;
    wxButton* exportImageButton = nullptr;
    wxButton* exportCsvButton = nullptr;
    // The component boxes list every component: n entries for n individuals.
    // They are the toolkit's generic read-only combo boxes, which take
    // thousands of entries at once; the native ones (a menu of one item per
    // entry) take seconds for a large data set.
    wxOwnerDrawnComboBox* xAxisCombo = nullptr;
    wxOwnerDrawnComboBox* yAxisCombo = nullptr;
    wxTextCtrl* pointSizeText = nullptr;
    wxTextCtrl* legendSizeText = nullptr;
    wxComboBox* legendLocationCombo = nullptr;
    wxComboBox* pointOverlayCombo = nullptr; // never created: no overlay control is shown
    InputData* primaryData;
    InputData* secondaryData;
    std::vector<std::vector<double>> eigenvectors; // row k: component k, one value per individual
    std::vector<double> eigenvalues;               // eigenvalue k pairs with row k, decreasing
    std::vector<int> popOfIndividual;              // population position of every individual
    int numPops = 0;                               // population names found (legend rows)
    std::vector<wxString> componentNames;          // "Component 1", .. one per component
    std::vector<wxString> popNames;                // name of the population at each position
    // Digest of the copy matrix that the components come from; none while
    // the window shows nothing.
    std::optional<std::uint64_t> analysedMatrix;

  private:
    // "Component 1" .. "Component n" in both boxes, components 1 and 2
    // chosen (1 in both with a single one, nothing with none).
    void listComponents(int n);
    // Forgets the analysis and the populations, empties the panel and puts
    // `why` in its place.
    void showNothing(const wxString& why);
};
