/*
 * Checks a user-supplied printf pattern by scanning its UTF-8 bytes for '%' and counting
 * conversions. snprintf only ever sees a pattern that passes; any other pattern formats with
 * "%0.1f" instead. The label and lead helpers run the same check, so an invalid pattern gives the
 * fallback text or an empty lead.
 */
#include "scale_format.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "file_text.h"

namespace {

// Whether every character of `text` is a Unicode scalar value (no surrogate,
// nothing above U+10FFFF), so that the toolkit can give its UTF-8 form.
bool hasUtf8Form(const wxString& text)
{
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        // UTF-8 cannot encode values above U+10FFFF or the surrogate range D800 to DFFF.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
    }
    return true;
}

// Reads at most three decimal digits at text[pos]; false when more follow.
bool skipShortNumber(const std::string& text, std::size_t& pos)
{
    int digits = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        ++pos;
        ++digits;
    }
    // Zero digits pass because width and precision are optional, so "%.f" reads as a '.' with an
    // empty precision.
    return digits <= 3;
}

std::string formatWith(const std::string& format, double value)
{
    std::vector<char> buffer(64);
    // The first try writes into 64 bytes, and snprintf returns the full length it needed;
    // "%999.1f" gives 999 or more characters, so the buffer grows to needed + 1 and the call runs
    // a second time.
    int needed = std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
    if (needed < 0) {
        return std::string();
    }
    if (static_cast<std::size_t>(needed) >= buffer.size()) {
        buffer.resize(static_cast<std::size_t>(needed) + 1);
        std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
    }
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

} // namespace

bool isValidScaleFormat(const wxString& format)
{
    if (!hasUtf8Form(format)) {
        return false;
    }
    const std::string text = format.utf8_string();
    int conversions = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '%') {
            continue;
        }
        // Steps past the '%'; when another '%' follows, the pair is the literal "%%", and the
        // loop's ++pos skips its second sign.
        ++pos;
        if (pos < text.size() && text[pos] == '%') {
            continue;
        }
        while (pos < text.size() && std::string("-+ #0").find(text[pos]) != std::string::npos) {
            ++pos;
        }
        if (!skipShortNumber(text, pos)) {
            return false;
        }
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            if (!skipShortNumber(text, pos)) {
                return false;
            }
        }
        // The conversion letter must come right after the digits, so a length modifier as in
        // "%lf", or a '*' width, is refused here.
        if (pos >= text.size() || std::string("fFeEgG").find(text[pos]) == std::string::npos) {
            return false;
        }
        ++conversions;
    }
    // There must be exactly one conversion: "100%%" with none is refused, and so is "%f %f", which
    // would read a second argument.
    return conversions == 1;
}

wxString formatScaleValue(const wxString& format, double value)
{
    const std::string used = isValidScaleFormat(format) ? format.utf8_string() : "%0.1f";
    return fromFileText(formatWith(used, value));
}

wxString scaleLabelText(const wxString& format, double value)
{
    return formatScaleValue(format, value).Trim(false).Trim(true);
}

wxString scaleFormatLead(const wxString& format)
{
    if (!isValidScaleFormat(format)) {
        return wxString();
    }
    const std::string text = format.utf8_string();
    std::string lead;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == '%') {
            if (pos + 1 < text.size() && text[pos + 1] == '%') {
                lead += '%';
                ++pos;
                continue;
            }
            break;
        }
        lead += text[pos];
    }
    return fromFileText(lead);
}
