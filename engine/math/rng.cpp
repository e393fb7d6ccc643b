/*
 * Holds one process-wide GSL generator that initRng or loadRng create and freeRng releases; every
 * draw reaches it through generator(), which throws while none exists. On its uniforms sit
 * open-interval uniforms, gamma variates by a method chosen by shape, log-gamma and Dirichlet
 * draws, and binomial probabilities and draws. The gamma method for shapes above 1 keeps constants
 * in a file-scope cache shared between calls. The generator's state can be written to a file and
 * read back.
 */
#include "rng.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_rng.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>

#include "text_error.h"

namespace {

// Owned here: null before initRng or loadRng and after freeRng.
gsl_rng* processRng = nullptr;

// The seed every document creation applies.
constexpr unsigned long kFixedSeed = 4294967295UL;

// e as the gamma methods below use it (deliberately not the full constant, so
// that the draws stay those of the established method).
constexpr double kE = 2.71828182;

// Every draw passes through here, so using the generator before it exists throws rather than
// dereferencing null.
gsl_rng* generator()
{
    if (processRng == nullptr)
        throw TextError("Random number generator used before it was initialised!");
    return processRng;
}

// Replaces the process generator by a new one of the library's default type
// (GSL_RNG_TYPE when set, MT19937 otherwise).
void createGenerator()
{
    gsl_rng_env_setup();
    // The new generator is allocated before the old one is freed, so a failed allocation leaves
    // the previous generator in place.
    gsl_rng* fresh = gsl_rng_alloc(gsl_rng_default);
    if (fresh == nullptr)
        throw TextError("Unable to create the random number generator!");
    if (processRng != nullptr)
        gsl_rng_free(processRng);
    processRng = fresh;
}

// Switches the library's error handler off for a scope, so that a failed
// state read or write is reported through its status instead of aborting.
class GslErrorHandlerOff {
  public:
    // gsl_set_error_handler_off returns the handler it replaces, which the destructor restores.
    // Copies are refused because each would restore it again.
    GslErrorHandlerOff() : previous(gsl_set_error_handler_off()) {}
    ~GslErrorHandlerOff() { gsl_set_error_handler(previous); }
    GslErrorHandlerOff(const GslErrorHandlerOff&) = delete;
    GslErrorHandlerOff& operator=(const GslErrorHandlerOff&) = delete;

  private:
    gsl_error_handler_t* previous;
};

// Constants of the Cheng-Feast gamma methods for the shape of the last call.
struct GammaCache {
    // A shape of 0 never equals a valid shape above 1, so the first such call fills the cache.
    double shape = 0.0;
    double aPrime = 0.0; // a - 1
    double b = 0.0;      // (a - 1/(6a)) / (a - 1)
    double m = 0.0;      // 2 / (a - 1)
    double d = 0.0;      // m + 2
    // Stale for shapes up to 2.5, but only read when the shape is above 2.5.
    double c = 0.0;      // 1 / sqrt(a), for a > 2.5 only
};
GammaCache gammaCache;

void checkGammaArguments(double shape, double rate, const char* what)
{
    // Written as negated comparisons so that NaN fails them too.
    if (!(shape > 0.0) || !std::isfinite(shape) || !(rate > 0.0) || !std::isfinite(rate))
        throw TextError(std::string("Invalid shape or rate in ") + what + "!");
}

} // namespace

// ---------------------------------------------------------------- set-up

unsigned initRng(bool zeroSeed)
{
    createGenerator();
    if (zeroSeed) {
        // Each call replaces the generator. A zero seed is passed to the library unchanged;
        // otherwise the fixed seed is applied and announced.
        gsl_rng_set(processRng, 0);
        return 0;
    }
    return static_cast<unsigned>(seedRng(kFixedSeed, true));
}

