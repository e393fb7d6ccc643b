#include "handler_guard.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <wx/msgdlg.h>
#include <wx/string.h>

#include "file_text.h"

namespace {

constexpr std::size_t kBoxLines = 20;
constexpr std::size_t kBoxCharacters = 2000;

// The window of the innermost handler running in runGuarded.
wxWindow* handlerWindow = nullptr;

void report(wxWindow* parent, const std::string& text)
{
    std::cerr << text << std::endl;
    showErrorBox(parent, text);
}

} // namespace

void showErrorBox(wxWindow* parent, const std::string& text)
{
    wxMessageBox(fromFileText(errorBoxText(text)), "Error", wxOK | wxICON_ERROR | wxCENTRE, parent);
}

void showExportFailure(wxWindow* parent, const ExportOutcome& outcome)
{
    if (!outcome.written && !outcome.failure.empty()) {
        showErrorBox(parent, outcome.failure);
    }
}

bool runGuarded(wxWindow* parent, const std::function<void()>& work)
{
    // The window of the handler around this one comes back when it ends.
    struct Running {
        wxWindow* outer = handlerWindow;
        explicit Running(wxWindow* window) { handlerWindow = window; }
        ~Running() { handlerWindow = outer; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(parent);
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

wxWindow* guardedHandlerWindow()
{
    return handlerWindow;
}

std::string errorBoxText(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() <= kBoxLines && text.size() <= kBoxCharacters) {
        return text;
    }
    std::string shown;
    std::size_t kept = 0;
    while (kept < lines.size() && kept < kBoxLines && shown.size() + lines[kept].size() < kBoxCharacters) {
        shown += lines[kept++] + "\n";
    }
    if (kept == 0) {
        // One line longer than the box can take: its start, never cut inside
        // a character.
        std::size_t cut = kBoxCharacters;
        while (cut > 0 && (static_cast<unsigned char>(lines[0][cut]) & 0xC0) == 0x80) {
            --cut;
        }
        shown = lines[0].substr(0, cut) + "...\n";
    }
    return shown + "... The whole report is on standard error.";
}
