#include "data_sets_changed.h"

#include <wx/window.h>

wxDEFINE_EVENT(EVT_DATA_SETS_CHANGED, wxCommandEvent);

void tellDataSetsChanged(wxWindow* window)
{
    wxCommandEvent event(EVT_DATA_SETS_CHANGED, window->GetId());
    event.SetEventObject(window);
    window->HandleWindowEvent(event);
}
