#include "side_panel_rules.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "leading_number.h"
#include "main_window_ids.h"
#include "side_panel_options.h"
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

bool hasLeadingNumber(const std::string& text)
{
    return textitems::decimalPrefixLength(withoutLeadingBlanks(text)) > 0;
}

std::optional<int> acceptInt(const std::string& text, int lowest, int highest)
{
    if (!hasLeadingNumber(text))
        return std::nullopt;
    const int value = readInt(text);
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<double> acceptValue(const Option& option, const std::string& text)
{
    double value = 0.0;
    if (option.kind == Kind::intBox)
        value = readInt(text);
    else if (option.kind == Kind::numberBox)
        value = readNumber(text);
    else
        return std::nullopt;
    if (!hasLeadingNumber(text) || !(value >= option.lowest))
        return std::nullopt;
    if (isRanged(option) && !(value <= option.highest))
        return std::nullopt;
    return value;
}

std::string rangeText(const Option& option)
{
    if (!isRanged(option))
        return "of at least " + formatInt(option.lowest);
    return "from " + formatInt(option.lowest) + " to " + formatInt(option.highest);
}

std::string rangeMessage(const Option& option)
{
    const std::string tooltip = option.tooltip;
    const std::string what = tooltip.substr(0, tooltip.find('.'));
    const char* kind = option.kind == Kind::intBox ? "a whole number " : "a number ";
    return what + ": " + kind + rangeText(option) + ". The value in force is kept.";
}

bool scaleBoundsDrawable(double scaleMin, double scaleMax)
{
    return !(scaleMin >= 0.0 && scaleMax >= 0.0 && scaleMin >= scaleMax);
}

std::string scaleBoundsMessage(double scaleMin, double scaleMax)
{
    return "Scale min (" + formatNumber(scaleMin) + ") must be below Scale max (" + formatNumber(scaleMax) +
           "), or either be -1 for no limit. The value in force is kept.";
}

std::optional<double> acceptPopSizeScale(const std::string& text)
{
    return acceptValue(*optionById(mainids::kPopSizeScale), text);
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
