// Log-gamma over a row of pair arguments as the cached posterior meets them
// (prior rates near 0.4 plus copy counts of 0 to about 10, a few larger):
// the Lanczos batch against the series, per element and summed, on every
// implementation of each that this processor runs. Items are arguments.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "lgamma_batch.h"
#include "lgamma_series.h"

namespace {

struct Row {
    std::vector<double> beta;
    std::vector<double> x;
    std::vector<double> logm;
    std::vector<double> live;
    std::vector<double> z;
};

Row makeRow(std::size_t n)
{
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Row r;
    for (std::size_t i = 0; i < n; ++i) {
        const double u = unit(gen);
        r.beta.push_back(0.3 + 0.2 * unit(gen));
        r.x.push_back(u < 0.1 ? 5.0 + 100.0 * unit(gen) : 3.0 * unit(gen));
        r.logm.push_back(0.0);
        r.live.push_back(1.0);
        r.z.push_back(r.beta.back() + r.x.back());
    }
    return r;
}

constexpr std::size_t kN = 2000;

void BM_LanczosBatch(benchmark::State& state)
{
    const Row r = makeRow(kN);
    std::vector<double> out(kN);
    std::vector<double> work(2 * kN);
    for (auto _ : state) {
        lgammaBatch(r.z.data(), out.data(), work.data(), kN);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<long long>(state.iterations() * kN));
}
BENCHMARK(BM_LanczosBatch);

// The same on each implementation of the batch.
void BM_LanczosBatchPath(benchmark::State& state, const char* path)
{
    const std::string before = lgammaBatchPath();
    if (!lgammaBatchUsePath(path)) {
        state.SkipWithError("not available here");
        return;
    }
    BM_LanczosBatch(state);
    lgammaBatchUsePath(before.c_str());
}
BENCHMARK_CAPTURE(BM_LanczosBatchPath, avx512, "avx512");
BENCHMARK_CAPTURE(BM_LanczosBatchPath, avx2, "avx2");
BENCHMARK_CAPTURE(BM_LanczosBatchPath, scalar, "scalar");

void BM_Series(benchmark::State& state, const char* path)
{
    if (!lgammaSeriesUsePath(path)) {
        state.SkipWithError("not available here");
        return;
    }
    const Row r = makeRow(kN);
    std::vector<double> out(kN);
    for (auto _ : state) {
        lgammaSeries(r.z.data(), out.data(), kN);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<long long>(state.iterations() * kN));
}
BENCHMARK_CAPTURE(BM_Series, avx512, "avx512");
BENCHMARK_CAPTURE(BM_Series, avx2, "avx2");
BENCHMARK_CAPTURE(BM_Series, scalar, "scalar");

void BM_SeriesSum(benchmark::State& state, const char* path)
{
    if (!lgammaSeriesUsePath(path)) {
        state.SkipWithError("not available here");
        return;
    }
    const Row r = makeRow(kN);
    for (auto _ : state) {
        double s = lgammaSeriesSum(r.beta.data(), r.x.data(), r.logm.data(), r.live.data(), kN);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(static_cast<long long>(state.iterations() * kN));
}
BENCHMARK_CAPTURE(BM_SeriesSum, avx512, "avx512");
BENCHMARK_CAPTURE(BM_SeriesSum, avx2, "avx2");
BENCHMARK_CAPTURE(BM_SeriesSum, scalar, "scalar");

// A row of a trial while F is tiny: rates near 1e5 against copy totals
// below 1, each term from the rise's Taylor coefficients, against the same
// sum by log-gammas.
void BM_SeriesSumLargeRates(benchmark::State& state, bool taylor)
{
    constexpr std::size_t n = 7000;
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> beta(n), x(n), logm(n), lgBeta(n), live(n, 1.0), reach(n);
    std::array<std::vector<double>, 5> coef;
    for (std::vector<double>& c : coef)
        c.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        beta[i] = 1e5 * (1.0 + unit(gen));
        x[i] = 0.3 * unit(gen);
        logm[i] = std::log(1.0 + 3.0 * unit(gen));
        double c[5];
        lgammaRiseCoefficients(beta[i], taylor ? logm[i] : 0.0, c, reach[i]);
        if (!taylor)
            reach[i] = -1.0;
        for (std::size_t k = 0; k < 5; ++k)
            coef[k][i] = c[k];
    }
    lgammaSeries(beta.data(), lgBeta.data(), n);
    const LgammaRiseLines lines{
        {coef[0].data(), coef[1].data(), coef[2].data(), coef[3].data(), coef[4].data()}, reach.data()};
    for (auto _ : state) {
        double s =
            lgammaSeriesSumLessNear(beta.data(), x.data(), logm.data(), lgBeta.data(), live.data(), n, lines);
        benchmark::DoNotOptimize(s);
    }
    state.SetLabel(lgammaSeriesPath());
    state.SetItemsProcessed(static_cast<long long>(state.iterations() * n));
}
BENCHMARK_CAPTURE(BM_SeriesSumLargeRates, taylor, true);
BENCHMARK_CAPTURE(BM_SeriesSumLargeRates, logGamma, false);

// A whole trial: every row of a 2000 x 2000 matrix of copy counts (32 MB,
// more than the caches hold) summed against the same donor rates.
void BM_SeriesSumMatrix(benchmark::State& state)
{
    for (const char* path : {"avx512", "avx2", "scalar"})
        if (lgammaSeriesUsePath(path))
            break;
    state.SetLabel(lgammaSeriesPath());
    const Row r = makeRow(kN);
    std::vector<double> matrix(kN * kN);
    std::mt19937_64 gen(3);
    std::uniform_real_distribution<double> unit(0.0, 3.0);
    for (double& v : matrix)
        v = unit(gen);
    for (auto _ : state) {
        double total = 0.0;
        for (std::size_t row = 0; row < kN; ++row)
            total +=
                lgammaSeriesSum(r.beta.data(), matrix.data() + row * kN, r.logm.data(), r.live.data(), kN);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<long long>(state.iterations() * kN * kN));
}
BENCHMARK(BM_SeriesSumMatrix)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
