// Reading the copy data into the document and the two display matrices.
#include "input_data.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "document_test_util.h"
#include "state.h"
#include "view_mode.h"

using documenttest::installRunModelState;
using documenttest::matrixText;
using documenttest::readCopyDataQuietly;
using documenttest::testFile;
using documenttest::writeText;
using testsupport::ConsoleCapture;

namespace {

constexpr double kTol = 1e-12;

using Matrix = std::vector<std::vector<double>>;

void expectMatrixNear(const Matrix& actual, const Matrix& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i].size(), expected[i].size()) << "row " << i;
        for (std::size_t j = 0; j < expected[i].size(); ++j) {
            EXPECT_NEAR(actual[i][j], expected[i][j], kTol) << "cell " << i << "," << j;
        }
    }
}

void expectVectorNear(const std::vector<double>& actual, const std::vector<double>& expected,
                      const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], kTol) << "entry " << i;
    }
}

// Rows A, B, C, D where C and D are merged into the super individual G (two
// individuals). After merging the rows are A, B, G:
//   A: 0  4 12      B: 8  0  8      G: 4 14 12
// so the per-individual cells are A: 0 4 6, B: 8 0 4, G: 2 7 (diagonal 6).
std::unique_ptr<Data> dataWithSuperIndividual(bool flagged)
{
    auto data = std::make_unique<Data>(Matrix{{0, 4, 2, 10}, {8, 0, 4, 4}, {3, 5, 0, 7}, {1, 9, 5, 0}},
                                       std::vector<std::string>{"A", "B", "C", "D"});
    data->mergeSuperIndividual(flagged ? "*G" : "G", {2, 3});
    return data;
}

