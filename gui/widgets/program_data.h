#pragma once
// Where the program finds its own files (the icon and the pictures of its
// dialogs), and the program icon that every top-level window shows.
//
// The folder is, in this order: the folder named by the environment
// variable KARVGUI_DATA_DIR when it is set and not empty, the folder
// "resources" beside the executable when it exists (the build copies the
// project's resources there), else the toolkit's data folder for the
// program. A missing file is never an error: windows simply go without it.
#include <wx/string.h>

class wxTopLevelWindow;

// The program data folder, without a trailing separator.
wxString programDataDir();
// The full path of `name` inside the program data folder.
wxString programDataFile(const wxString& name);
// Sets the program icon ("karvgui.ico", every size it holds) on `window`
// when the file exists, is whole and loads; otherwise the window keeps the
// toolkit's default. Never shows an error. True when the icon was set.
bool setProgramIcon(wxTopLevelWindow* window);
