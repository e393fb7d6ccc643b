#pragma once
// The classification editor: a frame in which the user gives every
// individual of the first data set a free-text label and a colour, one grid
// row per display position (name, label, colour). Rows with the same label
// share one colour. "Accept" stores the distinct labels and each
// individual's label in the document (`classificationlabels`,
// `classificationindex`) and the colours, by individual, in the display
// settings, from which the label strips draw the classification boxes.
//
// The grid is a copy taken at opening, its rows mapped to individuals by
// the display order of that moment; "Accept" refuses, storing nothing, when
// the data set was replaced since (replacement_watch.h) or its row count
// has changed, and then shows the individuals loaded now.
#include <functional>
#include <optional>
#include <vector>

#include <wx/colour.h>
#include <wx/frame.h>

#include "replacement_watch.h"

class InputData;
class KarvDisplay;
class wxButton;
class wxCommandEvent;
class wxFlexGridSizer;
class wxGrid;
class wxGridEvent;
class wxPanel;
class wxSizeEvent;

class LabelWindow : public wxFrame {
  public:
    // Opens on the stored classification of `data`, with the colours of
    // `display`'s settings; `parent` is repainted after "Accept".
    LabelWindow(InputData* data, KarvDisplay* display, wxWindow* parent, int id, const wxString& title);
    ~LabelWindow() override;

    // False when building the window failed: it has then reported the
    // error and closed itself, and must not be shown.
    bool built() const { return built_; }

    // Asks the user for a colour, starting from `start`; nothing when the
    // choice is cancelled. The toolkit's modal colour dialog by default;
    // tests put their own answer here.
    using ColourChooser = std::function<std::optional<wxColour>(wxWindow* parent, const wxColour& start)>;
    ColourChooser chooseColour;

    // The grid's columns.
    enum Column { kNameColumn = 0, kLabelColumn = 1, kColourColumn = 2 };

    wxPanel* buttonPanel;
    wxWindow* refreshTarget;
    wxGrid* grid;
    wxButton* acceptButton;
    wxButton* cancelButton;
    wxButton* guessButton;
    wxButton* newColoursButton;
    wxFlexGridSizer* mainSizer;
    wxFlexGridSizer* buttonSizer;
    InputData* inputData;
    KarvDisplay* display;
    std::vector<int> rowOrder; // the individual shown on each row

    // The colour cell of `row` after an edit of its label: the colour of
    // the first other row with the same label, else a random colour.
    void updateRowColour(int row);
    // Gives `colour` to every row labelled like `row`, `row` included.
    void setLabelColour(int row, const wxColour& colour);
    // A colour from three draws of the program's random source (red, green,
    // blue in this order).
    static wxColour randomColour();

  private:
    bool built_ = true;
    ReplacementWatch watch;

    // Fills the grid with the individuals loaded now, in the display order
    // in force, with their stored labels and colours; false when there is
    // none.
    bool fill();
    int rows() const;
    wxString labelOf(int row) const;
    wxColour colourOf(int row) const;
    // Whether the individual on `row` stands for several (a continent row).
    bool isContinentRow(int row) const;
    void newColours();
    void guessLabels();
    void accept();

    void onAccept(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
    void onGuess(wxCommandEvent& event);
    void onNewColours(wxCommandEvent& event);
    void onCellLeftClick(wxGridEvent& event);
    void onCellChange(wxGridEvent& event);
    void onSize(wxSizeEvent& event);
};
