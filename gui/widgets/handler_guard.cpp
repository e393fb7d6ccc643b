#include "handler_guard.h"

#include <exception>
#include <iostream>
#include <string>

#include <wx/msgdlg.h>
#include <wx/string.h>

namespace {

void report(wxWindow* parent, const std::string& text)
{
    std::cerr << text << std::endl;
    wxMessageBox(wxString::FromUTF8(text), "Error", wxOK | wxICON_ERROR | wxCENTRE, parent);
}

} // namespace

bool runGuarded(wxWindow* parent, const std::function<void()>& work)
{
    // TextError derives from std::runtime_error, so one std::exception
    // branch serves both.
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        report(parent, e.what());
    } catch (...) {
        report(parent, "Unknown error");
    }
    return false;
}
