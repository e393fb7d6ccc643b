// Cell values of the views and the small accessors of the document.
#include "input_data.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "document_test_util.h"
#include "error_of.h"
#include "text_error.h"
#include "view_mode.h"

using documenttest::installRunModelState;
using testsupport::ConsoleCapture;
using testsupport::errorOf;

namespace {

// Absolute tolerance for the computed cells; the divisions below should match their expected
// quotients exactly, up to rounding.
constexpr double kTol = 1e-12;
constexpr int kViewSecondOff = viewCode(ViewMode::SecondOff);
constexpr int kViewRaw = viewCode(ViewMode::Raw);
constexpr int kViewCoincidence = viewCode(ViewMode::Coincidence);
constexpr int kViewAggregated = viewCode(ViewMode::Aggregated);
constexpr int kViewPopulations = viewCode(ViewMode::Populations);
constexpr int kNoView = viewCode(ViewMode::Populations) + 1; // a code past the last view
using Matrix = std::vector<std::vector<double>>;

// Rows A, B and the super individual G of two individuals (rows C, D):
//   A: 0 4 12    B: 8 0 8    G: 10 14 12
std::unique_ptr<Data> mergedData()
{
    // Rows C and D are merged into G, so G's row adds theirs (5+5 = 10, 5+9 = 14), and G's own
    // cell adds the four cells among C and D (0+7+5+0 = 12).
    auto data = std::make_unique<Data>(Matrix{{0, 4, 2, 10}, {8, 0, 4, 4}, {5, 5, 0, 7}, {5, 9, 5, 0}},
                                       std::vector<std::string>{"A", "B", "C", "D"});
    // G stands for two individuals, so getCount gives 2 for row 2 and 1 for rows A and B.
    data->mergeSuperIndividual("G", {2, 3});
    return data;
}

// Expects `call` to print `line` on standard error and throw a TextError
// with the text `thrown`.
template <class Call> void expectReported(Call call, const std::string& line, const std::string& thrown)
{
    // The capture must exist before the call runs, or the printed line would escape it.
    ConsoleCapture console;
    EXPECT_EQ(errorOf(call), thrown);
    // The report is printed as one line ending in a newline.
    EXPECT_EQ(console.errText(), line + "\n");
}

// Without copy data every valid view has a size of 0, while an invalid view code gives -1 for the
// size but still 0 for the count.
TEST(InputDataDimensions, WithoutDataNoCellIsAskedFor)
{
    InputData doc;
    for (int mode : {kViewRaw, kViewCoincidence, kViewAggregated, kViewPopulations}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(doc.getDimForMode(false, mode), 0);
        EXPECT_EQ(doc.getDimForMode(true, mode), 0);
        EXPECT_EQ(doc.getCountForMode(mode), 0);
    }
    EXPECT_EQ(doc.getDimForMode(false, kViewSecondOff), -1);
    EXPECT_EQ(doc.getDimForMode(true, kNoView), -1);
    EXPECT_EQ(doc.getCountForMode(kViewSecondOff), 0);
}

// With merged data the row views count three rows, G being one, while the populations view counts
// the rows of popAverages.
TEST(InputDataDimensions, RowViewsSpanTheRowsAndView104ThePopulations)
{
    InputData doc;
    doc.copyData = mergedData();
    doc.popAverages = {{1, 2}, {3, 4}};
    for (int mode : {kViewRaw, kViewCoincidence, kViewAggregated}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(doc.getDimForMode(false, mode), 3);
        EXPECT_EQ(doc.getDimForMode(true, mode), 3);
        EXPECT_EQ(doc.getCountForMode(mode), 3);
    }
    EXPECT_EQ(doc.getDimForMode(false, kViewPopulations), 2);
    EXPECT_EQ(doc.getCountForMode(kViewPopulations), 2);
    EXPECT_EQ(doc.getDimForMode(false, kViewSecondOff), -1);
}

TEST(InputDataGetM, RawViewDividesByTheIndividualsBehindEachRow)
{
    InputData doc;
    doc.copyData = mergedData();
    doc.naturalOrder = {0, 1, 2};
    const std::vector<int>& order = doc.naturalOrder;
    // i is the column (donor), j the row (recipient).
    EXPECT_NEAR(doc.getM(1, 0, kViewRaw, order), 4.0, kTol);
    // The column is B and the row is A, both of count 1, so the raw cell 4 is left as read.
    EXPECT_NEAR(doc.getM(0, 1, kViewRaw, order), 8.0, kTol);
    // Row G, column A: 10 / count(G) 2 / count(A) 1 = 5.
    EXPECT_NEAR(doc.getM(0, 2, kViewRaw, order), 10.0 / 2 / 1, kTol);
    // Row A, column G: 12 / count(A) 1 / count(G) 2 = 6.
    EXPECT_NEAR(doc.getM(2, 0, kViewRaw, order), 12.0 / 1 / 2, kTol);
    EXPECT_NEAR(doc.getM(0, 0, kViewRaw, order), 0.0, kTol);
    // Diagonal of the merged row: pairs of its two individuals.
    EXPECT_NEAR(doc.getM(2, 2, kViewRaw, order), 12.0 / 2 / 1, kTol);
    // With rescaling on but no display matrix the diagonal divides by n * n.
    doc.sepcontscale = true;
    // Rescaling without indMatrix divides G's own cell by 2 * 2, so 12 / 4 = 3, not the 6 above.
    EXPECT_NEAR(doc.getM(2, 2, kViewRaw, order), 12.0 / 2 / 2, kTol);
    // Once built, the display matrix serves every cell it covers.
    doc.makeIndMatrix(-1, -1);
    // Each cell of the display matrix is read as indMatrix[row][column], that is [j][i].
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The diagonal cell of a row of one individual is left out of this comparison.
            if (i != j || doc.copyData->getCount(i) != 1) {
                EXPECT_NEAR(doc.getM(i, j, kViewRaw, order), doc.indMatrix[j][i], kTol) << i << "," << j;
            }
        }
    }
}

