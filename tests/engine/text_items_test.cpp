/*
 * Tests the textitems helpers: splitting a line into items at commas, tabs and blanks, removing
 * double quotes, deciding whether an item is a number and reading its leading decimal value, and
 * checking which characters a writable name may hold. Most tests run tables of cases under
 * SCOPED_TRACE so that a failure names its input, and one test compares the decimal reader with
 * std::strtod on random texts.
 */
#include "text_items.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// splitItems fills string_views that point into line, so they are copied into strings that the
// tables can compare against directly.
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
    // Each single comma, tab or blank ends an item, so two separators in a row give an empty item
    // between them, as in "a,,b". A separator at the end of the line adds no empty item after it,
    // so "a," gives one item. An empty line still gives one empty item.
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
        SCOPED_TRACE("line: '" + c.line + "'");
        EXPECT_EQ(split(c.line), c.items);
    }
}

TEST(TextItemsTest, RemovesQuotes)
{
    std::string buffer;
    // Every double quote is dropped wherever it stands. The quotes around each item go while the
    // comma between them stays, and an item of two quotes becomes empty.
    EXPECT_EQ(textitems::withoutQuotes("\"a\",\"b\"", buffer), "a,b");
    EXPECT_EQ(textitems::withoutQuotes("\"\"", buffer), "");
    const std::string plain = "no quotes";
    const std::string_view kept = textitems::withoutQuotes(plain, buffer);
    EXPECT_EQ(kept, plain);
    EXPECT_EQ(kept.data(), plain.data());  // no copy when there is nothing to remove
}

TEST(TextItemsTest, NumberRule)
{
    struct Case {
        std::string item;
        bool number;
        double value;  // checked only for numbers
    };
    // An item is a number when it starts with an optional sign followed by a digit. Its value is
    // the longest decimal prefix, so trailing text is ignored, as is a '.' or 'e' with no digit
    // after it. A leading '.', nan, inf and a double sign are refused. So is an integer part
    // outside the 32-bit signed range, judged by value, so leading zeros do not count against it.
    const std::vector<Case> cases = {
        {"0.5", true, 0.5},
        {"12abc", true, 12.0},
        {"1e-3", true, 0.001},
        {"+7", true, 7.0},
        {"-0.25", true, -0.25},
        {"0.5abc", true, 0.5},
        {"1.5e", true, 1.5},
        {"1.e5", true, 1.0},   // a '.' counts only with a digit after it
        {"1e+2", true, 100.0},
        {"2E2x", true, 200.0},
        {"0x1A", true, 0.0},   // no hex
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
        double value = -99.0;
        EXPECT_EQ(textitems::parseNumber(c.item, value), c.number);
        if (c.number) {
            EXPECT_NEAR(value, c.value, std::fabs(c.value) * 1e-15);
        } else {
            // Starting from -99, a value no case produces, shows that a refused item leaves the
            // output alone.
            EXPECT_EQ(value, -99.0);  // untouched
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
    // The prefix counts a fraction only when a digit follows the '.', and an exponent only when a
    // digit follows 'e' and its optional sign, so "1e-x" stops after the 1. Text without a leading
    // sign or digit gives length 0 and value 0.
    const std::vector<Case> cases = {
        {"0.25", 4, 0.25},
        {"0.25xyz", 4, 0.25},
        {"-3", 2, -3.0},
        {"+3e1", 4, 30.0},
        {"1e", 1, 1.0},
        {"1e-", 1, 1.0},
        {"1e-x", 1, 1.0},
        {".25", 0, 0.0},
        {"abc", 0, 0.0},
        {"", 0, 0.0},
        {"nan", 0, 0.0},
        {"infinity", 0, 0.0},
        {"0x10", 1, 0.0},
        {" 1", 0, 0.0},  // no blank skipping here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: '" + c.text + "'");
        EXPECT_EQ(textitems::decimalPrefixLength(c.text), c.length);
        EXPECT_NEAR(textitems::leadingDecimalValue(c.text), c.value, 1e-12);
    }
}

TEST(TextItemsTest, ValuesOutsideTheDoubleRange)
{
    // An oversized magnitude gives an infinity with the input's sign, a tiny one gives zero, and
    // the largest finite double is read exactly.
    EXPECT_TRUE(std::isinf(textitems::leadingDecimalValue("1e400")));
    EXPECT_GT(textitems::leadingDecimalValue("1e400"), 0.0);
    EXPECT_TRUE(std::isinf(textitems::leadingDecimalValue("-1e400")));
    EXPECT_LT(textitems::leadingDecimalValue("-1e400"), 0.0);
    EXPECT_EQ(textitems::leadingDecimalValue("1e-400"), 0.0);
    EXPECT_EQ(textitems::leadingDecimalValue("1.7976931348623157e308"),
              std::numeric_limits<double>::max());
}

// The conversion must give exactly what a correctly rounding library
// conversion gives, on the fast path (short plain decimals) and off it.
TEST(TextItemsTest, ValuesMatchTheLibraryConversion)
{
    std::mt19937 generator(12345);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 12);
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // With the fixed seed every run checks the same texts. Each text gets a minus sign with chance
    // 1/4, a fraction with chance 3/4 and an exponent in -30..30 with chance 1/4. Up to 12 digits
    // on each side of the '.' often exceed what a double holds exactly.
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
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(textitems::leadingDecimalValue(text), expected);
    }
}

TEST(TextItemsTest, ForbiddenNameCharacters)
{
    // Parentheses, comma, semicolon, angle brackets, tab, CR, LF and the control bytes 0x01, 0x1f
    // and 0x7f are each forbidden, and any one of them inside a name makes it unwritable.
    for (const char c : std::string("(),;<>\t\r\n\x01\x1f\x7f")) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_TRUE(textitems::isForbiddenNameChar(c));
        EXPECT_FALSE(textitems::isWritableName(std::string("a") + c + "b"));
    }
    EXPECT_TRUE(textitems::isWritableName("IND_1-x.2*[]{}'\"!"));
    // Bytes above 0x7f pass, so multi-byte UTF-8 names are writable, and so is the empty name.
    // printable writes each control byte as \x followed by two upper-case hex digits.
    EXPECT_TRUE(textitems::isWritableName("Z\xc3\xbcrich"));  // UTF-8 is fine
    EXPECT_TRUE(textitems::isWritableName(""));
    EXPECT_EQ(textitems::printable("a\x01z\x7f"), "a\\x01z\\x7F");
}

}  // namespace
