#pragma once
// The application object: reads the command line, opens the main window,
// hands it the files named there and switches the display on unless
// graphical output was disabled. Closing the main window ends the program.
#include <wx/app.h>

#include "command_line.h"

class KarvMainWindow;

class KarvGui : public wxApp {
  public:
    bool OnInit() override;
    // The last resort for a failure no handler caught: report it on
    // standard error and keep running.
    bool OnExceptionInMainLoop() override;

    // What the command line asked for; filled by OnInit.
    const CommandLine& commandLine() const { return commandLine_; }
    KarvMainWindow* mainWindow() const { return mainWindow_; }

  private:
    CommandLine commandLine_;
    KarvMainWindow* mainWindow_ = nullptr;
};

wxDECLARE_APP(KarvGui);