TEST(InputDataGetM, CoincidenceViewReadsTheSampleOrZero)
{
    InputData doc;
    doc.copyData = mergedData();
    doc.naturalOrder = {0, 1, 2};
    // No pairwiseCoincidence has been set yet, so the view reads 0 rather than failing.
    EXPECT_EQ(doc.getM(1, 2, kViewCoincidence, doc.naturalOrder), 0.0);
    doc.pairwiseCoincidence = {{1, 0.25, 0.5}, {0.25, 1, 0.75}, {0.5, 0.75, 1}};
    EXPECT_NEAR(doc.getM(1, 2, kViewCoincidence, doc.naturalOrder), 0.75, kTol);
    // Order {2, 1, 0} maps column 0 to row 2 and row 2 to row 0, which reads the symmetric value
    // 0.5.
    EXPECT_NEAR(doc.getM(0, 2, kViewCoincidence, {2, 1, 0}), 0.5, kTol);
}

TEST(InputDataGetM, AggregatedViewsReadThePopulationAverages)
{
    InputData doc;
    doc.copyData = mergedData();
    doc.naturalOrder = {0, 1, 2};
    const std::vector<int>& order = doc.naturalOrder;
    // With no run-model state the aggregated view has no populations to look up and gives 0.
    EXPECT_EQ(doc.getM(0, 1, kViewAggregated, order), 0.0); // no state yet
    EXPECT_EQ(doc.getM(0, 1, kViewPopulations, order), 0.0);

    installRunModelState(doc, "(B)(A,G)");
    doc.popAverages = {{1, 2}, {3, 4}}; // [recipient population][donor population]
    // Row A (population 1) copying from column B (population 0).
    EXPECT_NEAR(doc.getM(1, 0, kViewAggregated, order), 3.0, kTol);
    // Column A lies in population 1 and row B in population 0, so popAverages[0][1] = 2.
    EXPECT_NEAR(doc.getM(0, 1, kViewAggregated, order), 2.0, kTol);
    // Column G and row A both lie in population 1, so popAverages[1][1] = 4.
    EXPECT_NEAR(doc.getM(2, 0, kViewAggregated, order), 4.0, kTol);
    doc.sepcontscale = true;
    doc.popMatrix = {{10, 11, 12}, {13, 14, 15}, {16, 17, 18}};
    // Rescaled, the cell is read from popMatrix[row][column], here [0][1] = 11 for row A, column
    // B.
    EXPECT_NEAR(doc.getM(1, 0, kViewAggregated, order), 11.0, kTol);
    doc.sepcontscale = false;

    // The populations view: slots map to positions of the order map, positions to
    // populations; cell (i, j) is row p_j, column p_i.
    doc.popDisplayOrder = {1, 0};
    EXPECT_NEAR(doc.getM(0, 1, kViewPopulations, order), 2.0, kTol); // p_i = 1, p_j = 0: [0][1]
    // Now position 1 maps to population 0 and position 0 to population 1, so the same slots swap
    // their populations.
    doc.poporder = {1, 0};
    EXPECT_NEAR(doc.getM(0, 1, kViewPopulations, order), 3.0, kTol); // p_i = 0, p_j = 1: [1][0]
    EXPECT_NEAR(doc.getM(1, 1, kViewPopulations, order), 4.0, kTol); // p = 1 on both axes
}

