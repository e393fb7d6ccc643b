// What the PCA plot's size boxes accept.
#include "size_entry.h"

#include <climits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Each case reads one text twice: leadingInt takes the leading whole number, and acceptSize keeps
// it only from 1 to 1000. So "7px" gives 7 both times, "1001" and "0" give a number but no size,
// and "0x10" reads 0, which is below one.
TEST(SizeEntry, LeadingDigitsFromOneToTheLimitAreASize)
{
    struct Case {
        std::string text;
        std::optional<int> number;
        std::optional<int> size;
    };
    const Case cases[] = {
        {"7", 7, 7},
        {"7px", 7, 7},
        {"  12", 12, 12},
        {"+5", 5, 5},
        {"0", 0, std::nullopt},
        {"-3", -3, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"px7", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"0x10", 0, std::nullopt},
        {"1", 1, 1},
        {"1000", 1000, 1000},
        {"1001", 1001, std::nullopt},
        {"10000000", 10000000, std::nullopt},
        {"99999999999999999999", INT_MAX, std::nullopt},
        {"-99999999999999999999", INT_MIN, std::nullopt},
    };
    for (const Case& c : cases) {
        // The text is quoted in the trace so that the empty case still shows.
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(leadingInt(c.text), c.number);
        EXPECT_EQ(acceptSize(c.text), c.size);
    }
}

} // namespace
