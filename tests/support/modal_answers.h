#pragma once
// Answers to the modal dialogs of window tests, for use inside
// wxTEST_DIALOG: a message box and a file dialog, each answered without
// being shown, with what the dialog showed kept for the test to check.
#include <string>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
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

// What a file dialog was opened with, and how often one was shown.
struct FileDialogSeen {
    std::string message;
    std::string directory;
    std::string filename;
    std::string wildcard;
    long style = 0;
    int shown = 0;
};

// Answers the next file dialog: with `answer` wxID_OK it chooses `path`
// and presses OK, otherwise it presses that button and leaves the path as
// the dialog had it. Keeps what the dialog offered in `seen` when given.
class FileDialogAnswer : public wxExpectModalBase<wxFileDialog, FileDialogAnswer> {
  public:
    explicit FileDialogAnswer(const wxString& path, FileDialogSeen* seen = nullptr, int answer = wxID_OK)
        : path_(path), seen_(seen), answer_(answer)
    {
    }

  protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (seen_ != nullptr) {
            seen_->message = dialog->GetMessage().utf8_string();
            seen_->directory = dialog->GetDirectory().utf8_string();
            seen_->filename = dialog->GetFilename().utf8_string();
            seen_->wildcard = dialog->GetWildcard().utf8_string();
            seen_->style = dialog->GetWindowStyle();
            ++seen_->shown;
        }
        if (answer_ == wxID_OK)
            dialog->SetPath(path_);
        return answer_;
    }

  private:
    wxString path_;
    FileDialogSeen* seen_;
    int answer_;
};

} // namespace windowtest