TEST(InputDataGetM, ASecondDataSetIsReadInTheFirstDataSetsOrder)
{
    // The heat map passes the first data set's order also when it reads the
    // second data set.
    InputData first;
    // Every count is 1 here, so a raw cell equals the copy-matrix cell unchanged.
    first.copyData = std::make_unique<Data>(Matrix{{0, 1, 2}, {3, 0, 4}, {5, 6, 0}},
                                            std::vector<std::string>{"P", "Q", "R"});
    first.naturalOrder = {0, 1, 2};
    InputData second;
    second.copyData = std::make_unique<Data>(Matrix{{0, 10, 20}, {30, 0, 40}, {50, 60, 0}},
                                             std::vector<std::string>{"P", "Q", "R"});
    second.naturalOrder = {0, 1, 2};
    // With this order, i = 0 and j = 1 give c = 2 and d = 0, so the first set reads
    // copyMatrix[0][2] = 2 and the second reads 20.
    const std::vector<int> firstOrder = {2, 0, 1}; // as a first data set's tree would give
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const std::size_t c = static_cast<std::size_t>(firstOrder[static_cast<std::size_t>(i)]);
            const std::size_t d = static_cast<std::size_t>(firstOrder[static_cast<std::size_t>(j)]);
            // The cell is always read at [order[j]][order[i]], whichever data set supplies the
            // matrix.
            EXPECT_NEAR(first.getM(i, j, kViewRaw, firstOrder), first.copyData->copyMatrix[d][c], kTol);
            EXPECT_NEAR(second.getM(i, j, kViewRaw, firstOrder), second.copyData->copyMatrix[d][c], kTol);
        }
    }
    // Views without their matrix read 0 on the second data set too.
    EXPECT_EQ(second.getM(0, 1, kViewCoincidence, firstOrder), 0.0);
    EXPECT_EQ(second.getM(0, 1, kViewAggregated, firstOrder), 0.0);
    EXPECT_EQ(second.getM(0, 1, kViewPopulations, firstOrder), 0.0);
}

TEST(InputDataGetM, PositionsOutsideTheDataAreReported)
{
    InputData doc;
    doc.copyData = mergedData();
    doc.naturalOrder = {0, 1, 2};
    const std::vector<int>& order = doc.naturalOrder;
    // Negative or too large positions print the pair asked for and throw a TextError whose text
    // omits it.
    expectReported([&] { doc.getM(-1, 0, kViewRaw, order); }, "inputdata:getM invalid: -1,0",
                   "inputdata:getM invalid entry requested!");
    expectReported([&] { doc.getM(0, 3, kViewRaw, order); }, "inputdata:getM invalid: 0,3",
                   "inputdata:getM invalid entry requested!");
    // An unknown view is not reported; it only returns -1.
    EXPECT_EQ(doc.getM(1, 1, kViewSecondOff, order), -1.0);
    EXPECT_EQ(doc.getM(1, 1, kNoView, order), -1.0);
    // An order shorter than the position asked for throws std::out_of_range, not a TextError.
    EXPECT_THROW(doc.getM(2, 0, kViewRaw, std::vector<int>{0, 1}), std::out_of_range);
}

