#pragma once
// How the windows read a number typed into a box or a grid cell: the
// longest leading part of the text that is a number, so "5x" is 5 and
// "0x10" is 0. A text that does not begin with a number (letters, an empty
// text, "inf", "nan", "-inf") holds none, and neither does a number beyond
// the range of double: every box and cell that takes a number refuses such
// a text and keeps the value in force. Shared by the side panel, the file
// manager, the colour-scale editor and the plots.
#include <optional>
#include <string_view>

// The leading decimal integer of `text`: blanks skipped, one sign, then the
// digits up to the first other character; nothing when the text does not
// begin that way. Saturates at the int range.
std::optional<int> leadingInt(std::string_view text);

// The leading decimal number of `text` ([sign] digits [. digits]
// [e|E [sign] digits], blanks skipped before it); nothing when there is
// none or when it lies beyond the range of double. Hex, "inf" and "nan"
// are not numbers.
std::optional<double> leadingNumber(std::string_view text);

// `text` without its leading blanks (space, tab, line ends, form feed,
// vertical tab).
std::string_view withoutLeadingBlanks(std::string_view text);
