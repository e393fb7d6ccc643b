#pragma once
// The individual names editor: a frame listing every individual of the
// first data set by its index (not in display order), each with its current
// name twice, once fixed for reference and once for editing. "Accept"
// writes the edited names into the document (`InputData::indnames`), from
// which the labels, the other editors and the session file take them.
//
// The grid is a copy taken at opening. "Accept" refuses, writing nothing,
// when the data set was replaced since (replacement_watch.h) or its row
// count has changed, and then shows the names loaded now; and when a name
// holds a character that the session file cannot store (';', '<', a line
// end).
#include <wx/frame.h>

#include "replacement_watch.h"

class InputData;
class wxButton;
class wxCommandEvent;
class wxFlexGridSizer;
class wxGrid;
class wxPanel;
class wxSizeEvent;

class NamesWindow : public wxFrame {
  public:
    // Opens on the names of `data`; `parent` is repainted after "Accept".
    NamesWindow(InputData* data, wxWindow* parent, int id, const wxString& title);
    ~NamesWindow() override;

    // False when building the window failed: it has then reported the
    // error and closed itself, and must not be shown.
    bool built() const { return built_; }

    enum Column { kInitialColumn = 0, kNewColumn = 1 };

    wxPanel* buttonPanel;
    wxWindow* refreshTarget;
    wxGrid* grid;
    wxButton* acceptButton;
    wxButton* cancelButton;
    wxFlexGridSizer* mainSizer;
    wxFlexGridSizer* buttonSizer;
    InputData* inputData;

  private:
    bool built_ = true;
    ReplacementWatch watch;

    // Fills the grid with the names of the data loaded now; false when
    // there is none.
    bool fill();
    void accept();

    void onAccept(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
    void onSize(wxSizeEvent& event);
};
