#include "plot_export_dialog.h"

#include <wx/filedlg.h>

namespace {

wxString choosePath(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                    const wxString& defaultName, const wxString& wildcard)
{
    wxFileDialog dialog(parent, message, defaultDir, defaultName, wildcard, wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK) {
        return wxString();
    }
    // The whole path: a name typed with a folder of its own (absolute, or
    // relative to the folder on show) names that folder, not the one on
    // show.
    return dialog.GetPath();
}

} // namespace

wxString chooseImageExportPath(wxWindow* parent, const wxString& defaultDir)
{
    return choosePath(
        parent, "Select file for image export (supported formats: .png, .bmp, .jpg)", defaultDir,
        "output.png",
        "PNG files (*.png)|*.png|BMP files (*.bmp)|*.bmp|JPG files (*.jpeg;*.jpeg)|*.jpg;*.jpeg|"
        "All Files|*");
}

wxString chooseCsvExportPath(wxWindow* parent, const wxString& defaultDir)
{
    return choosePath(parent, "Select file for CSV export (supported formats: .csv)", defaultDir,
                      "output.csv", "CSV files (*.csv)|*.csv");
}
