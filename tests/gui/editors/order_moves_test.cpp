// The order editors' rules: where Up, Down and the Ctrl + mouse wheel move
// the selected entry, the move on an order, and the permutation check.
#include "order_moves.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text_error.h"

namespace {

// One moveTarget case: the step, the selected index, the list length, the size of the locked block
// at the front, and the expected target index, or -1 for a refused move.
struct TargetCase {
    MoveStep step;
    int selected;
    int count;
    int locked;
    int target;
};

// Builds the trace label, for example "up from 2 of 7, 3 locked".
std::string nameOf(const TargetCase& c)
{
    return std::string(c.step == MoveStep::up     ? "up"
                       : c.step == MoveStep::down ? "down"
                                                  : "none") +
           " from " + std::to_string(c.selected) + " of " + std::to_string(c.count) + ", " +
           std::to_string(c.locked) + " locked";
}

// With 7 entries and 3 locked, indices 0 to 2 form the locked block and 3 to 6 the rest. A move
// may not cross between the blocks, so down from 2 and up from 3 both give -1.
TEST(MoveTarget, ThreeLockedAndFourOthers)
{
    const TargetCase cases[] = {
        {MoveStep::down, 2, 7, 3, -1}, // the last locked entry stays in its block
        {MoveStep::up, 3, 7, 3, -1},   // the first other entry stays in its block
        {MoveStep::up, 2, 7, 3, 1},    {MoveStep::down, 1, 7, 3, 2}, {MoveStep::up, 1, 7, 3, 0},
        {MoveStep::up, 0, 7, 3, -1},   {MoveStep::down, 0, 7, 3, 1}, {MoveStep::down, 3, 7, 3, 4},
        {MoveStep::up, 4, 7, 3, 3},    {MoveStep::down, 5, 7, 3, 6}, {MoveStep::down, 6, 7, 3, -1},
        {MoveStep::up, 6, 7, 3, 5},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(nameOf(c));
        EXPECT_EQ(moveTarget(c.step, c.selected, c.count, c.locked), c.target);
    }
}

// With no locked entries, only up from 0 and down from 4 are refused; every other move goes one
// step.
TEST(MoveTarget, WithoutALockedBlockOnlyTheEndsStop)
{
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(moveTarget(MoveStep::up, s, 5, 0), s == 0 ? -1 : s - 1);
        EXPECT_EQ(moveTarget(MoveStep::down, s, 5, 0), s == 4 ? -1 : s + 1);
    }
}

// Refused cases: nothing selected (-1), a list of one or no entries, a selection at or past the
// count, and a step of none.
TEST(MoveTarget, NothingSelectedOrNothingToMoveIsRefused)
{
    const TargetCase cases[] = {
        {MoveStep::up, -1, 7, 3, -1},
        {MoveStep::down, -1, 7, 3, -1},
        {MoveStep::up, 0, 1, 0, -1},
        {MoveStep::down, 0, 1, 0, -1},
        {MoveStep::up, 0, 0, 0, -1},
        {MoveStep::down, 7, 7, 0, -1},
        {MoveStep::up, 9, 7, 0, -1},
        {MoveStep::none, 3, 7, 0, -1},
        // A locked block that covers the whole list keeps every entry in it.
        {MoveStep::down, 1, 3, 3, 2},
        {MoveStep::down, 2, 3, 3, -1},
        // More locked entries than the list holds (a stale block): the ends
        // still stop.
        {MoveStep::up, 2, 3, 5, 1},
        {MoveStep::down, 2, 3, 5, -1},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(nameOf(c));
        EXPECT_EQ(moveTarget(c.step, c.selected, c.count, c.locked), c.target);
    }
}

