#include "rng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "text_error.h"

// The draws built on the published methods of Ahrens and Dieter: standard
// normal (FL), standard exponential (SA) and Poisson (PD), over runifOpen.

namespace {

// Upper-tail standard normal quantile: x >= 0 with P(Z > x) = q, for
// 0 < q <= 0.5. Bisection on erfc is slow but exact to the last bits and runs
// only when the normal tables are built.
double upperNormalQuantile(double q)
{
    double lo = 0.0;
    double hi = 40.0;
    for (int step = 0; step < 200; ++step) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi)
            break;
        if (0.5 * std::erfc(mid / std::sqrt(2.0)) > q)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

// Tables of the Ahrens-Dieter (1973) normal method FL with 32 intervals of
// equal probability of the half-normal distribution:
//   a[i]   the half-normal quantile of i/32 (interval bounds);
//   t[i-1] (a[i]^2 - a[i-1]^2) / 2, the wedge part of interval i;
//   h[i-1] (a[i] - a[i-1]) / (1 - t[i-1]), the scale of its rectangle part;
//   d[k]   for k >= 5, the step from the quantile of tail mass 2^-(k+1) to
//          that of 2^-(k+2) (the tail beyond a[31] halves at each step).
// The published tables hold 31 tail steps; more are kept here so that a
// generator with finer uniforms than 32 bits cannot step past the end.
constexpr int kNormalTailSteps = 64;
struct NormalTables {
    std::array<double, 32> a{};
    std::array<double, 31> t{};
    std::array<double, 31> h{};
    std::array<double, kNormalTailSteps> d{};

    NormalTables()
    {
        a[0] = 0.0;
        for (int i = 1; i < 32; ++i)
            a[i] = upperNormalQuantile(0.5 - i / 64.0);
        for (int i = 1; i < 32; ++i) {
            t[i - 1] = (a[i] * a[i] - a[i - 1] * a[i - 1]) / 2.0;
            h[i - 1] = (a[i] - a[i - 1]) / (1.0 - t[i - 1]);
        }
        double previous = a[31];
        for (int k = 5; k < kNormalTailSteps; ++k) {
            const double next = upperNormalQuantile(std::ldexp(1.0, -(k + 2)));
            d[k] = next - previous;
            previous = next;
        }
    }
};

const NormalTables& normalTables()
{
    static const NormalTables tables;
    return tables;
}

// q[k-1] = sum_{i=1..k} (ln 2)^i / i! of the Ahrens-Dieter (1972) exponential
// method SA; the last entry is 1.0 so that its search always ends.
struct ExpTable {
    std::array<double, 8> q{};
    ExpTable()
    {
        const double ln2 = std::log(2.0);
        double term = 1.0;
        double sum = 0.0;
        for (int k = 1; k <= 7; ++k) {
            term *= ln2 / k;
            sum += term;
            q[k - 1] = sum;
        }
        q[7] = 1.0;
    }
};

const ExpTable& expTable()
{
    static const ExpTable table;
    return table;
}

int checkedInt(double value, const char* what)
{
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
        throw TextError(std::string("Value out of range in ") + what + "!");
    return static_cast<int>(value);
}

} // namespace

// ---------------------------------------------------------------- normal, exponential

