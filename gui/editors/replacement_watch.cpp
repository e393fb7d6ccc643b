/*
 * Sets a per-editor flag on each replacement notice. When a write is refused, it refills the
 * editor, says so, and closes the editor when nothing is left to show.
 */
#include "replacement_watch.h"

#include <wx/msgdlg.h>
#include <wx/window.h>

#include "data_sets_changed.h"

void ReplacementWatch::watch(wxWindow* editor)
{
    editor->Bind(EVT_DATA_SETS_CHANGED, [this](wxCommandEvent& event) {
        // Other kinds of data change leave the flag as it is.
        if (dataChangeOf(event) == DataChange::replaced) {
            replaced_ = true;
        }
    });
}

bool ReplacementWatch::mayWrite(wxWindow* editor, bool fits, const wxString& message, const wxString& caption,
                                const std::function<bool()>& refill)
{
    if (!replaced_ && fits) {
        return true;
    }
    // Refilled first, so that the box can say which outcome followed.
    const bool shown = refill();
    const wxString after = shown ? "The window now shows what is loaded."
                                 : "There is nothing to edit now, so the window closes.";
    wxMessageBox(message + " " + after, caption, wxOK | wxCENTRE, editor);
    if (!shown) {
        editor->Close(true);
    }
    return false;
}
