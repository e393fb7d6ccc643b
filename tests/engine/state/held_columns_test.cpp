// Columns of the population sums held in lines of their own: every cell read
// through them (the line of a held column, the matrix elsewhere) must be the
// cell of a plain matrix that took the same updates, whatever was taken,
// settled or pushed out in between; settling writes back exactly the held
// cells, at the rows asked for.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "held_columns.h"
#include "slot_matrix.h"

namespace {

constexpr int kCap = 12;

struct Fixture {
    SlotMatrix m;
    HeldColumns held;
    std::vector<std::vector<double>> plain;
    std::vector<int> rows{0, 2, 3, 5, 6, 7, 9, 10, 11}; // the slots in use

    Fixture() : plain(kCap, std::vector<double>(kCap))
    {
        m.assign(kCap);
        for (int r = 0; r < kCap; ++r)
            for (int c = 0; c < kCap; ++c)
                m.at(r, c) = plain[r][c] = 100.0 * r + c + 1;
    }
    double value(int r, int c) const
    {
        const double* const line = held.find(c);
        return line ? line[r] : m.at(r, c);
    }
    double& cell(int r, int c)
    {
        double* const line = held.update(c);
        return line ? line[r] : m.at(r, c);
    }
    void expectSame(const std::string& what)
    {
        for (const int r : rows)
            for (int c = 0; c < kCap; ++c)
                ASSERT_EQ(plain[r][c], value(r, c)) << what << ": cell " << r << "," << c;
    }
};

TEST(HeldColumns, CellsFollowEveryUpdateThroughTakesSettlesAndEvictions)
{
    Fixture f;
    std::mt19937 gen(5);
    const auto anyRow = [&] { return f.rows[gen() % f.rows.size()]; };
    const auto anyCol = [&] { return static_cast<int>(gen() % kCap); };
    for (int step = 0; step < 3000 && !testing::Test::HasFatalFailure(); ++step) {
        const int c = anyCol();
        switch (gen() % 8) {
        case 0:
        case 1: { // a column taken, some of its cells updated in its line
            f.held.take(f.m, f.rows, c, anyCol());
            ASSERT_TRUE(f.held.holds(c));
            for (int k = 0; k < 3; ++k) {
                const int r = anyRow();
                const double add = 0.1 * static_cast<int>(gen() % 100) - 5.0;
                f.cell(r, c) += add;
                f.plain[r][c] += add;
            }
            break;
        }
        case 2: { // a whole row updated: held cells in their lines
            const int r = anyRow();
            for (int col = 0; col < kCap; ++col) {
                f.cell(r, col) += 0.25;
                f.plain[r][col] += 0.25;
            }
            break;
        }
        case 6: { // one cell of a held column written to both places
            double* const line = f.held.inStep(c);
            if (!line)
                break;
            const int r = anyRow();
            line[r] += 1.5;
            f.m.at(r, c) = line[r];
            f.plain[r][c] += 1.5;
            break;
        }
        case 3: { // a row handed out whole must be up to date
            const int r = anyRow();
            f.held.settleRow(f.m, r);
            for (int col = 0; col < kCap; ++col)
                ASSERT_EQ(f.plain[r][col], f.m.row(r)[col]) << "row " << r << " column " << col;
            break;
        }
        case 4:
            f.held.settle(f.m, f.rows, c);
            EXPECT_FALSE(f.held.holds(c));
            break;
        case 5: { // a new population's column: zero, whatever the matrix holds
            if (f.held.holds(c))
                break;
            for (const int r : f.rows)
                f.plain[r][c] = 0.0;
            f.held.takeZero(f.m, f.rows, c);
            break;
        }
        default:
            if (gen() % 8 == 0) {
                f.held.settleAll(f.m, f.rows);
                EXPECT_TRUE(f.held.empty());
            } else if (gen() % 2 == 0) {
                // Written back, still held: the matrix alone agrees too.
                const bool wasEmpty = f.held.empty();
                f.held.writeBack(f.m, f.rows);
                EXPECT_EQ(wasEmpty, f.held.empty());
                for (const int r : f.rows)
                    for (int col = 0; col < kCap; ++col)
                        ASSERT_EQ(f.plain[r][col], f.m.at(r, col)) << "written back: " << r << "," << col;
            }
            break;
        }
        f.expectSame("step " + std::to_string(step));
    }
    // Once settled, the matrix alone holds every cell.
    f.held.settleAll(f.m, f.rows);
    for (const int r : f.rows)
        for (int c = 0; c < kCap; ++c)
            ASSERT_EQ(f.plain[r][c], f.m.at(r, c));
}

TEST(HeldColumns, AtMostSixColumnsTheLeastRecentlyTakenGoesFirstButNeverTheOneKept)
{
    Fixture f;
    for (int c = 0; c < HeldColumns::kMaxColumns; ++c) {
        f.held.take(f.m, f.rows, c, c);
        f.cell(0, c) = f.plain[0][c] = -1.0 - c;
    }
    // Column 1 taken again: column 0 is the least recently taken, but kept,
    // so column 2 goes; then column 0 goes. Both are written back.
    f.held.take(f.m, f.rows, 1, 1);
    f.held.take(f.m, f.rows, 8, 0);
    EXPECT_TRUE(f.held.holds(0));
    EXPECT_FALSE(f.held.holds(2));
    f.held.take(f.m, f.rows, 9, 3);
    EXPECT_FALSE(f.held.holds(0));
    for (const int c : {1, 3, 4, 5, 8, 9})
        EXPECT_TRUE(f.held.holds(c)) << c;
    EXPECT_EQ(-1.0, f.m.at(0, 0));
    EXPECT_EQ(-3.0, f.m.at(0, 2));
    f.expectSame("after the evictions");
}

TEST(HeldColumns, SettlingWritesOnlyTheRowsInUseAndDroppingWritesNothing)
{
    Fixture f;
    f.held.take(f.m, f.rows, 4, 4);
    f.held.takeZero(f.m, f.rows, 8);
    f.cell(2, 4) = 7.0;
    f.cell(3, 8) = 9.0;
    f.held.zeroRow(3); // slot 3 taken afresh: its row is zero everywhere
    EXPECT_EQ(0.0, f.value(3, 8));
    f.held.drop(4);
    EXPECT_EQ(100.0 * 2 + 4 + 1, f.m.at(2, 4)); // the dropped update never landed
    f.held.settle(f.m, f.rows, 8);
    for (int r = 0; r < kCap; ++r) {
        const bool inUse = std::find(f.rows.begin(), f.rows.end(), r) != f.rows.end();
        EXPECT_EQ(inUse ? 0.0 : 100.0 * r + 8 + 1, f.m.at(r, 8)) << "row " << r;
    }
}

} // namespace
