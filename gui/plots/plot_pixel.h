#pragma once
// Conversion of plot geometry to pixels. Every coordinate that the plots
// hand to a device context is the computed value truncated toward zero; a
// value that is not finite or lies outside the int range never reaches an
// int conversion.
#include <climits>
#include <cmath>

namespace plotpixel {

// True when `v` can be drawn: a finite number.
inline bool drawable(double v)
{
    return std::isfinite(v);
}

// `v` truncated toward zero and clamped to the int range; 0 for a value
// that is not a number.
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

} // namespace plotpixel
