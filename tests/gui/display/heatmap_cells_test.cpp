// The values the heat map shows and the range of its colour scale, checked
// cell by cell against the document's own getM.
#include "heatmap_cells.h"

#include <cfloat>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour_scale.h"
#include "data.h"
#include "display_reference.h"
#include "display_settings.h"
#include "display_test_data.h"
#include "input_data.h"
#include "thread_pool.h"

namespace {

using displaytest::load;

using displaytest::referenceRange;

// Fixture that loads the six-individual set as first and its tripled variant as second. The
// settings start from the defaults, with the main view Raw and the second view off.
class SixIndividuals : public ::testing::Test {
  protected:
    void SetUp() override
    {
        load(first, displaytest::sixInThree());
        load(second, displaytest::sixInThreeTripled());
    }

    InputData first;
    InputData second;
    DisplaySettings settings{1, 1, 1};
};

TEST_F(SixIndividuals, EveryViewShowsTheMainViewOnAndBelowTheDiagonal)
{
    // View codes 101 to 103 are turned into modes with viewModeOf. With the second view off, every
    // cell must equal first.getM in that view and in the tree order.
    for (int view : {101, 102, 103}) {
        SCOPED_TRACE(view);
        settings.mainView = viewModeOf(view);
        settings.secondView = ViewMode::SecondOff;
        const HeatmapCells cells(first, &second, settings);
        ASSERT_EQ(cells.columns(), 6);
        ASSERT_EQ(cells.rows(), 6);
        EXPECT_FALSE(cells.usesSecondData());
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                EXPECT_EQ(cells.value(i, j), first.getM(i, j, view, first.treeIndOrder)) << i << "," << j;
            }
        }
    }
}

TEST_F(SixIndividuals, TheSecondViewFillsTheUpperTriangle)
{
    settings.mainView = ViewMode::Raw;
    settings.secondView = ViewMode::Aggregated;
    const HeatmapCells cells(first, &second, settings);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            // Cells with j >= i come from the main view (101); the rest come from the second view
            // (103).
            const int view = j >= i ? 101 : 103;
            EXPECT_EQ(cells.value(i, j), first.getM(i, j, view, first.treeIndOrder)) << i << "," << j;
        }
    }
    // The two views differ somewhere above the diagonal.
    EXPECT_NE(cells.value(5, 0), first.getM(5, 0, 101, first.treeIndOrder));
}

TEST_F(SixIndividuals, TheSecondDataSetShowsSymmetrisedAboveTheDiagonal)
{
    settings.mainView = ViewMode::Raw;
    settings.secondView = ViewMode::Raw;
    settings.usesecondata = true;
    const HeatmapCells cells(first, &second, settings);
    ASSERT_TRUE(cells.usesSecondData());
    const std::vector<int>& order = first.treeIndOrder;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            // Where j < i the second data set is read. Each cell, from either set, is the mean of
            // the pair (i, j) and (j, i).
            const InputData& shown = j >= i ? first : second;
            const double expected = (shown.getM(i, j, 101, order) + shown.getM(j, i, 101, order)) / 2;
            // EXPECT_DOUBLE_EQ allows for rounding in the halved sum.
            EXPECT_DOUBLE_EQ(cells.value(i, j), expected) << i << "," << j;
        }
    }
}

TEST_F(SixIndividuals, ASecondDataSetOfAnotherSizeIsIgnored)
{
    InputData smaller;
    displaytest::DataSetFiles f;
    f.stem = "small";
    f.names = {"A", "B"};
    f.rows = {{0, 1}, {1, 0}};
    load(smaller, f);
    settings.mainView = ViewMode::Raw;
    settings.secondView = ViewMode::Raw;
    settings.usesecondata = true;
    const HeatmapCells cells(first, &smaller, settings);
    EXPECT_FALSE(cells.usesSecondData());
    // value(4, 1) has j < i, a cell that would otherwise come from the second set.
    EXPECT_EQ(cells.value(4, 1), first.getM(4, 1, 101, first.treeIndOrder));
    // With the second view off the setting has no effect at all.
    settings.secondView = ViewMode::SecondOff;
    EXPECT_FALSE(HeatmapCells(first, &second, settings).usesSecondData());
}

