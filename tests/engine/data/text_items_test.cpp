/*
 * Checks the text scanner that splits data lines into items and reads numbers, names and paths
 * from them, then checks that every file reader quotes an over-long name in part. The number tests
 * pair each scanner entry point with a reference: tables of exact expected values, and seeded
 * random texts compared with std::strtod. A change to the fast path in parsePlainNumber or to the
 * general rule in parseNumber must therefore keep both in step. The message tests feed fixed cases
 * to printable, quoted, listedItems and pathText. The fixture at the end drives the data,
 * super-individual, MCMC sample and tree-file readers into errors that involve a 100,000-character
 * name.
 */
#include "text_items.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "error_of.h"
#include "mcmc_test_files.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_test_support.h"
#include "tree_builder.h"
#include "tree_file.h"
#include "zero_seeded_test.h"

namespace {

using testsupport::ConsoleCapture;
using testsupport::errorOf;
using testsupport::writeText;

// Turns the string_view items into owned strings so the expected vectors compare and print
// directly in EXPECT_EQ.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string_view> views;
    textitems::splitItems(line, views);
    return std::vector<std::string>(views.begin(), views.end());
}

TEST(TextItemsTest, SplitsAtEverySingleSeparator)
{
    struct Case {
        std::string line;
        std::vector<std::string> items;
    };
    // Each tab, space or comma ends one item, so two separators in a row leave an empty item
    // between them, but a separator at the very end of the line adds none. So "a," gives one item,
    // while "a  " gives "a" and then the empty item after the first space. An empty line, or a
    // lone comma, still gives one empty item.
    const std::vector<Case> cases = {
        {"a,b", {"a", "b"}},
        {"a\tb c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {"a  ", {"a", ""}},
        {",a", {"", "a"}},
        {",", {""}},
        {"", {""}},
        {"abc", {"abc"}},
        {" \t,", {"", "", ""}},
    };
    for (const Case& c : cases) {
        // Names the failing line in the gtest output, since one test runs every case.
        SCOPED_TRACE("line: '" + c.line + "'");
        EXPECT_EQ(split(c.line), c.items);
    }
}

TEST(TextItemsTest, RemovesQuotes)
{
    // One buffer is passed to every call; withoutQuotes drops each double quote, so the item
    // "a","b" reads as a,b and a pair of quotes reads as nothing.
    std::string buffer;
    EXPECT_EQ(textitems::withoutQuotes("\"a\",\"b\"", buffer), "a,b");
    EXPECT_EQ(textitems::withoutQuotes("\"\"", buffer), "");
    const std::string plain = "no quotes";
    const std::string_view kept = textitems::withoutQuotes(plain, buffer);
    EXPECT_EQ(kept, plain);
    EXPECT_EQ(kept.data(), plain.data()); // no copy when there is nothing to remove
}

TEST(TextItemsTest, NumberRule)
{
    struct Case {
        std::string item;
        bool number;
        double value; // checked only for numbers
    };
    // An item is a number when it starts with a digit, after at most one sign; its value is that
    // of its longest decimal prefix. So "12abc" is 12, and "1.e5" is 1 because the '.' has no
    // digit after it and the exponent is never reached. Hex, nan and inf give no number. The
    // integer part must lie in the 32-bit int range: 2147483647 passes with leading zeros or a
    // fraction, and 2147483648 fails.
    const std::vector<Case> cases = {
        {"0.5", true, 0.5},
        {"12abc", true, 12.0},
        {"1e-3", true, 0.001},
        {"+7", true, 7.0},
        {"-0.25", true, -0.25},
        {"0.5abc", true, 0.5},
        {"1.5e", true, 1.5},
        {"1.e5", true, 1.0}, // a '.' counts only with a digit after it
        {"1e+2", true, 100.0},
        {"2E2x", true, 200.0},
        {"0x1A", true, 0.0}, // no hex
        {"7,5", true, 7.0},
        {"2147483647", true, 2147483647.0},
        {"-2147483648", true, -2147483648.0},
        {"0000000000002147483647", true, 2147483647.0},
        {"2147483647.75", true, 2147483647.75},
        {".5", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"abc", false, 0},
        {"+-1", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item: '" + c.item + "'");
        EXPECT_EQ(textitems::isNumber(c.item), c.number);
        // -99 marks the output, so a refused item is seen to leave it unchanged.
        double value = -99.0;
        EXPECT_EQ(textitems::parseNumber(c.item, value), c.number);
        if (c.number) {
            // The tolerance is relative, so for the zero values it is zero and those must match
            // exactly.
            EXPECT_NEAR(value, c.value, std::fabs(c.value) * 1e-15);
        } else {
            EXPECT_EQ(value, -99.0); // untouched
        }
    }
}

TEST(TextItemsTest, LeadingDecimalValue)
{
    struct Case {
        std::string text;
        std::size_t length;
        double value;
    };
    // decimalPrefixLength counts the characters that leadingDecimalValue reads. "1e-x" stops after
    // the 1 because the exponent has no digit, "0x10" reads only its 0, and a leading '.' or blank
    // reads nothing, giving length 0 and value 0.
    const std::vector<Case> cases = {
        {"0.25", 4, 0.25}, {"0.25xyz", 4, 0.25}, {"-3", 2, -3.0},  {"+3e1", 4, 30.0}, {"1e", 1, 1.0},
        {"1e-", 1, 1.0},   {"1e-x", 1, 1.0},     {".25", 0, 0.0},  {"abc", 0, 0.0},   {"", 0, 0.0},
        {"nan", 0, 0.0},   {"infinity", 0, 0.0}, {"0x10", 1, 0.0}, {" 1", 0, 0.0}, // no blank skipping here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: '" + c.text + "'");
        EXPECT_EQ(textitems::decimalPrefixLength(c.text), c.length);
        EXPECT_NEAR(textitems::leadingDecimalValue(c.text), c.value, 1e-12);
    }
}

TEST(TextItemsTest, ValuesOutsideTheDoubleRange)
{
    // Exponents beyond the double range saturate: 1e400 gives an infinity with the text's sign,
    // 1e-400 gives 0, and the largest finite double still reads exactly.
    EXPECT_TRUE(std::isinf(textitems::leadingDecimalValue("1e400")));
    EXPECT_GT(textitems::leadingDecimalValue("1e400"), 0.0);
    EXPECT_TRUE(std::isinf(textitems::leadingDecimalValue("-1e400")));
    EXPECT_LT(textitems::leadingDecimalValue("-1e400"), 0.0);
    EXPECT_EQ(textitems::leadingDecimalValue("1e-400"), 0.0);
    EXPECT_EQ(textitems::leadingDecimalValue("1.7976931348623157e308"), std::numeric_limits<double>::max());
}

// The conversion must give exactly what a correctly rounding library
// conversion gives, on the fast path (short plain decimals) and off it.
TEST(TextItemsTest, ValuesMatchTheLibraryConversion)
{
    // The fixed seed gives the same 20000 texts on each run. Each text has a minus sign with
    // chance 1/4, 1 to 12 integer digits, a fraction of 1 to 12 digits with chance 3/4, and an
    // exponent in [-30, 30] with chance 1/4, so both short and long mantissas occur.
    std::mt19937 generator(12345);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 12);
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int trial = 0; trial < 20000; ++trial) {
        std::string text;
        if (coin(generator) == 0) {
            text += '-';
        }
        const int intDigits = length(generator);
        for (int i = 0; i < intDigits; ++i) {
            text += static_cast<char>('0' + digit(generator));
        }
        if (coin(generator) != 0) {
            text += '.';
            const int fracDigits = length(generator);
            for (int i = 0; i < fracDigits; ++i) {
                text += static_cast<char>('0' + digit(generator));
            }
        }
        if (coin(generator) == 0) {
            text += 'e' + std::to_string(exponent(generator));
        }
        SCOPED_TRACE(text);
        // strtod is the reference, and ASSERT stops at the first mismatch so the trace names a
        // single text.
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(textitems::leadingDecimalValue(text), expected);
    }
}