unsigned long seedRng(unsigned long seed, bool verbose)
{
    gsl_rng* rng = generator();
    // A nonzero seed is used as given. Zero means take one from /dev/random, then from the clock.
    if (seed != 0) {
        if (verbose)
            std::cout << "Using specified seed " << seed << '\n' << std::flush;
        gsl_rng_set(rng, seed);
        return seed;
    }

    std::ifstream random("/dev/random", std::ios::in | std::ios::binary);
    if (random.is_open()) {
        std::uint32_t value = 0;
        random.read(reinterpret_cast<char*>(&value), sizeof value);
        // A short read counts as a source that could not be used.
        if (random.gcount() == static_cast<std::streamsize>(sizeof value)) {
            seed = value;
            if (verbose)
                std::cout << "Got seed " << seed << " from /dev/random\n" << std::flush;
            random.close();
            gsl_rng_set(rng, seed);
            return seed;
        }
    }
    // Whole seconds, so two runs started in the same second get the same seed.
    seed = static_cast<unsigned long>(std::time(nullptr));
    if (verbose)
        std::cout << "Got seed " << seed << " from time()\n" << std::flush;
    gsl_rng_set(rng, seed);
    return seed;
}

void freeRng()
{
    if (processRng != nullptr)
        gsl_rng_free(processRng);
    // Reset to null so that a repeated call frees nothing and later draws throw.
    processRng = nullptr;
}

// ---------------------------------------------------------------- uniforms

double runif(double a, double b)
{
    // gsl_rng_uniform lies in [0, 1), so for a < b the result lies in [a, b).
    return a + gsl_rng_uniform(generator()) * (b - a);
}

int runifInt(int lo, int hi)
{
    gsl_rng* rng = generator();
    if (lo > hi)
        throw TextError("Empty range in runifInt!");
    // Counted in long long so that hi - lo + 1 cannot overflow int. For example lo = INT_MIN and
    // hi = INT_MAX give 2^32, which is refused below for a generator whose max - min is 2^32 - 1.
    const unsigned long n = static_cast<unsigned long>(static_cast<long long>(hi) - lo + 1);
    if (n > gsl_rng_max(rng) - gsl_rng_min(rng))
        throw TextError("Range too wide for the generator in runifInt!");
    const unsigned long k = gsl_rng_uniform_int(rng, n);
    return static_cast<int>(static_cast<long long>(lo) + static_cast<long long>(k));
}

double runifOpen()
{
    double u = runif(0.0, 1.0);
    // Zero and one are redrawn so that the logarithms taken of u below stay finite.
    while (u == 0.0 || u == 1.0)
        u = runif(0.0, 1.0);
    return u;
}

// ---------------------------------------------------------------- gamma

double rgamma(double a, double rate)
{
    checkGammaArguments(a, rate, "rgamma");

    if (a < 1.0) {
        // Ahrens-Dieter (1974) GS.
        const double b = (a + kE) / kE;
        for (;;) {
            // p is uniform on (0, b) with b = 1 + a/e. When p <= 1, x = p^(1/a) is kept with
            // probability e^-x; above 1, x = -log((b - p)/a) is kept with probability x^(a-1).
            const double p = b * runifOpen();
            if (p <= 1.0) {
                const double x = std::exp(std::log(p) / a);
                if (x <= -std::log(runifOpen()))
                    return x / rate;
            } else {
                const double x = -std::log((b - p) / a);
                if (std::log(runifOpen()) <= (a - 1.0) * std::log(x))
                    return x / rate;
            }
        }
    }

    if (a == 1.0) {
        // Von Neumann's comparison method: the first uniform of a sequence
        // is kept when its descending run has odd length; each rejected
        // sequence adds one to the integer part.
        int k = 0;
        for (;;) {
            const double u1 = runifOpen();
            double v = u1;
            bool rejected = false;
            while (!rejected) {
                const double u = runifOpen();
                if (u > v)
                    return (k + u1) / rate;
                const double w = runifOpen();
                if (u > w)
                    v = w;
                else
                    rejected = true;
            }
            ++k;
        }
    }

    // Cheng-Feast (1979) ratio of uniforms: GKM1 up to 2.5, GKM2 above.
    GammaCache& g = gammaCache;
    // The cached shape is only updated when a draw is accepted, so the constants are recomputed
    // whenever the shape differs from that of the last accepted draw.
    if (a != g.shape) {
        g.aPrime = a - 1.0;
        g.b = (a - 1.0 / (6.0 * a)) / g.aPrime;
        g.m = 2.0 / g.aPrime;
        g.d = g.m + 2.0;
        if (a > 2.5)
            g.c = 1.0 / std::sqrt(a);
    }
    for (;;) {
        double u1 = runifOpen();
        const double u2 = runifOpen();
        if (a > 2.5) {
            // GKM2 moves u1 into a band around u2 of half-width about g.c; a point outside (0, 1)
            // is drawn again.
            u1 = u2 + g.c * (1.0 - 1.86 * u1);
            if (u1 <= 0.0 || u1 >= 1.0)
                continue;
        }
        const double w = g.b * u2 / u1;
        // The cheap test without logarithms accepts most pairs. The exact logarithmic test runs
        // only when the cheap one fails.
        if (!(g.m * u1 + w + 1.0 / w < g.d) && g.m * std::log(u1) - std::log(w) + w >= 1.0)
            continue;
        g.shape = a;
        return g.aPrime * w / rate;
    }
}