TEST(InputDataAccessors, PopulationNamesThroughTheOrderMap)
{
    InputData doc;
    doc.popnames = {"P0", "P1", "P2"};
    doc.poporder = {2, 0, 1};
    // With the map, position 2 becomes population poporder[2] = 1, so "P1"; without it, "P2" is
    // read directly.
    EXPECT_EQ(doc.getPopName(2, true), "P1");
    EXPECT_EQ(doc.getPopName(2, false), "P2");
    // Positions past the end of poporder map to themselves.
    doc.poporder = {2, 0};
    EXPECT_EQ(doc.getPopName(2, true), "P2"); // beyond the map: itself
    EXPECT_EQ(doc.getpoporder(5), 5);

    // A mapped index of -1 is reported with the mapped value and the words "via getpoporder".
    doc.poporder = {-1, 0, 1};
    expectReported([&] { doc.getPopName(0, true); },
                   "Error in inputdata:getPopName: invalid pop index:-1 requested via getpoporder",
                   "Error in inputdata:getPopName: invalid pop index requested via getpoporder!");
    expectReported([&] { doc.getPopName(-1, false); },
                   "Error in inputdata:getPopName: invalid pop index:-1 requested",
                   "Error in inputdata:getPopName: invalid pop index requested!");
    // A population index past the names ends in the same thrown text as getPopName.
    expectReported([&] { doc.getPopMemberNames(3, false); }, "Error in inputdata:getPopName:",
                   "Error in inputdata:getPopName: invalid pop index requested!");
}

TEST(InputDataAccessors, RenamingGoesThroughTheOrderMap)
{
    InputData doc;
    doc.popnames = {"P0", "P1", "P2"};
    doc.poporder = {2, 0};
    // Position 0 maps to population 2 and position 1 to population 0.
    doc.setPopName(0, "two");
    doc.setPopName(1, "zero");
    // Position 2 lies past the map and renames population 2 itself, replacing the "two" written
    // above.
    doc.setPopName(2, "beyond the map: itself");
    EXPECT_EQ(doc.popnames, (std::vector<wxString>{"zero", "P1", "beyond the map: itself"}));

    const std::vector<wxString> before = doc.popnames;
    expectReported([&] { doc.setPopName(3, "x"); },
                   "Error in inputdata:setPopName: invalid pop index requested",
                   "Error in inputdata:setPopName: invalid pop index requested!");
    expectReported([&] { doc.setPopName(-1, "x"); },
                   "Error in inputdata:setPopName: invalid pop index requested",
                   "Error in inputdata:setPopName: invalid pop index requested!");
    // Row 0 maps to -1 and row 1 maps to 5, past the three names; both must be rejected.
    doc.poporder = {-1, 5, 1};
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        expectReported([&] { doc.setPopName(row, "x"); },
                       "Error in inputdata:setPopName: invalid pop index:" +
                           std::to_string(doc.poporder[row]) + " requested via getpoporder",
                       "Error in inputdata:setPopName: invalid pop index requested via getpoporder!");
    }
    // Failed renames leave every name as it was.
    EXPECT_EQ(doc.popnames, before);
}

TEST(InputDataAccessors, PopulationNodesAndMembersWithoutATree)
{
    InputData doc;
    doc.popnames = {"P0", "P1"};
    doc.popNodes = {4, -1};
    doc.poporder = {1, 7};
    // Unmapped, position 0 reads popNodes[0] = 4; mapped, it reads popNodes[poporder[0]] =
    // popNodes[1] = -1.
    EXPECT_EQ(doc.getPopNode(0, false), 4);
    EXPECT_EQ(doc.getPopNode(0, true), -1);
    expectReported([&] { doc.getPopNode(-1, false); },
                   "Error in inputdata:getPopNode: invalid pop index requested",
                   "Error in inputdata:getPopNode: invalid pop index requested!");
    // poporder[1] is 7, past the two populations, so the mapped lookup is reported.
    expectReported([&] { doc.getPopNode(1, true); },
                   "Error in inputdata:getPopNode: invalid pop index:7 requested via getpoporder",
                   "Error in inputdata:getPopNode: invalid pop index requested via getpoporder!");
    // No tree, or a node id of -1: no members.
    EXPECT_TRUE(doc.getPopMembers(0, false).empty());
    // Population 1 has node -1 and no tree exists, so both cases yield no members.
    EXPECT_TRUE(doc.getPopMembers(1, false).empty());
    EXPECT_EQ(doc.getPopMemberNames(0, false), "");
    EXPECT_TRUE(doc.getNodeList().empty());
}

