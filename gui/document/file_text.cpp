/*
 * Decodes the bytes by decodeFileText, then appends each UTF-8 code point of the result as one
 * wxUniChar.
 */
#include "file_text.h"

#include <cstddef>

wxString fromFileText(const std::string& bytes)
{
    const std::string text = decodeFileText(bytes);
    wxString result;
    result.reserve(text.size());
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();) {
        at += utf8SequenceAt(text, at, code);
        result += wxUniChar(static_cast<wxUint32>(code));
    }
    return result;
}
