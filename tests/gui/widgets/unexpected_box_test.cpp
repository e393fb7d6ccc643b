// The guard of unexpected boxes beside the dialog drivers of the window
// tests: a driver takes only the dialogs it was made for, and any other box
// shown while it lives is answered at once and fails the test, naming it,
// instead of being handed to the driver or left waiting on the screen.
#include "unexpected_box.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "file_chooser_driver.h"
#include "modal_driver.h"

namespace {

// The failures that `run` reports, kept from the running test so that it
// can look at them.
std::vector<std::string> failuresOf(const std::function<void()>& run)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter catcher(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        run();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.emplace_back(results.GetTestPartResult(i).message());
    return messages;
}

// A box that is shown and left waiting for an answer would hold the test up
// to the runner's limit (a toolkit's message box cannot be ended from the
// program's side, only answered): this one, armed while `box` is up, closes
// it as its close box would after ten seconds and fails the test.
class WaitingBoxCloser : public wxTimer {
  public:
    explicit WaitingBoxCloser(wxDialog* box) : box_(box) { StartOnce(10000); }
    void Notify() override
    {
        ADD_FAILURE() << "the box \"" << windowtest::boxTitle(box_).utf8_string()
                      << "\" waited for an answer";
        if (dynamic_cast<wxMessageDialog*>(box_) != nullptr) {
            auto respond = windowtest::detail::gtkCall<void (*)(void*, int)>("gtk_dialog_response");
            constexpr int kGtkResponseDeleteEvent = -4;
            if (respond && box_->GetHandle() != nullptr)
                respond(box_->GetHandle(), kGtkResponseDeleteEvent);
        } else {
            box_->EndModal(wxID_CANCEL);
        }
    }

  private:
    wxDialog* box_;
};

// Shows `box` modally, as a program shows a box nobody asked for; gives its
// answer and the failures it caused.
int showUnasked(wxDialog* box, std::vector<std::string>& failures)
{
    int answer = 0;
    failures = failuresOf([&] {
        WaitingBoxCloser closer(box);
        answer = box->ShowModal();
    });
    return answer;
}

// The failures are the guard's one, naming the box.
void expectOneFailureNaming(const std::vector<std::string>& failures, const std::string& named)
{
    std::string all;
    for (const std::string& f : failures)
        all += f + "\n";
    EXPECT_EQ(failures.size(), 1u) << all;
    EXPECT_NE(all.find(named), std::string::npos) << all;
}

TEST(UnexpectedBox, ABoxShownWhileAFileChooserIsAnsweredIsAnsweredAtOnceAndFailsNamingIt)
{
    const std::string path = windowtest::inWorkingFolder("answered.txt");
    windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
    wxFileDialog chooser(nullptr, "Save as", "", "", "*", wxFD_SAVE);
    ASSERT_EQ(chooser.ShowModal(), wxID_OK);
    EXPECT_EQ(chooser.GetPath().utf8_string(), path);
    const int chooserPasses = answer.shown();
    EXPECT_GT(chooserPasses, 0);

    struct Case {
        const char* title;
        const char* text;
        long style;
        int answer; // the one that changes nothing
    };
    const Case cases[] = {
        {"Overwrite?", "The file exists.", wxYES_NO, wxID_NO},
        {"Save changes?", "The session was changed.", wxYES_NO | wxCANCEL, wxID_CANCEL},
        {"Read failure", "Could not read the file.", wxOK, wxID_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        wxMessageDialog box(nullptr, c.text, c.title, c.style);
        std::vector<std::string> failures;
        EXPECT_EQ(showUnasked(&box, failures), c.answer);
        const std::string named =
            std::string("a box the test did not ask for was shown: \"") + c.title + "\": " + c.text;
        expectOneFailureNaming(failures, named);
    }
    // The boxes were not handed to the chooser's answer.
    EXPECT_EQ(answer.shown(), chooserPasses);
}

TEST(UnexpectedBox, ADialogShownWhileAModalDriverLivesIsNotItsButFailsNamingIt)
{
    struct Case {
        const char* what;
        bool inside;     // shown from inside the driven dialog, else after it
        bool messageBox; // the toolkit's message box, else a dialog with an OK button
    };
    const Case cases[] = {
        {"a dialog after the driven one", false, false},
        {"a dialog inside the driven one", true, false},
        {"a message box after the driven one", false, true},
        {"a message box inside the driven one", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxDialog driven(nullptr, wxID_ANY, "Driven");
        driven.SetSizerAndFit(driven.CreateButtonSizer(wxOK | wxCANCEL));
        wxDialog plain(nullptr, wxID_ANY, "Unasked");
        plain.SetSizerAndFit(plain.CreateButtonSizer(wxOK));
        wxMessageDialog message(nullptr, "Nobody asked for this.", "Unasked", wxOK | wxCANCEL);
        wxDialog* const unasked = c.messageBox ? static_cast<wxDialog*>(&message) : &plain;

        std::vector<std::string> failures;
        int unaskedAnswer = 0;
        bool nestedShown = false;
        windowtest::ModalDriver driver("Driven", [&](wxDialog* dialog) {
            if (c.inside && !nestedShown) {
                nestedShown = true;
                unaskedAnswer = showUnasked(unasked, failures);
            }
            windowtest::press(dialog, wxID_OK);
        });
        EXPECT_EQ(driven.ShowModal(), wxID_OK);
        if (!c.inside)
            unaskedAnswer = showUnasked(unasked, failures);

        EXPECT_EQ(driver.shown(), 1);
        EXPECT_EQ(unaskedAnswer, wxID_CANCEL);
        expectOneFailureNaming(failures, c.messageBox
                                             ? "a box the test did not ask for was shown: "
                                               "\"Unasked\": Nobody asked for this."
                                             : "a box the test did not ask for was shown: \"Unasked\"");
    }
}

} // namespace
