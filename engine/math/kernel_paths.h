// The run-time choice of a kernel built in several copies, one per
// instruction set (the log-gamma series and the log-gamma batch). A kernel
// lists its copies widest first, each a struct whose first member is
// `const char* name`, and says which names this processor runs.
#pragma once

#include <cstddef>
#include <cstring>

namespace kernelpaths {

// The widest copy that `runs` accepts; the last one (the baseline) when none is.
template <class Path, std::size_t N> const Path* widest(const Path (&paths)[N], bool (*runs)(const char*))
{
    for (const Path& p : paths) {
        if (runs(p.name)) {
            return &p;
        }
    }
    return &paths[N - 1];
}

// Makes the copy called `name` the current one when it exists and runs here.
template <class Path, std::size_t N>
bool use(const Path (&paths)[N], bool (*runs)(const char*), const char* name, const Path*& current)
{
    for (const Path& p : paths) {
        if (std::strcmp(p.name, name) == 0 && runs(p.name)) {
            current = &p;
            return true;
        }
    }
    return false;
}

} // namespace kernelpaths
