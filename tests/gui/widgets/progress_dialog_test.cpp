// The progress dialog: opens at the first report, draws the throttled
// reports and answers the state of its cancel button.
#include "progress_dialog.h"

#include <gtest/gtest.h>
#include <wx/progdlg.h>

namespace {

TEST(ProgressDialog, OpensAtTheFirstReportAndKeepsGoingUntilCancelled)
{
    ProgressDialog progress("Working", "Progress", 100, nullptr, wxPD_AUTO_HIDE | wxPD_CAN_ABORT);
    EXPECT_FALSE(progress.isOpen());
    EXPECT_TRUE(progress.update(0));
    EXPECT_TRUE(progress.isOpen());
    for (int value = 0; value <= 100; ++value) {
        EXPECT_TRUE(progress.update(value));
    }
    // Values outside the range are clamped instead of tripping the dialog.
    EXPECT_TRUE(progress.update(150));
    progress.pulse();
}

} // namespace
