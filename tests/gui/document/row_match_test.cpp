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
    // A name of 100,000 characters from the data file is quoted in part.
    m.missingName = "B" + std::string(100000, 'e');
    EXPECT_EQ(rowMatchProblem(m),
              "The second dataset does not hold the same individuals as the first: no row "
              "of it is named \"B" +
                  std::string(59, 'e') + "...\". The second dataset is not shown.");
}

TEST(RowMatch, EachNamePairsWithTheRowOfTheSameNameBefore)
{
    const std::vector<std::string> before = {"A", "B", "C", "D"};
    const struct {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
        std::vector<int> rowBefore;
    } cases[] = {
        {"the same order", before, before, {0, 1, 2, 3}},
        {"moved", before, {"D", "B", "A", "C"}, {3, 1, 0, 2}},
        {"one removed", before, {"A", "C", "D"}, {0, 2, 3}},
        {"one added", before, {"A", "E", "B", "C", "D"}, {0, -1, 1, 2, 3}},
        {"one renamed", before, {"A", "B", "Cx", "D"}, {0, 1, -1, 3}},
        {"nothing before", {}, {"A", "B"}, {-1, -1}},
        {"nothing after", before, {}, {}},
        // A name on several rows pairs them in their order, and a name
        // given more often than before has no row left.
        {"a name on two rows", {"A", "B", "A"}, {"A", "A", "B"}, {0, 2, 1}},
        {"a name more often than before", {"A", "B"}, {"A", "A", "B"}, {0, -1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pairByName(c.before, c.after), c.rowBefore);
    }
}

TEST(RowMatch, ARowListIsCarriedOntoTheRowsOfTheSameIndividuals)
{
    const std::vector<int> list = {10, 20, 30};
    EXPECT_EQ(carriedRows(list, {2, -1, 0}, -1), (std::vector<int>{30, -1, 10}));
    // A row beyond the list has no entry; the result has one per row.
    EXPECT_EQ(carriedRows(list, {3, 1}, 0), (std::vector<int>{0, 20}));
    EXPECT_EQ(carriedRows(std::vector<int>(), {0, 1}, 7), (std::vector<int>{7, 7}));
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

// The pairing is made once for each pair of reads and then kept, so that
// drawing looks no name up. Names changed in place, with no read, show
// that: the pairing kept still pairs the names as they were read, until
// either data set reads again.
TEST(RowMatch, TheDocumentMakesThePairingOnlyAfterARead)
{
    writeText(testFile("first.csv"), matrixText({"A", "B", "C"}, distinctCells(3)));
    writeText(testFile("mixed.csv"), matrixText({"C", "A", "B"}, distinctCells(3)));
    InputData first;
    InputData second;
    first.copyfile = testFile("first.csv");
    second.copyfile = testFile("mixed.csv");
    ASSERT_TRUE(readCopyDataQuietly(first));
    ASSERT_TRUE(readCopyDataQuietly(second));
    ASSERT_NE(second.rowsMatching(first), nullptr);
    EXPECT_EQ(second.rowsMatching(first)->rows, (std::vector<int>{1, 2, 0}));

    // No read: the pairing is kept, whichever names change.
    second.copyData->names = {"A", "B", "C"};
    EXPECT_EQ(second.rowsMatching(first)->rows, (std::vector<int>{1, 2, 0}));
    first.copyData->names = {"B", "C", "A"};
    EXPECT_EQ(second.rowsMatching(first)->rows, (std::vector<int>{1, 2, 0}));

    // The second reads again (C, A, B): paired with the first's names as
    // they now stand.
    ASSERT_TRUE(readCopyDataQuietly(second));
    EXPECT_EQ(second.rowsMatching(first)->rows, (std::vector<int>{2, 0, 1}));

    // The first reads again (A, B, C): paired with the second's names as
    // they now stand.
    second.copyData->names = {"A", "B", "C"};
    EXPECT_EQ(second.rowsMatching(first)->rows, (std::vector<int>{2, 0, 1}));
    ASSERT_TRUE(readCopyDataQuietly(first));
    EXPECT_EQ(second.rowsMatching(first)->rows, (std::vector<int>{0, 1, 2}));

    // Cleared and read again (the new data may well stand where the old
    // stood in memory): a read like any other.
    second.clearCopyData();
    EXPECT_EQ(second.rowsMatching(first), nullptr);
    ASSERT_TRUE(readCopyDataQuietly(second));
    EXPECT_EQ(second.rowsMatching(first)->rows, (std::vector<int>{1, 2, 0}));
}

} // namespace
