#pragma once
// The main window in a test: built hidden over its own two documents, with
// ways to act on it as a user does (type into a box and press Enter, click
// a check box or a button, choose a menu item) and to read what the user
// sees. Runs under Xvfb with the window test entry.
#include <string>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>

#include "console_capture.h"
#include "display_settings.h"
#include "document_test_util.h"
#include "file_chooser_driver.h"
#include "heatmap.h"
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

// The picture *Export to image* writes to `name` in the working folder, as
// pixels (the chooser answered with that name).
inline wxImage exportedPicture(wxFrame* frame, const std::string& name)
{
    const std::string path = windowtest::inWorkingFolder(documenttest::testFile(name));
    {
        testsupport::ConsoleCapture quiet;
        windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
        choose(frame, mainids::kExportImage);
    }
    wxImage image(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(image.IsOk()) << path;
    return image;
}

// The colour of the middle of heat-map cell (i, j) in the whole display as
// its combined paint draws it.
inline std::string drawnCell(KarvMainWindow& w, int i, int j)
{
    KarvDisplay& d = *w.display;
    d.updateGrid();
    wxBitmap bitmap(d.wholeWidth, d.wholeHeight);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        d.renderAll(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    const DisplaySettings& s = *d.settings;
    const wxPoint at = d.heatmap->GetPosition();
    const auto ui = static_cast<std::size_t>(i);
    const auto uj = static_cast<std::size_t>(j);
    const int x = at.x + (s.xBounds[ui] + s.xBounds[ui + 1]) / 2;
    const int y = at.y + (s.yBounds[uj] + s.yBounds[uj + 1]) / 2;
    return std::to_string(image.GetRed(x, y)) + "," + std::to_string(image.GetGreen(x, y)) + "," +
           std::to_string(image.GetBlue(x, y));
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
