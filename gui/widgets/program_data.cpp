#include "program_data.h"

#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

wxString programDataDir()
{
    wxString fromEnvironment;
    if (wxGetEnv("KARVGUI_DATA_DIR", &fromEnvironment) && !fromEnvironment.empty())
        return wxFileName::DirName(fromEnvironment).GetPath();
    wxFileName beside(wxStandardPaths::Get().GetExecutablePath());
    beside.AppendDir("resources");
    if (beside.DirExists())
        return beside.GetPath();
    return wxStandardPaths::Get().GetDataDir();
}

wxString programDataFile(const wxString& name)
{
    return wxFileName(programDataDir(), name).GetFullPath();
}

bool setProgramIcon(wxTopLevelWindow* window)
{
    const wxString path = programDataFile("karvgui.ico");
    if (window == nullptr || !wxFileName::FileExists(path))
        return false;
    // A damaged file must not raise a log popup either.
    wxLogNull quiet;
    wxIcon icon;
    if (!icon.LoadFile(path, wxBITMAP_TYPE_ICO) || !icon.IsOk())
        return false;
    window->SetIcon(icon);
    return true;
}