double rnormStd()
{
    // Ahrens-Dieter (1973) FL: pick one of 32 intervals of equal probability
    // of |Z|; inside it, a rectangle is taken directly and the wedge above it
    // by Forsythe's comparison; the tail beyond the last bound is split into
    // halves of decreasing probability.
    const NormalTables& tab = normalTables();
    double u1 = runifOpen();
    const bool negative = u1 > 0.5;
    u1 = u1 + u1 - (negative ? 1.0 : 0.0);
    u1 *= 32.0;
    int i = static_cast<int>(u1);
    if (i == 32)
        i = 31;

    double aa = 0.0;
    double w = 0.0;
    if (i != 0) {
        double u2 = u1 - i;
        aa = tab.a[i - 1];
        bool delivered = false;
        while (!delivered && u2 <= tab.t[i - 1]) {
            u1 = runifOpen();
            w = u1 * (tab.a[i] - aa);
            double tt = (w * 0.5 + aa) * w;
            for (;;) {
                if (u2 > tt) {
                    delivered = true;
                    break;
                }
                u1 = runifOpen();
                if (u2 < u1)
                    break;
                tt = u1;
                u2 = runifOpen();
            }
            if (!delivered)
                u2 = runifOpen();
        }
        if (!delivered)
            w = (u2 - tab.t[i - 1]) * tab.h[i - 1];
    } else {
        i = 6;
        aa = tab.a[31];
        for (;;) {
            u1 = u1 + u1;
            if (u1 >= 1.0)
                break;
            if (i < kNormalTailSteps) {
                aa = aa + tab.d[i - 1];
                i = i + 1;
            }
        }
        u1 = u1 - 1.0;
        for (;;) {
            w = u1 * tab.d[i - 1];
            double tt = (w * 0.5 + aa) * w;
            bool accepted = false;
            for (;;) {
                const double u2 = runifOpen();
                if (u2 > tt) {
                    accepted = true;
                    break;
                }
                u1 = runifOpen();
                if (u2 < u1)
                    break;
                tt = u1;
            }
            if (accepted)
                break;
            u1 = runifOpen();
        }
    }
    const double y = aa + w;
    return negative ? -y : y;
}

double rexpStd()
{
    // Ahrens-Dieter (1972) SA: the integer part in units of ln 2 from the
    // leading binary digits of one uniform, the fraction from the minimum of
    // a number of uniforms that the table q decides.
    const std::array<double, 8>& q = expTable().q;
    double a = 0.0;
    double u = runifOpen();
    for (;;) {
        u += u;
        if (u > 1.0)
            break;
        a += q[0];
    }
    u -= 1.0;
    if (u <= q[0])
        return a + u;
    int i = 0;
    double umin = runifOpen();
    do {
        const double ustar = runifOpen();
        if (umin > ustar)
            umin = ustar;
        ++i;
    } while (u > q[i]);
    return a + umin * q[0];
}

double fsign(double a, double b)
{
    if ((a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0))
        return -a;
    return a;
}

double rnorm(double mean, double sd)
{
    return mean + sd * rnormStd();
}

double rexp(double mean)
{
    return mean * rexpStd();
}

// ---------------------------------------------------------------- Poisson

namespace {

// Working values of the Poisson method, kept between calls: those of the
// normal approximation for the last large mean, and the table of cumulative
// probabilities for the last small mean.
struct PoissonState {
    // Means of the last set-ups; -1 (no valid mean) until the first call.
    double muPrevious = -1.0;  // either case
    double muPrevious2 = -1.0; // the large-mean step P
    // Large means.
    double s = 0.0, d = 0.0, bigL = 0.0, omega = 0.0;
    double b1 = 0.0, b2 = 0.0, c = 0.0, c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;
    // Small means: pp[1..l] are valid cumulative probabilities.
    int l = 0, m = 0;
    double p0 = 0.0, p = 0.0, q = 0.0;
    std::array<double, 36> pp{};
};
PoissonState pois;

constexpr double kPoisA0 = -0.5;
constexpr double kPoisA1 = 0.3333333;
constexpr double kPoisA2 = -0.2500068;
constexpr double kPoisA3 = 0.2000118;
constexpr double kPoisA4 = -0.1661269;
constexpr double kPoisA5 = 0.1421878;
constexpr double kPoisA6 = -0.1384794;
constexpr double kPoisA7 = 0.1250060;
constexpr double kInvSqrt2Pi = 0.3989423;
constexpr std::array<double, 10> kFactorial = {1.0,   1.0,   2.0,    6.0,     24.0,
                                               120.0, 720.0, 5040.0, 40320.0, 362880.0};

// Table look-up for means below 10, building the cumulative table as far as
// needed and keeping it for the next call with the same mean.
int rpoisSmall(double mu)
{
    PoissonState& st = pois;
    if (mu != st.muPrevious) {
        st.muPrevious = mu;
        st.m = std::max(1, static_cast<int>(mu));
        st.l = 0;
        st.q = st.p0 = st.p = std::exp(-mu);
    }
    for (;;) {
        const double u = runifOpen();
        if (u <= st.p0)
            return 0;
        if (st.l > 0) {
            const int j = u > 0.458 ? std::min(st.l, st.m) : 1;
            for (int k = j; k <= st.l; ++k)
                if (u <= st.pp[k])
                    return k;
            if (st.l == 35)
                continue;
        }
        for (int k = st.l + 1; k <= 35; ++k) {
            st.p *= mu / k;
            st.q += st.p;
            st.pp[k] = st.q;
            if (u <= st.q) {
                st.l = k;
                return k;
            }
        }
        st.l = 35;
    }
}

} // namespace

