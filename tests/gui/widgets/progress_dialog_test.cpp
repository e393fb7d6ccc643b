// The progress dialog: opens at the first report, draws the throttled
// reports and answers the state of its cancel button.
#include "progress_dialog.h"

#include <gtest/gtest.h>
#include <wx/progdlg.h>
#include <wx/toplevel.h>

#include "modal_driver.h"

namespace {

// The progress dialog window that is open, if any.
wxProgressDialog* openProgressWindow()
{
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxProgressDialog*>(w)) {
            return dialog;
        }
    }
    return nullptr;
}

TEST(ProgressDialog, OpensAtTheFirstReportAndKeepsGoingUntilCancelled)
{
    ProgressDialog progress("Working", "Progress", 100, nullptr, wxPD_AUTO_HIDE | wxPD_CAN_ABORT);
    EXPECT_FALSE(progress.isOpen());
    EXPECT_EQ(openProgressWindow(), nullptr);
    EXPECT_TRUE(progress.update(0));
    EXPECT_TRUE(progress.isOpen());
    wxProgressDialog* const dialog = openProgressWindow();
    ASSERT_NE(dialog, nullptr);
    for (int value = 0; value < 60; ++value) {
        EXPECT_TRUE(progress.update(value));
    }
    progress.pulse();

    // The user presses Cancel: the next report drawn says stop, and so does
    // every later one, drawn or answered from the last known state.
    windowtest::press(dialog, wxID_CANCEL);
    EXPECT_FALSE(progress.update(60));
    EXPECT_FALSE(progress.update(60));
    EXPECT_FALSE(progress.update(61, "later"));
}

TEST(ProgressDialog, ValuesOutsideTheRangeAreClampedUpToTheEnd)
{
    ProgressDialog progress("Working", "Progress", 100, nullptr, wxPD_AUTO_HIDE | wxPD_CAN_ABORT);
    // Values outside the range are clamped instead of tripping the dialog.
    EXPECT_TRUE(progress.update(-5));
    for (int value = 0; value <= 100; ++value) {
        EXPECT_TRUE(progress.update(value));
    }
    EXPECT_TRUE(progress.update(150));
    progress.pulse();
}

} // namespace