// The exact value of a number item is that of its longest decimal prefix,
// correctly rounded: the scanner's short path (plain mantissa divided by a
// power of ten) must agree with a correctly rounding library conversion.
TEST(TextItemsTest, NumberValuesMatchTheLibraryConversion)
{
    // At most nine integer digits keep every integer part below 2147483647, so each text is a
    // number under the rule above; the only exponents are e-0 to e-9.
    std::mt19937 generator(777);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 9);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int trial = 0; trial < 50000; ++trial) {
        std::string text;
        if (coin(generator) == 0) {
            text += coin(generator) < 2 ? '-' : '+';
        }
        const int intDigits = length(generator);
        for (int i = 0; i < intDigits; ++i) {
            text += static_cast<char>('0' + digit(generator));
        }
        if (coin(generator) != 0) {
            text += '.';
            const int fracDigits = length(generator);
            for (int i = 0; i < fracDigits; ++i) {
                text += static_cast<char>('0' + digit(generator));
            }
        }
        if (coin(generator) == 0) {
            text += "e-" + std::to_string(digit(generator));
        }
        SCOPED_TRACE(text);
        double value = -99.0;
        // The trailing x makes the item longer than its decimal prefix, so the value must come
        // from the prefix alone and still equal strtod on that prefix.
        ASSERT_TRUE(textitems::parseNumber(text + "x", value));
        ASSERT_EQ(value, std::strtod(text.c_str(), nullptr));
    }
}

