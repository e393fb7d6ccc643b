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

// Slots in any order (a new buffer), and ascending slots of a matrix that
// shrinks, large enough to span many pages (packed in place, the second
// slot kept where it was and the others moved down): every value lands at
// its new slot, everything else is 0, and the matrix grows again to zeros.
TEST(SlotMatrix, PackMovesTheNamedSlotsToTheFrontAndZeroesTheRest)
{
    struct Case {
        int cap;
        std::vector<int> oldOf;
        int newCap;
    };
    const Case cases[] = {
        {6, {4, 1, 3}, 5},
        {6, {1, 3, 4}, 5},
        {300, {2, 3, 17, 40, 41, 150, 299}, 9},
        {300, {0, 1, 2, 3, 200}, 120},
    };
    // Unique values at every size asked here.
    const auto value = [](int r, int c) { return 1000.0 * r + c + 1; };
    for (const Case& c : cases) {
        SlotMatrix m;
        m.assign(c.cap);
        for (int r = 0; r < c.cap; ++r)
            for (int col = 0; col < c.cap; ++col)
                m.at(r, col) = value(r, col);
        m.pack(c.oldOf, c.newCap);
        ASSERT_EQ(c.newCap, m.capacity());
        const int n = static_cast<int>(c.oldOf.size());
        for (int p = 0; p < c.newCap; ++p) {
            for (int q = 0; q < c.newCap; ++q) {
                SCOPED_TRACE(testing::Message() << "cap=" << c.cap << " p=" << p << " q=" << q);
                const double expected = p < n && q < n ? value(c.oldOf[static_cast<std::size_t>(p)],
                                                               c.oldOf[static_cast<std::size_t>(q)])
                                                       : 0.0;
                ASSERT_EQ(expected, m.at(p, q));
            }
        }
        m.grow(c.cap);
        for (int p = 0; p < c.cap; ++p)
            for (int q = c.newCap; q < c.cap; ++q)
                ASSERT_EQ(0.0, m.at(p, q)) << "p=" << p << " q=" << q;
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
