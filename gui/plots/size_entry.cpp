#include "size_entry.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int leadingInt(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' ||
                                   text[start] == '\r' || text[start] == '\f' || text[start] == '\v')) {
        ++start;
    }
    std::size_t end = start;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) {
        ++end;
    }
    const std::size_t digits = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    if (end == digits) {
        return 0;
    }
    // strtol saturates at the long range; the int range is narrower.
    errno = 0;
    const long value = std::strtol(text.substr(start, end - start).c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::optional<int> acceptSize(const std::string& text)
{
    const int value = leadingInt(text);
    if (value > 0 && value <= kMaxPlotSize) {
        return value;
    }
    return std::nullopt;
}