int rpois(double mu)
{
    // Ahrens-Dieter (1982) PD for mu >= 10: a normal sample accepted at once
    // or by a squeeze, else the exact Poisson probability against a Laplace
    // hat with Hermite corrections of the discrete normal.
    if (!std::isfinite(mu) || mu < 0.0)
        throw TextError("Invalid mean in rpois!");
    if (mu == 0.0)
        return 0;
    if (mu < 10.0)
        return rpoisSmall(mu);

    PoissonState& st = pois;
    bool newMu = false;
    if (mu != st.muPrevious) {
        newMu = true;
        st.muPrevious = mu;
        st.s = std::sqrt(mu);
        st.d = 6.0 * mu * mu;
        st.bigL = std::floor(mu - 1.1484);
    }

    double value = 0.0;
    double difmuk = 0.0;
    double u = 0.0;
    const double g = mu + st.s * rnormStd();
    if (g >= 0.0) {
        value = std::floor(g);
        if (value >= st.bigL)
            return checkedInt(value, "rpois");
        difmuk = mu - value;
        u = runifOpen();
        if (st.d * u >= difmuk * difmuk * difmuk)
            return checkedInt(value, "rpois");
    }

    if (newMu || mu != st.muPrevious2) {
        st.muPrevious2 = mu;
        st.omega = kInvSqrt2Pi / st.s;
        st.b1 = 0.04166667 / mu;
        st.b2 = 0.3 * st.b1 * st.b1;
        st.c3 = 0.1428571 * st.b1 * st.b2;
        st.c2 = st.b2 - 15.0 * st.c3;
        st.c1 = st.b1 - 6.0 * st.b2 + 45.0 * st.c3;
        st.c0 = 1.0 - st.b1 + 3.0 * st.b2 - 15.0 * st.c3;
        st.c = 0.1069 / mu;
    }

    // px, py, fx, fy: log-scale Poisson probability of `value` and the
    // discrete normal probability it is compared with.
    auto procedureF = [&](double& px, double& py, double& fx, double& fy) {
        if (value < 10.0) {
            px = -mu;
            py = std::pow(mu, value) / kFactorial[static_cast<int>(value)];
        } else {
            double del = 0.08333333 / value;
            del = del - 4.8 * del * del * del;
            const double v = difmuk / value;
            if (std::fabs(v) <= 0.25)
                px = value * v * v *
                         (((((((kPoisA7 * v + kPoisA6) * v + kPoisA5) * v + kPoisA4) * v + kPoisA3) * v +
                            kPoisA2) *
                               v +
                           kPoisA1) *
                              v +
                          kPoisA0) -
                     del;
            else
                px = value * std::log(1.0 + v) - difmuk - del;
            py = kInvSqrt2Pi / std::sqrt(value);
        }
        const double x = (0.5 - difmuk) / st.s;
        const double xx = x * x;
        fx = -0.5 * xx;
        fy = st.omega * (((st.c3 * xx + st.c2) * xx + st.c1) * xx + st.c0);
    };

    double px = 0.0, py = 0.0, fx = 0.0, fy = 0.0;
    if (g >= 0.0) {
        // Step Q: quotient acceptance.
        procedureF(px, py, fx, fy);
        if (fy - u * fy <= py * std::exp(px - fx))
            return checkedInt(value, "rpois");
    }

    for (;;) {
        // Step E: a sample from the double-exponential hat.
        const double e = rexpStd();
        u = 2.0 * runifOpen() - 1.0;
        const double t = 1.8 + fsign(e, u);
        if (t <= -0.6744)
            continue;
        value = std::floor(mu + st.s * t);
        difmuk = mu - value;
        procedureF(px, py, fx, fy);
        // Step H: hat acceptance.
        if (st.c * std::fabs(u) <= py * std::exp(px + e) - fy * std::exp(fx + e))
            return checkedInt(value, "rpois");
    }
}

double rexpWrapper(double mean)
{
    return rexp(mean);
}

int rpoisWrapper(double mu)
{
    return rpois(mu);
}
