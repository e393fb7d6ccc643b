#pragma once
// The rules of the order editors' lists, apart from any window: where the
// Up and Down buttons and the Ctrl + mouse wheel move the selected entry,
// the move itself on an order, and the check that an edited order still
// holds exactly the entries the document has.
//
// A list may begin with a locked block (the continents of the population
// order editor): no move carries an entry across the boundary between the
// block and the rest, so the block keeps its entries.
#include <vector>

enum class MoveStep { none, up, down };

// The position the entry at `selected` moves to in a list of `count`
// entries whose first `locked` entries form the locked block, or -1 when the
// move is refused: nothing selected (-1), the first entry moving up, the
// last moving down, or a step across the block boundary.
int moveTarget(MoveStep step, int selected, int count, int locked);

// The step of a mouse-wheel event: none without Ctrl (the list scrolls);
// with Ctrl up for a positive rotation, down for zero or a negative one.
MoveStep wheelStep(bool ctrlDown, int rotation);

// Moves the value at `from` to `to` (both positions of `order`), the values
// between them shifting by one.
void moveEntry(std::vector<int>& order, int from, int to);

// Whether `order` holds the same values as `reference`, each as often.
bool isPermutationOf(std::vector<int> order, std::vector<int> reference);
