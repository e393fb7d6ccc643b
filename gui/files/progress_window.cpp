/*
 * Lays the frame out as a vertical sizer holding a 200 x 30 panel with the button, then a 420 x
 * 300 read-only multi-line text. Character events carrying the text's identifier are bound to
 * onChar.
 */
#include "progress_window.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

ProgressWindow::ProgressWindow(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxFrame(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE)
{
    SetSize(420, 420);

    auto* buttonPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    // The minimum size is what the frame's sizer reads, so the strip keeps 200 x 30 even though
    // its one button is smaller.
    buttonPanel->SetMinSize(wxSize(200, 30));
    buttonPanel->SetSize(200, 30);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);

    // Nothing is connected to the button: pressing it does nothing.
    acceptButton = new wxButton(buttonPanel, ID_ACCEPT, "Accept", wxDefaultPosition, wxDefaultSize, 0);
    progressText = new wxTextCtrl(this, ID_PROGRESS_TEXT, "PROGRESS\n\n:", wxDefaultPosition,
                                  wxSize(420, 300), wxTE_MULTILINE | wxTE_READONLY);

    panelSizer->Add(acceptButton, 0, 0, 0);
    buttonPanel->SetSizer(panelSizer);
    frameSizer->Add(buttonPanel, 0, 0, 0);
    // Both items are added with proportion 0 and no flags, so neither stretches when the frame is
    // resized past 420 x 420.
    frameSizer->Add(progressText, 0, 0, 0);
    SetSizer(frameSizer);

    Bind(wxEVT_CHAR, &ProgressWindow::onChar, this, ID_PROGRESS_TEXT);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::onChar(wxKeyEvent&)
{
    // Not skipped: the key goes no further.
    Refresh(true);
    // Update paints the area just invalidated at once, rather than at the next paint the event
    // loop gets to.
    Update();
    Refresh(true);
}