// Items that the fast path takes: at most eight characters, digits with at
// most one '.' between digits.
TEST(TextItemsTest, PlainNumbers)
{
    struct Case {
        std::string item;
        double value;
    };
    // The literals are the correctly rounded values of the items.
    const std::vector<Case> taken = {
        {"0", 0.0},
        {"7", 7.0},
        {"12", 12.0},
        {"7.078", 7.078},
        {"0.318", 0.318},
        {"1234.5", 1234.5},
        {"12345678", 12345678.0},
        {"99999999", 99999999.0},
        {"1.234567", 1.234567},
        {"00000.01", 0.01},
        {"9999999.9", 9999999.9}, // nine characters: left to the general rule
    };
    // Every case also goes through parseNumber, which must give the same value, including the
    // nine-character item that parsePlainNumber refuses.
    for (const Case& c : taken) {
        SCOPED_TRACE("item: '" + c.item + "'");
        // Followed by digits, so that reading past the item's end shows.
        const std::string padded = c.item + "12345678";
        double value = -99.0;
        const bool plain = textitems::parsePlainNumber(padded.data(), c.item.size(), value);
        // Only items of eight characters or fewer may take the fast path; 9999999.9 has nine
        // characters and must be refused.
        ASSERT_EQ(plain, c.item.size() <= 8);
        if (c.item.size() <= 8) {
            EXPECT_EQ(value, c.value);
        }
        double general = -1.0;
        ASSERT_TRUE(textitems::parseNumber(c.item, general));
        EXPECT_EQ(general, c.value);
    }
    // Refused are signs, exponents, a '.' at either end or twice, separators, blanks and the bytes
    // just outside '0' to '9' such as '/' and ':'. "1\x8a" "2" is written as two literals so that
    // the hex escape cannot take in the 2.
    const std::vector<std::string> refused = {
        "",
        ".5",
        "5.",
        "1..2",
        "1.2.3",
        "+1",
        "-1",
        "1e5",
        "12a",
        " 1",
        "1 2",
        "1,2",
        "0x1",
        ".",
        "123456789",
        "a",
        "/",
        ":",
        "1.2e",
        "\xff",
        "1:2",
        "1/2",
        "12345678.",
        "1\x8a"
        "2",
    };
    for (const std::string& item : refused) {
        SCOPED_TRACE("item: '" + textitems::printable(item) + "'");
        // Zero padding: a refused item must stay refused whatever digits follow it, and its output
        // keeps -99.
        const std::string padded = item + "00000000";
        double value = -99.0;
        EXPECT_FALSE(textitems::parsePlainNumber(padded.data(), item.size(), value));
        EXPECT_EQ(value, -99.0);
    }
}

