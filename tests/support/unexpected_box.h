#pragma once
// Window tests never wait on a box they did not ask for. A modal dialog
// that no wxTEST_DIALOG expectation takes and no dialog driver of the test
// runs (ModalDriver, and the file chooser answer built on it) is not shown:
// it is answered at once, as a user who wants nothing changed answers it
// (No, or Cancel, where the box offers them; OK otherwise), and the running
// test fails, naming the box's title and text. The window test entry keeps
// one guard for the whole run, so every window test has it.
#include <string>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace windowtest {

// While one lives, the test runs modal dialogs for real through a driver
// of its own: the guard lets them be shown.
class DialogsDriven {
  public:
    DialogsDriven() { ++count(); }
    ~DialogsDriven() { --count(); }
    DialogsDriven(const DialogsDriven&) = delete;
    DialogsDriven& operator=(const DialogsDriven&) = delete;

    static bool active() { return count() > 0; }

  private:
    static int& count()
    {
        static int living = 0;
        return living;
    }
};

// The title and text a box shows, for a failure message.
inline std::string describeBox(wxDialog* dialog)
{
    std::string text = "\"" + dialog->GetTitle().utf8_string() + "\"";
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        text = "\"" + box->GetCaption().utf8_string() + "\": " + box->GetMessage().utf8_string();
        if (!box->GetExtendedMessage().empty())
            text += " " + box->GetExtendedMessage().utf8_string();
    }
    return text;
}

// The answer that changes nothing: No or Cancel where the box has them.
inline int answerChangingNothing(wxDialog* dialog)
{
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    if (box == nullptr)
        return wxID_CANCEL;
    const long style = box->GetMessageDialogStyle();
    if (style & wxCANCEL)
        return wxID_CANCEL;
    if (style & wxYES_NO)
        return wxID_NO;
    return wxID_OK;
}

// Registered first, it is asked last: after the expectations of any
// wxTEST_DIALOG and the drivers of the test, which take the boxes the test
// asked for.
class UnexpectedBoxGuard : public wxModalDialogHook {
  public:
    UnexpectedBoxGuard() { Register(); }
    ~UnexpectedBoxGuard() override { Unregister(); }
    UnexpectedBoxGuard(const UnexpectedBoxGuard&) = delete;
    UnexpectedBoxGuard& operator=(const UnexpectedBoxGuard&) = delete;

  protected:
    int Enter(wxDialog* dialog) override
    {
        if (DialogsDriven::active())
            return wxID_NONE;
        ADD_FAILURE() << "a box the test did not ask for was shown: " << describeBox(dialog);
        return answerChangingNothing(dialog);
    }
    void Exit(wxDialog*) override {}
};

} // namespace windowtest
