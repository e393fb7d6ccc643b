/*
 * Implements the message dialog. The constructor or two-step Create stores the style and message,
 * makes the window, and has CreateControls build the picture, wrapped message, optional check box
 * and buttons from the style bits; the sizer then fits and centres it. Each button's event-table
 * handler except Cancel goes through transferAndEnd, which pulls the check box into
 * displayNextTime via its generic validator before ending the modal loop with the button's
 * identifier. messageBoxCode turns that identifier back into a style-bit code, and wxMessageBoxEx
 * chains construction, ShowModal and that mapping.
 */
#include "wx_message_dialog_ex.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

#include "exclamation.xpm"
#include "info.xpm"
#include "question.xpm"

wxIMPLEMENT_DYNAMIC_CLASS(wxMessageDialogEx, wxDialog);

namespace {

// The widest a line of the message gets, in pixels.
constexpr int kMessageWrapWidth = 600;

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(wxMessageDialogEx, wxDialog)
    EVT_BUTTON(wxID_YES, wxMessageDialogEx::onYes)
    EVT_BUTTON(wxID_YESTOALL, wxMessageDialogEx::onYesToAll)
    EVT_BUTTON(wxID_NO, wxMessageDialogEx::onNo)
    EVT_BUTTON(wxID_NOTOALL, wxMessageDialogEx::onNoToAll)
    EVT_BUTTON(wxID_OK, wxMessageDialogEx::onOk)
    EVT_BUTTON(wxID_CANCEL, wxMessageDialogEx::onCancel)
wxEND_EVENT_TABLE();
// clang-format on

wxMessageDialogEx::wxMessageDialogEx()
{
    Init();
}

wxMessageDialogEx::wxMessageDialogEx(wxWindow* parent, const wxString& message, const wxString& caption,
                                     long style, const wxPoint& pos)
{
    // Init comes first, so icon and displayNextTime hold defined values before Create builds the
    // controls; the check box opens ticked unless SetDisplayNextTime changed the flag before
    // ShowModal transfers data to the window.
    Init();
    Create(parent, message, caption, style, pos);
}

wxMessageDialogEx::~wxMessageDialogEx() = default;

void wxMessageDialogEx::Init()
{
    icon = nullptr;
    message.clear();
    style = wxOK;
    displayNextTime = true;
}

bool wxMessageDialogEx::Create(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                               const wxPoint& pos)
{
    this->style = style;
    this->message = message;
    // Validators of controls inside panels take part in the transfers: the
    // toolkit always validates recursively.
    wxDialog::Create(parent, wxID_ANY, caption, pos, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // The close box ends the dialog as "&Cancel" would, with no transfer,
    // even when "&OK" is the only button (the toolkit would press it).
    SetEscapeId(wxID_CANCEL);
    // With this dialog as parent the controls become its children, and the sizer that the next
    // lines fit is installed on the dialog itself.
    CreateControls(this);
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void wxMessageDialogEx::CreateControls(wxWindow* parent)
{
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    // The sizer goes onto `parent` at once, so a caller passing a panel, as the help dialog does,
    // gets the layout on that panel rather than on the dialog.
    parent->SetSizer(topSizer);

    auto* innerSizer = new wxBoxSizer(wxVERTICAL);
    // The 5-pixel border on all sides of the inner column is the margin around the whole content.
    topSizer->Add(innerSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    innerSizer->Add(messageRow, 0, wxEXPAND, 0);

    // The picture name from messageDialogPicture is looked up again by GetBitmapResource; the two
    // must agree on the three names, or the bitmap is null.
    icon = new wxStaticBitmap(parent, wxID_STATIC, GetBitmapResource(messageDialogPicture(style)),
                              wxDefaultPosition, wxSize(32, 32), 0);
    messageRow->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    messageRow->Add(10, 10);
    auto* text = new wxStaticText(parent, wxID_STATIC, message, wxDefaultPosition, wxDefaultSize, 0);
    // A long line would make the dialog as wide as itself, past the edge of
    // the screen, which then cuts it: it is wrapped at a readable width.
    text->Wrap(kMessageWrapWidth);
    messageRow->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // A 10 x 10 spacer separates the message row from the button row.
    innerSizer->Add(10, 10);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    innerSizer->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    // The box is bound to displayNextTime by address; the generic validator copies between them on
    // each data transfer.
    if (style & wxDISPLAY_NEXT_TIME) {
        auto* check = new wxCheckBox(parent, wxID_ANY, _("&Display next time"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxGenericValidator(&displayNextTime));
        buttonRow->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        // The stretch spacer takes any extra width the row is given, keeping the check box at the
        // left and the buttons at the right.
        buttonRow->AddStretchSpacer(1);
    }
    // The buttons keep this order whatever the order of the caller's bits.
    struct ButtonSpec {
        long bit;
        int id;
        const char* label;
    };
    // wxTRANSLATE only marks the labels for extraction; wxGetTranslation translates them when each
    // button is made, which lets the table stay static.
    static const ButtonSpec buttons[] = {
        {wxYES, wxID_YES, wxTRANSLATE("&Yes")}, {wxYES_TO_ALL, wxID_YESTOALL, wxTRANSLATE("Yes to &All")},
        {wxNO, wxID_NO, wxTRANSLATE("&No")},    {wxNO_TO_ALL, wxID_NOTOALL, wxTRANSLATE("No &to All")},
        {wxOK, wxID_OK, wxTRANSLATE("&OK")},    {wxCANCEL, wxID_CANCEL, wxTRANSLATE("&Cancel")},
    };
    for (const ButtonSpec& b : buttons) {
        // Example: wxYES | wxNO | wxCANCEL gives &Yes, &No, &Cancel in that order; a style with
        // none of the six bits gives no button at all.
        if (style & b.bit)
            buttonRow->Add(
                new wxButton(parent, b.id, wxGetTranslation(b.label), wxDefaultPosition, wxDefaultSize, 0), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
}

// The bitmap is built from the compiled-in XPM data on every call; nothing is cached.
wxBitmap wxMessageDialogEx::GetBitmapResource(const wxString& name)
{
    if (name == "info.xpm")
        return wxBitmap(info_xpm);
    if (name == "question.xpm")
        return wxBitmap(question_xpm);
    if (name == "exclamation.xpm")
        return wxBitmap(exclamation_xpm);
    return wxNullBitmap;
}

wxIcon wxMessageDialogEx::GetIconResource(const wxString&)
{
    return wxNullIcon;
}

bool wxMessageDialogEx::ShowToolTips()
{
    return true;
}

// Transfer comes before EndModal, so displayNextTime already holds the box's state when ShowModal
// returns to the caller.
void wxMessageDialogEx::transferAndEnd(int id)
{
    // Nothing here can fail to transfer: the result is not needed.
    TransferDataFromWindow();
    EndModal(id);
}

void wxMessageDialogEx::onYes(wxCommandEvent&)
{
    transferAndEnd(wxID_YES);
}

void wxMessageDialogEx::onYesToAll(wxCommandEvent&)
{
    transferAndEnd(wxID_YESTOALL);
}

void wxMessageDialogEx::onNo(wxCommandEvent&)
{
    transferAndEnd(wxID_NO);
}

void wxMessageDialogEx::onNoToAll(wxCommandEvent&)
{
    transferAndEnd(wxID_NOTOALL);
}

void wxMessageDialogEx::onOk(wxCommandEvent&)
{
    transferAndEnd(wxID_OK);
}

void wxMessageDialogEx::onCancel(wxCommandEvent&)
{
    // No transfer here: unticking the box and pressing &Cancel leaves displayNextTime as it was.
    EndModal(wxID_CANCEL);
}

// Question is tested first, so a style with both wxICON_QUESTION and wxICON_HAND gets the question
// picture.
wxString messageDialogPicture(long style)
{
    if (style & wxICON_QUESTION)
        return "question.xpm";
    if (style & (wxICON_EXCLAMATION | wxICON_HAND))
        return "exclamation.xpm";
    return "info.xpm";
}

int messageBoxCode(int modalResult)
{
    switch (modalResult) {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_YESTOALL:
        // The casts narrow the long constants to int; 0x100000 and 0x200000 both fit.
        return static_cast<int>(wxYES_TO_ALL);
    case wxID_NOTOALL:
        return static_cast<int>(wxNO_TO_ALL);
    default:
        return wxCANCEL;
    }
}

int wxMessageBoxEx(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    wxMessageDialogEx dialog(parent, message, caption, style, wxDefaultPosition);
    // ShowModal blocks until a button or the close box ends the dialog; its identifier then goes
    // through messageBoxCode.
    return messageBoxCode(dialog.ShowModal());
}
