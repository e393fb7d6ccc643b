#include "slot_matrix.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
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
    const bool ascending = std::is_sorted(oldOf.begin(), oldOf.end()) &&
                           std::adjacent_find(oldOf.begin(), oldOf.end()) == oldOf.end();
    if (ascending && newCap <= cap_ && oldOf.size() <= static_cast<std::size_t>(newCap)) {
        packInPlace(oldOf, newCap);
        return;
    }
    SlotMatrix packed;
    packed.assign(newCap);
    const int n = static_cast<int>(oldOf.size());
    for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q)
            packed.at(p, q) = at(oldOf[static_cast<std::size_t>(p)], oldOf[static_cast<std::size_t>(q)]);
    *this = std::move(packed);
}

// New row p lies at or before old row oldOf[p] >= p, and within it each new
// cell at or before the old cell it takes, so one forward pass moves every
// value before anything overwrites it. The storage left over is handed back
// to the system page by page, without a second buffer.
void SlotMatrix::packInPlace(const std::vector<int>& oldOf, int newCap)
{
    const std::size_t n = oldOf.size();
    const std::size_t oldCap = static_cast<std::size_t>(cap_);
    const std::size_t nc = static_cast<std::size_t>(newCap);
    double* const data = values_.data();
    for (std::size_t p = 0; p < n; ++p) {
        const double* src = data + static_cast<std::size_t>(oldOf[p]) * oldCap;
        double* dst = data + p * nc;
        for (std::size_t q = 0; q < n; ++q)
            dst[q] = src[oldOf[q]];
        std::fill(dst + n, dst + nc, 0.0);
    }
    std::fill(data + n * nc, data + nc * nc, 0.0);
    const std::size_t used = nc * nc;
    values_.resize(used);
    cap_ = newCap;
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data + used) + page - 1) / page * page;
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(data + oldCap * oldCap) / page * page;
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}
