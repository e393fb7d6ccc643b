#include "karv_gui.h"

#include <clocale>
#include <exception>
#include <iostream>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include "data_window.h"
#include "file_name_conversion.h"
#include "handler_guard.h"
#include "karv_main_window.h"
#include "settings_metafile.h"

bool KarvGui::OnInit()
{
    std::setlocale(LC_NUMERIC, "C");
    // Every file name the toolkit reads or passes on crosses by the
    // program's one rule, as the command line's and the boxes' names do:
    // the toolkit's own conversion turns some byte runs into characters no
    // UTF-8 holds.
    useFileNameConversion();
    wxInitAllImageHandlers();

    commandLine_ = parseCommandLine(argv.GetArguments());
    if (!commandLine_.proceed)
        return false;

    mainWindow_ = new KarvMainWindow("Karvex GUI");
    SetTopWindow(mainWindow_);
    const CommandLine& line = commandLine_;
    if (!line.dataFile.empty())
        mainWindow_->setDataFile(line.dataFile);
    if (!line.fixedFile.empty())
        mainWindow_->setFixedFile(line.fixedFile);
    if (!line.mcmcFile.empty())
        mainWindow_->setMcmcFile(line.mcmcFile);
    if (!line.treeFile.empty())
        mainWindow_->setTreeFile(line.treeFile);
    if (!line.settingsFile.empty())
        std::cout << "Will try to load file " << line.settingsFile.utf8_string() << std::endl;
    mainWindow_->settingsMetafile = new SettingsMetafile(mainWindow_);

    if (!line.disableOutput)
        mainWindow_->switchDisplay(true);
    mainWindow_->Show(true);

    // The session file named here is the one read now and written later,
    // folder and all; without one the name stays empty until the user
    // chooses a file.
    mainWindow_->settingsMetafile->fileName = wxFileName(line.settingsFile);
    if (!line.settingsFile.empty())
        loadStartUpSession();
    return true;
}

void KarvGui::loadStartUpSession()
{
    // Loaded and told as "Read file" loads and tells it. No file manager is
    // on show: the status line of a load that did not go well waits for the
    // first one opened, which otherwise has nothing to report.
    // Without "-d" the display stays on throughout; with it, it stays off.
    // Whatever escapes the load is told as "Read file" tells it, and the
    // program comes up all the same.
    KarvMainWindow& w = *mainWindow_;
    runGuarded(&w, [this, &w] {
        const SessionLoadOutcome outcome =
            w.loadSession(nullptr, {}, commandLine_.disableOutput, !commandLine_.disableOutput);
        if (outcome.result == SessionLoadResult::failed)
            reportSessionFailure(outcome.error);
        DataWindow::tellSessionLoad(outcome, w.sessionFile(), nullptr,
                                    [&w, &outcome](const wxString& status) {
                                        if (outcome.result != SessionLoadResult::loaded)
                                            w.sessionStatusUnseen = status;
                                    });
    });
}

void KarvGui::reportSessionFailure(const std::string& text)
{
    std::cout << text << std::endl;
    wxMessageBox("The requested file could not be opened as a karvgui settings file.", "Error opening file",
                 wxOK | wxCENTRE, nullptr);
}

bool KarvGui::OnExceptionInMainLoop()
{
    try {
        throw;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Unknown error" << std::endl;
    }
    return true;
}
