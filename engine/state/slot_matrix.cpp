#include "slot_matrix.h"

#include <algorithm>
#include <utility>

void SlotMatrix::assign(int cap)
{
    cap_ = cap;
    values_.assign(static_cast<std::size_t>(cap) * static_cast<std::size_t>(cap), 0.0);
}

void SlotMatrix::clear()
{
    cap_ = 0;
    values_.clear();
}

void SlotMatrix::clearSlot(int slot)
{
    if (empty())
        return;
    for (int t = 0; t < cap_; ++t) {
        at(slot, t) = 0.0;
        at(t, slot) = 0.0;
    }
}

void SlotMatrix::grow(int newCap)
{
    if (empty())
        return;
    SlotMatrix grown;
    grown.assign(newCap);
    for (int r = 0; r < cap_; ++r)
        std::copy(row(r), row(r) + cap_, grown.row(r));
    *this = std::move(grown);
}

void SlotMatrix::pack(const std::vector<int>& oldOf, int newCap)
{
    if (empty())
        return;
    SlotMatrix packed;
    packed.assign(newCap);
    const int n = static_cast<int>(oldOf.size());
    for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q)
            packed.at(p, q) = at(oldOf[static_cast<std::size_t>(p)], oldOf[static_cast<std::size_t>(q)]);
    *this = std::move(packed);
}
