#pragma once
// The save dialogs of the plots' image and CSV exports, shown modally over
// `parent` in `defaultDir`, without an overwrite prompt.
#include <wx/string.h>

class wxWindow;

// The chosen file's full path (a name typed with a folder of its own keeps
// that folder); empty when the dialog was not answered with OK. Default name "output.png" or
// "output.csv".
wxString chooseImageExportPath(wxWindow* parent, const wxString& defaultDir);
wxString chooseCsvExportPath(wxWindow* parent, const wxString& defaultDir);
