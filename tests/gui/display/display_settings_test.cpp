// The display settings' defaults and the cell grid: uniform and weighted
// boundaries, continent cells shown, enlarged or collapsed, and the mapping
// of tree positions onto the grid.
#include "display_settings.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bounds = std::vector<int>;

// Constructs the settings with arguments 1, 1, 1 and checks the defaults of a fresh object. The
// scale ends of -1 are the values that the range tests below pass to mean an automatic end.
TEST(DisplaySettings, DefaultsAndTheFirstGrid)
{
    DisplaySettings s(1, 1, 1);
    EXPECT_EQ(s.scaleFormat, "%0.1f");
    EXPECT_EQ(s.scaleMin, -1.0);
    EXPECT_EQ(s.scaleMax, -1.0);
    EXPECT_EQ(s.scaleBarSize, 10);
    EXPECT_EQ(s.scaleSteps, 200);
    EXPECT_EQ(s.scaleLabelStep, 10);
    EXPECT_EQ(s.scaleTextSize, 10);
    EXPECT_FALSE(s.usesecondata);
    EXPECT_EQ(s.fontSize, -0.9);
    EXPECT_EQ(s.treePenWidth, 1);
    EXPECT_FALSE(s.usePopLabels);
    EXPECT_FALSE(s.perpPopLabels);
    EXPECT_FALSE(s.showClassification);
    EXPECT_EQ(s.continentCells, 0);
    EXPECT_EQ(s.contsizeFactor, 1);
    EXPECT_EQ(s.classificationSize, 10);
    EXPECT_TRUE(s.showContinentCols);
    EXPECT_TRUE(s.showContinentRows);
    EXPECT_EQ(s.mainView, ViewMode::Raw);
    EXPECT_EQ(s.secondView, ViewMode::SecondOff);
    EXPECT_TRUE(s.classificationColours.empty());
    EXPECT_EQ(s.popsizescale, 1.0);
    // One cell: two boundaries per axis until the first layout.
    EXPECT_EQ(s.gridCells, 1);
    EXPECT_EQ(s.xBounds.size(), 2u);
    EXPECT_EQ(s.yBounds.size(), 2u);
    EXPECT_EQ(s.xBounds[0], 0);
}

// One row of the uniform-grid table. n cells are laid over width pixels, and the first
// `continents` cells are drawn contsize times as wide, or at zero width when showCols is false. x
// holds the n + 1 column boundaries that are expected.
struct UniformCase {
    std::string name;
    unsigned n;
    unsigned width;
    int continents;
    int contsize;
    bool showCols;
    Bounds x;
};

TEST(DisplaySettingsGrid, UniformBoundaries)
{
    // The expected boundaries fit a unit of width / (n + (contsize - 1) * continents + 0.5), which
    // leaves half a unit empty at the end. For example, 700 / 3.5 = 200 for three plain cells, and
    // 550 / 5.5 = 100 with one continent twice as wide, which gives 0, 200, 300. A hidden
    // continent takes no width, so 550 / 3.5 = 157.1 truncates to 157, 314, 471. A shown continent
    // of size 0 gives 500 / 2.5 = 200.
    const std::vector<UniformCase> cases = {
        {"no cells", 0, 700, 0, 1, true, {0}},
        {"three cells, half a cell left empty", 3, 700, 0, 1, true, {0, 200, 400, 600}},
        {"an enlarged continent", 4, 550, 1, 2, true, {0, 200, 300, 400, 500}},
        {"a collapsed continent", 4, 550, 1, 2, false, {0, 0, 157, 314, 471}},
        {"two continents of size 3", 4, 850, 2, 3, true, {0, 300, 600, 700, 800}},
        {"continent size 0 shown", 3, 500, 1, 0, true, {0, 0, 200, 400}},
    };
    for (const UniformCase& c : cases) {
        SCOPED_TRACE(c.name);
        DisplaySettings s(1, 1, 1);
        s.showContinentCols = c.showCols;
        // The height of 300 only shapes yBounds, and here only the size of yBounds is checked.
        s.setGridUniform(c.n, c.width, 300, c.continents, c.contsize);
        EXPECT_EQ(s.xBounds, c.x);
        EXPECT_EQ(s.gridCells, static_cast<int>(c.n));
        EXPECT_EQ(s.yBounds.size(), c.n + 1);
        EXPECT_EQ(s.continentCells, c.continents);
        EXPECT_EQ(s.contsizeFactor, c.contsize);
    }
}

