// The PCA plot's colour ramp and population colours.
#include "colour_ramp.h"

#include <limits>
#include <ostream>

#include <gtest/gtest.h>

// Failure messages show colours as (red, green, blue).
inline std::ostream& operator<<(std::ostream& out, const RgbColour& c)
{
    return out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

namespace {

TEST(RampColour, SegmentEndsAndMiddles)
{
    struct Case {
        double x;
        RgbColour colour;
    };
    const Case cases[] = {
        // Below the ramp and its tolerance band.
        {-1.0, {255, 255, 255}},
        {-1e-5, {255, 255, 255}},
        {-1e-6, {255, 255, 255}},
        {-1e-7, {255, 255, 0}},
        // The segment ends: yellow, red, magenta, blue, cyan, green.
        {0.0, {255, 255, 0}},
        {0.2, {255, 0, 0}},
        {0.4, {255, 0, 255}},
        {0.6, {0, 0, 255}},
        {0.8, {0, 255, 255}},
        {1.0, {0, 255, 0}},
        // The middles of the segments.
        {0.1, {255, 127, 0}},
        {0.3, {255, 0, 127}},
        {0.5, {127, 0, 255}},
        {0.7, {0, 127, 255}},
        {0.9, {0, 255, 127}},
        // Just past a segment end: the start of the next segment.
        {0.2 + 1e-9, {255, 0, 0}},
        {0.8 + 1e-9, {0, 255, 254}},
        // Within the tolerance above 1, then beyond it.
        {1.0 + 1e-7, {0, 255, 0}},
        {1.0 + 1e-5, {0, 0, 0}},
        {2.0, {0, 0, 0}},
        {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(rampColour(c.x), c.colour);
    }
}

TEST(RampColour, ChannelsStayWithinABytePastEverySegmentEnd)
{
    for (int step = 0; step <= 1000; ++step) {
        const double x = step / 1000.0;
        SCOPED_TRACE(x);
        const RgbColour c = rampColour(x);
        for (int channel : {c.red, c.green, c.blue}) {
            EXPECT_GE(channel, 0);
            EXPECT_LE(channel, 255);
        }
    }
}

TEST(PopColour, EvenlySpacedOnTheRamp)
{
    struct Case {
        int numPops;
        std::vector<RgbColour> colours;
    };
    const Case cases[] = {
        {1, {{0, 255, 0}}},
        {2, {{255, 255, 0}, {127, 0, 255}}},
        {4, {{255, 255, 0}, {255, 0, 63}, {127, 0, 255}, {0, 191, 255}}},
        {5, {{255, 255, 0}, {255, 0, 0}, {255, 0, 255}, {0, 0, 255}, {0, 255, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numPops);
        for (std::size_t i = 0; i < c.colours.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(popColour(static_cast<int>(i), c.numPops), c.colours[i]);
        }
    }
}

TEST(PopColour, NoPopulationsIsBlackAndOneIsGreenWhateverTheIndex)
{
    for (int i : {0, 1, 7}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popColour(i, 0), (RgbColour{0, 0, 0}));
        EXPECT_EQ(popColour(i, 1), (RgbColour{0, 255, 0}));
    }
}

} // namespace
