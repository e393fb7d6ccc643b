#include "size_entry.h"

std::optional<int> acceptSize(const std::string& text)
{
    const int value = leadingInt(text);
    if (value > 0 && value <= kMaxPlotSize) {
        return value;
    }
    return std::nullopt;
}
