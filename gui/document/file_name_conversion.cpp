/*
 * Puts the file-name rule into a wxMBConv. ToWChar turns bytes into text by fileNameText and
 * writes one wchar_t per code point. FromWChar refuses any character that is not Unicode, encodes
 * the rest with the toolkit's UTF-8 and turns that into bytes by fileNameBytes. A single static
 * instance serves both fileNameConversion() and, once useFileNameConversion() installs it,
 * wxConvFileName.
 */
#include "file_name_conversion.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "file_text_rules.h"

// A wchar_t holds a whole code point on the systems the program runs on.
static_assert(sizeof(wchar_t) == 4, "file names are converted by code point");

size_t FileNameConversion::ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen) const
{
    if (srcLen == wxNO_LEN) {
        // The terminating NUL is converted and counted with the rest.
        srcLen = std::strlen(src) + 1;
    }
    const std::string text = fileNameText(std::string_view(src, srcLen));
    size_t count = 0;
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        at += utf8SequenceAt(text, at, code);
        if (dst != nullptr) {
            // A null dst only counts code points, which gives the size for a later call; with a
            // buffer, one too short fails rather than truncating.
            if (count >= dstLen) {
                return wxCONV_FAILED;
            }
            dst[count] = static_cast<wchar_t>(code);
        }
    }
    return count;
}

size_t FileNameConversion::FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen) const
{
    if (srcLen == wxNO_LEN) {
        srcLen = std::wcslen(src) + 1;
    }
    for (size_t i = 0; i < srcLen; ++i) {
        const auto code = static_cast<char32_t>(src[i]);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return wxCONV_FAILED;
        }
    }
    // Every character is Unicode, so the toolkit's strict UTF-8 takes it.
    const size_t length = wxConvUTF8.FromWChar(nullptr, 0, src, srcLen);
    if (length == wxCONV_FAILED) {
        return wxCONV_FAILED;
    }
    // The first call, with a null buffer, gave the size; this call fills the text.
    std::string text(length, '\0');
    wxConvUTF8.FromWChar(text.data(), length, src, srcLen);
    const std::string bytes = fileNameBytes(text);
    if (dst != nullptr) {
        if (bytes.size() > dstLen) {
            return wxCONV_FAILED;
        }
        std::memcpy(dst, bytes.data(), bytes.size());
    }
    return bytes.size();
}

namespace {

FileNameConversion& theConversion()
{
    static FileNameConversion conversion;
    return conversion;
}

} // namespace

const wxMBConv& fileNameConversion()
{
    return theConversion();
}

void useFileNameConversion()
{
    wxConvFileName = &theConversion();
}
