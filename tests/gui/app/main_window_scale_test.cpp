// The colour scale as a user sets it in the main window: labels of any
// format in a picture of the size Dimensions sets, a fixed end beyond the
// data, and the two ends typed together.
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/testing.h>

#include "display_test_data.h"
#include "display_window_test.h"
#include "heatmap.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "scale.h"
#include "scale_geometry.h"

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

TEST_F(MainWindowScale, AFixedMaximumBelowEveryValueDrawsEveryCellAboveItBlack)
{
    for (const char* maximum : {"0", "2"}) {
        SCOPED_TRACE(maximum);
        enter(window->scaleMaxText, maximum);
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                if (i != j) {
                    EXPECT_EQ(drawnCell(*window, i, j), "0,0,0") << i << "," << j;
                }
            }
        }
        // The legend's "higher" box above the bar says what black means.
        Scale* scale = window->display->scale;
        const wxSize size = scale->GetSize();
        const ScaleGeometry g(size.x, size.y, settings().scaleBarSize, settings().scaleSteps,
                              settings().scaleLabelStep);
        EXPECT_EQ(displaytest::rgbAt(displaytest::drawPanel(scale), g.barRight() - g.barWidth() / 2,
                                     g.stepHeight() + 24),
                  "0,0,0");
    }
}

TEST_F(MainWindowScale, EndsTypedTogetherAreCheckedAsTyped)
{
    enter(window->scaleMaxText, "10");
    // Refresh with a pair that draws: no box, both taken.
    window->scaleMinText->ChangeValue("50");
    window->scaleMaxText->ChangeValue("100");
    windowtest::SeenBox box;
    wxTEST_DIALOG(press(window->refreshButton), windowtest::MessageBoxAnswer(&box).Optional());
    EXPECT_EQ(box.message, "");
    EXPECT_DOUBLE_EQ(settings().scaleMin, 50.0);
    EXPECT_DOUBLE_EQ(settings().scaleMax, 100.0);
    // Return in one box while the other holds a typed end: the same.
    window->scaleMaxText->ChangeValue("200");
    wxTEST_DIALOG(enter(window->scaleMinText, "150"), windowtest::MessageBoxAnswer(&box).Optional());
    EXPECT_EQ(box.message, "");
    EXPECT_DOUBLE_EQ(settings().scaleMin, 150.0);
    EXPECT_DOUBLE_EQ(settings().scaleMax, 200.0);

    // A pair that does not draw is refused however it is entered: the box
    // names the two values typed, and both boxes show the ends in force.
    const struct {
        const char* name;
        void (*act)(KarvMainWindow&);
    } ways[] = {
        {"Refresh", [](KarvMainWindow& w) { press(w.refreshButton); }},
        {"Return in Scale min", [](KarvMainWindow& w) { enter(w.scaleMinText, textOf(w.scaleMinText)); }},
        {"Return in Scale max", [](KarvMainWindow& w) { enter(w.scaleMaxText, textOf(w.scaleMaxText)); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        window->scaleMinText->ChangeValue("300");
        window->scaleMaxText->ChangeValue("250");
        std::string message;
        wxTEST_DIALOG(way.act(*window), windowtest::MessageBoxAnswer(nullptr, &message));
        EXPECT_NE(message.find("Scale min (300) must be below Scale max (250)"), std::string::npos)
            << message;
        EXPECT_EQ(textOf(window->scaleMinText), "150");
        EXPECT_EQ(textOf(window->scaleMaxText), "200");
        EXPECT_DOUBLE_EQ(settings().scaleMin, 150.0);
        EXPECT_DOUBLE_EQ(settings().scaleMax, 200.0);
    }
}

} // namespace