TEST(InputDataAccessors, IndividualNames)
{
    InputData doc;
    // With no copy data any name is empty.
    EXPECT_EQ(doc.getIndName(0), "");
    doc.copyData = mergedData();
    EXPECT_EQ(doc.getIndName(2), "G");
    // Positions outside the rows are named by their number as text.
    EXPECT_EQ(doc.getIndName(-1), "-1");
    EXPECT_EQ(doc.getIndName(3), "3");
    doc.indnames = {"a", "b", "g"};
    EXPECT_EQ(doc.getIndName(2), "g");
    // indnames is only used when it has an entry for every row; otherwise the matrix's names
    // apply.
    doc.indnames = {"a", "b"}; // one short: the matrix's own names
    EXPECT_EQ(doc.getIndName(1), "B");
}

TEST(InputDataAccessors, DisplayOrder)
{
    InputData doc;
    // An empty display order rejects every request with "Invalid request", before the sign is
    // checked.
    expectReported([&] { doc.getorder(0); }, "Inputdata:getorder: Invalid request!",
                   "Inputdata:getorder: Invalid request!");
    doc.naturalOrder = {0, 1, 2};
    EXPECT_EQ(doc.getorder(2), 2);
    // Negative indices get their own message; indices past the end get "Invalid request".
    expectReported([&] { doc.getorder(-1); }, "Inputdata:getorder: Negative index!",
                   "Inputdata:getorder: Negative index!");
    expectReported([&] { doc.getorder(3); }, "Inputdata:getorder: Invalid request!",
                   "Inputdata:getorder: Invalid request!");
}

TEST(InputDataAccessors, RangeLabels)
{
    InputData doc;
    doc.indColMin = {1.5};
    doc.indColMax = {12};
    doc.indRowMin = {0.25};
    doc.indRowMax = {2};
    doc.popColMin = {3};
    doc.popColMax = {4};
    doc.popRowMin = {5};
    doc.popRowMax = {6};
    // The raw view reads indColMin/indColMax for true and indRowMin/indRowMax for false, formatted
    // as "(min-max)".
    EXPECT_EQ(doc.getRangeLabel(0, kViewRaw, true, "%0.1f"), "(1.5-12.0)");
    EXPECT_EQ(doc.getRangeLabel(0, kViewRaw, false, "%0.2f"), "(0.25-2.00)");
    // The aggregated and populations views read the pop ranges; "%%" in a format prints a literal
    // percent sign.
    EXPECT_EQ(doc.getRangeLabel(0, kViewAggregated, true, "%g"), "(3-4)");
    EXPECT_EQ(doc.getRangeLabel(0, kViewPopulations, false, "%g%%"), "(5%-6%)");
    EXPECT_EQ(doc.getRangeLabel(0, kViewCoincidence, true, "%0.1f"), "");
    EXPECT_EQ(doc.getRangeLabel(0, kViewSecondOff, true, "%0.1f"), "");
    // A format that is not one floating conversion is never used.
    EXPECT_EQ(doc.getRangeLabel(0, kViewRaw, true, "%s"), "(1.5-12.0)");
    EXPECT_EQ(doc.getRangeLabel(0, kViewRaw, true, "%f %f"), "(1.5-12.0)");
    // A width's blanks are no part of a label.
    EXPECT_EQ(doc.getRangeLabel(0, kViewRaw, true, "%20.1f"), "(1.5-12.0)");
    EXPECT_EQ(doc.getRangeLabel(0, kViewRaw, false, "%-9.2f"), "(0.25-2.00)");
    // An index past the stored ranges gives an empty label.
    EXPECT_EQ(doc.getRangeLabel(1, kViewRaw, true, "%0.1f"), "");
}

TEST(InputDataAccessors, ClearTreeKeepsNamesAndState)
{
    InputData doc;
    doc.copyData = mergedData();
    installRunModelState(doc, "(B)(A,G)");
    doc.treeIndOrder = {1, 0, 2};
    doc.displaylabels = {1, 1};
    doc.popAverages = {{1, 2}, {3, 4}};
    doc.popnames = {"B", "Pop1"};
    doc.poporder = {1, 0};
    // clearTree drops the tree and what was derived from it, but keeps the state and the
    // population names and order.
    doc.clearTree();
    EXPECT_EQ(doc.tree, nullptr);
    EXPECT_TRUE(doc.treeIndOrder.empty());
    EXPECT_TRUE(doc.displaylabels.empty());
    EXPECT_TRUE(doc.popAverages.empty());
    EXPECT_NE(doc.state, nullptr);
    // poporder survives, so position 0 still maps to population 1, "Pop1".
    EXPECT_EQ(doc.getPopName(0, true), "Pop1");
}