TEST(DisplaySettingsGrid, ContinentsShownAlongOneAxisOnly)
{
    DisplaySettings s(1, 1, 1);
    s.showContinentRows = false;
    // Hiding rows collapses the continent along y alone. x keeps its 200-wide continent cell,
    // while y gets the 0, 0, 157, 314, 471 of a collapsed layout.
    s.setGridUniform(4, 550, 550, 1, 2);
    EXPECT_EQ(s.xBounds, (Bounds{0, 200, 300, 400, 500}));
    EXPECT_EQ(s.yBounds, (Bounds{0, 0, 157, 314, 471}));
}

TEST(DisplaySettingsGrid, NegativeContinentArgumentsKeepTheStoredValues)
{
    DisplaySettings s(1, 1, 1);
    s.setGridUniform(4, 550, 550, 1, 2);
    // Passing -1 for either continent argument leaves the stored value in place, so this call
    // rebuilds the same grid from continentCells 1 and contsizeFactor 2.
    s.setGridUniform(4, 550, 550, -1, -1);
    EXPECT_EQ(s.continentCells, 1);
    EXPECT_EQ(s.contsizeFactor, 2);
    EXPECT_EQ(s.xBounds, (Bounds{0, 200, 300, 400, 500}));
    // 0 is stored like any other value.
    s.setGridUniform(4, 550, 550, 0, -1);
    EXPECT_EQ(s.continentCells, 0);
    EXPECT_EQ(s.contsizeFactor, 2);
}

TEST(DisplaySettingsGrid, TheListsAreReusedWhileTheCellCountStays)
{
    DisplaySettings s(1, 1, 1);
    s.setGridUniform(3, 700, 700, 0, 1);
    // The buffer address is kept so the next call can show that a rebuild with the same cell count
    // writes into the same storage. A width of 1400 then gives 1400 / 3.5 = 400 per cell.
    const int* x = s.xBounds.data();
    s.setGridUniform(3, 1400, 700, 0, 1);
    EXPECT_EQ(s.xBounds.data(), x);
    EXPECT_EQ(s.xBounds, (Bounds{0, 400, 800, 1200}));
    // A different cell count resizes the list to n + 1 entries.
    s.setGridUniform(5, 1400, 700, 0, 1);
    EXPECT_EQ(s.xBounds.size(), 6u);
}

TEST(DisplaySettingsGrid, WideDisplaysComputeInSixtyFourBits)
{
    // 70000 x 40000 overflows 32 bits; the boundaries must not.
    DisplaySettings s(1, 1, 1);
    s.setGridUniform(40000, 70000, 70000, 0, 1);
    ASSERT_EQ(s.xBounds.size(), 40001u);
    // The last boundary is width * n / (n + 0.5), about 69999. The product 70000 * 40000 = 2.8e9
    // lies beyond the int range, so a 32-bit product would wrap and could break the ordering that
    // the loop checks.
    EXPECT_EQ(s.xBounds[40000], static_cast<int>(70000.0 * 40000 / 40000.5));
    for (std::size_t i = 1; i < s.xBounds.size(); ++i) {
        ASSERT_LE(s.xBounds[i - 1], s.xBounds[i]) << i;
    }
}

// One row of the weighted-grid table. Each cell's share of the width follows its weight; a
// continent's weight is multiplied by contsize when shown and drops out when hidden.
struct WeightedCase {
    std::string name;
    std::vector<double> weights;
    unsigned width;
    int continents;
    int contsize;
    bool showCols;
    Bounds x;
};

TEST(DisplaySettingsGrid, WeightedBoundaries)
{
    // Weights 1 2 1 sum to 4 over 400 pixels, so each unit is 100 and no half cell is left. With a
    // shown continent of factor 2 the weights count as 2, 3, 2, which sum to 7, so 100 per unit
    // gives 0, 200, 500, 700.
    const std::vector<WeightedCase> cases = {
        {"no cells", {}, 400, 0, 1, true, {0}},
        {"weights 1 2 1", {1, 2, 1}, 400, 0, 1, true, {0, 100, 300, 400}},
        {"an enlarged continent", {1, 3, 2}, 700, 1, 2, true, {0, 200, 500, 700}},
        // S = 6, D = 5: the continent collapses, the rest fills the width.
        {"a collapsed continent", {1, 3, 2}, 700, 1, 2, false, {0, 0, 420, 700}},
        // Truncation carries along: 100/3 = 33, 33 + 33.3 = 66, 66 + 33.3 = 99.
        {"truncation carries", {1, 1, 1}, 100, 0, 1, true, {0, 33, 66, 99}},
    };
    for (const WeightedCase& c : cases) {
        SCOPED_TRACE(c.name);
        DisplaySettings s(1, 1, 1);
        s.showContinentCols = c.showCols;
        s.setGrid(static_cast<unsigned>(c.weights.size()), c.weights, static_cast<int>(c.width), 300,
                  c.continents, c.contsize);
        EXPECT_EQ(s.xBounds, c.x);
        EXPECT_EQ(s.gridCells, static_cast<int>(c.weights.size()));
    }
}

