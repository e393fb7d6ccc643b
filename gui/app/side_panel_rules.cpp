#include "side_panel_rules.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text_items.h"

namespace sidepanel {

namespace {

std::string_view skipBlanks(const std::string& text)
{
    std::string_view view(text);
    std::size_t start = 0;
    while (start < view.size() && (view[start] == ' ' || view[start] == '\t' || view[start] == '\n' ||
                                   view[start] == '\r' || view[start] == '\f' || view[start] == '\v'))
        ++start;
    return view.substr(start);
}

} // namespace

int readInt(const std::string& text)
{
    std::string_view view = skipBlanks(text);
    std::size_t length = 0;
    if (length < view.size() && (view[length] == '+' || view[length] == '-'))
        ++length;
    const std::size_t digitsStart = length;
    while (length < view.size() && view[length] >= '0' && view[length] <= '9')
        ++length;
    if (length == digitsStart)
        return 0;
    // strtol saturates at the long range; the int range is narrower.
    const std::string digits(view.substr(0, length));
    errno = 0;
    const long value = std::strtol(digits.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double readNumber(const std::string& text)
{
    return textitems::leadingDecimalValue(skipBlanks(text));
}

double readScaleBound(const std::string& text)
{
    const std::string_view view = skipBlanks(text);
    if (view.empty() || textitems::decimalPrefixLength(view) != view.size())
        return -1.0;
    return textitems::leadingDecimalValue(view);
}

std::optional<int> acceptInt(const std::string& text, int lowest)
{
    const int value = readInt(text);
    if (value < lowest)
        return std::nullopt;
    return value;
}

std::optional<double> acceptPopSizeScale(const std::string& text)
{
    const double value = readNumber(text);
    if (!(value >= 0.0))
        return std::nullopt;
    return value;
}

std::string formatInt(int value)
{
    return std::to_string(value);
}

std::string formatNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace sidepanel
