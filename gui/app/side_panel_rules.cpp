/*
 * Turns the text typed into a box into values and refusal messages, built on leadingInt and
 * leadingNumber. The read functions fall back to a default when no number leads the text, and the
 * accept functions return nothing instead. Ranges come from the option table, and the format
 * helpers produce the numbers that the messages show.
 */
#include "side_panel_rules.h"

#include <cstdio>

#include "leading_number.h"
#include "main_window_ids.h"
#include "side_panel_options.h"

namespace sidepanel {

int readInt(const std::string& text)
{
    return leadingInt(text).value_or(0);
}

double readNumber(const std::string& text)
{
    return leadingNumber(text).value_or(0.0);
}

std::optional<double> acceptScaleBound(const std::string& text)
{
    return leadingNumber(text);
}

double readScaleBound(const std::string& text)
{
    // Here -1 stands for no limit, so a box holding no number at all acts as automatic.
    return acceptScaleBound(text).value_or(-1.0);
}

std::optional<int> acceptInt(const std::string& text, int lowest, int highest)
{
    const std::optional<int> value = leadingInt(text);
    if (!value || *value < lowest || *value > highest)
        return std::nullopt;
    return value;
}

std::optional<double> acceptValue(const Option& option, const std::string& text)
{
    // This stays empty for every kind other than intBox and numberBox, so those other kinds are
    // always refused.
    std::optional<double> value;
    if (option.kind == Kind::intBox)
        value = leadingInt(text);
    else if (option.kind == Kind::numberBox)
        value = leadingNumber(text);
    // A box without an upper end has only its lowest value.
    if (!value || !(*value >= option.lowest))
        return std::nullopt;
    // The negated comparison refuses any value for which the test is false, and NaN is one such
    // value.
    if (isRanged(option) && !(*value <= option.highest))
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
    // Keeps the tooltip up to its first period. With no period, find returns npos and the whole
    // tooltip is kept. Example: fontSize gives "Font size for labels".
    const std::string what = tooltip.substr(0, tooltip.find('.'));
    const char* kind = option.kind == Kind::intBox ? "a whole number " : "a number ";
    return what + ": " + kind + rangeText(option) + ". The value in force is kept.";
}

bool scaleBoundsDrawable(double scaleMin, double scaleMax)
{
    // Fails only when both bounds are set (not negative) and min is at or above max. Examples: 5
    // and 5 fail, -1 and 5 pass, 3 and -1 pass.
    return !(scaleMin >= 0.0 && scaleMax >= 0.0 && scaleMin >= scaleMax);
}

std::string scaleBoundsMessage(double scaleMin, double scaleMax)
{
    return "Scale min (" + formatNumber(scaleMin) + ") must be below Scale max (" + formatNumber(scaleMax) +
           "), or either be -1 for no limit. The value in force is kept.";
}

std::optional<double> acceptPopSizeScale(const std::string& text)
{
    // Relies on kPopSizeScale having a row in the table; without one, optionById would return
    // nullptr here.
    return acceptValue(*optionById(mainids::kPopSizeScale), text);
}

std::string formatInt(int value)
{
    return std::to_string(value);
}

std::string formatNumber(double value)
{
    char buffer[64];
    // %g keeps six significant digits, so 0.5 shows as 0.5 and 1234567 shows as 1.23457e+06.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace sidepanel
