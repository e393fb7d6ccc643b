#pragma once
// The notice that the data of a data set changed: a session loaded, data, a
// sample or a tree read or generated, a new session. The main window sends
// it to the tool windows it keeps; a window that shows the data (a plot)
// binds it and shows what is loaded now, so that it never goes on showing,
// or exporting, data that are gone.
#include <wx/event.h>

class wxWindow;

wxDECLARE_EVENT(EVT_DATA_SETS_CHANGED, wxCommandEvent);

// Sends the notice to `window`, which has handled it when this returns.
void tellDataSetsChanged(wxWindow* window);