TEST_F(SixIndividuals, TheSecondDataSetInAnotherRowOrderShowsTheSameCells)
{
    // The same individuals (and the same tree) with rows and columns in
    // another order.
    InputData mixed;
    // This is the tripled data with its rows and columns permuted, under a new stem. The assertion
    // that the first names differ shows that the permutation really moved rows.
    load(mixed, displaytest::reordered(displaytest::sixInThreeTripled(), {3, 5, 0, 4, 2, 1}, "six2mixed"));
    ASSERT_NE(mixed.copyData->getName(0), second.copyData->getName(0));
    settings.mainView = ViewMode::Raw;
    settings.usesecondata = true;
    for (ViewMode view : {ViewMode::Raw, ViewMode::Aggregated}) {
        SCOPED_TRACE(viewCode(view));
        settings.secondView = view;
        const HeatmapCells inOrder(first, &second, settings);
        const HeatmapCells reordered(first, &mixed, settings);
        ASSERT_TRUE(inOrder.usesSecondData());
        ASSERT_TRUE(reordered.usesSecondData());
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                // Equal cells in both orders show that the second set is matched to the first by
                // individual, not by row position.
                EXPECT_EQ(reordered.value(i, j), inOrder.value(i, j)) << i << "," << j;
            }
        }
    }
}

TEST_F(SixIndividuals, ASecondDataSetOfOtherIndividualsIsNotUsed)
{
    displaytest::DataSetFiles f = displaytest::sixInThreeTripled();
    // Renaming one individual and clearing the population text gives a set of other individuals
    // with the same size, which must still be rejected.
    f.stem = "others";
    f.names[2] = "Z";
    f.pops.clear();
    InputData others;
    load(others, f);
    settings.mainView = ViewMode::Raw;
    settings.secondView = ViewMode::Raw;
    settings.usesecondata = true;
    const HeatmapCells cells(first, &others, settings);
    EXPECT_FALSE(cells.usesSecondData());
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(cells.value(i, j), first.getM(i, j, 101, first.treeIndOrder)) << i << "," << j;
        }
    }
}

TEST_F(SixIndividuals, AutomaticRangeIsTheSmallestPositiveAndTheLargestValue)
{
    for (int view : {101, 102, 103, 104}) {
        SCOPED_TRACE(view);
        settings.mainView = viewModeOf(view);
        const HeatmapCells cells(first, &second, settings);
        // referenceRange computes the expected range from the document, with both ends -1 meaning
        // automatic.
        const CellRange expected = referenceRange(first, view, -1, -1);
        const CellRange r = cells.range(-1, -1);
        EXPECT_EQ(r.min, expected.min);
        EXPECT_EQ(r.max, expected.max);
    }
    settings.mainView = ViewMode::Raw;
    const CellRange r = HeatmapCells(first, &second, settings).range(-1, -1);
    EXPECT_EQ(r.min, 3.0);  // A's copies from C: 1 + 0 + 2
    EXPECT_EQ(r.max, 75.0); // F's copies from E: 1 + 30 + 4 + 40
}

TEST_F(SixIndividuals, FixedEndsStayAndEqualEndsPutTheMinimumAtAThousandth)
{
    settings.mainView = ViewMode::Raw;
    const HeatmapCells cells(first, &second, settings);
    // A fixed minimum is kept and only the maximum is found from the data. When both ends are
    // fixed, both come back unchanged.
    const CellRange fixedMin = cells.range(2.5, -1);
    EXPECT_EQ(fixedMin.min, 2.5);
    EXPECT_EQ(fixedMin.max, 75.0);
    const CellRange fixedBoth = cells.range(3.0, 7.0);
    EXPECT_EQ(fixedBoth.min, 3.0);
    EXPECT_EQ(fixedBoth.max, 7.0);
    // When the two ends are equal, the minimum is replaced by a thousandth of the maximum: 6 /
    // 1000 = 0.006.
    const CellRange equal = cells.range(6.0, 6.0);
    EXPECT_EQ(equal.min, 0.006);
    EXPECT_EQ(equal.max, 6.0);
}

