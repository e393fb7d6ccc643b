/*
 * Reads the leading integer or decimal number of a text after skipping the same six blank
 * characters; leadingNumber leaves the scan and the value to the textitems helpers.
 */
#include "leading_number.h"

#include <climits>
#include <cmath>

#include "text_items.h"

std::string_view withoutLeadingBlanks(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' ||
                                   text[start] == '\r' || text[start] == '\f' || text[start] == '\v'))
        ++start;
    return text.substr(start);
}

std::optional<int> leadingInt(std::string_view text)
{
    const std::string_view view = withoutLeadingBlanks(text);
    std::size_t at = 0;
    bool negative = false;
    if (at < view.size() && (view[at] == '+' || view[at] == '-')) {
        negative = view[at] == '-';
        ++at;
    }
    if (at == view.size() || view[at] < '0' || view[at] > '9')
        return std::nullopt;
    long long value = 0;
    // Accumulation stops once the value passes INT_MAX + 1, so "99999999999" stays above INT_MAX
    // in a long long and saturates.
    for (; at < view.size() && view[at] >= '0' && view[at] <= '9'; ++at) {
        // Past the int range the value only has to stay past it.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (view[at] - '0');
    }
    // Negating INT_MAX + 1 gives exactly INT_MIN, so "-2147483648" returns unclamped.
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::optional<double> leadingNumber(std::string_view text)
{
    const std::string_view view = withoutLeadingBlanks(text);
    if (textitems::decimalPrefixLength(view) == 0)
        return std::nullopt;
    const double value = textitems::leadingDecimalValue(view);
    // A prefix beyond double's range gives a value that is not finite, refused like no number.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}
