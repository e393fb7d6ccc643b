// How every number box and cell reads its text: the leading number, and
// none at all for a text that does not begin with one, for "inf" and "nan",
// and for a number beyond the range of double.
#include "leading_number.h"

#include <climits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// The same texts read as a whole number and as a number.
TEST(LeadingNumber, ATextWithoutALeadingNumberHoldsNone)
{
    const struct {
        const char* text;
        std::optional<int> whole;
        std::optional<double> number;
    } cases[] = {
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"-inf", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"- 3", std::nullopt, std::nullopt},
        {".5", std::nullopt, std::nullopt},
        {"x5", std::nullopt, std::nullopt},
        // The leading part that is a number counts, whatever follows it.
        {"5x", 5, 5.0},
        {"0x10", 0, 0.0},
        {" \t12px", 12, 12.0},
        {"-0.5x", 0, -0.5},
        {"2.50", 2, 2.5},
        {"1e2x", 1, 100.0},
        {"+7", 7, 7.0},
        // Beyond the int range a whole number saturates; beyond the range
        // of double a number is none.
        {"99999999999", INT_MAX, 99999999999.0},
        {"-99999999999", INT_MIN, -99999999999.0},
        {"1e999", 1, std::nullopt},
        {"-1e999", -1, std::nullopt},
        {"1e-999", 1, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(leadingInt(c.text), c.whole);
        EXPECT_EQ(leadingNumber(c.text), c.number);
    }
}

} // namespace
