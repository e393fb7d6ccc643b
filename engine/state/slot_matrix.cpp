#include "slot_matrix.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "thread_pool.h"

namespace {

// Rows of a matrix of `cols` columns per chunk of a loop over its rows:
// about a megabyte.
std::size_t rowsPerChunk(std::size_t cols)
{
    return std::max<std::size_t>(1, (std::size_t{1} << 17) / std::max<std::size_t>(1, cols));
}

} // namespace

void SlotMatrix::assign(int cap)
{
    cap_ = cap;
    const std::size_t n = static_cast<std::size_t>(cap);
    values_.clear();
    values_.resize(n * n);
    double* const data = values_.data();
    threadpool::forChunks(n, rowsPerChunk(n), [data, n](std::size_t begin, std::size_t end) {
        std::fill(data + begin * n, data + end * n, 0.0);
    });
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

void SlotMatrix::clearRow(int slot)
{
    if (!empty())
        std::fill(row(slot), row(slot) + cap_, 0.0);
}

void SlotMatrix::grow(int newCap)
{
    if (empty())
        return;
    SlotMatrix grown;
    grown.cap_ = newCap;
    const std::size_t n = static_cast<std::size_t>(newCap);
    const std::size_t old = static_cast<std::size_t>(cap_);
    grown.values_.resize(n * n);
    const double* const from = values_.data();
    double* const to = grown.values_.data();
    threadpool::forChunks(n, rowsPerChunk(n), [from, to, n, old](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            double* const line = to + r * n;
            if (r < old) {
                std::copy(from + r * old, from + (r + 1) * old, line);
                std::fill(line + old, line + n, 0.0);
            } else {
                std::fill(line, line + n, 0.0);
            }
        }
    });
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
