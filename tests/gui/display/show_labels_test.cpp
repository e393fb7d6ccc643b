// The label strips: label positions and size from the grid, the toggle of a
// population's label, classification boxes, and the strips' guards.
#include "show_labels.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "display_settings.h"
#include "display_window_test.h"
#include "input_data.h"
#include "pixel_math.h"
#include "pop_tree_node.h"
#include "strip_geometry.h"

using displaytest::DisplayWindowTest;
using displaytest::nonWhitePixels;
using displaytest::rgbAt;

namespace {

class LabelStrip : public DisplayWindowTest {
  protected:
    void SetUp() override
    {
        open(displaytest::sixInThree(), displaytest::sixInThreeTripled());
        display->layout(false);
        strip = display->leftLabels;
    }

    int inkOf(ShowLabels* s)
    {
        const wxImage image = displaytest::drawPanel(s);
        return nonWhitePixels(image, 0, 0, image.GetWidth(), image.GetHeight());
    }

    // Where leaf `id` lies along the left strip.
    int leafPosition(int id)
    {
        const PopTreeNode* leaf = first.getNodeList().at(static_cast<std::size_t>(id));
        return pixel::trunc(strip->nodePosition(leaf) * axisExtent(display->settings->yBounds));
    }

    ShowLabels* strip = nullptr;
};

TEST_F(LabelStrip, CentresAndFontSizeFollowTheGrid)
{
    // Six cells over 850 pixels: boundaries 0, 130, 261, 392, 523, 653, 784.
    ASSERT_EQ(display->settings->yBounds, (std::vector<int>{0, 130, 261, 392, 523, 653, 784}));
    EXPECT_EQ(strip->labelFontSize, 117); // floor(0.9 * 784 / 6)
    // Divisor 0 + 7 + 0.5, added term 784 / 7.5.
    EXPECT_EQ(strip->labelCentres, (std::vector<int>{117, 247, 378, 509, 640, 770}));
    EXPECT_GT(inkOf(strip), 0);
    EXPECT_GT(inkOf(display->topLabels), 0);
}

TEST_F(LabelStrip, AShortBoundaryListDrawsNoIndividualLabels)
{
    // A grid made for three cells while the data have six rows.
    display->settings->setGridUniform(3, 850, 850, 0, 1);
    strip->updateLabels();
    EXPECT_EQ(strip->labelCentres.size(), 6u);
    EXPECT_EQ(inkOf(strip), 0);
    EXPECT_EQ(inkOf(display->topLabels), 0);
    display->updateGrid();
    EXPECT_GT(inkOf(strip), 0);
}

TEST_F(LabelStrip, View104DrawsNoIndividualLabels)
{
    const std::vector<int> before = strip->labelCentres;
    display->settings->mainView = ViewMode::Populations;
    display->layout(false);
    EXPECT_EQ(strip->labelCentres, before); // kept, not recomputed
    EXPECT_EQ(inkOf(strip), 0);
    display->settings->usePopLabels = true;
    EXPECT_GT(inkOf(strip), 0);
}

TEST_F(LabelStrip, ClickingNearALeafTogglesItsPopulationsLabel)
{
    display->settings->usePopLabels = true;
    const int pop = first.getPopFromNode(first.getNodeList()[0]);
    ASSERT_EQ(first.displaylabels, (std::vector<int>{1, 1, 1}));
    const int at = leafPosition(0);
    EXPECT_TRUE(strip->toggleLabelAt(30, at + 9));
    EXPECT_EQ(first.displaylabels[static_cast<std::size_t>(pop)], 0);
    const int inkHidden = inkOf(strip);
    EXPECT_TRUE(strip->toggleLabelAt(0, at));
    EXPECT_EQ(first.displaylabels, (std::vector<int>{1, 1, 1}));
    EXPECT_GT(inkOf(strip), inkHidden);
}

TEST_F(LabelStrip, ClicksFarFromEveryLeafOrWithoutPopulationLabelsToggleNothing)
{
    const int at = leafPosition(0);
    EXPECT_FALSE(strip->toggleLabelAt(0, at)); // population labels off
    display->settings->usePopLabels = true;
    // Leaves lie about 130 pixels apart; 40 pixels from the nearest one.
    EXPECT_TRUE(strip->toggleLabelAt(0, at + 40));
    EXPECT_EQ(first.displaylabels, (std::vector<int>{1, 1, 1}));
}

TEST_F(LabelStrip, PopulationsWhoseNodeIsOutsideTheTreeGetNoLabel)
{
    display->settings->usePopLabels = true;
    const int all = inkOf(strip);
    for (int bad : {-1, 999}) {
        SCOPED_TRACE(bad);
        const int kept = first.popNodes[1];
        first.popNodes[1] = bad;
        int ink = 0;
        EXPECT_EQ(testsupport::stderrOf([&] { ink = inkOf(strip); }), "");
        EXPECT_GT(ink, 0);
        EXPECT_LT(ink, all);
        first.popNodes[1] = kept;
    }
    // A population order naming a population that does not exist.
    first.poporder = {0, 7, 2};
    EXPECT_LT(inkOf(strip), all);
}

TEST_F(LabelStrip, PopulationNamesWithoutATreeDrawNothing)
{
    display->settings->usePopLabels = true;
    first.clearTree();
    EXPECT_FALSE(first.popnames.empty());
    EXPECT_EQ(inkOf(strip), 0);
    EXPECT_FALSE(strip->toggleLabelAt(0, 100));
}

TEST_F(LabelStrip, ClassificationBoxesShowTheColoursOfTheIndividualsShown)
{
    DisplaySettings& s = *display->settings;
    s.showClassification = true;
    // Colours of individuals 0..4; individual 5 (F) has none.
    s.classificationColours = {wxColour(200, 0, 0), wxColour(0, 200, 0), wxColour(0, 0, 200),
                               wxColour(200, 200, 0), wxColour(0, 200, 200)};
    const wxImage image = displaytest::drawPanel(strip);
    const int x = strip->GetSize().x - s.classificationSize / 2;
    const std::vector<int>& order = first.treeIndOrder; // E F C D A B
    for (std::size_t i = 0; i < 6; ++i) {
        const int y = (s.yBounds[i] + s.yBounds[i + 1]) / 2;
        // Black for an individual without a colour (F at position 1); B, at
        // a position beyond the colours, has its own.
        const std::string expected =
            order[i] < 5 ? displaytest::rgbOf(s.classificationColours[static_cast<std::size_t>(order[i])])
                         : "0,0,0";
        EXPECT_EQ(rgbAt(image, x, y), expected) << i;
    }
    // Without a tree the boxes follow the file order.
    first.clearTree();
    const wxImage plain = displaytest::drawPanel(strip);
    for (std::size_t i = 0; i < 6; ++i) {
        const int y = (s.yBounds[i] + s.yBounds[i + 1]) / 2;
        EXPECT_EQ(rgbAt(plain, x, y), i < 5 ? displaytest::rgbOf(s.classificationColours[i]) : "0,0,0") << i;
    }
}

} // namespace
