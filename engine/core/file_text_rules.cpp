#include "file_text_rules.h"

#include <algorithm>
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

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The first of the 256 private-use characters that stand for the bytes of a
// file name that are not UTF-8.
constexpr char32_t kByteCharacters = 0x100000;

int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The code point of the character reference that `text` starts with ("&#"
// and digits, or "&#x" and hex digits, then ';') and, through `length`, the
// reference's length; 0 when it starts none that names a character, or one
// that names a line feed or a carriage return: every value of these files
// stands on one line, and a line break that no box lets a user type and no
// writer writes must not come into a name or label from a hand-edited file.
char32_t characterReference(std::string_view text, std::size_t& length)
{
    if (text.size() < 4 || text[1] != '#') {
        return 0;
    }
    const bool hex = text[2] == 'x';
    std::size_t at = hex ? 3 : 2;
    const std::size_t first = at;
    char32_t code = 0;
    for (; at < text.size() && digitValue(text[at], hex) >= 0; ++at) {
        // Leading zeros aside, a value past U+10FFFF stays past it.
        code = std::min<char32_t>(code * (hex ? 16 : 10) + static_cast<char32_t>(digitValue(text[at], hex)),
                                  0x110000);
    }
    if (at == first || at == text.size() || text[at] != ';') {
        return 0;
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == '\n' || code == '\r') {
        return 0;
    }
    length = at + 1;
    return code;
}

struct NamedEntity {
    std::string_view text;
    char character;
};
constexpr NamedEntity kNamedEntities[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
};

} // namespace

std::string fileNameText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    char32_t code = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = utf8SequenceAt(bytes, at, code);
        if (length > 0 && (code < kByteCharacters || code >= kByteCharacters + 0x100)) {
            text.append(bytes.substr(at, length));
        } else {
            appendUtf8(text, kByteCharacters + static_cast<unsigned char>(bytes[at]));
            length = 1;
        }
        at += length;
    }
    return text;
}

std::string fileNameBytes(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = utf8SequenceAt(text, at, code);
        if (length > 0 && code >= kByteCharacters && code < kByteCharacters + 0x100) {
            bytes.push_back(static_cast<char>(code - kByteCharacters));
        } else {
            length = std::max<std::size_t>(length, 1);
            bytes.append(text.substr(at, length));
        }
        at += length;
    }
    return bytes;
}

std::string escapeXmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '&') {
            out += kNamedEntities[0].text;
        } else if (c == '<') {
            out += kNamedEntities[1].text;
        } else if (c == '>') {
            out += kNamedEntities[2].text;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string escapeXmlElement(std::string_view line)
{
    const std::size_t start = line.find('>');
    const std::size_t end = line.rfind("</");
    if (line.empty() || line[0] != '<' || start == std::string_view::npos || end == std::string_view::npos ||
        end <= start) {
        return escapeXmlText(line);
    }
    return std::string(line.substr(0, start + 1)) + escapeXmlText(line.substr(start + 1, end - start - 1)) +
           std::string(line.substr(end));
}

std::string unescapeXmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, amp - at));
        const std::string_view rest = text.substr(amp);
        std::size_t length = 1;
        bool replaced = false;
        for (const NamedEntity& entity : kNamedEntities) {
            if (rest.substr(0, entity.text.size()) == entity.text) {
                out.push_back(entity.character);
                length = entity.text.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            const char32_t code = characterReference(rest, length);
            if (code != 0) {
                appendUtf8(out, code);
            } else {
                out.push_back('&');
            }
        }
        at = amp + length;
    }
    return out;
}

void unescapeXmlTextInPlace(std::string& text)
{
    if (text.find('&') != std::string::npos) {
        text = unescapeXmlText(text);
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
