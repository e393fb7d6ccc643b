#pragma once
// A file dialog answered in a window test: records what the dialog was
// opened with (title, folder, name, wildcard, style), then chooses `path`
// and presses OK, or presses Cancel. Use it inside wxTEST_DIALOG.
#include <wx/filedlg.h>
#include <wx/testing.h>

struct FileDialogSeen {
    wxString title;
    wxString directory;
    wxString name;
    wxString wildcard;
    long style = 0;
    int shown = 0;
};

class FileDialogChoice : public wxExpectModalBase<wxFileDialog, FileDialogChoice> {
  public:
    FileDialogChoice(const wxString& path, FileDialogSeen* seen, int answer = wxID_OK)
        : path_(path), seen_(seen), answer_(answer)
    {
    }

  protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        seen_->title = dialog->GetMessage();
        seen_->directory = dialog->GetDirectory();
        seen_->name = dialog->GetFilename();
        seen_->wildcard = dialog->GetWildcard();
        seen_->style = dialog->GetWindowStyle();
        ++seen_->shown;
        if (answer_ == wxID_OK) {
            dialog->SetPath(path_);
        }
        return answer_;
    }

  private:
    wxString path_;
    FileDialogSeen* seen_;
    int answer_;
};
