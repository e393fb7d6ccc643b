#include "file_text_rules.h"

#include <cstring>

std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at, char32_t& code)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // The ranges of the second byte after E0, ED, F0 and F4 are what leave
    // out overlong forms, surrogates and code points above U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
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
        value = (value << 6) | (byte(k) & 0x3F);
    }
    code = value;
    return length;
}

bool isUtf8Text(std::string_view bytes)
{
    char32_t code = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        // Runs of ASCII, the usual text, are passed over without decoding.
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = utf8SequenceAt(bytes, at, code);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string decodeFileText(std::string_view bytes)
{
    if (isUtf8Text(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            text.push_back(c);
        } else {
            text.push_back(static_cast<char>(0xC0 | (u >> 6)));
            text.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return text;
}

void decodeFileTextInPlace(std::string& text)
{
    if (!isUtf8Text(text)) {
        text = decodeFileText(text);
    }
}

namespace {

// Index of the first `c` in data[from..end), or `end` when there is none.
std::size_t indexOf(const char* data, std::size_t from, std::size_t end, char c)
{
    const void* const found = std::memchr(data + from, c, end - from);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : end;
}

} // namespace

bool LineEndFinder::find(const char* data, std::size_t begin, std::size_t end, bool final,
                         std::size_t& lineEnd, std::size_t& next)
{
    // A remembered position before `begin` has been passed; one at `end`
    // says that there is none before it (`end` stays until the next reset).
    if (lfAt == kUnknown || lfAt < begin) {
        lfAt = indexOf(data, begin, end, '\n');
    }
    if (crAt == kUnknown || crAt < begin) {
        crAt = indexOf(data, begin, end, '\r');
    }
    const std::size_t stop = lfAt < crAt ? lfAt : crAt;
    if (stop == end) {
        if (!final) {
            return false;
        }
        lineEnd = end;
        next = end;
        return true;
    }
    if (stop == lfAt) {
        lineEnd = stop;
        next = stop + 1;
        return true;
    }
    if (stop + 1 == end && !final) {
        return false; // an LF may follow in what is still to come
    }
    lineEnd = stop;
    next = stop + 1 < end && data[stop + 1] == '\n' ? stop + 2 : stop + 1;
    return true;
}

bool nextLine(std::string_view& rest, std::string_view& line)
{
    if (rest.empty()) {
        return false;
    }
    std::size_t length = 0;
    while (length < rest.size() && !isLineBreak(rest[length])) {
        ++length;
    }
    std::size_t next = length;
    if (next < rest.size()) {
        next += rest[next] == '\r' && next + 1 < rest.size() && rest[next + 1] == '\n' ? 2 : 1;
    }
    line = rest.substr(0, length);
    rest.remove_prefix(next);
    return true;
}