double rlogGamma(double a, double rate)
{
    // Only rate 1 is accepted. A NaN rate also fails this test, and the value is printed before
    // the throw.
    if (rate != 1.0) {
        char text[64];
        std::snprintf(text, sizeof text, "lambda=%e!\n", rate);
        std::cout << text << std::flush;
        throw TextError("Invalid rate in rlogGamma!");
    }
    checkGammaArguments(a, rate, "rlogGamma");
    // For shapes of 1 and above the variate does not underflow, so taking the logarithm of an
    // ordinary draw is enough.
    if (a >= 1.0)
        return std::log(rgamma(a, rate));

    // GS on the log scale, so that variates far below the smallest double
    // keep their logarithm.
    const double p = kE / (a + kE);
    // p = e/(a + e) is 1/b of the GS method. In the first branch l is formed directly as
    // log(u1)/a, so it stays finite even when x = exp(l) underflows to 0.
    for (;;) {
        const double u0 = runifOpen();
        const double u1 = runifOpen();
        const double u2 = runifOpen();
        if (u0 <= p) {
            const double l = std::log(u1) / a;
            const double x = std::exp(l);
            if (std::log(u2) <= -x)
                return l - std::log(rate);
        } else {
            const double x = 1.0 - std::log(u1);
            const double l = std::log(x);
            if (std::log(u2) <= (a - 1.0) * l)
                return l - std::log(rate);
        }
    }
}

void rlogDirichlet(const std::vector<double>& alpha, int n, std::vector<double>& p, std::vector<double>& logp)
{
    // Only the first n entries of alpha are used. With n = 0 both outputs are empty, since a sum
    // of 0 takes the uniform branch with nothing to fill.
    if (n < 0 || static_cast<std::size_t>(n) > alpha.size())
        throw TextError("Invalid size in rlogDirichlet!");
    p.assign(static_cast<std::size_t>(n), 0.0);
    logp.assign(static_cast<std::size_t>(n), 0.0);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        logp[i] = rlogGamma(alpha[i], 1.0);
        p[i] = std::exp(logp[i]);
        sum += p[i];
    }
    // When every gamma draw is negligible, the result falls back to the uniform 1/n for each
    // entry.
    if (sum < 1e-100) {
        for (int i = 0; i < n; ++i) {
            p[i] = 1.0 / n;
            logp[i] = std::log(1.0 / n);
        }
        return;
    }
    // Normalising logp by subtraction keeps a finite logarithm even where p[i] underflowed to 0.
    const double logSum = std::log(sum);
    for (int i = 0; i < n; ++i) {
        logp[i] -= logSum;
        p[i] /= sum;
    }
}

void RDirichlet(const std::vector<double>& a, std::vector<double>& b)
{
    // b must already have a's size; each entry becomes a shape-a[i] gamma draw divided by their
    // sum.
    if (a.size() != b.size())
        throw TextError("Invalid a and b sizes in RDirichlet!");
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        b[i] = rgamma(a[i], 1.0);
        sum += b[i];
    }
    for (double& value : b)
        value /= sum;
}

