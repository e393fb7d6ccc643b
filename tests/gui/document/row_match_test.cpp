// The rows of a second data set paired with the rows of the first by the
// individuals' names, and the document's memo of the pairing.
#include "row_match.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data.h"
#include "document_test_util.h"
#include "input_data.h"

using documenttest::matrixText;
using documenttest::readCopyDataQuietly;
using documenttest::testFile;
using documenttest::writeText;

namespace {

using Matrix = std::vector<std::vector<double>>;

// A matrix of n rows whose cells all differ.
Matrix distinctCells(std::size_t n)
{
    Matrix m(n, std::vector<double>(n, 0.0));
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < n; ++c) {
            m[r][c] = r == c ? 0.0 : static_cast<double>(1 + n * r + c);
        }
    }
    return m;
}

TEST(RowMatch, PairsEveryRowWithTheRowOfTheSameName)
{
    const std::vector<std::string> first = {"A", "B", "C", "D"};
    const struct {
        const char* name;
        std::vector<std::string> second;
        RowMatch::Fit fit;
        std::vector<int> rows;
        std::string missing;
    } cases[] = {
        {"the same order", {"A", "B", "C", "D"}, RowMatch::Fit::same, {0, 1, 2, 3}, ""},
        {"another order", {"C", "A", "D", "B"}, RowMatch::Fit::same, {1, 3, 0, 2}, ""},
        {"reversed", {"D", "C", "B", "A"}, RowMatch::Fit::same, {3, 2, 1, 0}, ""},
        {"a name of its own", {"A", "B", "X", "D"}, RowMatch::Fit::otherNames, {}, "C"},
        {"other names", {"W", "X", "Y", "Z"}, RowMatch::Fit::otherNames, {}, "A"},
        {"fewer rows", {"A", "B", "C"}, RowMatch::Fit::otherSize, {}, ""},
        {"more rows", {"A", "B", "C", "D", "E"}, RowMatch::Fit::otherSize, {}, ""},
    };
    const Data a(distinctCells(first.size()), first);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Data b(distinctCells(c.second.size()), c.second);
        const RowMatch m = matchRowsByName(a, b);
        EXPECT_EQ(m.fit, c.fit);
        EXPECT_EQ(m.fits(), c.fit == RowMatch::Fit::same);
        EXPECT_EQ(m.rows, c.rows);
        EXPECT_EQ(m.missingName, c.missing);
        EXPECT_EQ(m.firstRows, 4);
        EXPECT_EQ(m.secondRows, static_cast<int>(c.second.size()));
        // Each row of the first is paired with a row of the same name.
        for (std::size_t r = 0; r < m.rows.size(); ++r) {
            EXPECT_EQ(b.getName(m.rows[r]), a.getName(static_cast<int>(r)));
        }
    }
}

TEST(RowMatch, RowsWithoutNamesPairByTheirNumbers)
{
    const Data a(distinctCells(3), {});
    const Data b(distinctCells(3), {});
    const RowMatch m = matchRowsByName(a, b);
    EXPECT_TRUE(m.fits());
    EXPECT_EQ(m.rows, (std::vector<int>{0, 1, 2}));
    // Numbers are not the names of named rows.
    const Data named(distinctCells(3), {"A", "B", "C"});
    EXPECT_EQ(matchRowsByName(a, named).fit, RowMatch::Fit::otherNames);
    EXPECT_EQ(matchRowsByName(a, named).missingName, "0");
}

TEST(RowMatch, TheProblemSaysWhatDiffers)
{
    RowMatch m;
    EXPECT_EQ(rowMatchProblem(m), "");
    m.fit = RowMatch::Fit::otherSize;
    m.firstRows = 6;
    m.secondRows = 2;
    EXPECT_EQ(rowMatchProblem(m),
              "The second dataset has 2 rows and the first has 6, so they do not hold the "
              "same individuals. The second dataset is not shown.");
    m.fit = RowMatch::Fit::otherNames;
    m.secondRows = 6;
    m.missingName = "Bee";
    EXPECT_EQ(rowMatchProblem(m),
              "The second dataset does not hold the same individuals as the first: no row "
              "of it is named \"Bee\". The second dataset is not shown.");
}

// The document keeps the pairing for the data the two data sets hold, and
// makes it anew after either reads again.
TEST(RowMatch, TheDocumentPairsTheRowsOfTheDataItHolds)
{
    const std::vector<std::string> names = {"A", "B", "C"};
    writeText(testFile("first.csv"), matrixText(names, distinctCells(3)));
    writeText(testFile("mixed.csv"), matrixText({"C", "A", "B"}, distinctCells(3)));
    writeText(testFile("small.csv"), matrixText({"A", "B"}, distinctCells(2)));
    InputData first;
    InputData second;
    EXPECT_EQ(second.rowsMatching(first), nullptr);
    first.copyfile = testFile("first.csv");
    ASSERT_TRUE(readCopyDataQuietly(first));
    EXPECT_EQ(second.rowsMatching(first), nullptr);

    second.copyfile = testFile("mixed.csv");
    ASSERT_TRUE(readCopyDataQuietly(second));
    const RowMatch* m = second.rowsMatching(first);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rows, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(second.rowsMatching(first), m);

    second.copyfile = testFile("small.csv");
    ASSERT_TRUE(readCopyDataQuietly(second));
    m = second.rowsMatching(first);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->fit, RowMatch::Fit::otherSize);

    // The first data set read again, in the second's old order.
    first.copyfile = testFile("mixed.csv");
    second.copyfile = testFile("first.csv");
    ASSERT_TRUE(readCopyDataQuietly(first));
    ASSERT_TRUE(readCopyDataQuietly(second));
    m = second.rowsMatching(first);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rows, (std::vector<int>{2, 0, 1}));

    second.clearCopyData();
    EXPECT_EQ(second.rowsMatching(first), nullptr);
}

} // namespace
