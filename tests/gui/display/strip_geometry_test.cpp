// Rules of the label and tree strips: font size, label centres, the skip of
// collapsed labels, classification colours and the nearest leaf or node.
#include "strip_geometry.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(StripGeometry, ExtentIsTheLastBoundaryOrOne)
{
    EXPECT_EQ(axisExtent({0, 300, 900}), 900);
    EXPECT_EQ(axisExtent({}), 1);
}

TEST(LabelFontSize, RelativeFixedAndSmallSizes)
{
    struct Case {
        double f;
        int extent;
        int count;
        int size;
    };
    const std::vector<Case> cases = {
        {-0.9, 900, 100, 8}, // floor(8.1)
        {-0.9, 100, 100, 1}, // floor(0.9) = 0, raised to 1
        {-0.9, 200, 100, 1}, // floor(1.8) = 1
        {-0.5, 850, 4000, 1}, {1.5, 900, 100, 2}, {0.0, 900, 100, 2},        {2.0, 900, 100, 2},
        {12.7, 900, 100, 12}, {-0.9, 900, 0, 1},  {1e12, 900, 100, INT_MAX}, // a huge size stays an int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.f) + " " + std::to_string(c.extent) + " " + std::to_string(c.count));
        EXPECT_EQ(labelFontSize(c.f, c.extent, c.count), c.size);
    }
}

TEST(LabelCentres, HalfACellPastTheMiddle)
{
    std::vector<int> centres;
    ASSERT_TRUE(labelCentres({0, 300, 600, 900}, 3, 900, 0, 1, centres));
    EXPECT_EQ(centres, (std::vector<int>{250, 550, 850}));
    // One continent of size 2: divisor 2 + 5 - 1 + 0.5 = 6.5, term 100.
    ASSERT_TRUE(labelCentres({0, 200, 300, 400, 500}, 4, 650, 1, 2, centres));
    EXPECT_EQ(centres, (std::vector<int>{150, 300, 400, 500}));
}

TEST(LabelCentres, AShortBoundaryListGivesNoCentres)
{
    std::vector<int> centres = {7, 7};
    EXPECT_FALSE(labelCentres({0, 300}, 2, 300, 0, 1, centres));
    EXPECT_FALSE(labelCentres({}, 1, 1, 0, 1, centres));
    EXPECT_EQ(centres, (std::vector<int>{7, 7}));
    EXPECT_TRUE(labelCentres({0}, 0, 0, 0, 1, centres));
    EXPECT_TRUE(centres.empty());
}

TEST(IndividualLabels, CollapsedLabelsAreSkipped)
{
    const std::vector<int> centres = {5, 5, 9, 9, 12};
    // Labels 0 and 1 share a pixel: neither is drawn; label 3 repeats 2.
    const std::vector<bool> shown = {false, false, true, false, true};
    for (std::size_t i = 0; i < centres.size(); ++i) {
        EXPECT_EQ(individualLabelShown(centres, i), shown[i]) << i;
    }
    EXPECT_FALSE(individualLabelShown(centres, 5));
    EXPECT_TRUE(individualLabelShown({4}, 0)); // a lone label is drawn
    EXPECT_TRUE(individualLabelShown({3, 4}, 0));
}

TEST(ClassificationColours, OrderedColoursAndBlackOutsideTheList)
{
    const std::vector<int> order = {2, 0, 7, -1};
    EXPECT_EQ(classificationColourIndex(0, 3, order), 2);
    EXPECT_EQ(classificationColourIndex(1, 3, order), 0);
    EXPECT_EQ(classificationColourIndex(2, 3, order), -1); // individual 7 has no colour
    EXPECT_EQ(classificationColourIndex(3, 5, order), -1);
    EXPECT_EQ(classificationColourIndex(4, 5, order), 4);  // beyond the order: own colour
    EXPECT_EQ(classificationColourIndex(3, 3, order), -1); // beyond the colours: black
    EXPECT_EQ(classificationColourIndex(1, 3, {}), 1);
    // The individual's colour wherever it stands, a list of fewer colours
    // than positions included.
    EXPECT_EQ(classificationColourIndex(2, 2, {0, 0, 1}), 1);
}

TEST(Nearest, FirstOfTheSmallestDistances)
{
    EXPECT_EQ(nearestOf({50, 9, 9, 100}).index, 1);
    EXPECT_EQ(nearestOf({50, 9, 9, 100}).distance, 9);
    EXPECT_EQ(nearestOf({}).index, -1);
    // Nothing below the starting distance of 1e9.
    EXPECT_EQ(nearestOf({1000000000, 2000000000}).index, -1);
    EXPECT_EQ(squaredDistance(0, 0, 3, 4), 25);
    // Far pixels do not overflow.
    EXPECT_EQ(squaredDistance(2000000000, 0, 0, -2000000000), 8000000000000000000);
    EXPECT_EQ(squaredDistance(INT_MIN, 0, INT_MAX, 0), INT64_MAX);
    EXPECT_EQ(squaredDistance(0, INT_MAX, 0, -5), INT64_MAX);
}

} // namespace
