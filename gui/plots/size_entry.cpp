/*
 * Accepts a typed size only when its leading integer lies in 1 .. kMaxPlotSize.
 */
#include "size_entry.h"

std::optional<int> acceptSize(const std::string& text)
{
    const std::optional<int> value = leadingInt(text);
    if (value && *value > 0 && *value <= kMaxPlotSize) {
        return value;
    }
    return std::nullopt;
}
