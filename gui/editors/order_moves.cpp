/*
 * Implements the list rules as functions on positions and int vectors, with no state of their own.
 * moveTarget and wheelStep decide a move, moveEntry carries it out by a rotation, and
 * isPermutationOf compares sorted copies.
 */
#include "order_moves.h"

#include <algorithm>

#include "text_error.h"

int moveTarget(MoveStep step, int selected, int count, int locked)
{
    if (selected < 0 || selected >= count) {
        return -1;
    }
    switch (step) {
    case MoveStep::up:
        // With locked 2, entry 2 cannot rise into the block and entry 1 cannot fall out of it (1
        // == locked - 1); with locked 0, neither test refuses anything the bounds allow.
        return (selected <= 0 || selected == locked) ? -1 : selected - 1;
    case MoveStep::down:
        return (selected >= count - 1 || selected == locked - 1) ? -1 : selected + 1;
    case MoveStep::none:
        break;
    }
    return -1;
}

MoveStep wheelStep(bool ctrlDown, int rotation)
{
    if (!ctrlDown) {
        return MoveStep::none;
    }
    return rotation > 0 ? MoveStep::up : MoveStep::down;
}

void moveEntry(std::vector<int>& order, int from, int to)
{
    const int n = static_cast<int>(order.size());
    if (from < 0 || from >= n || to < 0 || to >= n) {
        throw TextError("An order entry was moved outside the list");
    }
    const auto first = order.begin();
    if (from < to) {
        // Moving 0 to 2 in {a,b,c,d} gives {b,c,a,d}; moving 2 to 0 gives {c,a,b,d}; from == to
        // changes nothing.
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else if (to < from) {
        std::rotate(first + to, first + from, first + from + 1);
    }
}

bool isPermutationOf(std::vector<int> order, std::vector<int> reference)
{
    if (order.size() != reference.size()) {
        return false;
    }
    // Both vectors are taken by value, so sorting leaves the caller's vectors as they were.
    std::sort(order.begin(), order.end());
    std::sort(reference.begin(), reference.end());
    return order == reference;
}
