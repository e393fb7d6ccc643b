#pragma once
// How the windows read a number typed into a box: the longest leading part
// of the text that is a number, 0 when there is none. Shared by the side
// panel, the file manager and the colour-scale editor.
#include <string_view>

// The leading decimal integer of `text`: blanks skipped, one sign, then the
// digits up to the first other character; 0 when the text does not begin
// that way. Saturates at the int range.
int leadingInt(std::string_view text);

// The leading decimal number of `text` ([sign] digits [. digits]
// [e|E [sign] digits], blanks skipped before it); 0 when there is none or
// when it lies beyond the range of double. Hex, "inf" and "nan" are not
// numbers.
double leadingNumber(std::string_view text);

// `text` without its leading blanks (space, tab, line ends, form feed,
// vertical tab).
std::string_view withoutLeadingBlanks(std::string_view text);
