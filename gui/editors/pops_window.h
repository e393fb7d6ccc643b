#pragma once
// The population names editor: a frame listing the populations of the
// first data set in the order of its population order map, each with its
// current name twice (fixed for reference and for editing) and its members'
// names. "Guess" proposes names made from the members' names; "Accept"
// writes the edited names into the document (`InputData::popnames`).
//
// The grid is a copy taken at opening: each row stays with the population
// it showed, also when the order map changes before "Accept". "Accept"
// refuses, writing nothing, when the data set was replaced since
// (replacement_watch.h) or the number of populations has changed, and then
// shows the populations of the tree loaded now (or closes without a tree);
// and when a name holds a character that the session file cannot store
// (';', '<', a line end).
#include <functional>
#include <vector>

#include <wx/frame.h>

#include "replacement_watch.h"

class InputData;
class wxButton;
class wxCommandEvent;
class wxFlexGridSizer;
class wxGrid;
class wxPanel;
class wxSizeEvent;

class PopsWindow : public wxFrame {
  public:
    // Opens on the populations of `data`; `parent` is repainted after
    // "Accept".
    PopsWindow(InputData* data, wxWindow* parent, int id, const wxString& title);
    ~PopsWindow() override;

    // False when building the window failed: it has then reported the
    // error and closed itself, and must not be shown.
    bool built() const { return built_; }

    enum Column { kInitialColumn = 0, kNewColumn = 1, kMembersColumn = 2 };

    wxFlexGridSizer* mainSizer;
    wxPanel* buttonPanel;
    wxWindow* refreshTarget;
    wxGrid* grid;
    wxButton* acceptButton;
    wxButton* cancelButton;
    wxButton* guessButton;
    InputData* inputData;
    std::vector<int> openOrder; // the population order map at opening

    // Told once "Accept" has renamed the populations, so that the windows
    // showing their names follow.
    std::function<void()> onRenamed;

    // The name guessed from a population's members' names (name_rules.h).
    static wxString guessPopName(const wxString& members);

  private:
    bool built_ = true;
    ReplacementWatch watch;

    // Fills the grid with the populations loaded now; false when there is
    // no tree to name populations of.
    bool fill();
    void guess();
    void accept();

    void onAccept(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
    void onGuess(wxCommandEvent& event);
    void onSize(wxSizeEvent& event);
};
