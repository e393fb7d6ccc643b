/*
 * Implements the item and number rules of the matrix readers and the message helpers. It splits
 * lines into views and strips quotes. It measures decimal prefixes and converts them, with
 * convertDecimal as the full conversion behind leadingDecimalValue and scanNumber. It checks the
 * int32 bound of an integer part. It renders names and paths for messages with control characters
 * escaped and long text cut.
 */
#include "text_items.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace textitems {

namespace detail {

double convertDecimal(const char* first, const char* last)
{
    bool negative = false;
    // The sign is removed first because std::from_chars accepts no leading '+'; it is restored by
    // negating at the end, so "-0" gives -0.0.
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Rare: let strtod decide between infinity, zero and a denormal. The
        // text holds digits, '.', 'e' and signs only, so the locale's decimal
        // point is the only locale dependence, and the program runs in "C".
        const std::string copy(first, last);
        value = std::strtod(copy.c_str(), nullptr);
    } else if (result.ec != std::errc()) {
        // Any other failure, such as nothing after the sign, gives 0.
        value = 0.0;
    }
    return negative ? -value : value;
}

bool fitsInt32(const char* first, const char* last, bool negative)
{
    while (first != last && *first == '0') {
        ++first;
    }
    // Leading zeros are gone, so "0000000001" counts as one digit; eleven significant digits
    // always overflow, while ten fit a uint64 (9999999999) for the exact comparison below.
    if (last - first > 10) {
        return false;
    }
    std::uint64_t magnitude = 0;
    for (; first != last; ++first) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(*first - '0');
    }
    return magnitude <= (negative ? kLargestWholePart + 1 : kLargestWholePart);
}

} // namespace detail

void splitItems(std::string_view line, std::vector<std::string_view>& items)
{
    items.clear();
    std::size_t start = 0;
    const std::size_t size = line.size();
    // Example: "a,,b," gives "a", "", "b", and "," gives one empty item.
    for (std::size_t i = 0; i < size; ++i) {
        if (isSeparator(line[i])) {
            items.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    // The text after the last separator is one more item, unless that
    // separator ended the line; an empty line is one empty item.
    if (start < size || size == 0) {
        items.push_back(line.substr(start));
    }
}

std::string_view withoutQuotes(std::string_view text, std::string& buffer)
{
    // The quote-free case returns the input view and leaves buffer untouched; otherwise the result
    // points into buffer and lasts until buffer next changes.
    if (text.find('"') == std::string_view::npos) {
        return text;
    }
    buffer.clear();
    buffer.reserve(text.size());
    for (const char c : text) {
        if (c != '"') {
            buffer.push_back(c);
        }
    }
    return buffer;
}

std::string_view withoutEnclosingQuotes(std::string_view item)
{
    // An empty item or one of quotes only gives an empty view; `""x"y""` gives `x"y`.
    const std::size_t first = item.find_first_not_of('"');
    if (first == std::string_view::npos) {
        return std::string_view();
    }
    return item.substr(first, item.find_last_not_of('"') - first + 1);
}

std::size_t decimalPrefixLength(std::string_view text)
{
    const std::size_t size = text.size();
    std::size_t i = 0;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t digitsStart = i;
    while (i < size && detail::isDigit(text[i])) {
        ++i;
    }
    if (i == digitsStart) {
        return 0;
    }
    // A '.' counts only with a digit after it, an exponent only with a digit after its optional
    // sign: "12.e5" gives 2, "3e+" gives 1, "1.5e-3x" gives 6.
    if (i + 1 < size && text[i] == '.' && detail::isDigit(text[i + 1])) {
        i += 2;
        while (i < size && detail::isDigit(text[i])) {
            ++i;
        }
    }
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < size && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < size && detail::isDigit(text[j])) {
            i = j + 1;
            while (i < size && detail::isDigit(text[i])) {
                ++i;
            }
        }
    }
    return i;
}

double leadingDecimalValue(std::string_view text)
{
    const std::size_t length = decimalPrefixLength(text);
    if (length == 0) {
        return 0.0;
    }
    return detail::convertDecimal(text.data(), text.data() + length);
}

bool isNumber(std::string_view item)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
        negative = item[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    while (i < item.size() && detail::isDigit(item[i])) {
        ++i;
    }
    // Only the leading integer is checked: "12abc" and "-2147483648" pass, "+", "x1" and
    // "2147483648" fail.
    return i > digitsStart && detail::fitsInt32(item.data() + digitsStart, item.data() + i, negative);
}

bool parseNumber(std::string_view item, double& value)
{
    // p is a local copy, so the advance scanNumber makes is dropped.
    const char* p = item.data();
    return scanNumber(p, item.data() + item.size(), value);
}

bool isForbiddenNameChar(char c)
{
    if (isControlChar(c)) {
        return true;
    }
    switch (c) {
    case '(':
    case ')':
    case ',':
    case ';':
    case '<':
    case '>':
        return true;
    default:
        return false;
    }
}

bool isWritableName(std::string_view name)
{
    for (const char c : name) {
        if (isForbiddenNameChar(c)) {
            return false;
        }
    }
    return true;
}

std::string printable(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::size_t end = 0;
    // Each character is a byte plus up to three following bytes of the form 10xxxxxx, so a cut
    // after 60 characters falls between UTF-8 sequences.
    for (std::size_t chars = 0; chars < kQuotedChars && end < text.size(); ++chars) {
        ++end;
        for (int more = 0;
             more < 3 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
             ++more) {
            ++end;
        }
    }
    const bool cut = end < text.size();
    text = text.substr(0, end);
    std::string out;
    out.reserve(text.size() + 3);
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // A tab becomes \x09; bytes of 0x80 and above are copied as they stand.
        if (isControlChar(c)) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0x0f];
        } else {
            out += c;
        }
    }
    if (cut) {
        out += "...";
    }
    return out;
}

std::string quoted(std::string_view text)
{
    return "\"" + printable(text) + "\"";
}

std::string listedItems(const std::vector<std::string>& listed, std::size_t total, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += listed[i];
    }
    // With {"a", "b"}, total 5 and ", " the text is "a, b, and 3 more".
    if (total > listed.size()) {
        text += separator;
        text += "and " + std::to_string(total - listed.size()) + " more";
    }
    return text;
}

bool namesNoFile(std::string_view path)
{
    if (path.size() >= kPathRoom) {
        return true;
    }
    std::size_t start = 0;
    // Running while start <= size also checks the part after the last '/', an empty one for a path
    // ending in '/'; a find returning npos is clamped to the size.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end - start > kLongestPathPart) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string pathText(std::string_view path)
{
    return namesNoFile(path) ? printable(path) : std::string(path);
}

} // namespace textitems
