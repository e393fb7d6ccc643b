#pragma once
// How the side panel reads its text boxes, apart from the window: integer
// boxes take a leading decimal integer, the label size, the
// population-size power and the scale bounds a leading decimal number
// (leading_number.h). A box refuses a text that holds no number, and each
// box has a range of accepted values (side_panel_options.h); a refused
// value puts the value in force back into the box. The session reader
// refuses what the boxes refuse.
#include <climits>
#include <optional>
#include <string>

namespace sidepanel {

struct Option;

// The leading decimal integer of `text` (blanks skipped, one sign, then
// digits up to the first other character), saturated at the int range; 0
// when the text does not begin that way, as a tick's value reads.
int readInt(const std::string& text);

// The leading decimal number of `text` ([sign] digits [. digits]
// [e|E [sign] digits], blanks skipped before it); 0 when there is none or
// it lies beyond the range of double. Hex, "inf" and "nan" do not count as
// numbers.
double readNumber(const std::string& text);

// A scale bound typed into its box: the text's leading number, any value
// (a negative one means automatic); nothing when the text holds no number.
std::optional<double> acceptScaleBound(const std::string& text);
// The bound `text` sets where nothing refuses it: acceptScaleBound, or -1
// (automatic) when the text holds no number.
double readScaleBound(const std::string& text);

// The integer read from `text` when the text begins with one and it lies
// from `lowest` to `highest`.
std::optional<int> acceptInt(const std::string& text, int lowest, int highest = INT_MAX);

// The value of `text` as the option's box reads it (an integer box its
// leading integer, a number box its leading number) when the text begins
// with a number and it lies in the option's range (a box without an upper
// end has only its lowest value); nothing for other kinds of option.
std::optional<double> acceptValue(const Option& option, const std::string& text);

// What the window says when the option's box refuses a value: the first
// sentence of its tooltip, its range and that the value in force is kept.
std::string rangeMessage(const Option& option);
// The option's range in words: "from 1 to 16000", or "of at least 0" for a
// box without an upper end.
std::string rangeText(const Option& option);

// Whether the scale bounds draw a readable scale: a minimum that is set
// (not negative) lies below a maximum that is set.
bool scaleBoundsDrawable(double scaleMin, double scaleMax);
// The window's message when a scale bound is refused for that reason.
std::string scaleBoundsMessage(double scaleMin, double scaleMax);

// The population-size power read from `text` by its box's rule: a number
// of 0 or above.
std::optional<double> acceptPopSizeScale(const std::string& text);

// printf-style "%d" and "%g", as the boxes show their values.
std::string formatInt(int value);
std::string formatNumber(double value);

} // namespace sidepanel
