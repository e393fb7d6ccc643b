#pragma once
// The notice that the data of a data set changed. The main window sends it
// to the tool windows it keeps, saying which kind of change it was:
//   - replaced: what a data set holds was replaced (a session loaded, data,
//     a sample or a tree read or generated in either file manager, a new
//     session). A window that shows the data (a plot) shows what is loaded
//     now, so that it never goes on showing, or exporting, data that are
//     gone; an editor left open writes none of its rows onto what came in
//     their place.
//   - edited: the user changed what is loaded through an editor (the
//     populations renamed or put in another order). Plots show the change;
//     editors go on, since their rows still stand for what they did.
#include <wx/event.h>

class wxWindow;

wxDECLARE_EVENT(EVT_DATA_SETS_CHANGED, wxCommandEvent);

enum class DataChange { replaced, edited };

// Sends the notice of `change` to `window`, which has handled it when this
// returns.
void tellDataSetsChanged(wxWindow* window, DataChange change = DataChange::replaced);

// The kind of change a notice tells of.
DataChange dataChangeOf(const wxCommandEvent& event);
