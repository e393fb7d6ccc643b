// The views' numeric codes: the codes 100..104 name the five views both
// ways, and every other code names none.
#include "view_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewMode, CodesNameTheViewsBothWays)
{
    const struct {
        ViewMode mode;
        int code;
    } cases[] = {
        {ViewMode::SecondOff, 100},  {ViewMode::Raw, 101},         {ViewMode::Coincidence, 102},
        {ViewMode::Aggregated, 103}, {ViewMode::Populations, 104},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(viewCode(c.mode), c.code);
        ASSERT_TRUE(viewModeFromCode(c.code).has_value());
        EXPECT_EQ(*viewModeFromCode(c.code), c.mode);
    }
}

TEST(ViewMode, CodesOutsideTheViewsNameNone)
{
    for (int code : {-1, 0, 99, 105, 201}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(viewModeFromCode(code).has_value());
    }
}

} // namespace
