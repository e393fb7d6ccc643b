#pragma once
// The main window in a test: built hidden over its own two documents, with
// ways to act on it as a user does (type into a box and press Enter, click
// a check box or a button, choose a menu item) and to read what the user
// sees. Runs under Xvfb with the window test entry.
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "display_settings.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"

namespace mainwindowtest {

// Types `text` into `box` and presses Enter.
inline void enter(wxTextCtrl* box, const std::string& text)
{
    box->ChangeValue(wxString::FromUTF8(text));
    wxCommandEvent event(wxEVT_TEXT_ENTER, box->GetId());
    event.SetEventObject(box);
    event.SetString(box->GetValue());
    box->ProcessWindowEvent(event);
}

// Sets the tick of `box` as a click does, then sends the click.
inline void click(wxCheckBox* box, bool ticked)
{
    box->SetValue(ticked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(ticked ? 1 : 0);
    box->ProcessWindowEvent(event);
}

inline void press(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Chooses the menu item `id` as the toolkit does: a check item's tick is
// toggled before the command arrives.
inline void choose(wxFrame* frame, int id)
{
    wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
    ASSERT_NE(item, nullptr) << "no menu item " << id;
    ASSERT_TRUE(item->IsEnabled()) << "menu item " << id << " is disabled";
    if (item->IsCheckable())
        item->Check(!item->IsChecked());
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    event.SetInt(item->IsCheckable() && item->IsChecked() ? 1 : 0);
    frame->ProcessWindowEvent(event);
}

inline std::string textOf(const wxTextCtrl* box)
{
    return box->GetValue().utf8_string();
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ::testing::internal::CaptureStdout();
        window = new KarvMainWindow("Karvex GUI");
        ::testing::internal::GetCapturedStdout();
    }
    void TearDown() override { delete window; }

    DisplaySettings& settings() { return *window->display->settings; }
    InputData& first() { return *window->primaryData; }
    InputData& second() { return *window->secondaryData; }

    KarvMainWindow* window = nullptr;
};

} // namespace mainwindowtest
