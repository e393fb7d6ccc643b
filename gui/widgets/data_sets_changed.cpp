/*
 * Carries the change kind as the int of a command event that the window handles before the send
 * returns.
 */
#include "data_sets_changed.h"

#include <wx/window.h>

wxDEFINE_EVENT(EVT_DATA_SETS_CHANGED, wxCommandEvent);

void tellDataSetsChanged(wxWindow* window, DataChange change)
{
    wxCommandEvent event(EVT_DATA_SETS_CHANGED, window->GetId());
    event.SetEventObject(window);
    event.SetInt(static_cast<int>(change));
    window->HandleWindowEvent(event);
}

DataChange dataChangeOf(const wxCommandEvent& event)
{
    // Any int other than edited's reads as replaced.
    return event.GetInt() == static_cast<int>(DataChange::edited) ? DataChange::edited : DataChange::replaced;
}