// ---- The extremes of a view over every pair of rows ----

// Rows A, B, C, D and the super individual G of E and F; every count differs
// and some are 0, so each value can be told apart.
std::unique_ptr<Data> sixInFiveRows()
{
    // Six individuals, so the merge below leaves five rows.
    Matrix rows(6, std::vector<double>(6, 0.0));
    for (std::size_t r = 0; r < 6; ++r) {
        for (std::size_t c = 0; c < 6; ++c) {
            // Off-diagonal cells are 3r + 7c + 1 unless r + c is a multiple of 5, which sets them
            // to 0; for example r = 1, c = 4 gives 0 and r = 1, c = 2 gives 18.
            rows[r][c] = r == c || (r + c) % 5 == 0 ? 0.0 : static_cast<double>(3 * r + 7 * c + 1);
        }
    }
    auto data = std::make_unique<Data>(rows, std::vector<std::string>{"A", "B", "C", "D", "E", "F"});
    // E and F, indices 4 and 5, become G, the last row.
    data->mergeSuperIndividual("G", {4, 5});
    return data;
}

// The extremes the heat map's rule gives when it asks getM for every cell,
// starting from (min, max).
void foldCellByCell(const InputData& doc, int mode, bool wantMin, bool wantMax, double& min, double& max)
{
    // Walks rows j outside and columns i inside, asking getM for each cell in natural order.
    const int n = static_cast<int>(doc.naturalOrder.size());
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double v = doc.getM(i, j, mode, doc.naturalOrder);
            // Only positive values can lower the minimum, so zero and negative cells never set it.
            if (wantMin && v < min && v > 0) {
                min = v;
            }
            if (wantMax && v > max) {
                max = v;
            }
        }
    }
}

