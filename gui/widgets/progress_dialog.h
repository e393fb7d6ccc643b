#pragma once
// Progress shown in a modal wxProgressDialog. The dialog window opens at the
// first report (so an operation that gives up before its first step shows no
// dialog) and closes when the object is destroyed, so an operation that
// returns on any path closes its dialog. Reports are throttled (see
// ProgressThrottle); a report that is not drawn answers with the last known
// state of the cancel button.
#include <memory>

#include <wx/string.h>

#include "progress.h"
#include "progress_throttle.h"

class wxProgressDialog;
class wxWindow;

class ProgressDialog : public Progress {
  public:
    // title, message, maximum, parent and style as for wxProgressDialog.
    ProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent, int style);
    ~ProgressDialog() override;

    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    bool update(int value, const wxString& message = wxString()) override;
    void pulse() override;

    // Whether the dialog window has been opened.
    bool isOpen() const { return dialog_ != nullptr; }

  private:
    void open();

    wxString title_;
    wxString message_;
    int maximum_;
    wxWindow* parent_;
    int style_;
    std::unique_ptr<wxProgressDialog> dialog_;
    ProgressThrottle throttle_;
    bool keepGoing_ = true;
};
