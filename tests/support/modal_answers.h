#pragma once
// Answers to the message boxes of window tests, for use inside
// wxTEST_DIALOG: answered without being shown, with what the box showed
// kept for the test to check. File choosers are answered by the real
// chooser (file_chooser_driver.h): the program reads the chosen path back
// from the chooser itself.
#include <string>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace windowtest {

// Answers the next message box with `answer`. Either keeps its caption and
// text for the test, or checks them itself: the caption is `caption` and
// the text holds `part`.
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
        return answer_;
    }
    wxString GetDefaultDescription() const override
    {
        return checks_ ? wxString::FromUTF8("message box \"" + expectedCaption_ + "\"") : "a message box";
    }

  private:
    std::string* caption_ = nullptr;
    std::string* message_ = nullptr;
    std::string expectedCaption_;
    std::string expectedPart_;
    bool checks_ = false;
    int answer_;
};

} // namespace windowtest
