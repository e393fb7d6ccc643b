#include "file_text.h"

#include <cstddef>

namespace {

// The length of the well-formed UTF-8 sequence that starts at bytes[at] and
// its code point; 0 when none starts there. The ranges of the second byte
// after E0, ED, F0 and F4 are what leave out overlong forms, surrogates and
// code points above U+10FFFF.
std::size_t sequenceAt(const std::string& bytes, std::size_t at, char32_t& code)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (bytes.size() - at < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(k) & 0x3F);
    }
    return length;
}

} // namespace

bool isUtf8Text(const std::string& bytes)
{
    char32_t code = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequenceAt(bytes, at, code);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

wxString fromFileText(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    if (isUtf8Text(bytes)) {
        char32_t code = 0;
        for (std::size_t at = 0; at < bytes.size();) {
            at += sequenceAt(bytes, at, code);
            text += wxUniChar(static_cast<wxUint32>(code));
        }
    } else {
        for (const char c : bytes) {
            text += wxUniChar(static_cast<wxUint32>(static_cast<unsigned char>(c)));
        }
    }
    return text;
}
