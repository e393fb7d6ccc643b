#pragma once
// A small frame meant to show progress as text: an "Accept" button in a
// strip at the top and, below it, a read-only multi-line text that starts
// with the word PROGRESS. The frame is made hidden; the caller shows it.
// No program window opens one at present.
#include <wx/frame.h>

class wxButton;
class wxKeyEvent;
class wxTextCtrl;

class ProgressWindow : public wxFrame {
  public:
    // Identifiers of the two controls, local to the frame.
    enum { ID_PROGRESS_TEXT = 1, ID_ACCEPT = 2 };

    ProgressWindow(wxWindow* parent, wxWindowID id, const wxString& title);
    ~ProgressWindow() override;

    // Redraws the whole frame at once; connected to character events of
    // the text's identifier.
    void onChar(wxKeyEvent& event);

  private:
    wxTextCtrl* progressText;
    wxButton* acceptButton;
};
