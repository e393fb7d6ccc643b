#pragma once
// A square matrix over population slots, stored flat and row-major: the
// storage of a State's K x K population sums and of its cached pair terms.
//
// A population keeps its slot, and so its row and its column, while others
// come and go: removing a population frees its slot and adding one takes a
// free slot, so merges and splits move no matrix data. The matrix grows by
// whole slots and is packed when few slots are in use. index() is the one
// place where a slot pair becomes a position in the buffer.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class SlotMatrix {
  public:
    // No storage at all: a matrix of sums a model does not use.
    bool empty() const { return values_.empty(); }
    // Slots per row and column.
    int capacity() const { return cap_; }
    // cap x cap zeros.
    void assign(int cap);
    void clear();

    std::size_t index(int row, int col) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cap_) + static_cast<std::size_t>(col);
    }
    double& at(int row, int col) { return values_[index(row, col)]; }
    double at(int row, int col) const { return values_[index(row, col)]; }
    // The row of a slot, capacity() entries, for loops that walk it.
    double* row(int slot) { return values_.data() + index(slot, 0); }
    const double* row(int slot) const { return values_.data() + index(slot, 0); }

    // Zeroes the row and the column of a slot (nothing when empty()).
    void clearSlot(int slot);
    // Zeroes the row of a slot alone.
    void clearRow(int slot);
    // Adds zero slots up to newCap; every entry stays at its slots (nothing
    // when empty()).
    void grow(int newCap);
    // Packs into newCap slots: new slot q holds old slot oldOf[q] for
    // q < oldOf.size(), the others are zero (nothing when empty()). Where
    // oldOf ascends and the matrix shrinks, in place, handing the storage
    // left over back to the system.
    void pack(const std::vector<int>& oldOf, int newCap);

  private:
    // Leaves new entries unset: the matrix sets them itself, rows spread
    // over the threads, so that the pages of a large matrix are first
    // touched (and so faulted in) on every thread at once.
    template <class T> struct UnsetAllocator : std::allocator<T> {
        template <class U> struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <class U> UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
        template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <class U, class... Args> void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

    void packInPlace(const std::vector<int>& oldOf, int newCap);

    int cap_ = 0;
    std::vector<double, UnsetAllocator<double>> values_;
};
