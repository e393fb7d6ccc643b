#pragma once
// Small helpers shared by the clustering state's source files.
#include <cstddef>
#include <vector>

namespace statedetail {

// A population or individual index as a container index; callers have
// checked that it is not negative.
inline std::size_t toIndex(int i)
{
    return static_cast<std::size_t>(i);
}

// Inserts the entry at `from` before position `to` and erases the old entry.
template <typename T> void moveEntry(std::vector<T>& v, int from, int to)
{
    const T entry = v[toIndex(from)];
    v.insert(v.begin() + to, entry);
    v.erase(v.begin() + (to < from ? from + 1 : from));
}

} // namespace statedetail