// Every list here is rejected: it has the wrong length, a non-finite entry or a sum of 0 or less.
// The grid must then equal what setGridUniform gives for the same sizes and continent arguments,
// whatever grid was set before.
TEST(DisplaySettingsGrid, UnusableWeightsFallBackToTheUniformGrid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<std::string, std::vector<double>>> cases = {
        {"three weights for four cells", {1, 2, 1}},       {"five weights for four cells", {1, 2, 1, 1, 1}},
        {"a weight that is not a number", {1, nan, 1, 1}}, {"an infinite weight", {1, inf, 1, 1}},
        {"a negative infinite weight", {1, -inf, 1, 1}},   {"weights summing to 0", {0, 0, 0, 0}},
        {"weights summing below 0", {1, -3, 1, 0}},
    };
    DisplaySettings uniform(1, 1, 1);
    uniform.setGridUniform(4, 550, 330, 0, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        DisplaySettings s(1, 1, 1);
        s.setGrid(4, {9, 1, 9, 1}, 550, 330, 2, 1); // a different grid first
        s.setGrid(4, c.second, 550, 330, 0, 3);
        EXPECT_EQ(s.xBounds, uniform.xBounds);
        EXPECT_EQ(s.yBounds, uniform.yBounds);
        EXPECT_EQ(s.gridCells, 4);
        // The continent arguments 0 and 3 are still stored although the weights were rejected.
        EXPECT_EQ(s.continentCells, 0);
        EXPECT_EQ(s.contsizeFactor, 3);
    }
}

TEST(DisplaySettingsGrid, AnAxisWithoutRoomFallsBackAlone)
{
    // One continent of weight 1 and nothing else: hidden rows leave D = 0.
    DisplaySettings s(1, 1, 1);
    s.showContinentRows = false;
    // Along x the continent is shown with factor 2, so its weight of 2 is the whole sum and it
    // spans 0 to 300. Only y, where nothing is left once the continent is hidden, takes the
    // uniform layout.
    s.setGrid(1, {1}, 300, 300, 1, 2);
    EXPECT_EQ(s.xBounds, (Bounds{0, 300}));
    DisplaySettings uniform(1, 1, 1);
    uniform.showContinentRows = false;
    uniform.setGridUniform(1, 300, 300, 1, 2);
    EXPECT_EQ(s.yBounds, uniform.yBounds);
}

TEST(DisplaySettingsGrid, MoreHiddenContinentsThanCellsLeaveNoRoom)
{
    DisplaySettings s(1, 1, 1);
    s.showContinentCols = false;
    // Three hidden continents for two cells leave no visible cell to share the width, so every
    // boundary stays at 0.
    s.setGridUniform(2, 500, 500, 3, 1);
    EXPECT_EQ(s.xBounds, (Bounds{0, 0, 0}));
}

TEST(DisplaySettingsRemap, ShownContinentsOrNoneKeepThePosition)
{
    DisplaySettings s(1, 1, 1);
    s.setGridUniform(4, 550, 550, 1, 2);
    // A position comes back unchanged from remapPosition while continents are shown. It also comes
    // back unchanged when columns are hidden but no continent cell is set.
    for (double x : {0.0, 0.25, 1.0 / 3, 1.0}) {
        EXPECT_EQ(s.remapPosition(x, true), x);
        EXPECT_EQ(s.remapPosition(x, false), x);
    }
    s.showContinentCols = false;
    s.setGridUniform(4, 550, 550, 0, 2);
    EXPECT_EQ(s.remapPosition(0.3, true), 0.3);
}

TEST(DisplaySettingsRemap, HiddenContinentsStretchTheRest)
{
    // c = 1, k = 2, N = 5 boundaries: r = 2 / 6.
    DisplaySettings s(1, 1, 1);
    s.showContinentCols = false;
    s.setGridUniform(4, 550, 550, 1, 2);
    // The expected values fit (x - r) / (1 - r) with r = 1/3. So 1/3 goes to 0, 2/3 goes to 0.5
    // and 1 stays at 1, while 0.1, which lies in the hidden part, lands below 0.
    EXPECT_NEAR(s.remapPosition(1.0 / 3, true), 0.0, 1e-12);
    EXPECT_NEAR(s.remapPosition(1.0, true), 1.0, 1e-12);
    EXPECT_NEAR(s.remapPosition(2.0 / 3, true), 0.5, 1e-12);
    EXPECT_LT(s.remapPosition(0.1, true), 0.0);
    // Rows still show the continents.
    EXPECT_EQ(s.remapPosition(0.1, false), 0.1);
}

} // namespace
