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
        int k = 0;
        while (slot_[static_cast<std::size_t>(k)] == keep)
            ++k;
        writeColumn(m, rows, slot_[static_cast<std::size_t>(k)], line_[static_cast<std::size_t>(k)].data());
        forget(k);
    }
    const std::size_t cap = static_cast<std::size_t>(m.capacity());
    if (held_.size() < cap)
        held_.resize(cap, 0);
    const std::size_t k = static_cast<std::size_t>(count_++);
    slot_[k] = slot;
    held_[static_cast<std::size_t>(slot)] = 1;
    std::vector<double>& line = line_[k];
    if (line.size() < cap)
        line.resize(cap);
    return line.data();
}

void HeldColumns::take(SlotMatrix& m, const std::vector<int>& rows, int slot, int keep)
{
    if (holds(slot))
        return;
    readColumn(m, rows, slot, place(m, rows, slot, keep));
}

void HeldColumns::takeZero(SlotMatrix& m, const std::vector<int>& rows, int slot)
{
    if (holds(slot))
        return;
    double* const line = place(m, rows, slot, slot);
    std::fill(line, line + m.capacity(), 0.0);
}

void HeldColumns::settle(SlotMatrix& m, const std::vector<int>& rows, int slot)
{
    if (!holds(slot))
        return;
    const std::size_t k = entryOf(slot);
    writeColumn(m, rows, slot, line_[k].data());
    forget(static_cast<int>(k));
}

void HeldColumns::settleAll(SlotMatrix& m, const std::vector<int>& rows)
{
    while (count_ > 0) {
        writeColumn(m, rows, slot_[0], line_[0].data());
        forget(0);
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
        forget(static_cast<int>(entryOf(slot)));
}

void HeldColumns::clear()
{
    while (count_ > 0)
        forget(0);
}

void HeldColumns::forget(int k)
{
    held_[static_cast<std::size_t>(slot_[static_cast<std::size_t>(k)])] = 0;
    for (int j = k; j + 1 < count_; ++j) {
        std::swap(slot_[static_cast<std::size_t>(j)], slot_[static_cast<std::size_t>(j + 1)]);
        line_[static_cast<std::size_t>(j)].swap(line_[static_cast<std::size_t>(j + 1)]);
    }
    --count_;
}
