#pragma once
// The application object: reads the command line, opens the main window,
// hands it the files named there and its session file, switches the display
// on unless graphical output was disabled and loads the session file named
// there. Closing the main window ends the program.
#include <string>

#include <wx/app.h>

#include "command_line.h"

class KarvMainWindow;

class KarvGui : public wxApp {
  public:
    bool OnInit() override;
    // The last resort for a failure no handler caught: report it on
    // standard error and keep running.
    bool OnExceptionInMainLoop() override;

    // Shows why a session named on the command line could not be loaded:
    // the text on standard output, then a message box.
    static void reportSessionFailure(const std::string& text);

    // What the command line asked for; filled by OnInit.
    const CommandLine& commandLine() const { return commandLine_; }
    KarvMainWindow* mainWindow() const { return mainWindow_; }

  private:
    // Loads the session file named on the command line as "Read file"
    // loads it, with the same console lines and boxes; the first file
    // manager opened shows the status of a load that did not go well. The
    // display stays on throughout unless "-d" keeps it off.
    void loadStartUpSession();

    CommandLine commandLine_;
    KarvMainWindow* mainWindow_ = nullptr;
};

wxDECLARE_APP(KarvGui);