// On random short texts the fast path takes exactly the plain items and
// gives parseNumber's value for each, whatever follows the item.
TEST(TextItemsTest, PlainNumbersAgreeWithTheNumberRule)
{
    std::mt19937 generator(4242);
    // The alphabet lists the digits four times so that plain items are common, and adds points,
    // separators, signs, exponent letters and high bytes so that near misses occur too.
    const std::string alphabet = "0123456789012345678901234567890123456789....,+-eE x\xfa\xff\x8a/:";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 10);
    for (int trial = 0; trial < 200000; ++trial) {
        const std::size_t size = length(generator);
        std::string text;
        // Eight more random characters follow each item; parsePlainNumber is told only the item's
        // size, so its answer must not depend on what comes after.
        for (std::size_t i = 0; i < size + 8; ++i) {
            text += alphabet[pick(generator)];
        }
        const std::string item = text.substr(0, size);
        SCOPED_TRACE("item: '" + textitems::printable(item) + "'");
        // Reference shape: one to eight characters, only digits, with at most one '.' that is
        // neither first nor last.
        bool plainShape = !item.empty() && item.size() <= 8;
        std::size_t points = 0;
        for (std::size_t i = 0; i < item.size(); ++i) {
            if (item[i] == '.') {
                ++points;
                plainShape = plainShape && i > 0 && i + 1 < item.size();
            } else {
                plainShape = plainShape && item[i] >= '0' && item[i] <= '9';
            }
        }
        plainShape = plainShape && points <= 1;
        double value = -99.0;
        ASSERT_EQ(textitems::parsePlainNumber(text.data(), size, value), plainShape);
        if (plainShape) {
            double expected = -1.0;
            ASSERT_TRUE(textitems::parseNumber(item, expected));
            ASSERT_EQ(value, expected);
        }
    }
}

TEST(TextItemsTest, ForbiddenNameCharacters)
{
    // Parentheses, comma, semicolon, angle brackets, tab, CR, LF and other control bytes up to
    // 0x7F are forbidden, and one of them inside a name makes the name unwritable.
    for (const char c : std::string("(),;<>\t\r\n\x01\x1f\x7f")) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_TRUE(textitems::isForbiddenNameChar(c));
        EXPECT_FALSE(textitems::isWritableName(std::string("a") + c + "b"));
    }
    // Quotes, brackets, multi-byte UTF-8 and even the empty name are all writable.
    EXPECT_TRUE(textitems::isWritableName("IND_1-x.2*[]{}'\"!"));
    EXPECT_TRUE(textitems::isWritableName("Z\xc3\xbcrich")); // UTF-8 is fine
    EXPECT_TRUE(textitems::isWritableName(""));
    // printable shows each control byte as \x and two upper-case hex digits, so 0x7f becomes \x7F.
    EXPECT_EQ(textitems::printable("a\x01z\x7f"), "a\\x01z\\x7F");
}

