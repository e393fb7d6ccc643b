// The colour scale as a user sets it in the main window: labels of any
// format in a picture of the size Dimensions sets.
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "display_test_data.h"
#include "display_window_test.h"
#include "heatmap.h"
#include "main_window_test.h"
#include "scale.h"

namespace {

using namespace apptest;
using displaytest::differingPixels;

class MainWindowScale : public MainWindowTest {
  protected:
    // Six individuals whose counts off the diagonal run from 3 to 75, shown
    // in a display of 460 x 420 set in the Dimensions boxes.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        displaytest::load(first(), displaytest::sixInThree());
        window->viewLoaded(ViewMode::Raw);
        window->switchDisplay(true);
        enter(window->wholeXsizeText, "460");
        enter(window->wholeYsizeText, "420");
    }

    wxImage exportedWith(const char* format)
    {
        enter(window->scaleFormatText, format);
        return exportedPicture(window, "scale.png");
    }
};

TEST_F(MainWindowScale, APaddedFormatExportsThePictureOfTheSameFormatWithoutPadding)
{
    const struct {
        const char* padded;
        const char* plain;
    } cases[] = {{"%20.1f", "%0.1f"}, {"%-20.1f", "%0.1f"}, {"%999.3f", "%0.3f"}, {"  %8.1f  ", "%0.1f"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.padded);
        const wxImage plain = exportedWith(c.plain);
        ASSERT_EQ(plain.GetSize(), wxSize(460, 420));
        const wxImage padded = exportedWith(c.padded);
        EXPECT_EQ(padded.GetSize(), wxSize(460, 420));
        EXPECT_EQ(differingPixels(padded, plain), 0);
    }
}

TEST_F(MainWindowScale, LabelsWiderThanHalfTheDisplayAreCutAndThePictureKeepsItsSize)
{
    // Labels of 302 characters: the strip stops at half the width, the heat
    // map keeps the rest.
    const wxImage picture = exportedWith("%.300f");
    EXPECT_EQ(picture.GetSize(), wxSize(460, 420));
    KarvDisplay& d = *window->display;
    EXPECT_EQ(d.scale->GetSize().x, 230);
    EXPECT_EQ(d.heatmap->width, 460 - 50 - 230);
    EXPECT_EQ(d.scale->thickness, 100);
    // The heat map is drawn, and the cut labels are drawn left of the bar.
    EXPECT_NE(drawnCell(*window, 1, 0), "255,255,255");
    const wxPoint at = d.scale->GetPosition();
    const int room = 230 - 10 - settings().scaleBarSize - 5;
    EXPECT_GT(displaytest::nonWhitePixels(picture, at.x, 0, at.x + room, 420), 0);
}

} // namespace
