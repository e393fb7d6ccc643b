#pragma once
// Answers to the message boxes of window tests, for use inside
// wxTEST_DIALOG: answered without being shown, with what the box showed
// kept for the test to check. File choosers are answered by the real
// chooser (file_chooser_driver.h): the program reads the chosen path back
// from the chooser itself.
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace windowtest {

// What a message box showed, and over which window.
struct SeenBox {
    std::string caption;
    std::string message;
    long style = 0;             // the box's style word: buttons and icon
    wxWindow* parent = nullptr; // the window it was shown over
};

// Answers the next message box with `answer`. Either keeps its caption and
// text (or all that SeenBox holds) for the test, or checks them itself: the
// caption is `caption` and the text holds `part`.
class MessageBoxAnswer : public wxExpectModalBase<wxMessageDialog, MessageBoxAnswer> {
  public:
    MessageBoxAnswer(std::string* caption, std::string* message, int answer = wxID_OK)
        : caption_(caption), message_(message), answer_(answer)
    {
    }
    MessageBoxAnswer(const std::string& caption, const std::string& part, int answer = wxID_OK)
        : expectedCaption_(caption), expectedPart_(part), checks_(true), answer_(answer)
    {
    }
    explicit MessageBoxAnswer(SeenBox* seen, int answer = wxID_OK) : seen_(seen), answer_(answer) {}

  protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        const std::string caption = dialog->GetCaption().utf8_string();
        const std::string message = dialog->GetMessage().utf8_string();
        if (checks_) {
            EXPECT_EQ(caption, expectedCaption_);
            EXPECT_NE(message.find(expectedPart_), std::string::npos) << message;
        }
        if (caption_ != nullptr)
            *caption_ = caption;
        if (message_ != nullptr)
            *message_ = message;
        if (seen_ != nullptr) {
            seen_->caption = caption;
            seen_->message = message;
            seen_->style = dialog->GetMessageDialogStyle();
            seen_->parent = dialog->GetParent();
        }
        return answer_;
    }
    wxString GetDefaultDescription() const override
    {
        return checks_ ? wxString::FromUTF8("message box \"" + expectedCaption_ + "\"") : "a message box";
    }

  private:
    std::string* caption_ = nullptr;
    std::string* message_ = nullptr;
    SeenBox* seen_ = nullptr;
    std::string expectedCaption_;
    std::string expectedPart_;
    bool checks_ = false;
    int answer_;
};

// While it lives, another window is on the screen and is the application's
// top window: a box shown over no window in particular goes over it, so
// that a test sees whether a box went over the window meant.
class OtherTopWindow {
  public:
    OtherTopWindow()
        : frame_(new wxFrame(nullptr, wxID_ANY, "Another window")), before_(wxTheApp->GetTopWindow())
    {
        frame_->Show();
        wxTheApp->SetTopWindow(frame_);
    }
    ~OtherTopWindow()
    {
        wxTheApp->SetTopWindow(before_);
        frame_->Destroy();
    }
    OtherTopWindow(const OtherTopWindow&) = delete;
    OtherTopWindow& operator=(const OtherTopWindow&) = delete;

  private:
    wxFrame* frame_;
    wxWindow* before_;
};

// The box of an error shown over `window`: captioned "Error", with the
// error icon and the OK button only, showing `text`.
inline void expectErrorBox(const SeenBox& seen, const wxWindow* window, const std::string& text)
{
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(seen.message, text);
    EXPECT_EQ(seen.style & wxICON_MASK, static_cast<long>(wxICON_ERROR));
    EXPECT_EQ(seen.style & (wxOK | wxCANCEL | wxYES | wxNO | wxHELP), static_cast<long>(wxOK));
    EXPECT_EQ(seen.parent, window) << "not shown over the window";
}

} // namespace windowtest
