#pragma once
// A message dialog (wxMessageDialogEx) with one extra window above its
// standard controls, and wxHelpBoxEx, which shows the file manager's help
// picture that way. The style word, the buttons, the pictures and the codes
// returned are those of the message dialog, whose event table serves this
// class too; asked for its class, it reports wxMessageDialogEx.
#include "wx_message_dialog_ex.h"

class wxHelpDialogEx : public wxMessageDialogEx {
  public:
    // Makes the dialog window (caption, system menu and close box) without
    // controls: CreateControls builds them.
    wxHelpDialogEx(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                   const wxPoint& pos = wxDefaultPosition);
    ~wxHelpDialogEx() override;

    // Lays out `extra` (a child of this dialog, or null for none) above a
    // sunken panel holding the message dialog's controls, then fits the
    // dialog, makes the fitted size its minimum and centres it. Returns true.
    bool CreateControls(wxWindow* extra);
};

// The compiled-in help picture: the file manager window with its steps
// marked, 700 x 670 pixels, every pixel opaque.
wxBitmap helpPicture();

// The size the help picture is shown at: its own (`picture`), or, when the
// dialog built with it (`dialog`) does not fit into the screen's free area
// (`room`), smaller in proportion by as much as the dialog is too large.
wxSize fittedPictureSize(const wxSize& picture, const wxSize& dialog, const wxSize& room);

// Shows the help picture in a sunken panel above the message, picture and
// buttons that `style` asks for, modally at the default position, and
// returns the code of the button that ended it (as wxMessageBoxEx does). On
// a screen too small for the whole dialog the picture is shrunk to fit.
int wxHelpBoxEx(const wxString& message, const wxString& caption, long style, wxWindow* parent = nullptr);
