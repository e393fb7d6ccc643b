// Merging super individuals into the copy-count data.
#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "error_of.h"
#include "text_error.h"
#include "text_test_support.h"

namespace {

using testsupport::ConsoleCapture;
using testsupport::errorOf;
using testsupport::writeText;

using Matrix = std::vector<std::vector<double>>;
using Names = std::vector<std::string>;
using Blocks = std::vector<std::vector<int>>;

// A 4 x 4 matrix whose entries are all different, so that any mix-up of rows
// or columns shows.
const Matrix kFour = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
const Names kAbcd = {"a", "b", "c", "d"};

// The matrix of the merged data computed straight from its definition: entry
// (P, Q) is the sum of the original entries over the members of P and Q.
Matrix aggregate(const Matrix& m, const Blocks& blocks)
{
    // Builds a square result with one row and one column per block. Rows of m that belong to no
    // block add nothing. For example, blocks {{0},{1,3},{2}} make entry (1,1) equal
    // m[1][1]+m[1][3]+m[3][1]+m[3][3] = 6+8+14+16 = 44 for kFour.
    Matrix result(blocks.size(), std::vector<double>(blocks.size(), 0.0));
    for (std::size_t p = 0; p < blocks.size(); ++p) {
        for (std::size_t q = 0; q < blocks.size(); ++q) {
            for (const int i : blocks[p]) {
                for (const int j : blocks[q]) {
                    result[p][q] += m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                }
            }
        }
    }
    return result;
}

// Sums every entry of m. It is compared with totalCopies, which must equal the original total
// because the blocks of each case cover every original row.
double total(const Matrix& m)
{
    double sum = 0.0;
    for (const auto& row : m) {
        sum += std::accumulate(row.begin(), row.end(), 0.0);
    }
    return sum;
}

// Checks the merged data against the original matrix and the expected rows.
void expectMerged(const Data& data, const Matrix& original, const Blocks& blocks, const Names& names,
                  const std::vector<bool>& flags, int starGroups)
{
    // The expected matrix is derived from the definition, not written out by hand, so one check
    // serves every case, including the random partitions.
    const Matrix expected = aggregate(original, blocks);
    ASSERT_EQ(data.copyMatrix.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(data.copyMatrix[r].size(), expected.size());
        for (std::size_t c = 0; c < expected.size(); ++c) {
            EXPECT_NEAR(data.copyMatrix[r][c], expected[r][c], 1e-9) << r << "," << c;
        }
        // Each row sum must equal the total of the corresponding merged row, not the total of the
        // original row with the same index.
        EXPECT_NEAR(data.rowSums[r], std::accumulate(expected[r].begin(), expected[r].end(), 0.0), 1e-9);
        // A merged row counts as many individuals as there are original rows behind it; a
        // single-member group counts 1.
        EXPECT_EQ(data.indCounts[r], static_cast<int>(blocks[r].size()));
        EXPECT_EQ(data.getName(static_cast<int>(r)), names[r]);
        EXPECT_EQ(data.isSet(static_cast<int>(r)), flags[r]);
    }
    EXPECT_EQ(data.starFlags, flags);
    EXPECT_EQ(data.numStarGroups, starGroups);
    // numRows keeps the number of original rows, not the merged count, so the counts checked on
    // the next line must add back up to it.
    EXPECT_EQ(data.numRows, static_cast<int>(original.size()));
    EXPECT_EQ(std::accumulate(data.indCounts.begin(), data.indCounts.end(), 0), data.numRows);
    EXPECT_NEAR(data.totalCopies, total(original), 1e-9);
    // The expected names are distinct, so the first position of each name is its row index, and
    // findRow must return exactly that.
    for (std::size_t r = 0; r < names.size(); ++r) {
        EXPECT_EQ(data.findRow(names[r]),
                  static_cast<int>(std::find(names.begin(), names.end(), names[r]) - names.begin()));
    }
}

// Everything that a failed merge must leave as it was.
void expectSame(const Data& actual, const Data& before)
{
    // A failed merge is checked field by field, cFactor included, so that a half-applied merge
    // shows which part changed.
    EXPECT_EQ(actual.numRows, before.numRows);
    EXPECT_EQ(actual.copyMatrix, before.copyMatrix);
    EXPECT_EQ(actual.names, before.names);
    EXPECT_EQ(actual.rowSums, before.rowSums);
    EXPECT_EQ(actual.indCounts, before.indCounts);
    EXPECT_EQ(actual.starFlags, before.starFlags);
    EXPECT_EQ(actual.totalCopies, before.totalCopies);
    EXPECT_EQ(actual.cFactor, before.cFactor);
    EXPECT_EQ(actual.numStarGroups, before.numStarGroups);
    // The name index is checked through findRow, looking up every old name, because the index
    // itself is not compared directly.
    for (int r = 0; r < static_cast<int>(before.copyMatrix.size()); ++r) {
        EXPECT_EQ(actual.findRow(before.getName(r)), before.findRow(before.getName(r)));
    }
}

// One text together with the rows it must produce: the blocks and names in row order, the star
// flag of each row and the number of starred groups.
struct MergeCase {
    const char* text;
    Blocks blocks; // original rows behind each merged row, in row order
    Names names;
    std::vector<bool> flags;
    int starGroups;
};

TEST(SuperIndividualTest, MergesGroups)
{
    // Traces: in "G(b,d)" rows 1 and 3 merge at row 1, the smaller index, and c moves up to row 2;
    // the member order does not matter. "*G(a)" only renames and flags the row. Unnamed groups are
    // numbered on their own, so "(a)X(b)(c)" gives Group0, X, Group1. In "A(c,d)B(a,b)" A first
    // sits at row 2, then B takes rows 0 and 1, giving B, A. In "A*(a,b)" the '*' is part of the
    // name. An empty text changes nothing.
    const std::vector<MergeCase> cases = {
        {"G(b,d)", {{0}, {1, 3}, {2}}, {"a", "G", "c"}, {false, false, false}, 0},
        {"G(d,b)", {{0}, {1, 3}, {2}}, {"a", "G", "c"}, {false, false, false}, 0},
        {"*G(a,b)", {{0, 1}, {2}, {3}}, {"G", "c", "d"}, {true, false, false}, 1},
        {"*G(a)", {{0}, {1}, {2}, {3}}, {"G", "b", "c", "d"}, {true, false, false, false}, 1},
        {"(a,b)(c,d)", {{0, 1}, {2, 3}}, {"Group0", "Group1"}, {false, false}, 0},
        {"(a)X(b)(c)", {{0}, {1}, {2}, {3}}, {"Group0", "X", "Group1", "d"}, {false, false, false, false}, 0},
        {"*(a,c)", {{0, 2}, {1}, {3}}, {"Group0", "b", "d"}, {true, false, false}, 1},
        {" A ( \"a\" ,\tb ) ", {{0, 1}, {2}, {3}}, {"A", "c", "d"}, {false, false, false}, 0},
        {"A(c,d)B(a,b)", {{0, 1}, {2, 3}}, {"B", "A"}, {false, false}, 0},
        {"*A(c,d)*B(b)", {{0}, {1}, {2, 3}}, {"a", "B", "A"}, {false, true, true}, 2},
        {"X(d,a,c,b)", {{0, 1, 2, 3}}, {"X"}, {false}, 0},
        {"A(b)B(c)", {{0}, {1}, {2}, {3}}, {"a", "A", "B", "d"}, {false, false, false, false}, 0},
        {"", {{0}, {1}, {2}, {3}}, {"a", "b", "c", "d"}, {false, false, false, false}, 0},
        {"A*(a,b)", {{0, 1}, {2}, {3}}, {"A*", "c", "d"}, {false, false, false}, 0},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case starts from fresh data because the merge changes the object in place.
        Data data(kFour, kAbcd);
        data.readSuperIndividualText(c.text);
        expectMerged(data, kFour, c.blocks, c.names, c.flags, c.starGroups);
    }
}

TEST(SuperIndividualTest, MergedRowHoldsTheSumsOfItsMembers)
{
    // Row G is row b plus row d, with columns b and d summed: {5+13, 6+8+14+16, 7+15}.
    Data data(kFour, kAbcd);
    data.readSuperIndividualText("G(b,d)");
    // Row G: rows b and d with their columns b and d summed.
    EXPECT_EQ(data.copyMatrix[1], (std::vector<double>{5 + 13, 6 + 8 + 14 + 16, 7 + 15}));
    // Column G of the other rows.
    EXPECT_EQ(data.copyMatrix[0], (std::vector<double>{1, 2 + 4, 3}));
    EXPECT_EQ(data.copyMatrix[2], (std::vector<double>{9, 10 + 12, 11}));
    // Row sums: 1+6+3 = 10, 18+44+22 = 84 and 9+22+11 = 42. Their total, 136, is the sum of 1
    // through 16, the same as before the merge.
    EXPECT_EQ(data.rowSums, (std::vector<double>{10, 26 + 58, 42}));
    EXPECT_EQ(data.indCounts, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(data.totalCopies, 136.0);
}

TEST(SuperIndividualTest, DataWithoutNamesUseRowNumbers)
{
    // Without names, rows are known by their numbers as text, so the members are given as "1" and
    // "3".
    Data data(kFour, Names{});
    data.readSuperIndividualText("G(1,3)");
    expectMerged(data, kFour, {{0}, {1, 3}, {2}}, {"0", "G", "2"}, {false, false, false}, 0);
    // The merge also stores names for the unnamed rows it keeps, using their original numbers.
    EXPECT_EQ(data.names, (Names{"0", "G", "2"}));
}

TEST(SuperIndividualTest, MembersAreLookedUpAmongTheRowsOnly)
{
    // "e" is a column name beyond the rows; "2" is the number of a row
    // without a name.
    Data data(Matrix{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, Names{"a", "b"});
    // The names now run past the three rows: "x" names row 2 and "e" names no row.
    // rebuildNameIndex has to run after names is edited directly, or lookups would not see the
    // added names.
    data.names.push_back("x");
    data.names.push_back("e");
    data.rebuildNameIndex();
    {
        ConsoleCapture console;
        EXPECT_EQ(errorOf([&] { data.readSuperIndividualText("G(a,e)"); }),
                  "State creation error: name not found!");
        // The message goes to standard error and lists only the names of the three rows, so "e" is
        // not offered.
        EXPECT_EQ(console.errText(), "Individual e not recognised!\nOptions are: a b x \n");
    }
    data.readSuperIndividualText("G(a,x)");
    // Rows 0 and 2 merge into G and row "x" disappears. The name "e", which names no row, stays
    // after the remaining rows.
    EXPECT_EQ(data.names, (Names{"G", "b", "e"}));
    EXPECT_EQ(data.copyMatrix, (Matrix{{1 + 3 + 7 + 9, 2 + 8}, {4 + 6, 5}}));
}

// A member that names no row lists the first twenty rows' names and counts
// the rest, so that the line stays short whatever the size of the data.
TEST(SuperIndividualTest, AnUnknownMemberListsTwentyNamesAndCountsTheRest)
{
    // The first twenty names, each followed by a blank, exactly as the options line prints them.
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "i" + std::to_string(i) + " ";
    // With 3 or 20 rows every name is listed. With 21 rows one name is left over and counted. With
    // 300 rows the count of the rest is 300 - 20 = 280.
    const struct {
        std::size_t rows;
        std::string options;
    } cases[] = {
        {3, "i0 i1 i2 "},
        {20, twenty},
        {21, twenty + "and 1 more "},
        {300, twenty + "and 280 more "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        Names names;
        for (std::size_t i = 0; i < c.rows; ++i)
            names.push_back("i" + std::to_string(i));
        // All the entries are 1 because only the failure message matters here.
        Data data(Matrix(c.rows, std::vector<double>(c.rows, 1.0)), names);
        ConsoleCapture console;
        EXPECT_EQ(errorOf([&] { data.readSuperIndividualText("G(i0,zz)"); }),
                  "State creation error: name not found!");
        EXPECT_EQ(console.errText(), "Individual zz not recognised!\nOptions are: " + c.options + "\n");
    }
}

TEST(SuperIndividualTest, LaterGroupsSeeEarlierMerges)
{
    // After G(a,b) the rows are G, c, d: c is row 1 now.
    Data data(kFour, kAbcd);
    // H is resolved against the rows as they are after G merged, so its member c is found at row 1
    // and H takes that place.
    data.readSuperIndividualText("G(a,b)H(c)");
    EXPECT_EQ(data.findRow("H"), 1);
    // The merged-away names a and c, and the old name of every merged row, are no longer found:
    // findRow gives -1.
    EXPECT_EQ(data.findRow("c"), -1);
    EXPECT_EQ(data.findRow("a"), -1);
    EXPECT_EQ(data.findRow("G"), 0);
}

TEST(SuperIndividualTest, RandomPartitionsMatchTheDefinition)
{
    // The fixed seed makes every trial repeat exactly from run to run.
    std::mt19937 generator(2024);
    std::uniform_real_distribution<double> value(0.0, 100.0);
    const int n = 12;
    for (int trial = 0; trial < 50; ++trial) {
        SCOPED_TRACE(trial);
        Matrix m(n, std::vector<double>(n));
        Names names;
        for (int r = 0; r < n; ++r) {
            names.push_back("i" + std::to_string(r));
            for (int c = 0; c < n; ++c) {
                m[r][c] = value(generator);
            }
        }
        // Random groups of distinct individuals; some individuals stay alone.
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        // The shuffled rows are cut into chunks of 1 to 4 rows. The last chunk is clipped to the
        // rows that remain.
        std::shuffle(order.begin(), order.end(), generator);
        std::vector<std::vector<int>> groups;
        std::uniform_int_distribution<int> size(1, 4);
        for (std::size_t i = 0; i < order.size();) {
            const std::size_t k = std::min<std::size_t>(size(generator), order.size() - i);
            // Roughly two chunks in three become groups; the rest stay unmerged as single rows.
            if (generator() % 3 != 0) {
                groups.emplace_back(order.begin() + static_cast<long>(i),
                                    order.begin() + static_cast<long>(i + k));
            }
            i += k;
        }
        std::string text;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // Groups with even numbers get a '*'. They are named g0, g1 and so on, and a blank
            // separates one group from the next.
            text += (g % 2 == 0 ? "*" : "") + std::string("g") + std::to_string(g) + "(";
            for (std::size_t j = 0; j < groups[g].size(); ++j) {
                text += (j > 0 ? "," : "") + names[static_cast<std::size_t>(groups[g][j])];
            }
            text += ") ";
        }
        Data data(m, names);
        data.readSuperIndividualText(text);

        // Expected rows: each row sits at the smallest original index of its
        // block at the time it is merged, so order blocks by their smallest
        // member.
        std::vector<int> groupOf(n, -1);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (const int i : groups[g]) {
                groupOf[static_cast<std::size_t>(i)] = static_cast<int>(g);
            }
        }
        Blocks blocks;
        Names expectedNames;
        std::vector<bool> flags;
        std::vector<bool> done(groups.size(), false);
        // The expected order comes from walking the original rows upward. A row in no group keeps
        // its own name; a group appears once, at its smallest member, with its later members
        // dropped.
        for (int i = 0; i < n; ++i) {
            const int g = groupOf[static_cast<std::size_t>(i)];
            if (g < 0) {
                blocks.push_back({i});
                expectedNames.push_back(names[static_cast<std::size_t>(i)]);
                flags.push_back(false);
            } else if (!done[static_cast<std::size_t>(g)]) {
                done[static_cast<std::size_t>(g)] = true;
                blocks.push_back(groups[static_cast<std::size_t>(g)]);
                expectedNames.push_back("g" + std::to_string(g));
                flags.push_back(g % 2 == 0);
            }
        }
        // Only even-numbered groups are starred, so their number is half the group count rounded
        // up; five groups give g0, g2 and g4, which is (5+1)/2 = 3.
        const int stars = static_cast<int>((groups.size() + 1) / 2);
        expectMerged(data, m, blocks, expectedNames, flags, stars);
    }
}

// A refused text together with the exception message and the standard-error text it must produce.
struct FailureCase {
    const char* label;
    std::string text;
    std::string message;
    std::string errText;
};

const std::string kPrefix = "Super individual file error: ";
const std::string kNotFound = "State creation error: name not found!";

TEST(SuperIndividualTest, RefusedTextsLeaveTheDataUnchanged)
{
    // The shared tail of every invalid-group-name message.
    const std::string names = ": names may not contain '(', ')', ',', ';', '<', '>' or control characters.";
    // Notes on the cases: a member already merged away, such as b after A(a,b), is reported as
    // unknown, and the options then list the merged rows. An empty member is looked up as an empty
    // name. A stray '(' or 200,000 nested levels are both reported as an unclosed group. In the
    // repeated-name messages the data rows are counted from 1, so "c(a)" clashes at rows 1 and 3.
    const std::vector<FailureCase> cases = {
        {"unknown member", "A(a,x)", kNotFound, "Individual x not recognised!\nOptions are: a b c d \n"},
        {"unknown member after a merged group", "A(a,b)B(x)", kNotFound,
         "Individual x not recognised!\nOptions are: A c d \n"},
        {"empty member", "A(a,,b)", kNotFound, "Individual  not recognised!\nOptions are: a b c d \n"},
        {"no members", "A()", kNotFound, "Individual  not recognised!\nOptions are: a b c d \n"},
        {"member in two groups", "A(a,b)B(b)", kNotFound,
         "Individual b not recognised!\nOptions are: A c d \n"},
        {"unclosed group", "A(a,b", kPrefix + "group \"A\" is not closed with ')'.", ""},
        {"unclosed group after a merged one", "A(a)B(b,c", kPrefix + "group \"B\" is not closed with ')'.",
         ""},
        {"'(' inside a group", "A(a(b)", kPrefix + "group \"A\" is not closed with ')'.", ""},
        {"200,000 levels of nesting", "A" + std::string(200000, '(') + "a" + std::string(200000, ')'),
         kPrefix + "group \"A\" is not closed with ')'.", ""},
        {"unclosed unnamed fixed group", "*(a", kPrefix + "group \"Group0\" is not closed with ')'.", ""},
        {"member listed twice", "A(a,b,a)", kPrefix + "individual \"a\" is listed twice in group \"A\".", ""},
        {"')' after a group", "A(a,b))", kPrefix + "')' without '(' after group \"A\".", ""},
        {"')' at the start", ")A(a)", kPrefix + "')' without '(' at the start of the groups.", ""},
        {"group used as a member", "A(a,b)B(A,c)",
         kPrefix + "group \"A\" is used as a member of group \"B\" after it was merged.", ""},
        {"single-member group used as a member", "*A(d)B(c,A)",
         kPrefix + "group \"A\" is used as a member of group \"B\" after it was merged.", ""},
        {"comma between groups, unknown name", "A(a),B(b)", kNotFound,
         "Individual B not recognised!\nOptions are: A b c d \n"},
        {"comma between groups, known name", "A(a),b(c)",
         kPrefix + "\"b\" follows a ',' outside any group (groups follow each other without a "
                   "separator).",
         ""},
        {"name after the last group", "A(a)B", kPrefix + "group \"B\" has no member list ('(' is missing).",
         ""},
        {"name only", "junk", kPrefix + "group \"junk\" has no member list ('(' is missing).", ""},
        {"group name with ';'", "A;B(a)", "Invalid group name \"A;B\"" + names, ""},
        {"group name with '<'", "*<x>(a)", "Invalid group name \"<x>\"" + names, ""},
        {"control character in a group name", "A\x02(a)", "Invalid group name \"A\\x02\"" + names, ""},
        {"bad name after good groups", "A(a)B(b)C;(c)", "Invalid group name \"C;\"" + names, ""},
        {"group named like an individual outside it", "c(a)",
         "Repeated name \"c\" of data rows 1, 3: every row needs a name of its own.", ""},
        {"two groups of one name", "A(a)A(b)",
         "Repeated name \"A\" of data rows 1, 2: every row needs a name of its own.", ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        Data data(kFour, kAbcd);
        // A value other than the default makes it visible if a failed call resets or overwrites
        // the c factor.
        data.cFactor = 0.7;
        // The copy taken before the call is the reference for every field afterwards.
        const Data before(data);
        ConsoleCapture console;
        EXPECT_EQ(errorOf([&] { data.readSuperIndividualText(c.text); }), c.message);
        EXPECT_EQ(console.errText(), c.errText);
        // A refusal writes nothing to standard output; only unknown members write to standard
        // error.
        EXPECT_EQ(console.outText(), "");
        expectSame(data, before);
    }
}

TEST(SuperIndividualTest, AFailedTextDoesNotFillUpNames)
{
    // One name for four rows: the lookup offers the unnamed rows by number ("1 2 3"), yet a
    // failure must not store those numbers in names.
    Data data(kFour, Names{"a"});
    ConsoleCapture console;
    EXPECT_EQ(errorOf([&] { data.readSuperIndividualText("G(1,9)"); }), kNotFound);
    EXPECT_EQ(data.names, (Names{"a"}));
    EXPECT_EQ(console.errText(), "Individual 9 not recognised!\nOptions are: a 1 2 3 \n");
}

TEST(SuperIndividualTest, ReadsAFile)
{
    // CR LF line ends, a comment line, a member list broken across lines with a blank line inside
    // it, and a c factor line at the end.
    writeText("groups.txt", "# groups\r\nA(a,\r\n\r\nb)B(c)\r\n#Cfactor 0.4\r\n");
    Data data(kFour, kAbcd);
    data.readSuperIndividualFile("groups.txt");
    expectMerged(data, kFour, {{0, 1}, {2}, {3}}, {"A", "B", "d"}, {false, false, false}, 0);
    EXPECT_NEAR(data.cFactor, 0.4, 1e-15);
}

TEST(SuperIndividualTest, FileWithOnlyACfactor)
{
    // A file with no group but with a c factor is accepted. The matrix stays as it is, but the
    // names are filled in with the row numbers.
    writeText("cfactor.txt", "# nothing to merge\n#Cfactor 0.3\n\n");
    Data data(kFour, Names{});
    data.readSuperIndividualFile("cfactor.txt");
    EXPECT_NEAR(data.cFactor, 0.3, 1e-15);
    EXPECT_EQ(data.names, (Names{"0", "1", "2", "3"}));
    EXPECT_EQ(data.copyMatrix, kFour);
    EXPECT_EQ(data.indCounts, (std::vector<int>{1, 1, 1, 1}));
}

TEST(SuperIndividualTest, ShortCfactorLineIsAComment)
{
    // "#Cfactor" without a value is taken as an ordinary comment, so cFactor keeps -1.0 and the
    // group on the next line still merges.
    writeText("short.txt", "#Cfactor\nA(a,b)\n");
    Data data(kFour, kAbcd);
    data.readSuperIndividualFile("short.txt");
    EXPECT_EQ(data.cFactor, -1.0);
    EXPECT_EQ(data.names, (Names{"A", "c", "d"}));
}

TEST(SuperIndividualTest, AFailedFileLeavesTheDataAndCfactorUnchanged)
{
    // The failure comes on the third line, after a c factor and a good group have been read;
    // neither of them may take effect.
    writeText("failing.txt", "#Cfactor 0.9\nA(a,b)\nB(c,x)\n");
    Data data(kFour, kAbcd);
    const Data before(data);
    ConsoleCapture console;
    EXPECT_EQ(errorOf([&] { data.readSuperIndividualFile("failing.txt"); }), kNotFound);
    expectSame(data, before);
    EXPECT_EQ(data.cFactor, -1.0);

    // Unlike the bare "#Cfactor" line, a value glued straight to the keyword is refused rather
    // than skipped as a comment.
    writeText("nosep.txt", "#Cfactor0.9\nA(a,b)\n");
    EXPECT_EQ(errorOf([&] { data.readSuperIndividualFile("nosep.txt"); }),
              "Invalid c factor line \"#Cfactor0.9\": the value must follow a blank, TAB or ','.");
    expectSame(data, before);
}

// The example file as other tools write it (a byte-order mark; CR, CR LF or
// LF line ends) reads exactly as the file itself: its comment stays a
// comment and *Continent2 a fixed group.
TEST(SuperIndividualTest, ExampleFileReadsAlikeInEveryForm)
{
    const std::string examples = KARV_SOURCE_DIR "/examples/";
    const Data data(examples + "example_matrix.csv", 0, true, true);
    Data plain(data);
    // The plain file read is the reference that each rewritten form must reproduce.
    plain.readSuperIndividualFile(examples + "example_super.txt");
    ASSERT_EQ(plain.numStarGroups, 1);
    const int continent = plain.findRow("Continent2");
    ASSERT_GE(continent, 0);
    EXPECT_TRUE(plain.isSet(continent));
    EXPECT_EQ(plain.getCount(continent), 4);
    EXPECT_EQ(plain.copyMatrix.size(), 60u - 3 - 3);

    // Each form is the same file text as other tools would write it, and each must give exactly
    // the rows and c factor of the plain read.
    for (const testsupport::TextForm& form :
         testsupport::otherToolForms(testsupport::readText(examples + "example_super.txt"))) {
        SCOPED_TRACE(form.what);
        writeText("example_super_form.txt", form.text);
        Data read(data);
        ConsoleCapture console;
        // A form that throws is reported with its standard-error text, and the loop moves on, so
        // the remaining forms are still checked.
        try {
            read.readSuperIndividualFile("example_super_form.txt");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << console.errText();
            continue;
        }
        EXPECT_EQ(read.names, plain.names);
        EXPECT_EQ(read.copyMatrix, plain.copyMatrix);
        EXPECT_EQ(read.indCounts, plain.indCounts);
        EXPECT_EQ(read.starFlags, plain.starFlags);
        EXPECT_EQ(read.numStarGroups, plain.numStarGroups);
        EXPECT_EQ(read.cFactor, plain.cFactor);
    }
}

// Group and member names are decoded as the matrix file's names are, so a
// super-individual file in Latin-1 or in UTF-8 names the same rows.
TEST(SuperIndividualTest, NamesAreDecodedAsTheDataNames)
{
    // The matrix file holds a Latin-1 name. The names expected below show the data storing it in
    // UTF-8, and group texts in either encoding must name the same row.
    writeText("latin1.csv", "RECIPIENT,M\xfcller,b,c\nM\xfcller,0,1,2\nb,3,0,4\nc,5,6,0\n");
    const Data data("latin1.csv", 0, false, false);
    for (const std::string& text :
         {std::string("Gr\xfcn(M\xfcller,b)\n"), std::string("Gr\xc3\xbcn(M\xc3\xbcller,b)\n")}) {
        SCOPED_TRACE(text);
        writeText("latin1_groups.txt", text);
        Data merged(data);
        merged.readSuperIndividualFile("latin1_groups.txt");
        EXPECT_EQ(merged.names, (Names{"Gr\xc3\xbcn", "c"}));
        EXPECT_EQ(merged.indCounts, (std::vector<int>{2, 1}));
    }
}

// Comments and blank lines as files from real use hold them: a comment line
// indented by blanks or a TAB, or a '#' that begins a group's name text
// after a group, is never glued to the next group, so a continent stays one
// and no group is renamed. A '#' further into a name or among the members
// is part of it.
TEST(SuperIndividualTest, CommentsAndBlankLinesAnywhere)
{
    // One file text together with the rows it must produce and the c factor it must leave; -1.0 is
    // what the checks expect when no c factor line applies.
    struct FileCase {
        const char* name;
        const char* text;
        Blocks blocks;
        Names names;
        std::vector<bool> flags;
        int starGroups;
        double cFactor;
    };
    // The cases cover comment lines indented by blanks or a TAB, text from '#' after a group, and
    // a comment line inside a member list, all skipped. A '#' inside or at the end of a name, as
    // in "Pop#1" or "Q#", stays part of it. A c factor line counts only when it starts at the
    // beginning of its line.
    const std::vector<FileCase> cases = {
        {"comment line indented by blanks",
         "A(a,b)\n   # sampled 2019\n*C(c,d)\n",
         {{0, 1}, {2, 3}},
         {"A", "C"},
         {false, true},
         1,
         -1.0},
        {"comment line indented by a TAB",
         "*C(a,b)\n\t# pairs of siblings\nP(c)\n",
         {{0, 1}, {2}, {3}},
         {"C", "P", "d"},
         {true, false, false},
         1,
         -1.0},
        {"comment after a group",
         "A(a,b)  # pairs of siblings\n*C(c,d)\n",
         {{0, 1}, {2, 3}},
         {"A", "C"},
         {false, true},
         1,
         -1.0},
        {"comment right after a group, then a group on the same line",
         "A(a)#first\nB(b,c)\"#\" second\nD(d)\n",
         {{0}, {1, 2}, {3}},
         {"A", "B", "D"},
         {false, false, false},
         0,
         -1.0},
        {"comment line inside a member list",
         "A(a,\n  # the second member\nb)B(c)\n",
         {{0, 1}, {2}, {3}},
         {"A", "B", "d"},
         {false, false, false},
         0,
         -1.0},
        {"'#' inside a name is kept",
         "Pop#1(a,b)P(c)Q#(d)\n",
         {{0, 1}, {2}, {3}},
         {"Pop#1", "P", "Q#"},
         {false, false, false},
         0,
         -1.0},
        {"blank lines only",
         "  \n\t\n \t \n",
         {{0}, {1}, {2}, {3}},
         {"a", "b", "c", "d"},
         {false, false, false, false},
         0,
         -1.0},
        {"blank lines among groups and a c factor",
         "\t\n#Cfactor 0.3\n   \nA(b,c)\n \n",
         {{0}, {1, 2}, {3}},
         {"a", "A", "d"},
         {false, false, false},
         0,
         0.3},
        // Only a line that begins with "#Cfactor" sets the c factor.
        {"indented c factor line is a comment",
         "  #Cfactor 0.3\nA(a,b)\n",
         {{0, 1}, {2}, {3}},
         {"A", "c", "d"},
         {false, false, false},
         0,
         -1.0},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeText("commented.txt", c.text);
        Data data(kFour, kAbcd);
        ConsoleCapture console;
        // An unexpected exception is reported together with the standard-error text, and the loop
        // goes on to the next case.
        try {
            data.readSuperIndividualFile("commented.txt");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << console.errText();
            continue;
        }
        expectMerged(data, kFour, c.blocks, c.names, c.flags, c.starGroups);
        EXPECT_NEAR(data.cFactor, c.cFactor, 1e-15);
    }
}

// Text outside the comments that holds no group is refused, leaving the data
// as they were; a file of comments and blank lines alone (a c factor, say)
// is not.
TEST(SuperIndividualTest, TextWithoutAGroupIsRefused)
{
    const std::string message = "Super individual file error: the text outside comments holds no group (a "
                                "group is written name(member,member,...)).";
    // Both texts hold something outside the comments, a quoted blank or empty quotes, but no
    // group. The second one also carries a c factor, which must not be applied.
    for (const std::string& text :
         {std::string("# groups\n \" \n"), std::string("\"\"\n\t\n#Cfactor 0.5\n")}) {
        SCOPED_TRACE(text);
        writeText("no_group.txt", text);
        Data data(kFour, kAbcd);
        const Data before(data);
        EXPECT_EQ(errorOf([&] { data.readSuperIndividualFile("no_group.txt"); }), message);
        expectSame(data, before);
    }
}

TEST(SuperIndividualTest, MissingFile)
{
    Data data(kFour, kAbcd);
    // An unreadable path gives a single general message that does not name the file.
    EXPECT_EQ(errorOf([&] { data.readSuperIndividualFile("no/such/groups.txt"); }),
              "Invalid super individual file!");
}

TEST(SuperIndividualTest, FileNameSurvivesAMerge)
{
    writeText("named.txt", "RECIPIENT,a,b\na,0,3\nb,4,0\n");
    writeText("named_groups.txt", "G(a,b)\n");
    // Reading the matrix from a file sets fileName, which must still be there after the merge.
    Data data("named.txt", 0, false, false);
    data.readSuperIndividualFile("named_groups.txt");
    EXPECT_EQ(data.fileName, "named.txt");
    // The two rows merge into one cell: 0 + 3 + 4 + 0 = 7.
    EXPECT_EQ(data.copyMatrix, (Matrix{{7}}));
    EXPECT_EQ(data.getCount(0), 2);
}

TEST(SuperIndividualTest, MergeSuperIndividualDirectly)
{
    Data data(kFour, Names{});
    // Rows are given by index and in any order. The '*' in front of the name marks the group as
    // starred, and it is not stored with the name, which becomes "H" at row 1.
    data.mergeSuperIndividual("*H", {3, 1});
    expectMerged(data, kFour, {{0}, {1, 3}, {2}}, {"0", "H", "2"}, {false, true, false}, 1);

    // After the merge there are three rows, so index 3 no longer exists. Each refused call must
    // leave the merged data exactly as they are now.
    const Data before(data);
    const struct {
        std::vector<int> rows;
        std::string message;
    } refused[] = {
        {{}, "Group \"X\" has no members."},
        {{0, 3}, "Group \"X\": row 3 does not exist."},
        {{-1}, "Group \"X\": row -1 does not exist."},
        {{2, 0, 2}, "Group \"X\": row 2 is listed twice."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        EXPECT_EQ(errorOf([&] { data.mergeSuperIndividual("X", r.rows); }), r.message);
        expectSame(data, before);
    }
}

TEST(SuperIndividualTest, CopiesTakenAfterAMergeCarryIt)
{
    // The copy is taken after the merge and must carry the merged names, the star flag, the
    // counts, the original row count and a working name index.
    Data data(kFour, kAbcd);
    data.readSuperIndividualText("*C(a,d)");
    const Data copy(data);
    EXPECT_EQ(copy.names, (Names{"C", "b", "c"}));
    EXPECT_TRUE(copy.isSet(0));
    EXPECT_EQ(copy.numStarGroups, 1);
    EXPECT_EQ(copy.getCount(0), 2);
    EXPECT_EQ(copy.numRows, 4);
    EXPECT_EQ(copy.findRow("C"), 0);
}

} // namespace