TEST(TextItemsTest, PrintableCutsALongTextAfterItsFirstCharacters)
{
    const std::string e = "\xc3\xa9";            // two bytes in UTF-8
    const std::string euro = "\xe2\x82\xac";     // three
    const std::string face = "\xf0\x9f\x98\x80"; // four
    const auto repeated = [](const std::string& text, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i)
            out += text;
        return out;
    };
    // printable keeps the first 60 characters and adds "..." when more follow. A character is a
    // whole UTF-8 sequence or one control byte, and a control byte shows as a four-character
    // escape. Example: 58 x, a three-byte euro sign and 5 y reach 60 characters after one y, so
    // the cut falls after 62 bytes. A run of 0xA0 bytes keeps 240 bytes before the cut.
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"60 characters", std::string(60, 'a'), std::string(60, 'a')},
        {"61 characters", std::string(61, 'a'), std::string(60, 'a') + "..."},
        {"100,000 characters", std::string(100000, 'a'), std::string(60, 'a') + "..."},
        {"control characters count once", std::string(70, '\t'), repeated("\\x09", 60) + "..."},
        // A cut after 60 bytes would split the 30th two-byte character.
        {"a cut keeps whole UTF-8 characters", "x" + repeated(e, 100000), "x" + repeated(e, 59) + "..."},
        {"60 UTF-8 characters are not cut", repeated(e, 60), repeated(e, 60)},
        // A three- or four-byte character as the 60th character, or as the
        // 61st (the first one cut off), and across the 60th byte.
        {"a three-byte 60th character kept whole", std::string(59, 'x') + euro + euro,
         std::string(59, 'x') + euro + "..."},
        {"a four-byte 60th character kept whole", std::string(59, 'x') + face + face,
         std::string(59, 'x') + face + "..."},
        {"a three-byte 61st character cut whole", std::string(60, 'x') + euro, std::string(60, 'x') + "..."},
        {"a four-byte 61st character cut whole", std::string(60, 'x') + face, std::string(60, 'x') + "..."},
        {"a three-byte character across the 60th byte", std::string(58, 'x') + euro + std::string(5, 'y'),
         std::string(58, 'x') + euro + "y" + "..."},
        {"a four-byte character across the 60th byte", std::string(57, 'x') + face + std::string(5, 'y'),
         std::string(57, 'x') + face + "yy" + "..."},
        {"three-byte characters only", repeated(euro, 1000), repeated(euro, 60) + "..."},
        {"four-byte characters only", repeated(face, 1000), repeated(face, 60) + "..."},
        {"60 four-byte characters are not cut", repeated(face, 60), repeated(face, 60)},
        {"bytes that continue nothing", std::string(100000, '\xa0'), std::string(4 * 60, '\xa0') + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textitems::printable(c.text), c.shown);
        // quoted is printable's text between double quotes, cut included.
        EXPECT_EQ(textitems::quoted(c.text), "\"" + c.shown + "\"");
    }
}

