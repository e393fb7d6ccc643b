#include "side_panel_rules.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "leading_number.h"
#include "text_items.h"

namespace sidepanel {

int readInt(const std::string& text)
{
    return leadingInt(text);
}

double readNumber(const std::string& text)
{
    return leadingNumber(text);
}

double readScaleBound(const std::string& text)
{
    const std::string_view view = withoutLeadingBlanks(text);
    if (view.empty() || textitems::decimalPrefixLength(view) != view.size())
        return -1.0;
    const double value = textitems::leadingDecimalValue(view);
    return std::isfinite(value) ? value : -1.0;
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
