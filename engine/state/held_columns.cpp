/*
 * Holds up to kMaxColumns columns of a SlotMatrix in lines indexed by row slot. Entries run in
 * order of last take, so entry 0 is the next to be let go. take and takeZero fill an entry through
 * place, which first settles an entry when all are in use. held_ answers holds() by slot, while
 * entryOf scans the few entries.
 */
#include "held_columns.h"

#include <algorithm>
#include <utility>

#include "slot_matrix.h"

namespace {

// Each cell of a column lies in a page of its own: fetch a few rows ahead.
constexpr std::size_t kAhead = 8;

void readColumn(const SlotMatrix& m, const std::vector<int>& rows, int slot, double* line)
{
    const std::size_t n = rows.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Prefetches kAhead rows ahead so that the reads of scattered cells overlap; the last
        // kAhead rows get no prefetch.
        if (i + kAhead < n)
            __builtin_prefetch(m.row(rows[i + kAhead]) + slot);
        const int r = rows[i];
        line[r] = m.at(r, slot);
    }
}

void writeColumn(SlotMatrix& m, const std::vector<int>& rows, int slot, const double* line)
{
    const std::size_t n = rows.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            __builtin_prefetch(&m.at(rows[i + kAhead], slot), 1);
        const int r = rows[i];
        m.at(r, slot) = line[r];
    }
}

} // namespace

// Callers check holds(slot) first, because the scan has no bound of its own.
std::size_t HeldColumns::entryOf(int slot) const
{
    std::size_t k = 0;
    while (slot_[k] != slot)
        ++k;
    return k;
}

double* HeldColumns::place(SlotMatrix& m, const std::vector<int>& rows, int slot, int keep)
{
    if (count_ == kMaxColumns) {
        // keep matches at most one entry, so the scan stops at entry 0 or 1 and lets the least
        // recently taken other column go.
        std::size_t k = 0;
        while (slot_[k] == keep)
            ++k;
        if (behind_[k])
            writeColumn(m, rows, slot_[k], line_[k].data());
        forget(k);
    }
    const std::size_t cap = static_cast<std::size_t>(m.capacity());
    // held_ and the lines are indexed by slot, so both grow to the matrix's capacity. Cells of a
    // line outside the rows given keep whatever they held.
    if (held_.size() < cap)
        held_.resize(cap, 0);
    const std::size_t k = static_cast<std::size_t>(count_++);
    slot_[k] = slot;
    behind_[k] = false;
    held_[static_cast<std::size_t>(slot)] = 1;
    std::vector<double>& line = line_[k];
    if (line.size() < cap)
        line.resize(cap);
    return line.data();
}

void HeldColumns::take(SlotMatrix& m, const std::vector<int>& rows, int slot, int keep)
{
    // A held line is already current, so it is only moved to the most recently taken place.
    if (holds(slot)) {
        toBack(entryOf(slot));
        return;
    }
    readColumn(m, rows, slot, place(m, rows, slot, keep));
}

void HeldColumns::takeZero(SlotMatrix& m, const std::vector<int>& rows, int slot)
{
    if (holds(slot))
        return;
    // Passing slot as keep spares nothing, since slot is not held, so entry 0 goes when all are in
    // use.
    double* const line = place(m, rows, slot, slot);
    std::fill(line, line + m.capacity(), 0.0);
    // Marked ahead so that settling writes the zeros into the matrix at rows.
    behind_[static_cast<std::size_t>(count_ - 1)] = true;
}

void HeldColumns::settle(SlotMatrix& m, const std::vector<int>& rows, int slot)
{
    if (!holds(slot))
        return;
    const std::size_t k = entryOf(slot);
    if (behind_[k])
        writeColumn(m, rows, slot, line_[k].data());
    forget(k);
}

void HeldColumns::settleAll(SlotMatrix& m, const std::vector<int>& rows)
{
    writeBack(m, rows);
    clear();
}

void HeldColumns::writeBack(SlotMatrix& m, const std::vector<int>& rows)
{
    for (std::size_t k = 0; k < static_cast<std::size_t>(count_); ++k) {
        if (behind_[k])
            writeColumn(m, rows, slot_[k], line_[k].data());
        behind_[k] = false;
    }
}

void HeldColumns::settleRow(SlotMatrix& m, int row) const
{
    for (std::size_t k = 0; k < static_cast<std::size_t>(count_); ++k)
        m.at(row, slot_[k]) = line_[k][static_cast<std::size_t>(row)];
}

void HeldColumns::zeroRow(int row)
{
    for (std::size_t k = 0; k < static_cast<std::size_t>(count_); ++k)
        line_[k][static_cast<std::size_t>(row)] = 0.0;
}

void HeldColumns::drop(int slot)
{
    if (holds(slot))
        forget(entryOf(slot));
}

void HeldColumns::clear()
{
    while (count_ > 0)
        forget(0);
}

// Bubbles entry k to the last place in use and shifts those after it down by one. Swapping the
// vectors moves no cells, so a forgotten line keeps its storage for the next place.
void HeldColumns::toBack(std::size_t k)
{
    for (std::size_t j = k; j + 1 < static_cast<std::size_t>(count_); ++j) {
        std::swap(slot_[j], slot_[j + 1]);
        std::swap(behind_[j], behind_[j + 1]);
        line_[j].swap(line_[j + 1]);
    }
}

void HeldColumns::forget(std::size_t k)
{
    held_[static_cast<std::size_t>(slot_[k])] = 0;
    toBack(k);
    --count_;
}