// A list in a message names its first items and counts the rest, after the
// separator the items are joined by.
TEST(TextItemsTest, ListedItemsNameTheFirstAndCountTheRest)
{
    // The count of the rest is the total minus the listed items, e.g. 4000 − 2 = 3998. When
    // nothing is left there is no "and" part, and no items give an empty text.
    const struct {
        const char* what;
        std::vector<std::string> listed;
        std::size_t total;
        const char* separator;
        std::string text;
    } cases[] = {
        {"none", {}, 0, " ", ""},
        {"all listed", {"a", "b", "c"}, 3, " ", "a b c"},
        {"one more", {"a", "b"}, 3, " ", "a b and 1 more"},
        {"the rest of a large list", {"a", "b"}, 4000, "; ", "a; b; and 3998 more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textitems::listedItems(c.listed, c.total, c.separator), c.text);
    }
}

// A path is quoted whole while a file may have it; longer than any path the
// system opens (4095 bytes: PATH_MAX counts the terminating NUL), or with a
// folder or file name longer than any it has, it names no file and is quoted
// in part as any other item.
TEST(TextItemsTest, PathTextCutsOnlyANameNoFileCanHave)
{
    // `parts` folder names of `size` bytes, then a file name, from "/".
    const auto path = [](std::size_t parts, std::size_t size, std::size_t fileSize) {
        std::string out;
        for (std::size_t i = 0; i < parts; ++i)
            out += "/" + std::string(size, 'd');
        return out + "/" + std::string(fileSize, 'f');
    };
    // Fifteen folders of 1 + 255 bytes make 3840 bytes; a slash and a 254-byte file name bring
    // that to 4095, the longest path kept whole, and a 255-byte file name makes 4096.
    const std::string deepest = path(15, 255, 254); // 15 x 256 + 255 = 4095 bytes
    const std::string deeper = path(15, 255, 255);  // one byte more
    // namesNoFile holds once the whole path passes 4095 bytes or any single name passes 255.
    // pathText then falls back to printable; otherwise it returns the path unchanged, control
    // characters included.
    const struct {
        const char* what;
        std::string path;
        bool namesNoFile;
    } cases[] = {
        {"an ordinary path", "/home/someone/data/matrix.csv", false},
        {"a relative name", "matrix.csv", false},
        {"no name", "", false},
        {"4095 bytes, every name of 255 or less", deepest, false},
        {"4096 bytes, every name of 255", deeper, true},
        {"4097 bytes", path(15, 255, 256), true},
        {"a folder name of 256 bytes", "/home/" + std::string(256, 'd') + "/matrix.csv", true},
        {"a file name of 256 bytes", "./" + std::string(256, 'f'), true},
        {"100,000 bytes", std::string(100000, 'n'), true},
        {"100,000 bytes of folders", path(50000, 1, 1), true},
        {"a control character in a path kept whole", "/home/some\tone/matrix.csv", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textitems::namesNoFile(c.path), c.namesNoFile);
        EXPECT_EQ(textitems::pathText(c.path), c.namesNoFile ? textitems::printable(c.path) : c.path);
    }
    // A 100,000-byte path shows as its first 60 bytes followed by "...".
    EXPECT_EQ(textitems::pathText(std::string(100000, 'n')), std::string(60, 'n') + "...");
}

// A name of 100,000 characters read from a file, as every reader quotes it:
// its first 60 characters (UTF-8 ones), then "...".
class LongNameMessages : public testsupport::ZeroSeededTest {
  protected:
    static std::string repeated(const std::string& text, std::size_t times)
    {
        std::string out;
        for (std::size_t i = 0; i < times; ++i)
            out += text;
        return out;
    }

    // Checks an error's text or a console's: every long name in it is quoted
    // in part, and the whole is short (the quoted part is 122 bytes).
    void expectQuotedInPart(const std::string& text, bool namesIt) const
    {
        // kLongStart is the first 61 characters, so finding it means a message printed more than
        // 60 characters of the name.
        EXPECT_EQ(text.find(kLongStart), std::string::npos) << text.substr(0, 300);
        if (namesIt) {
            EXPECT_NE(text.find(kShown), std::string::npos) << text.substr(0, 300);
        }
        EXPECT_LT(text.size(), 1000u) << text.substr(0, 300);
    }

    const std::string kE = "\xc3\xa9"; // 'e' with an acute accent, two bytes
    // Its first 60 characters are 119 bytes.
    const std::string kLong = "x" + repeated(kE, 100000);
    const std::string kShown = "x" + repeated(kE, 59) + "...";
    // Present in a message only if the name was not cut after its 60th character.
    const std::string kLongStart = "x" + repeated(kE, 60);
};

TEST_F(LongNameMessages, EveryReaderQuotesALongNameInPart)
{
    // Hyperprior values passed both to the MCMC sample reader and to the tree-file loader.
    const std::vector<double> prior = {2.0, 2.0, 0.01, 0.01};
    const std::vector<std::vector<double>> counts = {{0, 3, 1}, {3, 0, 2}, {1, 2, 0}};
    // Data with the long name on their last row.
    const Data withLongName(counts, {"a", "b", kLong});
    const Data plain(counts, {"a", "b", "c"});
    // Gives the data a super-individual group over c named by '*' and the long name; the case that
    // puts c among other rows expects the error to quote it.
    Data continent(counts, {"a", "b", "c"});
    continent.readSuperIndividualText("*" + kLong + "(c)");
    // Writes an MCMC file whose single record has the population text pops, then reads that record
    // into a state over data; this read is what throws.
    const auto sample = [&](const Data& data, const std::string& pops) {
        const std::string path = writeText(
            "long.mcmc", enginetest::headerText() + enginetest::recordText({pops}) + "</outputFile>\n");
        TagFileReader reader(path);
        reader.findTag("<Iteration>");
        State::StateFromIteration(&data, &reader, prior, 1.0, 4, 1.0, true, nullptr, -1, 1);
    };
    const auto treeFile = [&](const Data& data, const std::string& text) {
        loadTreeFile(writeText("long.tree.xml", text), &data, 1.0, 1.0, 4.0, prior, -1, 1, false);
    };
    // Reading the CSV is the Data constructor itself, so building and dropping the object is the
    // whole read.
    const auto matrix = [](const std::string& text) {
        Data data(writeText("long.csv", text), 0, false, false);
    };
    const auto superFile = [](const Data& data, const std::string& text) {
        // data is const, so the file is read into a copy.
        Data copy = data;
        copy.readSuperIndividualFile(writeText("long.super.txt", text));
    };
    // Each case must throw. The two flags say where the cut name must appear: some errors quote
    // it, others leave it to the console, and an unreadable tree is expected to quote it in
    // neither.
    const struct {
        const char* what;
        std::function<void()> read;
        bool errorNamesIt;   // the error quotes the name
        bool consoleNamesIt; // so does the console
    } cases[] = {
        {"data: a row name that is not its column's",
         [&] { matrix("RECIPIENT,a,b\na,0,3\n" + kLong + ",4,0\n"); }, false, true},
        {"data: a name with a forbidden character",
         [&] { matrix("RECIPIENT,a," + kLong + ";\na,0,3\n" + kLong + ";,4,0\n"); }, true, false},
        {"data: a name given twice",
         [&] { matrix("RECIPIENT," + kLong + "," + kLong + "\n" + kLong + ",0,3\n" + kLong + ",4,0\n"); },
         true, false},
        {"super individuals: an unknown member, among data with the long name",
         [&] { superFile(withLongName, "G(a," + kLong + "z)\n"); }, false, true},
        {"super individuals: a group not closed", [&] { superFile(plain, kLong + "(a,b\n"); }, true, false},
        {"super individuals: a group without members", [&] { superFile(plain, kLong + "\n"); }, true, false},
        {"MCMC sample: an unknown individual", [&] { sample(plain, "(a,b)(" + kLong + ")"); }, false, true},
        {"MCMC sample: an individual before the first population",
         [&] { sample(plain, "a," + kLong + "(b,c)"); }, false, true},
        {"MCMC sample: an individual listed twice",
         [&] { sample(withLongName, "(a,b," + kLong + ")(" + kLong + ")"); }, false, true},
        {"MCMC sample: an individual left out", [&] { sample(withLongName, "(a,b)"); }, false, true},
        {"MCMC sample: a continent with other rows", [&] { sample(continent, "(a,b," + kLong + ")"); }, true,
         false},
        {"tree file: an unknown individual in its state",
         [&] { treeFile(plain, "<Pop>(a,b)(" + kLong + ")</Pop>\n<Tree>((a:1,b:1):1,c:2);</Tree>\n"); },
         false, true},
        {"tree file: an unknown leaf",
         [&] { treeFile(plain, "<Pop>(a,b)(c)</Pop>\n<Tree>((a:1,b:1):1," + kLong + ":2);</Tree>\n"); }, true,
         false},
        {"tree file: a tree it cannot read",
         [&] { treeFile(plain, "<Pop>(a,b)(c)</Pop>\n<Tree>((a:1,b:1):1,c:2)" + kLong + ");</Tree>\n"); },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture is made in each case. The error and the console text must both stay short
        // and uncut-free even where the name is not expected.
        ConsoleCapture console;
        const std::string error = errorOf(c.read);
        EXPECT_NE(error, testsupport::kNothingThrown);
        expectQuotedInPart(error, c.errorNamesIt);
        expectQuotedInPart(console.errText() + console.outText(), c.consoleNamesIt);
    }
}

} // namespace
