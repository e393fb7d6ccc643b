#pragma once
// ln G(b + x) - ln G(b), the rise of the log-gamma function over x, for the
// pair terms of the likelihood. Where the rate b is large (a prior weight
// near 0 makes every rate huge), ln G(b + x) and ln G(b) are huge and nearly
// equal, and their difference keeps few of its digits: at b = 1e10 a term of
// a few hundred would be off by about 1e-5. From kLargeRise on, the rise is
// formed from Stirling's series of both arguments with their common part
// cancelled analytically:
//   (b - 1/2) log1p(x / b) + x log(b + x) - x + S(b + x) - S(b),
// S(z) = 1/(12 z) - 1/(360 z^3) + 1/(1260 z^5), whose next term is below
// 1e-40 there. Below kLargeRise the callers' difference of two log-gammas is
// accurate to about 1e-9 and is kept as it is.
#include <cmath>

constexpr double kLargeRise = 1e6;

inline double stirlingTail(double z)
{
    const double y = 1.0 / z;
    const double y2 = y * y;
    return y * (1.0 / 12.0 + y2 * (-1.0 / 360.0 + y2 * (1.0 / 1260.0)));
}

// b at least kLargeRise, x at least 0; NaN for an infinite b.
inline double lgammaRiseLarge(double b, double x)
{
    return (b - 0.5) * std::log1p(x / b) + x * std::log(b + x) - x + (stirlingTail(b + x) - stirlingTail(b));
}

// Whether b takes the stable form: from kLargeRise on and finite (an
// infinite rate goes to the callers' own log-gammas, which report it).
inline bool largeRise(double b)
{
    return b >= kLargeRise && b <= 1.7976931348623157e308;
}

// The rise given lgWith = ln G(b + x) and lgB = ln G(b) as the caller takes
// them: their difference below kLargeRise, the stable form above.
inline double lgammaRise(double b, double x, double lgWith, double lgB)
{
    return largeRise(b) ? lgammaRiseLarge(b, x) : lgWith - lgB;
}

// The rise with the log-gamma function lg for both arguments below
// kLargeRise.
template <class Lg> inline double lgammaRiseBy(double b, double x, Lg lg)
{
    return largeRise(b) ? lgammaRiseLarge(b, x) : lg(b + x) - lg(b);
}
