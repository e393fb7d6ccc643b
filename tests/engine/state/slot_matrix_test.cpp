// The slot storage of the population sums: entries stay at their slots when
// the matrix grows, packing moves them to the slots asked for, and a freed
// slot's row and column are cleared alone.
#include <vector>

#include <gtest/gtest.h>

#include "slot_matrix.h"

namespace {

// Entry (r, c) = 100 r + c + 1: every entry distinct and non-zero.
SlotMatrix numbered(int cap)
{
    SlotMatrix m;
    m.assign(cap);
    for (int r = 0; r < cap; ++r)
        for (int c = 0; c < cap; ++c)
            m.at(r, c) = 100.0 * r + c + 1;
    return m;
}

TEST(SlotMatrix, AssignGivesZerosStoredRowByRow)
{
    SlotMatrix m;
    EXPECT_TRUE(m.empty());
    m.assign(3);
    EXPECT_FALSE(m.empty());
    EXPECT_EQ(3, m.capacity());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(0.0, m.at(r, c));
    m.at(1, 2) = 7.0;
    EXPECT_EQ(5u, m.index(1, 2));
    EXPECT_EQ(7.0, m.row(1)[2]);
    EXPECT_EQ(7.0, m.row(0)[5]); // the rows are contiguous
}

TEST(SlotMatrix, GrowKeepsEveryEntryAtItsSlots)
{
    SlotMatrix m = numbered(3);
    m.grow(5);
    ASSERT_EQ(5, m.capacity());
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(testing::Message() << "r=" << r << " c=" << c);
            EXPECT_EQ(r < 3 && c < 3 ? 100.0 * r + c + 1 : 0.0, m.at(r, c));
        }
    }
}

TEST(SlotMatrix, PackMovesTheNamedSlotsToTheFrontAndZeroesTheRest)
{
    SlotMatrix m = numbered(6);
    const std::vector<int> oldOf = {4, 1, 3};
    m.pack(oldOf, 5);
    ASSERT_EQ(5, m.capacity());
    for (int p = 0; p < 5; ++p) {
        for (int q = 0; q < 5; ++q) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " q=" << q);
            const double expected = p < 3 && q < 3 ? 100.0 * oldOf[static_cast<std::size_t>(p)] +
                                                         oldOf[static_cast<std::size_t>(q)] + 1
                                                   : 0.0;
            EXPECT_EQ(expected, m.at(p, q));
        }
    }
}

TEST(SlotMatrix, ClearSlotZeroesItsRowAndColumnOnly)
{
    SlotMatrix m = numbered(4);
    m.clearSlot(2);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "r=" << r << " c=" << c);
            EXPECT_EQ(r == 2 || c == 2 ? 0.0 : 100.0 * r + c + 1, m.at(r, c));
        }
    }
}

TEST(SlotMatrix, AnEmptyMatrixStaysEmpty)
{
    SlotMatrix m;
    m.grow(8);
    m.pack({0, 1}, 4);
    m.clearSlot(0);
    EXPECT_TRUE(m.empty());
    SlotMatrix used = numbered(3);
    used.clear();
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(0, used.capacity());
}

} // namespace