TEST_F(SixIndividuals, AnAutomaticEndNeverMeetsOrCrossesAFixedOne)
{
    // The counts off the diagonal run from 3 to 75.
    settings.mainView = ViewMode::Raw;
    const HeatmapCells cells(first, &second, settings);
    ColourScale scale;
    // The colour scale is loaded with the default colours so that colourFor can be checked at the
    // fixed ends.
    ASSERT_TRUE(scale.setColours(ColourScale::defaultColourList(), ColourScale::defaultTimes()));
    // When an automatic end would meet or pass the fixed one, it moves to a thousandth of a fixed
    // maximum or a thousand times a fixed minimum. A fixed maximum of 0 leaves the minimum at -1.
    // A minimum of 80 gives 80 * 1000 = 80000, and 1e306 * 1000 exceeds the double range, so the
    // maximum is held at DBL_MAX.
    const struct {
        double scaleMin;
        double scaleMax;
        CellRange range;
    } cases[] = {
        {-1, 0, {-1, 0}},      // every count above a maximum of 0
        {-1, 2, {0.002, 2}},   // every count above the maximum
        {-1, 3, {0.003, 3}},   // the smallest count at the maximum
        {-1, 40, {3, 40}},     // the data's own minimum below the maximum
        {80, -1, {80, 80000}}, // every count below the minimum
        {75, -1, {75, 75000}}, // the largest count at the minimum
        {20, -1, {20, 75}},    // the data's own maximum above the minimum
        {1e306, -1, {1e306, DBL_MAX}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scaleMin) + " " + std::to_string(c.scaleMax));
        const CellRange r = cells.range(c.scaleMin, c.scaleMax);
        EXPECT_EQ(r.min, c.range.min);
        EXPECT_EQ(r.max, c.range.max);
        // Every value beyond a fixed end has that end's colour.
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                const double v = cells.value(i, j);
                const RgbColour colour = scale.colourFor(v, r.min, r.max);
                // An end counts as fixed only when it is 0 or more. Values past a fixed end take
                // the extreme colour: black above the maximum and white below the minimum.
                if (c.scaleMax >= 0 && v > c.scaleMax) {
                    EXPECT_EQ(colour, (RgbColour{0, 0, 0})) << i << "," << j;
                }
                if (c.scaleMin >= 0 && v < c.scaleMin) {
                    EXPECT_EQ(colour, (RgbColour{255, 255, 255})) << i << "," << j;
                }
            }
        }
    }
}

TEST_F(SixIndividuals, APopulationOrderNamingAMissingPopulationShowsZero)
{
    settings.mainView = ViewMode::Populations;
    // The order names population 0, population 9, which the data does not have, and -1. Three
    // columns are still built.
    first.poporder = {0, 9, -1};
    const HeatmapCells cells(first, &second, settings);
    ASSERT_EQ(cells.columns(), 3);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int pi = first.getpoporder(first.popDisplayOrder[static_cast<std::size_t>(i)]);
            const int pj = first.getpoporder(first.popDisplayOrder[static_cast<std::size_t>(j)]);
            const bool known = pi == 0 && pj == 0;
            // Only the cell that pairs population 0 with itself shows its average; every cell that
            // involves an unknown population shows 0.
            EXPECT_EQ(cells.value(i, j), known ? first.popAverages[0][0] : 0.0) << i << "," << j;
        }
    }
}

