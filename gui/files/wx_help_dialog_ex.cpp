#include "wx_help_dialog_ex.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "help.xpm"

wxHelpDialogEx::wxHelpDialogEx(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                               const wxPoint& pos)
{
    this->style = style;
    this->message = message;
    // The check box sits in a panel here; the toolkit's transfers reach it
    // because they always recurse into child windows.
    wxDialog::Create(parent, wxID_ANY, caption, pos, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // As in the message dialog: the close box cancels, with no transfer.
    SetEscapeId(wxID_CANCEL);
}

wxHelpDialogEx::~wxHelpDialogEx() = default;

bool wxHelpDialogEx::CreateControls(wxWindow* extra)
{
    auto* controlsPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(300, 65), wxSUNKEN_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (extra != nullptr)
        sizer->Add(extra, 0, wxEXPAND, 0);
    sizer->Add(controlsPanel, 0, wxEXPAND, 0);
    SetSizer(sizer);

    wxMessageDialogEx::CreateControls(controlsPanel);
    controlsPanel->GetSizer()->Fit(controlsPanel);
    controlsPanel->GetSizer()->SetSizeHints(controlsPanel);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

wxBitmap helpPicture()
{
    return wxBitmap(help_xpm);
}

int wxHelpBoxEx(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    wxHelpDialogEx dialog(parent, message, caption, style, wxDefaultPosition);

    auto* picturePanel = new wxPanel(&dialog, wxID_ANY, wxDefaultPosition, wxSize(300, 65), wxSUNKEN_BORDER);
    // A vertical box takes no centre-vertical flag (the toolkit asserts);
    // the panel is fitted to the picture, so there is nothing to centre.
    auto* pictureSizer = new wxBoxSizer(wxVERTICAL);
    pictureSizer->Add(
        new wxStaticBitmap(picturePanel, wxID_STATIC, helpPicture(), wxDefaultPosition, wxSize(700, 670), 0),
        0, wxALL, 5);
    picturePanel->SetSizer(pictureSizer);
    // The size given at creation is also the panel's minimum, which the
    // dialog's layout would keep to and so cut the picture: the fitted size
    // becomes the minimum instead.
    pictureSizer->Fit(picturePanel);
    pictureSizer->SetSizeHints(picturePanel);

    dialog.CreateControls(picturePanel);
    return messageBoxCode(dialog.ShowModal());
}
