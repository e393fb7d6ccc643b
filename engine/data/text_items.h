#pragma once
// Rules shared by the readers of the copy-count matrix file and the
// super-individual file: splitting a line into items, recognising a number
// item and reading the leading decimal value of a text. Everything here works
// on views into the caller's buffers, so a reader can run through millions of
// items without allocating.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The fast number path runs once per matrix value; it must be inlined into
// the reader's loop even where the optimiser's size limits would refuse it.
#if defined(__GNUC__) || defined(__clang__)
#define KARV_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define KARV_ALWAYS_INLINE inline
#endif

namespace textitems {

// The item separators of the matrix file: ',', TAB and blank.
inline bool isSeparator(char c)
{
    return c == ',' || c == '\t' || c == ' ';
}

// Splits `line` at every single separator into `items` (cleared first). An
// item is the text before the next separator; two adjacent separators give an
// empty item, one separator at the very end of the line adds none, and an
// empty line gives one empty item. The views point into `line`.
void splitItems(std::string_view line, std::vector<std::string_view>& items);

// `text` without its '"' characters. When it holds none, `text` itself is
// returned; otherwise the quote-free copy is built in `buffer` and a view of
// it returned (followed by the string's NUL, which may be read).
std::string_view withoutQuotes(std::string_view text, std::string& buffer);

// `item` without the '"' characters it begins and ends with (the quotes
// that enclose a name); a '"' inside it is kept.
std::string_view withoutEnclosingQuotes(std::string_view item);

// Length of the longest prefix of `text` of the decimal form
// [sign] digits [. digits] [(e|E) [sign] digits]; 0 when `text` does not
// begin with one. Hex, "inf" and "nan" are never accepted.
std::size_t decimalPrefixLength(std::string_view text);

// Value of the longest decimal prefix of `text` (see decimalPrefixLength),
// with '.' as the decimal point; 0.0 when there is none. A prefix beyond the
// range of double gives an infinite value, one below it 0 or a denormal.
double leadingDecimalValue(std::string_view text);

// The largest whole part (the digits before the decimal point) a number
// item may have: it fits a 32-bit signed integer. A negative item may go one
// further.
inline constexpr std::uint64_t kLargestWholePart = 2147483647;

// The number rule of matrix items: an optional '+' or '-', then at least one
// decimal digit, and that leading integer fits a 32-bit signed integer.
bool isNumber(std::string_view item);

// Checks the number rule and, when `item` is a number, stores its leading
// decimal value in `value` (see scanNumber).
bool parseNumber(std::string_view item, double& value);

namespace detail {

// Powers of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

KARV_ALWAYS_INLINE bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Full conversion of a text of the decimal form (with its sign).
double convertDecimal(const char* first, const char* last);

// Whether the run of digits [first, last) fits a 32-bit signed integer
// (2147483648 with a minus sign); leading zeros do not count.
bool fitsInt32(const char* first, const char* last, bool negative);

// Eight characters from p as one word, the first character in the lowest
// byte whatever the machine's byte order.
KARV_ALWAYS_INLINE std::uint64_t loadEight(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

// Index of the lowest set bit of `bits` (not 0).
KARV_ALWAYS_INLINE unsigned lowestSetBit(std::uint64_t bits)
{
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(bits));
#else
    unsigned index = 0;
    while (((bits >> index) & 1) == 0) {
        ++index;
    }
    return index;
#endif
}

// Value of the first `count` (1 to 8) bytes of `digits`, each a digit value
// 0 to 9 with the first digit in the lowest byte, with a few multiplies
// instead of one per digit.
KARV_ALWAYS_INLINE std::uint64_t digitsValue(std::uint64_t digits, unsigned count)
{
    // The digits are moved to the top, so that the zero bytes shifted in
    // below them read as leading zeros; then adjacent digits are combined
    // into pairs, and pairs into the result by the last multiplies. Up to
    // four digits, the usual case for copy counts, this takes fewer steps in
    // 32 bits.
    if (count <= 4) {
        std::uint32_t v = static_cast<std::uint32_t>(digits) << (32 - 8 * count);
        v = v * 10 + (v >> 8);
        return ((v & 0x00FF00FFu) * (1 + (100u << 16))) >> 16;
    }
    std::uint64_t v = digits << (64 - 8 * count);
    v = v * 10 + (v >> 8);
    return ((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
            ((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >>
           32;
}

} // namespace detail

// Reads the item that begins at `p` by the number rule in one pass. When it
// is a number, stores its leading decimal value in `value`, moves `p` just
// past that decimal prefix and returns true; otherwise returns false and
// leaves `p` as it was. Never reads at or beyond `end`.
inline bool scanNumber(const char*& p, const char* end, double& value)
{
    const char* s = p;
    bool negative = false;
    if (s == end || !detail::isDigit(*s)) {
        if (s == end || (*s != '+' && *s != '-')) {
            return false;
        }
        negative = *s == '-';
        ++s;
        if (s == end || !detail::isDigit(*s)) {
            return false;
        }
    }
    const char* const integerStart = s;
    std::uint64_t mantissa = 0;
    do {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*s - '0');
        ++s;
    } while (s != end && detail::isDigit(*s));
    // Only a run of ten digits or more can break the int32 bound (or wrap
    // the mantissa).
    if (s - integerStart >= 10 && !detail::fitsInt32(integerStart, s, negative)) {
        return false;
    }
    std::ptrdiff_t fractionDigits = 0;
    if (end - s >= 2 && s[0] == '.' && detail::isDigit(s[1])) {
        ++s;
        const char* const fractionStart = s;
        do {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*s - '0');
            ++s;
        } while (s != end && detail::isDigit(*s));
        fractionDigits = s - fractionStart;
    }
    bool exponent = false;
    if (s != end && (*s | 0x20) == 'e') {
        const char* e = s + 1;
        if (e != end && (*e == '+' || *e == '-')) {
            ++e;
        }
        if (e != end && detail::isDigit(*e)) {
            exponent = true;
            s = e + 1;
            while (s != end && detail::isDigit(*s)) {
                ++s;
            }
        }
    }
    // An int32 integer part with at most six fraction digits makes a
    // mantissa below 2^53, exact in a double; one division by an exact power
    // of ten then rounds correctly, as a full conversion would.
    if (!exponent && fractionDigits <= 6) {
        // Below 2^53 here, so the signed conversion (one instruction) is exact.
        double v = static_cast<double>(static_cast<std::int64_t>(mantissa));
        if (fractionDigits > 0) {
            v /= detail::kExactPowersOfTen[fractionDigits];
        }
        value = negative ? -v : v;
    } else {
        value = detail::convertDecimal(p, s);
    }
    p = s;
    return true;
}

// Characters that parsePlainNumber reads from its item's start, whatever the
// item's length.
inline constexpr std::size_t kPlainNumberReach = 8;

// The fast path of parseNumber for the common matrix item: at most eight
// characters, all digits but for at most one '.' with a digit on each side
// ("7", "0.318", "1234.5"). For such an item, stores the value that
// parseNumber gives (the same mantissa, of at most eight digits, divided by
// the same exact power of ten) and returns true; returns false for every
// other item, which may still be a number. Reads kPlainNumberReach characters
// from `item`, beyond its end too. Eight characters are handled at once,
// without a branch per character, so that items of varying length cost no
// mispredictions.
KARV_ALWAYS_INLINE bool parsePlainNumber(const char* item, std::size_t length, double& value)
{
    if (length == 0 || length > kPlainNumberReach) {
        return false;
    }
    const auto count = static_cast<unsigned>(length);
    // Digits become their values 0 to 9, '.' becomes 0x1E, anything else a
    // byte of 10 or more.
    const std::uint64_t bytes = detail::loadEight(item) ^ 0x3030303030303030ULL;
    const std::uint64_t inItem = ~0ULL >> (64 - 8 * count);
    // The high bit of every byte of the item that is not a digit: adding
    // 0x76 sets it from 10 up. A carry out of a byte of 0x8A and up, itself
    // marked by its own high bit, can only mark more bytes.
    const std::uint64_t marks = (bytes | (bytes + 0x7676767676767676ULL)) & 0x8080808080808080ULL & inItem;
    std::uint64_t digits = bytes;
    unsigned digitCount = count;
    unsigned fractionDigits = 0;
    if (marks != 0) {
        // Exactly one mark, a '.', neither first nor last.
        const unsigned pointShift = detail::lowestSetBit(marks) - 7; // 8 x its index
        if ((marks & ((marks - 1) | 0x80)) != 0 || marks > (inItem >> 8) ||
            ((bytes >> pointShift) & 0xFF) != ('.' ^ '0')) {
            return false;
        }
        // The digits with the '.' taken out.
        const std::uint64_t before = (marks >> 7) - 1;
        digits = (bytes & before) | ((bytes >> 8) & ~before);
        digitCount = count - 1;
        fractionDigits = count - 1 - pointShift / 8;
    }
    const double mantissa =
        static_cast<double>(static_cast<std::int64_t>(detail::digitsValue(digits, digitCount)));
    value = mantissa / detail::kExactPowersOfTen[fractionDigits];
    return true;
}

// Whether `c` is a control character (below 0x20, and DEL): no name holds
// one, and a message shows it as \xNN.
inline bool isControlChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// Characters that would break the files the program writes when they appear
// in an individual or group name: '(' ')' ',' ';' '<' '>' and the control
// characters (isControlChar).
bool isForbiddenNameChar(char c);

// True when `name` holds none of the forbidden name characters.
bool isWritableName(std::string_view name);

// Longest part of an item that a message quotes, in characters.
inline constexpr std::size_t kQuotedChars = 60;

// `text` for a message, in a box or on the console: every control character
// written as \xNN, and a text of more than kQuotedChars characters cut there
// and followed by "...", so that a huge name or item read from a file never
// becomes a huge message. A character is a byte with the UTF-8 continuation
// bytes after it (three at most), so that a cut never splits a UTF-8 sequence
// (a box shows no text that is not UTF-8).
std::string printable(std::string_view text);

// printable(text) between '"'.
std::string quoted(std::string_view text);

// The most items a message lists (the names a name could be, the problems
// of a read); the rest are counted, so that a list as long as the data
// never becomes a huge message.
inline constexpr std::size_t kListedItems = 20;

// The items a message lists: `listed`, the first of `total` items (at most
// kListedItems of them, each already as the message shows it), joined by
// `separator`, then, when there are more, `separator` and "and N more".
std::string listedItems(const std::vector<std::string>& listed, std::size_t total,
                        std::string_view separator);

// The room the system gives a path, in bytes, its terminating NUL included,
// and the longest folder or file name within a path (PATH_MAX and NAME_MAX of
// the systems the program runs on): the longest path the system opens is one
// byte shorter than kPathRoom.
inline constexpr std::size_t kPathRoom = 4096;
inline constexpr std::size_t kLongestPathPart = 255;

// Whether `path` fills kPathRoom bytes or more (4096 bytes and up), or holds
// a folder or file name (a part between '/') longer than kLongestPathPart
// bytes: a name that no file can have, however a file that stores names
// gives it.
bool namesNoFile(std::string_view path);

// `path` for a message, in a box or on the console: whole, as it stands, when
// a file may have that name, so that a message names the path it read however
// deep it lies; printable(path) when it names no file (namesNoFile), since
// such a name, read from a file, is an offending item like any other.
std::string pathText(std::string_view path);

} // namespace textitems