TEST(InputDataCopyData, ReadsTheMatrixAndBuildsTheIndividualFields)
{
    writeText(testFile("plain.csv"), matrixText({"A", "B", "C"}, {{5, 2, 4}, {6, 5, 8}, {10, 12, 5}}));
    InputData doc;
    doc.copyfile = testFile("plain.csv");
    {
        ConsoleCapture console;
        ASSERT_TRUE(doc.readCopyData()) << console.errText();
        EXPECT_EQ(console.outText(), "reading copy data: " + testFile("plain.csv") + "\nsuccess...\n");
    }

    ASSERT_NE(doc.copyData, nullptr);
    EXPECT_EQ(doc.naturalOrder, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(doc.indnames.size(), 3u);
    EXPECT_EQ(doc.indnames[1], "B");
    // Without super individuals the matrix is the data with a zero diagonal,
    // and the ranges are the off-diagonal extremes of each row and column.
    expectMatrixNear(doc.indMatrix, {{0, 2, 4}, {6, 0, 8}, {10, 12, 0}});
    expectVectorNear(doc.indColMin, {6, 2, 4}, "column minima");
    expectVectorNear(doc.indColMax, {10, 12, 8}, "column maxima");
    expectVectorNear(doc.indRowMin, {2, 6, 10}, "row minima");
    expectVectorNear(doc.indRowMax, {4, 8, 12}, "row maxima");
}

TEST(InputDataCopyData, RowsWithoutNamesAreNamedByTheirIndex)
{
    writeText(testFile("nonames.csv"), "0,1,2\n3,0,4\n5,6,0\n");
    InputData doc;
    doc.copyfile = testFile("nonames.csv");
    doc.copyxhead = false;
    doc.copyyhead = false;
    ASSERT_TRUE(readCopyDataQuietly(doc));
    EXPECT_EQ(doc.indnames, (std::vector<wxString>{"0", "1", "2"}));
}

TEST(InputDataCopyData, AppliesTheSuperIndividualFileWhenAskedTo)
{
    writeText(testFile("four.csv"),
              matrixText({"A", "B", "C", "D"}, {{0, 4, 2, 10}, {8, 0, 4, 4}, {3, 5, 0, 7}, {1, 9, 5, 0}}));
    writeText(testFile("four.super"), "G(C,D)\n");
    InputData doc;
    doc.copyfile = testFile("four.csv");
    doc.fixedfile = testFile("four.super");
    doc.usefixed = true;
    {
        ConsoleCapture console;
        ASSERT_TRUE(doc.readCopyData()) << console.errText();
        EXPECT_EQ(console.outText(), "reading copy data: " + testFile("four.csv") + "\nreading fixed file: " +
                                         testFile("four.super") + "\nsuccess...\n");
    }
    EXPECT_EQ(doc.naturalOrder, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(doc.indnames, (std::vector<wxString>{"A", "B", "G"}));
    EXPECT_EQ(doc.copyData->getCount(2), 2);
}

TEST(InputDataCopyData, AFailedReadLeavesTheDocumentAsItWas)
{
    writeText(testFile("good.csv"), matrixText({"A", "B"}, {{0, 1}, {2, 0}}));
    writeText(testFile("bad.super"), "G(A,Z)\n");
    InputData doc;
    doc.copyfile = testFile("good.csv");
    ASSERT_TRUE(readCopyDataQuietly(doc));
    const Data* before = doc.copyData.get();
    const Matrix indBefore = doc.indMatrix;
    doc.traceK = {3.0};
    doc.pairwiseCoincidence = {{1.0, 0.5}, {0.5, 1.0}};

    struct Case {
        const char* name;
        std::string copyfile;
        bool usefixed;
        const char* error;
    };
    const Case cases[] = {
        {"missing matrix file", testFile("missing.csv"), false, "Invalid file!"},
        {"failing super-individual file", testFile("good.csv"), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.copyfile = c.copyfile;
        doc.usefixed = c.usefixed;
        doc.fixedfile = testFile("bad.super");
        ConsoleCapture console;
        EXPECT_FALSE(doc.readCopyData());
        const std::string out = console.outText();
        const std::string err = console.errText();
        EXPECT_EQ(out.find("success..."), std::string::npos);
        EXPECT_FALSE(err.empty());
        if (c.error) {
            EXPECT_EQ(err, std::string(c.error) + "\n");
        }
        EXPECT_EQ(doc.copyData.get(), before);
        EXPECT_EQ(doc.copyData->getCount(0), 1);
        EXPECT_EQ(doc.indnames, (std::vector<wxString>{"A", "B"}));
        EXPECT_EQ(doc.naturalOrder, (std::vector<int>{0, 1}));
        EXPECT_EQ(doc.indMatrix, indBefore);
    }
    EXPECT_EQ(doc.traceK, std::vector<double>{3.0});
    EXPECT_EQ(doc.pairwiseCoincidence, (Matrix{{1.0, 0.5}, {0.5, 1.0}}));
}

TEST(InputDataCopyData, ASecondFileOfOtherRowsReplacesTheIndividualFieldsAndDropsTheSample)
{
    writeText(testFile("first.csv"), matrixText({"A", "B"}, {{0, 1}, {2, 0}}));
    writeText(testFile("second.csv"), matrixText({"X", "Y", "Z"}, {{0, 1, 2}, {3, 0, 4}, {5, 6, 0}}));
    InputData doc;
    doc.copyfile = testFile("first.csv");
    ASSERT_TRUE(readCopyDataQuietly(doc));
    doc.traceK = {2.0, 3.0};
    doc.pairwiseCoincidence = {{1.0, 0.5}, {0.5, 1.0}};
    doc.mcmcDataFileName = testFile("first.csv");
    doc.copyfile = testFile("second.csv");
    ASSERT_TRUE(readCopyDataQuietly(doc));
    EXPECT_EQ(doc.naturalOrder, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(doc.indnames, (std::vector<wxString>{"X", "Y", "Z"}));
    EXPECT_EQ(doc.indMatrix.size(), 3u);
    EXPECT_TRUE(doc.traceK.empty());
    EXPECT_TRUE(doc.pairwiseCoincidence.empty());
    // The data file the dropped sample named goes with it: with no sample on
    // show, the file manager cannot tell what a tree read belongs to.
    EXPECT_EQ(doc.mcmcDataFileName, "");
}

// A sample describes rows by their names: it stays across a data read only
// when the new data have the same rows (names and individuals per row, in
// the same order), and otherwise goes, with its traces and one line.
TEST(InputDataCopyData, ASampleStaysOnlyWithDataOfTheSameRows)
{
    const std::string dropped = "The MCMC sample does not fit the new data and is no longer shown.\n";
    const Matrix four = {{0, 4, 2, 10}, {8, 0, 4, 4}, {3, 5, 0, 7}, {1, 9, 5, 0}};
    const Matrix three = {{0, 4, 2}, {8, 0, 4}, {3, 5, 0}};
    const Matrix five = {{0, 1, 1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 0, 1, 1}, {1, 1, 1, 0, 1}, {1, 1, 1, 1, 0}};
    writeText(testFile("c.super"), "C(C,D)\n");
    const struct {
        const char* label;
        std::vector<std::string> names;
        Matrix rows;
        bool super; // C and D merged into a row named C
        bool kept;
    } cases[] = {
        {"the same file again", {"A", "B", "C"}, three, false, true},
        {"other copies of the same rows", {"A", "B", "C"}, {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}, false, true},
        {"another name", {"A", "B", "E"}, three, false, false},
        {"the same names in another order", {"B", "A", "C"}, three, false, false},
        {"a row more", {"A", "B", "C", "D", "E"}, five, false, false},
        {"a row less", {"A", "B"}, {{0, 4}, {8, 0}}, false, false},
        {"the same names, a row of two individuals", {"A", "B", "C", "D"}, four, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        InputData doc;
        doc.copyfile = writeText(testFile("abc.csv"), matrixText({"A", "B", "C"}, three));
        ASSERT_TRUE(readCopyDataQuietly(doc));
        const Matrix sample = {{1.0, 0.5, 0.0}, {0.5, 1.0, 0.25}, {0.0, 0.25, 1.0}};
        doc.pairwiseCoincidence = sample;
        doc.traceK = {2.0, 3.0};

        doc.copyfile = writeText(testFile("next.csv"), matrixText(c.names, c.rows));
        doc.fixedfile = testFile("c.super");
        doc.usefixed = c.super;
        ConsoleCapture console;
        ASSERT_TRUE(doc.readCopyData()) << console.errText();
        EXPECT_EQ(doc.indnames.size(), c.super ? 3u : c.names.size());
        if (c.kept) {
            EXPECT_EQ(doc.pairwiseCoincidence, sample);
            EXPECT_EQ(doc.traceK, (std::vector<double>{2.0, 3.0}));
            EXPECT_EQ(console.outText().find(dropped), std::string::npos) << console.outText();
        } else {
            EXPECT_TRUE(doc.pairwiseCoincidence.empty());
            EXPECT_TRUE(doc.traceK.empty());
            const std::string out = console.outText();
            EXPECT_EQ(testsupport::countOf(out, dropped), 1) << out;
        }
        // Without a sample only the traces go, silently.
        doc.pairwiseCoincidence.clear();
        doc.traceK = {4.0};
        doc.copyfile = writeText(testFile("other.csv"), matrixText({"X", "Y"}, {{0, 1}, {1, 0}}));
        doc.usefixed = false;
        console.clear();
        ASSERT_TRUE(doc.readCopyData());
        EXPECT_TRUE(doc.traceK.empty());
        EXPECT_EQ(console.outText().find(dropped), std::string::npos);
    }
}

// What is kept per row follows its individual through a read of other rows:
// the classification in the document, and whatever the rowsReplaced hook
// carries (the classification colours).
TEST(InputDataCopyData, TheClassificationStaysOnItsIndividualsWhenTheDataAreReadAgain)
{
    const std::vector<std::string> abcd = {"A", "B", "C", "D"};
    // C and D grouped into a row named G, another into a row named C.
    writeText(testFile("g.super"), "G(C,D)\n");
    writeText(testFile("c.super"), "C(C,D)\n");
    const struct {
        const char* label;
        std::vector<std::string> names;
        const char* super; // super-individual file, or none
        std::vector<int> rowBefore;
        std::vector<int> classes;
    } cases[] = {
        {"the same order", abcd, nullptr, {0, 1, 2, 3}, {0, 1, -1, 2}},
        {"moved", {"D", "A", "C", "B"}, nullptr, {3, 0, 2, 1}, {2, 0, -1, 1}},
        {"one removed", {"A", "C", "D"}, nullptr, {0, 2, 3}, {0, -1, 2}},
        {"one added", {"A", "B", "E", "C", "D"}, nullptr, {0, 1, -1, 2, 3}, {0, 1, -1, -1, 2}},
        {"grouped by a super-individual file", abcd, "g.super", {0, 1, -1}, {0, 1, -1}},
        {"grouped under the name of one of them", abcd, "c.super", {0, 1, 2}, {0, 1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        InputData doc;
        doc.copyfile =
            writeText(testFile("abcd.csv"), matrixText(abcd, Matrix(4, std::vector<double>(4, 1.0))));
        ASSERT_TRUE(readCopyDataQuietly(doc));
        doc.classificationlabels = {"x", "y", "z"};
        doc.classificationindex = {0, 1, -1, 2};
        std::vector<std::vector<int>> told;
        doc.rowsReplaced = [&told](const std::vector<int>& rowBefore) { told.push_back(rowBefore); };

        const std::size_t n = c.names.size();
        doc.copyfile =
            writeText(testFile("next.csv"), matrixText(c.names, Matrix(n, std::vector<double>(n, 1.0))));
        doc.usefixed = c.super != nullptr;
        doc.fixedfile = c.super ? testFile(c.super) : std::string();
        ASSERT_TRUE(readCopyDataQuietly(doc));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], c.rowBefore);
        // One entry per row, each on its individual; the labels stay.
        EXPECT_EQ(doc.classificationindex, c.classes);
        EXPECT_EQ(doc.classificationindex.size(), doc.copyData->copyMatrix.size());
        EXPECT_EQ(doc.classificationlabels, (std::vector<wxString>{"x", "y", "z"}));
    }
}

TEST(InputDataCopyData, NoClassificationStaysNoneAndAFailedReadCarriesNothing)
{
    InputData doc;
    std::vector<std::vector<int>> told;
    doc.rowsReplaced = [&told](const std::vector<int>& rowBefore) { told.push_back(rowBefore); };
    doc.copyfile = writeText(testFile("ab.csv"), matrixText({"A", "B"}, {{0, 1}, {1, 0}}));
    ASSERT_TRUE(readCopyDataQuietly(doc));
    // The first data read: every row is new.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (std::vector<int>{-1, -1}));
    EXPECT_TRUE(doc.classificationindex.empty());

    doc.copyfile = writeText(testFile("ba.csv"), matrixText({"B", "A"}, {{0, 1}, {1, 0}}));
    ASSERT_TRUE(readCopyDataQuietly(doc));
    EXPECT_TRUE(doc.classificationindex.empty());

    doc.classificationindex = {5, 6};
    doc.copyfile = testFile("missing.csv");
    ConsoleCapture quiet;
    EXPECT_FALSE(doc.readCopyData());
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(doc.classificationindex, (std::vector<int>{5, 6}));
}

TEST(InputDataCopyData, AFileOfTheSameSizeIsShownOverTheOldDisplayMatrix)
{
    // The second file has other names and counts, and a super individual
    // whose rows are stretched: every cell and range must be its own.
    writeText(testFile("before.csv"), matrixText({"A", "B", "C"}, {{0, 1, 2}, {3, 0, 4}, {5, 6, 0}}));
    writeText(testFile("after.csv"),
              matrixText({"P", "Q", "R", "S"}, {{0, 9, 1, 3}, {2, 0, 7, 5}, {8, 4, 0, 6}, {1, 3, 5, 0}}));
    writeText(testFile("after.super"), "G(R,S)\n");
    InputData fresh;
    fresh.copyfile = testFile("after.csv");
    fresh.fixedfile = testFile("after.super");
    fresh.usefixed = true;
    ASSERT_TRUE(readCopyDataQuietly(fresh));
    ASSERT_EQ(fresh.indMatrix.size(), 3u);

    InputData doc;
    doc.copyfile = testFile("before.csv");
    ASSERT_TRUE(readCopyDataQuietly(doc));
    const double* storage = doc.indMatrix[1].data();
    doc.copyfile = fresh.copyfile;
    doc.fixedfile = fresh.fixedfile;
    doc.usefixed = true;
    ASSERT_TRUE(readCopyDataQuietly(doc));

    EXPECT_EQ(doc.indMatrix, fresh.indMatrix);
    EXPECT_EQ(doc.indColMin, fresh.indColMin);
    EXPECT_EQ(doc.indColMax, fresh.indColMax);
    EXPECT_EQ(doc.indRowMin, fresh.indRowMin);
    EXPECT_EQ(doc.indRowMax, fresh.indRowMax);
    EXPECT_EQ(doc.indnames, fresh.indnames);
    // No second matrix was made beside the first.
    EXPECT_EQ(doc.indMatrix[1].data(), storage);
}

TEST(InputDataIndMatrix, StretchesSuperIndividualsOntoTheOrdinaryRange)
{
    InputData doc;
    doc.copyData = dataWithSuperIndividual(false);
    doc.makeIndMatrix(-1, -1);
    // Before rescaling: A 0 4 6 / B 8 0 4 / G 2 7 6. Ordinary ranges: columns
    // [2, 8], rows [4, 8]. Column G spans [4, 6] and row G [2, 7]; the
    // diagonal of G lies in both and ends as 0.
    expectMatrixNear(doc.indMatrix, {{0, 4, 8}, {8, 0, 2}, {4, 8, 0}});
    expectVectorNear(doc.indColMin, {2, 4, 4}, "column minima");
    expectVectorNear(doc.indColMax, {8, 7, 6}, "column maxima");
    expectVectorNear(doc.indRowMin, {4, 4, 2}, "row minima");
    expectVectorNear(doc.indRowMax, {6, 8, 7}, "row maxima");
}

TEST(InputDataIndMatrix, FixedEndsReplaceTheDataRange)
{
    struct Case {
        double lo;
        double hi;
        Matrix expected;
    };
    const Case cases[] = {
        {0.5, -1, {{0, 4, 8}, {8, 0, 0.5}, {0.5, 8, 0}}},
        {-1, 10, {{0, 4, 10}, {8, 0, 2}, {4, 10, 0}}},
        {1, 3, {{0, 4, 3}, {8, 0, 1}, {1, 3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lo " << c.lo << " hi " << c.hi);
        InputData doc;
        doc.copyData = dataWithSuperIndividual(false);
        doc.makeIndMatrix(c.lo, c.hi);
        expectMatrixNear(doc.indMatrix, c.expected);
        // The ranges describe the values before rescaling, whatever the ends.
        expectVectorNear(doc.indColMax, {8, 7, 6}, "column maxima");
    }
}

TEST(InputDataIndMatrix, ASuperIndividualOfThreeHasItsPairsAveragedOnTheDiagonal)
{
    // Rows B, C, D merged into G; the diagonal sum of G is 12, so its cell is
    // 12 / 3 / 2 = 2 before rescaling, which the view shows without rescaling.
    InputData doc;
    doc.copyData = std::make_unique<Data>(Matrix{{0, 3, 3, 3}, {6, 0, 2, 2}, {6, 2, 0, 2}, {6, 2, 2, 0}},
                                          std::vector<std::string>{"A", "B", "C", "D"});
    doc.copyData->mergeSuperIndividual("G", {1, 2, 3});
    ASSERT_NEAR(doc.copyData->copyMatrix[1][1], 12.0, kTol);
    doc.naturalOrder = {0, 1};
    EXPECT_NEAR(doc.getM(1, 1, viewCode(ViewMode::Raw), doc.naturalOrder), 2.0, kTol);
    doc.makeIndMatrix(-1, -1);
    EXPECT_NEAR(doc.indMatrix[1][1], 0.0, kTol);
}

TEST(InputDataIndMatrix, CellsBetweenTwoFlaggedRowsTakeNoPartInTheRanges)
{
    // Rows U, V form *C1 and W, X form *C2; the copies between the two groups
    // (1000 each way) are far above everything else.
    InputData doc;
    doc.copyData = std::make_unique<Data>(Matrix{{0, 2, 1000, 1000, 3},
                                                 {2, 0, 1000, 1000, 3},
                                                 {1000, 1000, 0, 2, 5},
                                                 {1000, 1000, 2, 0, 5},
                                                 {4, 4, 6, 6, 0}},
                                          std::vector<std::string>{"U", "V", "W", "X", "A"});
    doc.copyData->mergeSuperIndividual("*C1", {0, 1});
    doc.copyData->mergeSuperIndividual("*C2", {1, 2});
    ASSERT_TRUE(doc.copyData->isSet(0));
    ASSERT_TRUE(doc.copyData->isSet(1));
    doc.makeIndMatrix(-1, -1);
    // Column C2 (index 1) takes only the cell of A: (6 + 6) / 2 = 6.
    EXPECT_NEAR(doc.indColMax[1], 6.0, kTol);
    EXPECT_NEAR(doc.indColMin[1], 6.0, kTol);
    // Row C1 takes only its copies from A: (3 + 3) / 2 = 3.
    EXPECT_NEAR(doc.indRowMax[0], 3.0, kTol);
    EXPECT_NEAR(doc.indMatrix[0][1], 0.0, kTol);
}

TEST(InputDataIndMatrix, ARangeOfOneValueSendsItsCellsToTheLowEnd)
{
    // Column G holds 4 and 4 (a single value): its cells go to the low end of
    // the ordinary column range instead of dividing by zero.
    InputData doc;
    doc.copyData = std::make_unique<Data>(Matrix{{0, 4, 2, 6}, {8, 0, 4, 4}, {3, 5, 0, 7}, {1, 9, 5, 0}},
                                          std::vector<std::string>{"A", "B", "C", "D"});
    doc.copyData->mergeSuperIndividual("G", {2, 3});
    doc.makeIndMatrix(-1, -1);
    EXPECT_NEAR(doc.indMatrix[0][2], 2.0, kTol);
    EXPECT_NEAR(doc.indMatrix[1][2], 2.0, kTol);
    for (const auto& row : doc.indMatrix) {
        for (double v : row) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

TEST(InputDataIndMatrix, NothingHappensWithoutData)
{
    InputData doc;
    doc.indMatrix = {{1.0}};
    doc.makeIndMatrix(-1, -1);
    EXPECT_EQ(doc.indMatrix, (Matrix{{1.0}}));
}

TEST(InputDataPopMatrix, DoesNothingBeforeATree)
{
    InputData doc;
    doc.copyData = dataWithSuperIndividual(false);
    doc.makePopMatrix(-1, -1);
    EXPECT_TRUE(doc.popMatrix.empty());
    EXPECT_TRUE(doc.popColMin.empty());
}

TEST(InputDataPopMatrix, ExpandsPopulationAveragesAndStretchesSuperIndividuals)
{
    // Rows A, B, C and the super individual G (two individuals) in the
    // populations {A}, {B, C} and {G}; only {G} holds a super individual.
    InputData doc;
    doc.copyData = std::make_unique<Data>(
        Matrix{{0, 1, 1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 0, 1, 1}, {1, 1, 1, 0, 1}, {1, 1, 1, 1, 0}},
        std::vector<std::string>{"A", "B", "C", "G1", "G2"});
    doc.copyData->mergeSuperIndividual("G", {3, 4});
    installRunModelState(doc, "(A)(B,C)(G)");
    doc.popAverages = {{0, 2, 4}, {6, 1, 8}, {10, 12, 3}};
    doc.makePopMatrix(-1, -1);
    // Cells before rescaling: A 0 2 2 4 / B 6 1 1 8 / C 6 1 1 8 / G 10 12 12 3.
    // Ordinary ranges: columns [1, 6], rows [1, 6]; column G spans [4, 8] and
    // row G [10, 12].
    expectMatrixNear(doc.popMatrix, {{0, 2, 2, 1}, {6, 1, 1, 6}, {6, 1, 1, 6}, {1, 6, 6, 0}});
    expectVectorNear(doc.popColMin, {6, 1, 1, 4}, "column minima");
    expectVectorNear(doc.popColMax, {6, 2, 2, 8}, "column maxima");
    expectVectorNear(doc.popRowMin, {2, 1, 1, 10}, "row minima");
    expectVectorNear(doc.popRowMax, {2, 6, 6, 12}, "row maxima");
}

// A rebuild writes over the storage of the matrix it replaces: whatever
// that storage held (other bounds, stale cells), the result equals a build
// from scratch.
TEST(InputDataDisplayMatrices, ARebuildOverOldCellsEqualsAFreshBuild)
{
    auto freshDoc = [] {
        auto doc = std::make_unique<InputData>();
        doc->copyData = std::make_unique<Data>(
            Matrix{{0, 1, 1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 0, 1, 1}, {1, 1, 1, 0, 1}, {1, 1, 1, 1, 0}},
            std::vector<std::string>{"A", "B", "C", "G1", "G2"});
        doc->copyData->mergeSuperIndividual("G", {3, 4});
        installRunModelState(*doc, "(A)(B,C)(G)");
        doc->popAverages = {{0, 2, 4}, {6, 1, 8}, {10, 12, 3}};
        return doc;
    };
    std::unique_ptr<InputData> reused = freshDoc();
    reused->makeIndMatrix(0.5, 9);
    reused->makePopMatrix(0.5, 9);
    for (std::vector<double>& row : reused->indMatrix)
        row.assign(row.size(), -7.0);
    reused->popMatrix.back().assign(reused->popMatrix.back().size(), 99.0);
    reused->makeIndMatrix(-1, 3);
    reused->makePopMatrix(-1, 3);

    std::unique_ptr<InputData> fresh = freshDoc();
    fresh->makeIndMatrix(-1, 3);
    fresh->makePopMatrix(-1, 3);
    EXPECT_EQ(reused->indMatrix, fresh->indMatrix);
    EXPECT_EQ(reused->indColMin, fresh->indColMin);
    EXPECT_EQ(reused->indRowMax, fresh->indRowMax);
    EXPECT_EQ(reused->popMatrix, fresh->popMatrix);
    EXPECT_EQ(reused->popColMax, fresh->popColMax);
    EXPECT_EQ(reused->popRowMin, fresh->popRowMin);
}

// A build from the inputs of the one before, over the matrix as that build
// left it, is skipped. Whatever changed in between, an input or a cell of
// the matrix itself, the next build gives what a fresh document gives.
TEST(InputDataDisplayMatrices, ABuildAfterAnyChangeEqualsAFreshBuild)
{
    using Step = std::function<void(InputData&, double&, double&)>;
    const std::vector<std::pair<std::string, Step>> steps = {
        {"nothing", [](InputData&, double&, double&) {}},
        {"the low end", [](InputData&, double& lo, double&) { lo = 0.5; }},
        {"the high end", [](InputData&, double&, double& hi) { hi = 9; }},
        {"a copy count, in place", [](InputData& d, double&, double&) { d.copyData->copyMatrix[0][1] = 30; }},
        {"a copy count of the super individual",
         [](InputData& d, double&, double&) { d.copyData->copyMatrix[3][0] += 1; }},
        {"a cell of each matrix, in place",
         [](InputData& d, double&, double&) {
             d.indMatrix[1][0] = -5;
             d.popMatrix[2][3] = -5;
         }},
        {"a range of each matrix",
         [](InputData& d, double&, double&) {
             d.indColMax[2] = 1000;
             d.popRowMin[0] = -1000;
         }},
        {"a population average, in place", [](InputData& d, double&, double&) { d.popAverages[1][2] = 50; }},
        {"another state of the same populations' count",
         [](InputData& d, double&, double&) { installRunModelState(d, "(A,B)(C)(G)"); }},
        {"the matrices emptied",
         [](InputData& d, double&, double&) {
             d.indMatrix.clear();
             d.popMatrix.clear();
         }},
    };
    InputData doc;
    doc.copyData = std::make_unique<Data>(
        Matrix{
            {0, 1, 2, 3, 4}, {5, 0, 6, 7, 8}, {9, 10, 0, 11, 12}, {13, 14, 15, 0, 16}, {17, 18, 19, 20, 0}},
        std::vector<std::string>{"A", "B", "C", "G1", "G2"});
    doc.copyData->mergeSuperIndividual("G", {3, 4});
    installRunModelState(doc, "(A)(B,C)(G)");
    doc.popAverages = {{0, 2, 4}, {6, 1, 8}, {10, 12, 3}};
    double lo = -1;
    double hi = -1;
    for (const auto& [name, change] : steps) {
        SCOPED_TRACE(name);
        doc.makeIndMatrix(lo, hi);
        doc.makePopMatrix(lo, hi);
        change(doc, lo, hi);
        doc.makeIndMatrix(lo, hi);
        doc.makePopMatrix(lo, hi);

        InputData fresh;
        fresh.copyData = std::make_unique<Data>(*doc.copyData);
        fresh.state = std::make_unique<State>(*doc.state);
        fresh.popAverages = doc.popAverages;
        fresh.makeIndMatrix(lo, hi);
        fresh.makePopMatrix(lo, hi);
        EXPECT_EQ(doc.indMatrix, fresh.indMatrix);
        EXPECT_EQ(doc.indColMin, fresh.indColMin);
        EXPECT_EQ(doc.indColMax, fresh.indColMax);
        EXPECT_EQ(doc.indRowMin, fresh.indRowMin);
        EXPECT_EQ(doc.indRowMax, fresh.indRowMax);
        EXPECT_EQ(doc.popMatrix, fresh.popMatrix);
        EXPECT_EQ(doc.popColMin, fresh.popColMin);
        EXPECT_EQ(doc.popColMax, fresh.popColMax);
        EXPECT_EQ(doc.popRowMin, fresh.popRowMin);
        EXPECT_EQ(doc.popRowMax, fresh.popRowMax);
    }
}

} // namespace
