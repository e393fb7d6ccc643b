#pragma once
// A few columns of a SlotMatrix held in lines of their own while they take
// update after update.
//
// Moving an individual between two populations adds to every cell of their
// two rows and their two columns. Down a column the cells lie a row apart,
// each in a page of its own, so each column update waits on memory once per
// population. The split proposals move individual after individual between
// the same two or three populations before anything reads those columns
// whole. Held here, the column's cells are read once (take), updated in a
// contiguous line, and written back only when the column is read whole or
// let go.
//
// While a column is held its line holds the cells, for the rows the caller
// names (the slots of every population); the matrix's own cells of that
// column are out of date from the first update until the line is written
// back. Rows and columns are slots of the matrix.
#include <array>
#include <cstddef>
#include <vector>

class SlotMatrix;

class HeldColumns {
  public:
    // Columns held at most; taking another one lets the least recently taken
    // go.
    static constexpr int kMaxColumns = 6;

    bool empty() const { return count_ == 0; }
    bool holds(int slot) const
    {
        return static_cast<std::size_t>(slot) < held_.size() && held_[static_cast<std::size_t>(slot)] != 0;
    }
    // The line of a held column, by row: nullptr where the column is not
    // held.
    const double* find(int slot) const { return holds(slot) ? line_[entryOf(slot)].data() : nullptr; }
    // The same for updating the cells: the matrix's column is out of date
    // from then on.
    double* update(int slot)
    {
        if (!holds(slot))
            return nullptr;
        const std::size_t k = entryOf(slot);
        behind_[k] = true;
        return line_[k].data();
    }
    // The same for updating single cells that the caller writes into the
    // matrix too: the matrix's column stays as up to date as it was.
    double* inStep(int slot) { return holds(slot) ? line_[entryOf(slot)].data() : nullptr; }
    // Holds column `slot` of m, reading its cells at `rows` (nothing where it
    // is held already). Where every place is in use, the least recently
    // taken column other than `keep` is settled first.
    void take(SlotMatrix& m, const std::vector<int>& rows, int slot, int keep);
    // The same for a column whose cells are all zero: nothing is read.
    void takeZero(SlotMatrix& m, const std::vector<int>& rows, int slot);
    // Writes the cells of column `slot` back into m at `rows` where the line
    // is ahead of the matrix, and lets the column go (nothing where it is not
    // held).
    void settle(SlotMatrix& m, const std::vector<int>& rows, int slot);
    void settleAll(SlotMatrix& m, const std::vector<int>& rows);
    // Brings every held column of m up to date at `rows`, and keeps them
    // held: lines and matrix agree until the next update.
    void writeBack(SlotMatrix& m, const std::vector<int>& rows);
    // Writes one row's held cells back into m; the columns stay held.
    void settleRow(SlotMatrix& m, int row) const;
    // A row whose cells were zeroed: its held cells too.
    void zeroRow(int row);
    // Lets a column go without writing it back.
    void drop(int slot);
    void clear();

  private:
    std::size_t entryOf(int slot) const;
    double* place(SlotMatrix& m, const std::vector<int>& rows, int slot, int keep);
    // Moves entry k to the end of those in use (the most recently taken).
    void toBack(std::size_t k);
    void forget(std::size_t k);

    int count_ = 0; // held columns, least recently taken first
    std::array<int, kMaxColumns> slot_{};
    std::array<bool, kMaxColumns> behind_{}; // the matrix's column is out of date
    std::array<std::vector<double>, kMaxColumns> line_;
    std::vector<char> held_; // by slot
};
