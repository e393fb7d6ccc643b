#include "replacement_watch.h"

#include <wx/msgdlg.h>
#include <wx/window.h>

#include "data_sets_changed.h"

void ReplacementWatch::watch(wxWindow* editor)
{
    editor->Bind(EVT_DATA_SETS_CHANGED, [this](wxCommandEvent& event) {
        if (dataChangeOf(event) == DataChange::replaced) {
            replaced_ = true;
        }
    });
}

void tellReplaced(wxWindow* editor, const wxString& message, const wxString& caption, bool shown)
{
    const wxString after = shown ? "The window now shows what is loaded."
                                 : "There is nothing to edit now, so the window closes.";
    wxMessageBox(message + " " + after, caption, wxOK | wxCENTRE, editor);
    if (!shown) {
        editor->Close(true);
    }
}