TEST(HeatmapCells, EqualCellsGiveAThousandthToTheFull)
{
    InputData doc;
    displaytest::DataSetFiles f;
    f.stem = "fours";
    f.names = {"A", "B", "C"};
    // Every off-diagonal count is 4, so the smallest positive value equals the maximum and the
    // minimum becomes 4 / 1000 = 0.004.
    f.rows = {{0, 4, 4}, {4, 0, 4}, {4, 4, 0}};
    load(doc, f);
    DisplaySettings settings(1, 1, 1);
    const CellRange r = HeatmapCells(doc, nullptr, settings).range(-1, -1);
    EXPECT_EQ(r.max, 4.0);
    EXPECT_EQ(r.min, 0.004);
}

TEST(HeatmapCells, CellsOfZeroOrLessLeaveTheMinimumAtTheLargestDouble)
{
    InputData doc;
    displaytest::DataSetFiles f;
    f.stem = "zeros";
    f.names = {"A", "B"};
    f.rows = {{0, 0}, {0, 0}};
    load(doc, f);
    DisplaySettings settings(1, 1, 1);
    // With no positive cell the minimum stays at DBL_MAX, and the maximum at DBL_MIN, the smallest
    // positive normalised double, so the range is inverted.
    const CellRange r = HeatmapCells(doc, nullptr, settings).range(-1, -1);
    EXPECT_EQ(r.min, DBL_MAX);
    EXPECT_EQ(r.max, DBL_MIN);
}

TEST(HeatmapCells, WithoutDataThereAreNoCellsAndTheRangeIsTheSettings)
{
    InputData doc;
    DisplaySettings settings(1, 1, 1);
    const HeatmapCells cells(doc, nullptr, settings);
    EXPECT_EQ(cells.columns(), 0);
    EXPECT_EQ(cells.rows(), 0);
    // With no cells, range returns the two ends it was given unchanged, here -1 and 5.
    const CellRange r = cells.range(-1, 5);
    EXPECT_EQ(r.min, -1.0);
    EXPECT_EQ(r.max, 5.0);
    // A view code outside the views has no cells either.
    settings.mainView = viewModeOf(107);
    EXPECT_EQ(HeatmapCells(doc, nullptr, settings).columns(), 0);
}

TEST(HeatmapCells, PopulationsWithRescaledContinentsMatchTheDocument)
{
    InputData doc;
    load(doc, displaytest::continents());
    doc.sepcontscale = true;
    // The individual and population matrices are rebuilt with sepcontscale set, and with both ends
    // automatic, before the cells read them.
    doc.makeIndMatrix(-1, -1);
    doc.makePopMatrix(-1, -1);
    DisplaySettings settings(1, 1, 1);
    settings.mainView = ViewMode::Populations;
    const HeatmapCells cells(doc, nullptr, settings);
    const int n = doc.getDimForMode(false, 104);
    ASSERT_EQ(n, 4);
    ASSERT_EQ(cells.columns(), n);
    int nonZero = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double expected = doc.getM(i, j, 104, doc.treeIndOrder);
            EXPECT_EQ(cells.value(i, j), expected) << i << "," << j;
            // mainValue must agree with value here because no second view is active.
            EXPECT_EQ(cells.mainValue(i, j), expected) << i << "," << j;
            nonZero += expected != 0.0;
        }
    }
    // At least one nonzero cell keeps the comparison from passing on an all-zero grid.
    EXPECT_GT(nonZero, 0);
    const CellRange expected = referenceRange(doc, 104, -1, -1);
    EXPECT_EQ(cells.range(-1, -1).min, expected.min);
    EXPECT_EQ(cells.range(-1, -1).max, expected.max);
}

TEST(HeatmapCells, PopulationsWithoutMembersShowZeroLikeTheDocument)
{
    InputData doc;
    load(doc, displaytest::continents());
    doc.sepcontscale = true;
    doc.makePopMatrix(-1, -1);
    // Population 2 loses its node: getPopMembers of node id -1 is empty.
    doc.popNodes[2] = -1;
    DisplaySettings settings(1, 1, 1);
    settings.mainView = ViewMode::Populations;
    const HeatmapCells cells(doc, nullptr, settings);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Each cell, including those of the population that lost its node, must match getM for
            // view 104.
            EXPECT_EQ(cells.value(i, j), doc.getM(i, j, 104, doc.treeIndOrder)) << i << "," << j;
        }
    }
}

