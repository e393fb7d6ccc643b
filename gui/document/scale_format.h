#pragma once
// The scale format: a printf-style pattern for one double that the user
// types or a session file brings (for example "%0.1f"). Since the text comes
// from outside, it reaches the formatting only when it is literal text ("%%"
// for a percent sign; characters that have a UTF-8 form, which every text
// read with fromFileText has) with exactly one floating-point conversion: flags
// "-+ #0", an optional width of at most three digits, an optional precision
// ('.' and at most three digits) and one of "fFeEgG". Everything else is refused, so no user text can ask
// printf for another argument or a length modifier.
#include <wx/string.h>

// Whether `format` follows the rule above.
bool isValidScaleFormat(const wxString& format);

// `value` formatted with `format` when it is valid, otherwise with "%0.1f".
wxString formatScaleValue(const wxString& format, double value);

// `value` as a label shows it: formatScaleValue without the blanks at
// either end. A width pads the number with blanks that are never drawn, so
// a format with a width ("%20.1f", "%-20.1f") labels as the same format
// without one.
wxString scaleLabelText(const wxString& format, double value);

// The text that every value formatted by formatScaleValue with `format`
// begins with: the literal text before the conversion ("%%" written as
// "%"); empty for a format that starts with its conversion and for one
// outside the rule.
wxString scaleFormatLead(const wxString& format);
