#pragma once
// The process-wide random number source. Every random choice of the program
// goes through one GSL generator so that a run is reproducible from the seed:
// the same actions on the same data after initRng(false) draw the same
// sequence. Not thread-safe; only one thread draws.
//
// A draw before the first initRng or loadRng throws TextError.
#include <string>
#include <vector>

// Re-creates the generator (type from GSL_RNG_TYPE, MT19937 by default) and
// seeds it: with 0 when zeroSeed (nothing printed, returns 0), otherwise with
// the fixed seed 4294967295 through seedRng (verbose), returning that seed.
// GSL_RNG_SEED is echoed by the library but never reaches the draws.
unsigned initRng(bool zeroSeed);

// Seeds the generator. A seed of 0 takes one from /dev/random, or from the
// time of day when that cannot be read. Verbose prints the seed used on
// standard output. Returns the seed applied.
unsigned long seedRng(unsigned long seed, bool verbose);

// Releases the generator.
void freeRng();

// a + U*(b - a) with U uniform in [0, 1).
double runif(double a, double b);
// Uniform integer in lo..hi, both included; one bounded draw. Throws
// TextError for an empty range or one wider than the generator can serve.
int runifInt(int lo, int hi);
// Uniform in (0, 1), both ends excluded.
double runifOpen();

// Gamma variate of the given shape and rate (mean shape/rate).
double rgamma(double shape, double rate);
// Logarithm of a gamma variate; the rate must be exactly 1.0 (TextError
// otherwise, after printing "lambda=<rate>!" on standard output).
double rlogGamma(double shape, double rate);
// Dirichlet draw of n components with parameters alpha: p gets the
// probabilities and logp their logarithms (both resized to n). When every
// gamma draw underflows the result is the uniform vector 1/n.
void rlogDirichlet(const std::vector<double>& alpha, int n, std::vector<double>& p,
                   std::vector<double>& logp);
// Dirichlet draw with parameters a into b; the sizes must agree.
void RDirichlet(const std::vector<double>& a, std::vector<double>& b);

// Standard normal variate.
double rnormStd();
// Standard exponential variate.
double rexpStd();
// a, negated when a and b have strictly opposite signs.
double fsign(double a, double b);
// Poisson variate of mean mu (0 for mu = 0, without a draw). Throws TextError
// for a mean that is negative or not finite, or whose variate would not fit
// an int.
int rpois(double mu);
double rnorm(double mean, double sd);
double rexp(double mean);

double rexpWrapper(double mean);
int rpoisWrapper(double mu);
int runifIntWrapper(int lo, int hi);
double runifWrapper(double a, double b);

// Number of n uniform draws below p.
int rbinomCount(int n, double p);
// Binomial probability of k successes in n trials of probability p.
double dbinom(int n, double p, int k);
// Binomial variate: 0 when n <= 0 or p <= 0, n when p >= 1.
int rbinom(int n, double p);

// Writes / reads the generator's state. Return 0 on success, non-zero on
// failure. loadRng re-creates the generator first and, when the file cannot
// be read, seeds it as initRng(false) does.
int saveRng(const std::string& fileName);
int loadRng(const std::string& fileName);