int runifIntWrapper(int lo, int hi)
{
    return runifInt(lo, hi);
}

double runifWrapper(double a, double b)
{
    return runif(a, b);
}

// ---------------------------------------------------------------- binomial

int rbinomCount(int n, double p)
{
    // n Bernoulli trials, one uniform each; n <= 0 gives 0.
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (runifOpen() < p)
            ++count;
    return count;
}

double dbinom(int n, double p, int k)
{
    // A NaN probability fails this test as well.
    if (!(p >= 0.0 && p <= 1.0))
        throw TextError("Invalid probability in dbinom!");
    if (k < 0 || k > n)
        return 0.0;
    // The coefficient is (high+1)...n divided by low!. For n = 5 and k = 2, low = 2 and high = 3,
    // giving 1/2 * 4 * 5 = 10.
    const int low = std::min(k, n - k);
    const int high = std::max(k, n - k);
    // The coefficient n! / (k! (n-k)!) as a running product kept within
    // range by moving its logarithm into a running sum.
    double product = 1.0;
    double logSum = 0.0;
    auto rescale = [&]() {
        // Keeps the product within 1e-100..1e100 by moving its logarithm into logSum.
        if (product < 1e-100 || product > 1e100) {
            logSum += std::log(product);
            product = 1.0;
        }
    };
    for (int j = 2; j <= low; ++j) {
        product /= j;
        rescale();
    }
    for (int j = high + 1; j <= n; ++j) {
        product *= j;
        rescale();
    }
    double logResult = std::log(product) + logSum;
    // 0 * log 0 counts as 0, so that p = 0 or 1 gives the exact probabilities.
    if (k > 0)
        logResult += k * std::log(p);
    if (n - k > 0)
        logResult += (n - k) * std::log(1.0 - p);
    return std::exp(logResult);
}

int rbinom(int n, double p)
{
    // A NaN p is not caught by p <= 0.0 and is refused just below.
    if (n <= 0 || p <= 0.0)
        return 0;
    if (std::isnan(p))
        throw TextError("Invalid probability in rbinom!");
    if (p >= 1.0)
        return n;
    // Inversion starting near the mean: m = floor(n p), then the probabilities above and below m
    // are added alternately until the running total reaches u. For n = 10 and p = 0.3 the order is
    // 3, 2, 4, 1, 5 and so on.
    const double u = runifOpen();
    const int m = static_cast<int>(n * p);
    double total = 0.0;
    int up = m;
    int down = m - 1;
    while (up <= n || down >= 0) {
        if (up <= n) {
            total += dbinom(n, p, up);
            if (total >= u)
                return up;
            ++up;
        }
        if (down >= 0) {
            total += dbinom(n, p, down);
            if (total >= u)
                return down;
            --down;
        }
    }
    // Reached only when rounding leaves the total of all n + 1 probabilities below u.
    return rbinomCount(n, p);
}

// ---------------------------------------------------------------- state files

int saveRng(const std::string& fileName)
{
    // Looked up first, so a missing generator throws before the file is created.
    gsl_rng* rng = generator();
    std::FILE* file = std::fopen(fileName.c_str(), "w");
    if (file == nullptr)
        return 1;
    int status = 0;
    {
        GslErrorHandlerOff quiet;
        status = gsl_rng_fwrite(file, rng);
    }
    // Returns 0 on success. A failed close counts as a failure unless the write had already
    // failed.
    if (std::fclose(file) != 0 && status == 0)
        status = 1;
    return status;
}

int loadRng(const std::string& fileName)
{
    // A new generator always receives the state. When the file cannot be opened or read,
    // initRng(false) replaces it with a fixed-seed one, and the result is nonzero.
    createGenerator();
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) {
        initRng(false);
        return 1;
    }
    int status = 0;
    {
        GslErrorHandlerOff quiet;
        status = gsl_rng_fread(file, processRng);
    }
    if (status != 0)
        initRng(false);
    std::fclose(file);
    return status;
}