// Rows enough for the range to be read in several pieces: 100 individuals
// in four populations, with the largest and the smallest positive value in
// rows of different pieces, and a sample that puts every pair somewhere
// between 0 and 1.
displaytest::DataSetFiles hundredInFour()
{
    displaytest::DataSetFiles f;
    f.stem = "hundred";
    constexpr int n = 100;
    for (int r = 0; r < n; ++r) {
        f.names.push_back("I" + std::to_string(r));
    }
    for (int r = 0; r < n; ++r) {
        std::vector<double> row;
        for (int c = 0; c < n; ++c) {
            // (r * 37 + c * 11) % 97 lies in 0..96, so the off-diagonal values run from 2 to 98.
            // That makes the planted 500 and 1 below the only largest and smallest positive
            // values.
            row.push_back(r == c ? 0.0 : 2.0 + (r * 37 + c * 11) % 97);
        }
        f.rows.push_back(row);
    }
    f.rows[77][3] = 500.0;
    f.rows[45][60] = 1.0;
    std::string newick;
    // Each block of 25 names becomes one population line in pops and one nested binary subtree
    // with branch lengths of 1e-05. The four subtrees are then joined pairwise with branch length
    // 1 into one Newick tree.
    for (int p = 0; p < 4; ++p) {
        f.pops += "(";
        std::string comb;
        for (int k = 0; k < 25; ++k) {
            const std::string name = f.names[static_cast<std::size_t>(25 * p + k)];
            f.pops += (k > 0 ? "," : "") + name;
            // comb wraps the previous subtree together with the next name, so the first block
            // grows from I0 to (I0:1e-05,I1:1e-05) to ((I0:1e-05,I1:1e-05):1e-05,I2:1e-05).
            comb = k == 0 ? name : "(" + comb + ":1e-05," + name + ":1e-05)";
        }
        f.pops += ")";
        newick = p == 0 ? comb : "(" + newick + ":1," + comb + ":1)";
    }
    f.newick = newick + ";";
    return f;
}

TEST(HeatmapCells, RangeOfManyRowsIsTheSameForAnyNumberOfThreads)
{
    InputData doc;
    load(doc, hundredInFour());
    const std::size_t n = 100;
    doc.pairwiseCoincidence.assign(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            // Off the diagonal the values run from 0 to 0.49 in steps of 0.01, with 1 on the
            // diagonal, so the planted 0.001 is the smallest positive coincidence.
            doc.pairwiseCoincidence[i][j] = i == j ? 1.0 : static_cast<double>((i * 13 + j * 7) % 50) / 100.0;
        }
    }
    doc.pairwiseCoincidence[90][10] = 0.001;
    DisplaySettings settings(1, 1, 1);
    for (const bool rescaled : {false, true}) {
        doc.sepcontscale = rescaled;
        for (int view : {101, 102, 103}) {
            settings.mainView = viewModeOf(view);
            const CellRange expected = referenceRange(doc, view, -1, -1);
            // The range must be the same whether the rows are split over 1, 3 or 8 threads, in
            // each view and with and without continent rescaling.
            for (int threads : {1, 3, 8}) {
                SCOPED_TRACE(std::to_string(view) + (rescaled ? " rescaled, " : ", ") +
                             std::to_string(threads) + " threads");
                threadpool::setThreadCount(threads);
                const CellRange r = HeatmapCells(doc, nullptr, settings).range(-1, -1);
                EXPECT_EQ(r.min, expected.min);
                EXPECT_EQ(r.max, expected.max);
            }
        }
    }
    // The thread count is set back to 0 before the Coincidence check and the tests that follow.
    threadpool::setThreadCount(0);
    // The extremes planted in the data are the ones found.
    settings.mainView = ViewMode::Coincidence;
    EXPECT_EQ(HeatmapCells(doc, nullptr, settings).range(-1, -1).min, 0.001);
}

} // namespace
