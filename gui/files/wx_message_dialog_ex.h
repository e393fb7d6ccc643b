#pragma once
// The program's own modal message dialog: one of three compiled-in 32 x 32
// pictures beside a message (its lines wrapped at 600 pixels, so that the
// dialog never outgrows the screen) and, below them, a row with an optional
// "&Display next time" check box and up to six buttons. A style word chooses
// the picture, the buttons and the check box:
//
//   wxYES 0x2, wxOK 0x4, wxNO 0x8, wxCANCEL 0x10   the buttons of those names
//   wxYES_TO_ALL 0x100000, wxNO_TO_ALL 0x200000   "Yes to &All", "No &to All"
//   wxDISPLAY_NEXT_TIME 0x400000                  the check box
//   wxICON_QUESTION 0x400                         question picture
//   wxICON_EXCLAMATION 0x100, wxICON_HAND 0x200   exclamation picture
//   none of the three picture bits                information picture
//
// No other bit is read, and the style word is never handed to the toolkit as
// a window style. The button that ends the dialog makes its standard
// identifier the modal result; the title bar's close box ends it with
// wxID_CANCEL. Every button but "&Cancel" first copies the check box into
// the dialog's displayNextTime.
//
// The class registers its run-time class information (the toolkit can make
// one by the name "wxMessageDialogEx") and handles its buttons through a
// static event table, which the help dialog derived from it shares.
#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/string.h>

class wxCommandEvent;
class wxStaticBitmap;

// The program's own style bits, beside the toolkit's wxYES, wxOK, wxNO,
// wxCANCEL and icon bits. wxMessageBoxEx returns the first two as the codes
// of their buttons.
constexpr long wxYES_TO_ALL = 0x100000;
constexpr long wxNO_TO_ALL = 0x200000;
constexpr long wxDISPLAY_NEXT_TIME = 0x400000;

class wxMessageDialogEx : public wxDialog {
  public:
    // Makes the object only; Create makes the window.
    wxMessageDialogEx();
    // Makes the dialog window with its controls, fitted and centred.
    wxMessageDialogEx(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                      const wxPoint& pos = wxDefaultPosition);
    ~wxMessageDialogEx() override;

    // Member defaults: no picture control, empty message, style wxOK and
    // "Display next time" ticked.
    void Init();
    // The second step of two-step creation: stores the style and message,
    // makes the dialog window (caption, system menu and close box, no resize
    // border), builds the controls, fits and centres. Returns true.
    bool Create(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                const wxPoint& pos = wxDefaultPosition);
    // Builds the picture, the message and the row of check box and buttons
    // as children of `parent` and makes their layout `parent`'s sizer.
    void CreateControls(wxWindow* parent);

    // "info.xpm", "question.xpm" or "exclamation.xpm", compared exactly
    // (letter case counts); any other name gives the null bitmap.
    wxBitmap GetBitmapResource(const wxString& name);
    // Always the null icon.
    wxIcon GetIconResource(const wxString& name);
    static bool ShowToolTips();

    // Setters only store: controls already built do not change.
    wxString GetMessage() const { return message; }
    void SetMessage(const wxString& value) { message = value; }
    long GetStyle() const { return style; }
    void SetStyle(long value) { style = value; }
    bool GetDisplayNextTime() const { return displayNextTime; }
    void SetDisplayNextTime(bool value) { displayNextTime = value; }

    void onYes(wxCommandEvent& event);
    void onYesToAll(wxCommandEvent& event);
    void onNo(wxCommandEvent& event);
    void onNoToAll(wxCommandEvent& event);
    void onOk(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);

  protected:
    wxStaticBitmap* icon;
    wxString message;
    long style;
    bool displayNextTime;

  private:
    // Copies the check box into displayNextTime, then ends with `id`.
    void transferAndEnd(int id);

    wxDECLARE_DYNAMIC_CLASS(wxMessageDialogEx);
    wxDECLARE_EVENT_TABLE();
};

// The picture a style word asks for: "question.xpm" when it has
// wxICON_QUESTION, else "exclamation.xpm" when it has wxICON_EXCLAMATION or
// wxICON_HAND, else "info.xpm".
wxString messageDialogPicture(long style);

// The code a message box returns for the modal result of its dialog: wxOK,
// wxYES, wxNO, wxYES_TO_ALL or wxNO_TO_ALL for the identifiers of those
// buttons, wxCANCEL for anything else (wxID_CANCEL and the close box
// included).
int messageBoxCode(int modalResult);

// Shows a wxMessageDialogEx modally at the default position and returns the
// code of the button that ended it (see messageBoxCode). The state of the
// check box is not handed back.
int wxMessageBoxEx(const wxString& message, const wxString& caption, long style, wxWindow* parent = nullptr);
