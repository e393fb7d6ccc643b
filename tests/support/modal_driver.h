#pragma once
// Runs modal dialogs for real in window tests and acts on them from inside
// their modal loop, as a user would: press a button, tick a box, close the
// window. Unlike wxTEST_DIALOG, which answers ShowModal without showing the
// dialog, the dialog's own initialisation, transfers and button handlers
// run, so a test sees what the dialog itself returns. Beside it, ways to
// look at what a window shows: its controls of a type, the labels of its
// button row, its buttons' ids, labels and tips, its pictures.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/timer.h>

#include "unexpected_box.h"

namespace windowtest {

// While it lives, every dialog that it takes (those titled `title`, or
// those `takes` says yes to) runs `act` once it is shown modally and on
// screen (after its initialisation transfer), inside its modal loop. `act`
// should end the dialog. One that is still up after a generous time fails
// the test and is ended with wxID_ABORT, so that no test can hang. Any
// other dialog shown meanwhile, inside the driven one or after it, is not
// the driver's: the guard of unexpected boxes answers it and fails the
// test (unexpected_box.h).
class ModalDriver : public wxModalDialogHook {
  public:
    ModalDriver(const wxString& title, std::function<void(wxDialog*)> act)
        : ModalDriver(titled(title), std::move(act))
    {
    }
    ModalDriver(DialogsDriven::Takes takes, std::function<void(wxDialog*)> act)
        : act_(std::move(act)), driven_(std::move(takes))
    {
        Register();
    }
    ~ModalDriver() override { Unregister(); }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // How many dialogs it took.
    int shown() const { return shown_; }

  protected:
    int Enter(wxDialog* dialog) override
    {
        if (!driven_.takes(dialog))
            return wxID_NONE; // not its own: left to the hooks asked after it
        ++shown_;
        dialog->CallAfter([this, dialog] { act_(dialog); });
        watchdog_ = std::make_unique<Watchdog>(dialog);
        watchdog_->StartOnce(30000);
        return wxID_NONE; // show it as usual
    }
    void Exit(wxDialog* dialog) override
    {
        if (watchdog_ && watchdog_->dialog() == dialog)
            watchdog_.reset();
    }

  private:
    class Watchdog : public wxTimer {
      public:
        explicit Watchdog(wxDialog* dialog) : dialog_(dialog) {}
        wxDialog* dialog() const { return dialog_; }
        void Notify() override
        {
            ADD_FAILURE() << "the dialog \"" << boxTitle(dialog_).utf8_string() << "\" was left open";
            dialog_->EndModal(wxID_ABORT);
        }

      private:
        wxDialog* dialog_;
    };

    std::function<void(wxDialog*)> act_;
    DialogsDriven driven_; // the guard of unexpected boxes lets its dialogs be shown
    std::unique_ptr<Watchdog> watchdog_;
    int shown_ = 0;
};

// Clicks the button `id` of `dialog` as the toolkit does.
inline void press(wxWindow* dialog, int id)
{
    auto* button = wxDynamicCast(dialog->FindWindow(id), wxButton);
    ASSERT_NE(button, nullptr) << "no button " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Presses the Escape key in `dialog`.
inline void pressEscape(wxDialog* dialog)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(dialog);
    dialog->ProcessWindowEvent(key);
}

// Every descendant of `root` of the type T, in creation order.
template <class T> void findAll(wxWindow* root, std::vector<T*>& found)
{
    for (wxWindow* child : root->GetChildren()) {
        if (auto* t = dynamic_cast<T*>(child))
            found.push_back(t);
        findAll(child, found);
    }
}

template <class T> std::vector<T*> findAll(wxWindow* root)
{
    std::vector<T*> found;
    findAll(root, found);
    return found;
}

// The labels of the check boxes and buttons under `root` in the order of
// the row that holds them (empty when there are none).
inline std::vector<std::string> rowLabels(wxWindow* root)
{
    std::vector<wxControl*> controls;
    for (wxButton* b : findAll<wxButton>(root))
        controls.push_back(b);
    for (wxCheckBox* c : findAll<wxCheckBox>(root))
        controls.push_back(c);
    std::vector<std::string> labels;
    if (controls.empty())
        return labels;
    wxSizer* row = controls.front()->GetContainingSizer();
    for (wxControl* c : controls)
        EXPECT_EQ(c->GetContainingSizer(), row) << c->GetLabel().utf8_string() << " is not in the row";
    if (row == nullptr)
        return labels;
    for (wxSizerItem* item : row->GetChildren())
        if (item->IsWindow())
            labels.push_back(item->GetWindow()->GetLabel().utf8_string());
    return labels;
}

// A button as the user should see it: its id, label and tool tip.
struct ButtonLook {
    wxButton* button;
    int id;
    const char* label;
    const char* tip;
};

// Checks every button of `looks`; with `parent` given, each must sit on it.
inline void expectButtons(const std::vector<ButtonLook>& looks, const wxWindow* parent = nullptr)
{
    for (const ButtonLook& b : looks) {
        SCOPED_TRACE(b.label);
        EXPECT_EQ(b.button->GetId(), b.id);
        EXPECT_EQ(b.button->GetLabel(), b.label);
        EXPECT_EQ(b.button->GetToolTipText(), b.tip);
        if (parent != nullptr) {
            EXPECT_EQ(b.button->GetParent(), parent);
        }
    }
}

// Whether two bitmaps show the same pixels, transparency included.
inline bool samePicture(const wxBitmap& a, const wxBitmap& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return false;
    const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
    for (int row = 0; row < x.GetHeight(); ++row)
        for (int col = 0; col < x.GetWidth(); ++col) {
            const bool clear = x.IsTransparent(col, row);
            if (clear != y.IsTransparent(col, row))
                return false;
            if (!clear &&
                (x.GetRed(col, row) != y.GetRed(col, row) || x.GetGreen(col, row) != y.GetGreen(col, row) ||
                 x.GetBlue(col, row) != y.GetBlue(col, row)))
                return false;
        }
    return true;
}

// The picture controls under `root` whose size is `size`.
inline std::vector<wxStaticBitmap*> picturesOfSize(wxWindow* root, const wxSize& size)
{
    std::vector<wxStaticBitmap*> found;
    for (wxStaticBitmap* s : findAll<wxStaticBitmap>(root))
        if (s->GetSize() == size)
            found.push_back(s);
    return found;
}

} // namespace windowtest
