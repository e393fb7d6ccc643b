#pragma once
// Rules shared by the readers of the copy-count matrix file and the
// super-individual file: splitting a line into items, recognising a number
// item and reading the leading decimal value of a text. Everything here works
// on views into the caller's buffers, so a reader can run through millions of
// items without allocating.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The number scanner runs once per matrix value; it must be inlined into the
// reader's loop even where the optimiser's size limits would refuse it.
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

// Length of the longest prefix of `text` of the decimal form
// [sign] digits [. digits] [(e|E) [sign] digits]; 0 when `text` does not
// begin with one. Hex, "inf" and "nan" are never accepted.
std::size_t decimalPrefixLength(std::string_view text);

// Value of the longest decimal prefix of `text` (see decimalPrefixLength),
// with '.' as the decimal point; 0.0 when there is none. A prefix beyond the
// range of double gives an infinite value, one below it 0 or a denormal.
double leadingDecimalValue(std::string_view text);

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

// Whether s holds a digit; when Bounded, only before end.
template <bool Bounded>
KARV_ALWAYS_INLINE bool digitAt(const char* s, const char* end)
{
    return (!Bounded || s != end) && isDigit(*s);
}

// Whether the run of digits [first, last) fits a 32-bit signed integer
// (2147483648 with a minus sign); leading zeros do not count.
bool fitsInt32(const char* first, const char* last, bool negative);

template <bool Bounded>
KARV_ALWAYS_INLINE bool scanNumberImpl(const char*& p, const char* end, double& value)
{
    const char* s = p;
    bool negative = false;
    if (!digitAt<Bounded>(s, end)) {
        if ((Bounded && s == end) || (*s != '+' && *s != '-')) {
            return false;
        }
        negative = *s == '-';
        ++s;
        if (!digitAt<Bounded>(s, end)) {
            return false;
        }
    }
    const char* const integerStart = s;
    std::uint64_t mantissa = 0;
    do {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*s - '0');
        ++s;
    } while (digitAt<Bounded>(s, end));
    // Only a run of ten digits or more can break the int32 bound (or wrap
    // the mantissa).
    if (s - integerStart >= 10 && !fitsInt32(integerStart, s, negative)) {
        return false;
    }
    std::ptrdiff_t fractionDigits = 0;
    if ((!Bounded || end - s >= 2) && s[0] == '.' && isDigit(s[1])) {
        ++s;
        const char* const fractionStart = s;
        do {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*s - '0');
            ++s;
        } while (digitAt<Bounded>(s, end));
        fractionDigits = s - fractionStart;
    }
    bool exponent = false;
    if ((!Bounded || s != end) && (*s | 0x20) == 'e') {
        const char* e = s + 1;
        if ((!Bounded || e != end) && (*e == '+' || *e == '-')) {
            ++e;
        }
        if (digitAt<Bounded>(e, end)) {
            exponent = true;
            s = e + 1;
            while (digitAt<Bounded>(s, end)) {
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
            v /= kExactPowersOfTen[fractionDigits];
        }
        value = negative ? -v : v;
    } else {
        value = convertDecimal(p, s);
    }
    p = s;
    return true;
}

}  // namespace detail

// Reads the item that begins at `p` by the number rule in one pass. When it
// is a number, stores its leading decimal value in `value`, moves `p` just
// past that decimal prefix and returns true; otherwise returns false and
// leaves `p` as it was. Never reads at or beyond `end`.
KARV_ALWAYS_INLINE bool scanNumber(const char*& p, const char* end, double& value)
{
    return detail::scanNumberImpl<true>(p, end, value);
}

// The same for text whose character at `end` may be read and is none of the
// characters a number is made of (a line end, or the NUL after a string's
// text): the sentinel ends every run of digits, so the scan needs no bound
// checks. The matrix reader calls it for every value of the file.
KARV_ALWAYS_INLINE bool scanNumberBeforeSentinel(const char*& p, const char* end, double& value)
{
    return detail::scanNumberImpl<false>(p, end, value);
}

// Characters that would break the files the program writes when they appear
// in an individual or group name: '(' ')' ',' ';' '<' '>' and the control
// characters (below 0x20, and DEL).
bool isForbiddenNameChar(char c);

// True when `name` holds none of the forbidden name characters.
bool isWritableName(std::string_view name);

// `text` with every control character written as \xNN, for messages.
std::string printable(std::string_view text);

}  // namespace textitems