// Any positive rotation maps to up, and zero or a negative rotation maps to down. Without Ctrl the
// result is none, whatever the rotation.
TEST(WheelStep, CtrlTurnsTheWheelIntoMoves)
{
    struct Case {
        bool ctrl;
        int rotation;
        MoveStep step;
    };
    const Case cases[] = {
        {true, 120, MoveStep::up},    {true, 1, MoveStep::up},      {true, 0, MoveStep::down},
        {true, -120, MoveStep::down}, {false, 120, MoveStep::none}, {false, -120, MoveStep::none},
        {false, 0, MoveStep::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ctrl) + " " + std::to_string(c.rotation));
        EXPECT_EQ(wheelStep(c.ctrl, c.rotation), c.step);
    }
}

// The value at from is taken out and put back at to, and the entries between shift. Moving 0 to 3
// on 10 11 12 13 gives 11 12 13 10, and from equal to to leaves the order as it was.
TEST(MoveEntry, TheValueTravelsAndTheOthersShift)
{
    struct Case {
        int from;
        int to;
        std::vector<int> result;
    };
    const Case cases[] = {
        {1, 2, {10, 12, 11, 13}}, {2, 1, {10, 12, 11, 13}}, {0, 3, {11, 12, 13, 10}},
        {3, 0, {13, 10, 11, 12}}, {2, 2, {10, 11, 12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        std::vector<int> order = {10, 11, 12, 13};
        moveEntry(order, c.from, c.to);
        EXPECT_EQ(order, c.result);
    }
}

// Each out-of-range pair throws TextError and leaves the order intact, so the bounds are checked
// before anything moves.
TEST(MoveEntry, PositionsOutsideTheOrderThrowAndChangeNothing)
{
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 4}, {4, 0}, {0, -1}}) {
        SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
        std::vector<int> order = {10, 11, 12, 13};
        EXPECT_THROW(moveEntry(order, from, to), TextError);
        EXPECT_EQ(order, (std::vector<int>{10, 11, 12, 13}));
    }
}

// Compares as multisets: the same length and each value as often. {0,0,1} against {0,1,1} fails
// although both hold only 0 and 1, and negative values compare like any others.
TEST(IsPermutationOf, SameValuesEachAsOften)
{
    struct Case {
        std::vector<int> order;
        std::vector<int> reference;
        bool same;
    };
    const Case cases[] = {
        {{2, 0, 1}, {0, 1, 2}, true},     {{}, {}, true},
        {{0, 1}, {0, 1, 2}, false},       {{0, 1, 1}, {0, 1, 2}, false},
        {{0, 0, 1}, {0, 1, 1}, false},    {{-1, 3}, {3, -1}, true},
        {{0, 1, 2, 3}, {0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.order) + " vs " + ::testing::PrintToString(c.reference));
        EXPECT_EQ(isPermutationOf(c.order, c.reference), c.same);
    }
}

// Repeated moves of one entry never carry a locked entry out of its block,
// whatever the sequence: a property over every start and step sequence of
// a small list.
TEST(MoveTarget, NoSequenceOfMovesLeavesTheLockedBlock)
{
    const int count = 5;
    const int locked = 2;
    for (int start = 0; start < count; ++start) {
        // Each 6-bit pattern encodes six steps, with bit k set meaning up. Five starts times 64
        // patterns cover 320 sequences.
        for (int pattern = 0; pattern < (1 << 6); ++pattern) {
            std::vector<int> order = {0, 1, 2, 3, 4}; // values below `locked` are the locked ones
            int selected = start;
            for (int k = 0; k < 6; ++k) {
                const MoveStep step = (pattern >> k) & 1 ? MoveStep::up : MoveStep::down;
                const int target = moveTarget(step, selected, count, locked);
                // A refused move (-1) leaves both the order and the selection as they were, and
                // the sequence goes on with the next step.
                if (target >= 0) {
                    moveEntry(order, selected, target);
                    // The selection follows the moved entry, as it would in the editor after a
                    // move.
                    selected = target;
                }
            }
            for (int p = 0; p < count; ++p) {
                // After every sequence, positions 0 and 1 must hold exactly the values below 2, in
                // either order, and positions 2 to 4 the rest.
                ASSERT_EQ(order[static_cast<std::size_t>(p)] < locked, p < locked)
                    << "start " << start << " pattern " << pattern;
            }
        }
    }
}

} // namespace
