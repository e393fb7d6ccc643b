/*
 * rampColour picks a segment and a position t from 5 x, then sets the one changing channel from t,
 * truncated by channel. popColour handles counts of zero or one itself and samples the ramp for
 * the rest.
 */
#include "colour_ramp.h"

#include <cmath>

#include "pixel_math.h"

namespace {

// v lies in 0 .. 255 here.
unsigned char channel(double v)
{
    return static_cast<unsigned char>(pixel::trunc(v));
}

} // namespace

RgbColour rampColour(double x)
{
    if (std::isnan(x)) {
        return {0, 0, 0};
    }
    if (x <= -1e-6) {
        return {255, 255, 255};
    }
    if (x <= 0.0) {
        return {255, 255, 0};
    }
    if (x > 1.0 + 1e-6) {
        return {0, 0, 0};
    }
    const double scaled = 5.0 * x;
    // Example: x = 0.3 gives scaled 1.5, segment ceil(1.5) - 1 = 1 and t = 0.5, so up = 127.5 and
    // the colour is (255, 0, 127).
    double segment = std::ceil(scaled) - 1.0;
    if (segment < 0.0) {
        segment = 0.0;
    }
    // Only x in (1, 1 + 1e-6] gets here: x = 1.000001 makes ceil(5.000005) - 1 = 5, clamped to 4,
    // and t = 1.000005, clamped to 1 below, so the colour is green.
    if (segment > 4.0) {
        segment = 4.0;
    }
    double t = scaled - segment;
    if (t > 1.0) {
        t = 1.0;
    }
    const double up = 255.0 * t;
    switch (static_cast<int>(segment)) {
    case 0:
        return {255, channel(255.0 - up), 0};
    case 1:
        return {255, 0, channel(up)};
    case 2:
        return {channel(255.0 - up), 0, 255};
    case 3:
        return {0, channel(up), 255};
    default:
        return {0, 255, channel(255.0 - up)};
    }
}

RgbColour popColour(int i, int numPops)
{
    if (numPops == 1) {
        return {0, 255, 0};
    }
    if (numPops <= 0) {
        return {0, 0, 0};
    }
    return rampColour(static_cast<double>(i) / static_cast<double>(numPops));
}
