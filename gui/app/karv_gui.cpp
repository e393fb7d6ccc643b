#include "karv_gui.h"

#include <clocale>
#include <exception>
#include <iostream>

#include <wx/frame.h>

bool KarvGui::OnInit()
{
    std::setlocale(LC_NUMERIC, "C");
    if (!wxApp::OnInit())
        return false;
    frame_ = new wxFrame(nullptr, wxID_ANY, "Karvex GUI", wxDefaultPosition, wxSize(1000, 900));
    frame_->Show(true);
    SetTopWindow(frame_);
    return true;
}

bool KarvGui::OnExceptionInMainLoop()
{
    // Last resort: report the failure and keep the session alive.
    try {
        throw;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Unknown error" << std::endl;
    }
    return true;
}
