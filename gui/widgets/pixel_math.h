#pragma once
// Conversions of computed geometry to pixels, for the display and the plots.
// Every coordinate handed to a device context is an integer pixel,
// truncated toward zero; a value that is not finite or lies outside the int
// range never reaches an int conversion.
#include <climits>
#include <cmath>
#include <cstdint>

namespace pixel {

// True when `v` can be drawn: a finite number.
inline bool drawable(double v)
{
    return std::isfinite(v);
}

// `v` truncated toward zero, clamped to the int range; 0 for a value that is
// not a number.
inline int trunc(double v)
{
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// `v` rounded down, clamped like trunc.
inline int floor(double v)
{
    return trunc(std::floor(v));
}

// A 64-bit product or sum narrowed to int, clamped to the int range.
inline int narrow(std::int64_t v)
{
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

} // namespace pixel
