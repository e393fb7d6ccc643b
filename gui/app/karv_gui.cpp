#include "karv_gui.h"

#include <clocale>
#include <exception>
#include <iostream>

#include <wx/image.h>

#include "karv_main_window.h"

bool KarvGui::OnInit()
{
    std::setlocale(LC_NUMERIC, "C");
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

    if (!line.disableOutput)
        mainWindow_->switchDisplay(true);
    mainWindow_->Show(true);
    return true;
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
