#include "wx_help_dialog_ex.h"

#include <algorithm>
#include <cmath>

#include <wx/display.h>
#include <wx/image.h>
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
    auto* picture =
        new wxStaticBitmap(picturePanel, wxID_STATIC, helpPicture(), wxDefaultPosition, wxSize(700, 670), 0);
    pictureSizer->Add(picture, 0, wxALL, 5);
    picturePanel->SetSizer(pictureSizer);
    // The size given at creation is also the panel's minimum, which the
    // dialog's layout would keep to and so cut the picture: the fitted size
    // becomes the minimum instead.
    pictureSizer->Fit(picturePanel);
    pictureSizer->SetSizeHints(picturePanel);

    dialog.CreateControls(picturePanel);

    // On a screen too small for the whole dialog the picture is shrunk, so
    // that the message and the buttons below it stay on the screen.
    const int display = wxDisplay::GetFromWindow(&dialog);
    const wxSize room =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea().GetSize();
    // What the layout needs, not the dialog's size: the toolkit has already
    // cut that to the screen.
    const wxSize needed = dialog.ClientToWindowSize(dialog.GetSizer()->GetMinSize());
    const wxSize shown = fittedPictureSize(picture->GetSize(), needed, room);
    if (shown != picture->GetSize()) {
        picture->SetBitmap(
            wxBitmap(helpPicture().ConvertToImage().Scale(shown.x, shown.y, wxIMAGE_QUALITY_HIGH)));
        picture->SetMinSize(shown);
        pictureSizer->SetSizeHints(picturePanel);
        dialog.GetSizer()->SetSizeHints(&dialog);
        dialog.Centre(wxBOTH);
    }
    return messageBoxCode(dialog.ShowModal());
}

wxSize fittedPictureSize(const wxSize& picture, const wxSize& dialog, const wxSize& room)
{
    const int overX = std::max(0, dialog.x - room.x);
    const int overY = std::max(0, dialog.y - room.y);
    if ((overX == 0 && overY == 0) || picture.x <= 0 || picture.y <= 0) {
        return picture;
    }
    const double scale = std::min(static_cast<double>(picture.x - overX) / picture.x,
                                  static_cast<double>(picture.y - overY) / picture.y);
    // Rounded down, so that the dialog fits; the small allowance keeps an
    // exact product such as 620.0 from becoming 619.
    auto scaled = [scale](int length) {
        return std::max(1, static_cast<int>(std::floor(length * scale + 1e-9)));
    };
    return wxSize(scaled(picture.x), scaled(picture.y));
}
