#pragma once
// How the side panel reads its text boxes, apart from the window: integer
// boxes take a leading decimal integer, the label size and the
// population-size power a leading decimal number, the scale bounds a whole
// number or the "automatic" value -1. Each box has a lowest accepted value;
// a refused value puts the value in force back into the box.
#include <optional>
#include <string>

namespace sidepanel {

// The leading decimal integer of `text`: blanks skipped, one sign, then
// digits up to the first other character; 0 when the text does not begin
// that way. Saturates at the int range.
int readInt(const std::string& text);

// The leading decimal number of `text` ([sign] digits [. digits]
// [e|E [sign] digits], blanks skipped before it); 0 when there is none.
// Hex, "inf" and "nan" do not count as numbers.
double readNumber(const std::string& text);

// A scale bound: the whole text (blanks before it allowed) as a decimal
// number, or -1 (automatic) when the text is anything else or the number
// lies beyond the range of double.
double readScaleBound(const std::string& text);

// The integer read from `text` when it is `lowest` or above.
std::optional<int> acceptInt(const std::string& text, int lowest);

// The population-size power read from `text` when it is 0 or above.
std::optional<double> acceptPopSizeScale(const std::string& text);

// printf-style "%d" and "%g", as the boxes show their values.
std::string formatInt(int value);
std::string formatNumber(double value);

} // namespace sidepanel