TEST(InputDataFoldRowPairExtremes, EqualsTheCellByCellRuleInEveryState)
{
    // Values drawn afresh for every trial, so that over the trials every
    // cell of every state is the smallest or the largest some time, and a
    // cell read from the wrong matrix or missed shows in the extremes.
    std::uint64_t seed = 12345;
    // A fixed seed with a multiply-add step on 64-bit unsigned values, wrapping modulo 2^64, so
    // every run draws the same sequence.
    const auto draw = [&seed]() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top bits give 0 .. 40, shifted to -10 .. 30.
        const int k = static_cast<int>((seed >> 33) % 41) - 10; // -10 .. 30
        // Multiples of 7, 0 included, give 0.0; any other k gives k / 4, for example k = 6 gives
        // 1.5 and k = -10 gives -2.5.
        return k % 7 == 0 ? 0.0 : k * 0.25;
    };
    const auto fill = [&draw](Matrix& m) {
        for (std::vector<double>& row : m) {
            for (double& v : row) {
                v = draw();
            }
        }
    };
    // Each state is applied on top of the one before it.
    const std::vector<std::pair<std::string, std::function<void(InputData&)>>> states = {
        {"plain rows, no sample, no state", [](InputData&) {}},
        {"continents rescaled over every cell",
         [](InputData& d) {
             // Builds the display matrix for all rows before rescaling is turned on.
             d.makeIndMatrix(-1, -1);
             d.sepcontscale = true;
         }},
        {"rescaled cells missing for part of the rows",
         [](InputData& d) {
             // Dropping the last row and cutting row 1 to two cells leaves cells the display
             // matrix no longer covers, where the fold must still agree with getM.
             d.indMatrix.pop_back();
             d.indMatrix[1].resize(2);
         }},
        {"a sample with missing cells",
         [&fill](InputData& d) {
             // Three rows, the first of only four cells, for five data rows.
             d.pairwiseCoincidence = {Matrix::value_type(4), Matrix::value_type(5), Matrix::value_type(5)};
             fill(d.pairwiseCoincidence);
         }},
        {"a state whose averages miss a population",
         [&fill](InputData& d) {
             // Three populations, while popAverages covers fewer, so some pairs of populations
             // have no average.
             installRunModelState(d, "(A,B)(C,G)(D)");
             d.popAverages = {Matrix::value_type(3), Matrix::value_type(2)};
             fill(d.popAverages);
         }},
        {"rescaled population cells for part of the rows",
         [&fill](InputData& d) {
             // Four rows of uneven length, one empty, for five data rows.
             d.popMatrix = {Matrix::value_type(5), Matrix::value_type(2), {}, Matrix::value_type(5)};
             fill(d.popMatrix);
         }},
        {"rescaling off again", [](InputData& d) { d.sepcontscale = false; }},
    };
    // A start for the fold: which ends it may move and the values it starts from; DBL_MIN is the
    // smallest positive double, so zero and negative cells never raise that maximum.
    struct Start {
        bool wantMin;
        bool wantMax;
        double min;
        double max;
    };
    // The heat map's automatic ends, one end fixed, and starts that zeros and
    // negative values can still move.
    const Start starts[] = {{true, true, DBL_MAX, DBL_MIN},
                            {true, false, DBL_MAX, 6.0},
                            {false, true, 0.5, DBL_MIN},
                            {true, true, 1e300, -1e300}};
    // Each trial starts a fresh document with newly drawn cells and applies the states in order.
    for (int trial = 0; trial < 100; ++trial) {
        InputData doc;
        doc.copyData = sixInFiveRows();
        // The drawn values replace the fixed ones, so zeros and negatives land on different cells
        // each trial.
        fill(doc.copyData->copyMatrix);
        doc.naturalOrder = {0, 1, 2, 3, 4};
        for (const auto& [name, apply] : states) {
            apply(doc);
            for (int mode : {kViewRaw, kViewCoincidence, kViewAggregated}) {
                for (const Start& s : starts) {
                    SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << name << ", view "
                                                      << mode << ", start " << s.min << " " << s.max);
                    double min = s.min;
                    double max = s.max;
                    // The fold must accept every row view in every state here.
                    ASSERT_TRUE(doc.foldRowPairExtremes(mode, s.wantMin, s.wantMax, min, max));
                    double expectedMin = s.min;
                    double expectedMax = s.max;
                    foldCellByCell(doc, mode, s.wantMin, s.wantMax, expectedMin, expectedMax);
                    // Exact equality, since both must pick the same cell values.
                    ASSERT_EQ(min, expectedMin);
                    ASSERT_EQ(max, expectedMax);
                }
            }
        }
    }
}

TEST(InputDataFoldRowPairExtremes, LeavesToGetMWhatIsNotOneCellPerPairOfRows)
{
    InputData doc;
    doc.copyData = sixInFiveRows();
    doc.naturalOrder = {0, 1, 2, 3, 4};
    installRunModelState(doc, "(A,B)(C,G)(D)");
    doc.popAverages = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Returns true when the fold declines; either way the fold must leave min and max untouched.
    const auto refused = [&doc](int mode) {
        double min = 1.0;
        double max = 2.0;
        const bool folded = doc.foldRowPairExtremes(mode, true, true, min, max);
        EXPECT_EQ(min, 1.0);
        EXPECT_EQ(max, 2.0);
        return !folded;
    };
    // The populations view and an invalid view are never folded.
    EXPECT_TRUE(refused(kViewPopulations));
    EXPECT_TRUE(refused(kViewSecondOff));
    // A row of the copy matrix shorter than the rows: getM reports it.
    doc.copyData->copyMatrix[2].pop_back();
    EXPECT_TRUE(refused(kViewRaw));
    // Coincidence still folds; without a sample every cell reads 0, which moves neither end of (1,
    // 2).
    EXPECT_FALSE(refused(kViewCoincidence));
    // A state that knows fewer rows than the data.
    doc.copyData = sixInFiveRows();
    installRunModelState(doc, "(A,B)(C,G)(D)");
    // Adds a sixth row and widens every row to six, so the data holds more rows than the installed
    // state knows.
    doc.copyData->copyMatrix.emplace_back(6, 1.0);
    for (std::vector<double>& row : doc.copyData->copyMatrix) {
        row.resize(6, 1.0);
    }
    doc.copyData->indCounts.push_back(1);
    // The aggregated view is declined when the state knows fewer rows than the data.
    EXPECT_TRUE(refused(kViewAggregated));
}

} // namespace
