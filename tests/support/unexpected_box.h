#pragma once
// Window tests never wait on a box they did not ask for. A modal dialog
// that no wxTEST_DIALOG expectation takes and no dialog driver of the test
// was made for (ModalDriver, and the file chooser answer built on it) is
// not shown: it is answered at once, as a user who wants nothing changed
// answers it (No, or Cancel, where the box offers them; OK otherwise), and
// the running test fails, naming the box's title and text. A driver takes
// only its own dialogs, so another box shown while it lives, inside its
// dialog or after it, meets the guard too. The window test entry keeps one
// guard for the whole run, so every window test has it.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace windowtest {

// The title a box shows. A message box of the toolkit keeps it as its
// caption until it is shown.
inline wxString boxTitle(wxDialog* dialog)
{
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
        return box->GetCaption();
    return dialog->GetTitle();
}

// While one lives, the test runs the modal dialogs that it takes for real,
// through a driver of its own: the guard lets them be shown. Other boxes
// are not its.
class DialogsDriven {
  public:
    using Takes = std::function<bool(wxDialog*)>;

    explicit DialogsDriven(Takes takes) : takes_(std::move(takes)) { living().push_back(this); }
    ~DialogsDriven() { living().erase(std::find(living().begin(), living().end(), this)); }
    DialogsDriven(const DialogsDriven&) = delete;
    DialogsDriven& operator=(const DialogsDriven&) = delete;

    bool takes(wxDialog* dialog) const { return takes_(dialog); }

    // Whether a living one takes `dialog`.
    static bool driven(wxDialog* dialog)
    {
        return std::any_of(living().begin(), living().end(),
                           [dialog](const DialogsDriven* d) { return d->takes(dialog); });
    }

  private:
    static std::vector<DialogsDriven*>& living()
    {
        static std::vector<DialogsDriven*> all;
        return all;
    }

    Takes takes_;
};

// The dialogs titled `title`.
inline DialogsDriven::Takes titled(const wxString& title)
{
    return [title](wxDialog* dialog) { return boxTitle(dialog) == title; };
}

// The dialogs of the type T.
template <class T> DialogsDriven::Takes ofType()
{
    return [](wxDialog* dialog) { return dynamic_cast<T*>(dialog) != nullptr; };
}

// The title and text a box shows, for a failure message.
inline std::string describeBox(wxDialog* dialog)
{
    std::string text = "\"" + boxTitle(dialog).utf8_string() + "\"";
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        text += ": " + box->GetMessage().utf8_string();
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

// Registered first, it is asked last (the toolkit asks the hook registered
// last first): after the expectations of any wxTEST_DIALOG and the drivers
// of the test, which take the boxes the test asked for.
class UnexpectedBoxGuard : public wxModalDialogHook {
  public:
    UnexpectedBoxGuard() { Register(); }
    ~UnexpectedBoxGuard() override { Unregister(); }
    UnexpectedBoxGuard(const UnexpectedBoxGuard&) = delete;
    UnexpectedBoxGuard& operator=(const UnexpectedBoxGuard&) = delete;

  protected:
    int Enter(wxDialog* dialog) override
    {
        if (DialogsDriven::driven(dialog))
            return wxID_NONE;
        ADD_FAILURE() << "a box the test did not ask for was shown: " << describeBox(dialog);
        return answerChangingNothing(dialog);
    }
    void Exit(wxDialog*) override {}
};

} // namespace windowtest
