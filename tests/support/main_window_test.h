#pragma once
// The main window in a test: built hidden over its own two documents, with
// ways to act on it as a user does (type into a box and press Enter, click
// a check box or a button, choose a menu item) and to read what the user
// sees. Runs under Xvfb with the window test entry.
#include <string>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "console_capture.h"
#include "display_settings.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "settings_metafile.h"
#include "window_input.h"

namespace apptest {

using windowtest::click;
using windowtest::enter;
using windowtest::press;
using windowtest::textOf;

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

// The state of the View and Second View items as one text: per item "-"
// disabled or "e" enabled, then "x" ticked or "." not; "|" before the
// Second View items, and "off" when that menu is disabled.
inline std::string menuState(KarvMainWindow* w)
{
    auto one = [](wxMenuItem* item) {
        return std::string(item->IsEnabled() ? "e" : "-") + (item->IsChecked() ? "x" : ".");
    };
    std::string s = one(w->viewRawItem) + one(w->viewAggregatedItem) + one(w->viewAggregatedAltItem) +
                    one(w->viewPairwiseItem) + "|" + one(w->altDiagonalItem) + one(w->useSecondDatasetItem) +
                    one(w->secondRawItem) + one(w->secondAggregatedItem) + one(w->secondPairwiseItem);
    if (!w->menuBar->IsEnabledTop(mainids::kSecondViewMenuPosition))
        s += " off";
    return s;
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        testsupport::ConsoleCapture quiet(testsupport::ConsoleCapture::Streams::outOnly);
        window = new KarvMainWindow("Karvex GUI");
        // As the application hands it over at start-up.
        window->settingsMetafile = new SettingsMetafile(window);
    }
    void TearDown() override { delete window; }

    DisplaySettings& settings() { return *window->display->settings; }
    InputData& first() { return *window->primaryData; }
    InputData& second() { return *window->secondaryData; }

    KarvMainWindow* window = nullptr;
};

} // namespace apptest
