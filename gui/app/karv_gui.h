#pragma once
#include <wx/app.h>

class wxFrame;

// The application object: parses the command line and opens the main window.
class KarvGui : public wxApp {
  public:
    bool OnInit() override;
    bool OnExceptionInMainLoop() override;

    wxFrame* mainFrame() const { return frame_; }

  private:
    wxFrame* frame_ = nullptr;
};

wxDECLARE_APP(KarvGui);
