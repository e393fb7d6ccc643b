// The sampler targets the posterior: on data small enough to enumerate every
// partition, the visit frequencies of long chains are compared with the exact
// posterior; with the partition held fixed, the sampled F and delta are
// compared with their exact conditional distribution from numerical
// integration.
//
// The data have a weak signal (no partition holds more than about 0.3 of the
// mass), so that a wrong proposal term shifts many partitions visibly. The
// chains are autocorrelated: every comparison uses batch means (the chain cut
// into consecutive batches) to estimate the standard error of each frequency.
// Every chain runs from a fixed seed, so the statistics are reproducible.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "data.h"
#include "mcmc_sampler.h"
#include "mcmc_test_support.h"
#include "rng.h"
#include "run_model.h"
#include "state.h"

namespace {

using enginetest::allPartitions;
using enginetest::labelCode;
using enginetest::makeData;
using enginetest::popText;
using runmodel::kDeltaScale;
using runmodel::kDeltaShape;
using runmodel::kFScale;
using runmodel::kFShape;

// Weak copying structure: every recipient copies a little from everyone, a
// little more from a few donors. With alpha 3 the largest partition holds
// about 0.16 (4 individuals) and 0.2 (5 individuals) of the mass, the
// smallest 0.03 and 0.003.
const std::vector<std::vector<double>> kWeak5 = {
    {0, 0.9, 0.3, 0.3, 0.6}, {0.6, 0, 0.3, 0.6, 0.3}, {0.3, 0.3, 0, 0.9, 0.3},
    {0.3, 0.6, 0.6, 0, 0.6}, {0.6, 0.3, 0.3, 0.3, 0},
};

// The first four individuals of kWeak5.
const std::vector<std::vector<double>> kWeak4 = {
    {0, 0.9, 0.3, 0.3},
    {0.6, 0, 0.3, 0.6},
    {0.3, 0.3, 0, 0.9},
    {0.3, 0.6, 0.6, 0},
};

// F = 0.3 and delta = 0.5, both fixed: the chain moves only the partition.
const std::vector<double> kFixedParams = {-0.3, -0.5, 1.0, 1.0};
constexpr double kAlpha = 3.0;
constexpr double kC = 1.0;

State makeState(const Data& data, const std::string& popString, const std::vector<double>& hyper,
                double c = kC)
{
    return State::StateFromText(&data, popString, hyper, kAlpha, 4, false, c, nullptr, -1, 1);
}

// The exact posterior over the partitions of the data's rows, or over those
// with exactly `onlyK` populations when onlyK > 0.
struct ExactPosterior {
    std::vector<std::vector<int>> partitions;
    std::vector<double> prob;
    std::vector<int> indexOfCode; // labelCode -> index into partitions, -1 when absent
};

ExactPosterior exactPosterior(const Data& data, const std::vector<double>& hyper, int onlyK)
{
    const int n = static_cast<int>(data.copyMatrix.size());
    ExactPosterior exact;
    int codes = 1;
    for (int i = 0; i < n; ++i)
        codes *= n;
    exact.indexOfCode.assign(static_cast<std::size_t>(codes), -1);
    std::vector<double> logPost;
    for (const std::vector<int>& labels : allPartitions(n)) {
        const int k = *std::max_element(labels.begin(), labels.end()) + 1;
        if (onlyK > 0 && k != onlyK)
            continue;
        const State state = makeState(data, popText(labels, data), hyper);
        exact.indexOfCode[static_cast<std::size_t>(labelCode(labels))] =
            static_cast<int>(exact.partitions.size());
        exact.partitions.push_back(labels);
        logPost.push_back(state.posteriorPlain());
    }
    const double top = *std::max_element(logPost.begin(), logPost.end());
    double sum = 0;
    for (const double lp : logPost)
        sum += std::exp(lp - top);
    for (const double lp : logPost)
        exact.prob.push_back(std::exp(lp - top) / sum);
    return exact;
}

// Code of the canonical labelling of a state's partition (no allocation).
int partitionCode(const State& state, std::vector<int>& relabel)
{
    const std::vector<int>& indPop = state.indPop();
    const int n = static_cast<int>(indPop.size());
    relabel.assign(static_cast<std::size_t>(state.numPops()), -1);
    int next = 0;
    int code = 0;
    for (const int p : indPop) {
        int& label = relabel[static_cast<std::size_t>(p)];
        if (label < 0)
            label = next++;
        code = code * n + label;
    }
    return code;
}

struct Comparison {
    double chi2 = 0; // sum over cells of ((observed - exact) / batch standard error)^2
    double maxZ = 0; // largest standardised deviation of one cell
    double tv = 0;   // total variation distance
    double maxProb = 0;
    int cells = 0;
    bool leftSupport = false;
};

// Batch-means comparison of per-step samples of cell indices with exact
// cell probabilities. Each cell's variance is estimated from the spread of
// its frequency over the batches, floored at the independent-draws value.
Comparison compareWithBatches(const std::vector<std::vector<long>>& batchCounts, long perBatch,
                              const std::vector<double>& exact)
{
    Comparison result;
    const std::size_t batches = batchCounts.size();
    result.cells = static_cast<int>(exact.size());
    const double total = static_cast<double>(perBatch) * static_cast<double>(batches);
    for (std::size_t k = 0; k < exact.size(); ++k) {
        double mean = 0;
        for (std::size_t b = 0; b < batches; ++b)
            mean += static_cast<double>(batchCounts[b][k]) / static_cast<double>(perBatch);
        mean /= static_cast<double>(batches);
        double var = 0;
        for (std::size_t b = 0; b < batches; ++b) {
            const double d = static_cast<double>(batchCounts[b][k]) / static_cast<double>(perBatch) - mean;
            var += d * d;
        }
        var /= static_cast<double>(batches - 1);
        const double seMean2 =
            std::max(var / static_cast<double>(batches), exact[k] * (1 - exact[k]) / total);
        const double z = (mean - exact[k]) / std::sqrt(seMean2);
        result.chi2 += z * z;
        result.maxZ = std::max(result.maxZ, std::fabs(z));
        result.tv += 0.5 * std::fabs(mean - exact[k]);
        result.maxProb = std::max(result.maxProb, exact[k]);
    }
    return result;
}

// ------------------------------------------------------------- partitions

struct PartitionCase {
    const char* name;
    int individuals;        // 4 or 5: kWeak4 or kWeak5
    double sams, ms, indiv; // move thresholds
    std::vector<int> start; // start labels
    int onlyK;              // > 0: the kernel keeps K, compare with pi(. | K)
    long steps;
};

std::ostream& operator<<(std::ostream& out, const PartitionCase& c)
{
    return out << c.name;
}

class PartitionFrequencies : public ::testing::TestWithParam<PartitionCase> {};

TEST_P(PartitionFrequencies, MatchExactPosterior)
{
    initRng(false);
    const PartitionCase& c = GetParam();
    const Data data = makeData(c.individuals == 4 ? kWeak4 : kWeak5);
    const ExactPosterior exact = exactPosterior(data, kFixedParams, c.onlyK);
    const double maxProb = *std::max_element(exact.prob.begin(), exact.prob.end());
    // The data are meant to be uninformative: no partition dominates.
    ASSERT_LT(maxProb, 0.3);

    seedRng(20240601UL, false);
    McmcSampler sampler(&data, makeState(data, popText(c.start, data), kFixedParams), nullptr, -1, 0.0,
                        false);
    sampler.setMoveThresholds(c.sams, c.ms, c.indiv);

    constexpr std::size_t kBatches = 100;
    const long perBatch = c.steps / static_cast<long>(kBatches);
    std::vector<std::vector<long>> counts(kBatches, std::vector<long>(exact.prob.size(), 0));
    std::vector<int> relabel;
    long outside = 0;
    for (std::size_t b = 0; b < kBatches; ++b) {
        for (long s = 0; s < perBatch; ++s) {
            sampler.step(0, 1, nullptr);
            const int index =
                exact.indexOfCode[static_cast<std::size_t>(partitionCode(sampler.getState(), relabel))];
            if (index < 0) {
                ++outside;
                continue;
            }
            ++counts[b][static_cast<std::size_t>(index)];
        }
    }
    ASSERT_EQ(outside, 0) << "the chain left the partitions it should keep to";

    // The sampler's running posterior is the state's.
    EXPECT_NEAR(sampler.getLogPosterior(), sampler.getState().posteriorPlain(), 1e-9);

    const Comparison cmp = compareWithBatches(counts, perBatch, exact.prob);
    std::cout << "[ exact    ] " << c.name << ": cells " << cmp.cells << ", steps " << c.steps << ", chi2 "
              << cmp.chi2 << ", max |z| " << cmp.maxZ << ", TV " << cmp.tv << ", largest cell " << cmp.maxProb
              << std::endl;
    // Under the posterior, chi2 is about the number of cells (its standard
    // deviation about the square root of twice that); a wrong acceptance
    // rule gives many times more.
    EXPECT_LT(cmp.chi2, 2.0 * cmp.cells + 20.0);
    EXPECT_LT(cmp.maxZ, 5.0);
    EXPECT_LT(cmp.tv, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, PartitionFrequencies,
    ::testing::Values(PartitionCase{"AllMoves4", 4, 0.31, 0.62, 0.31 + 0.62, {0, 1, 2, 3}, 0, 400000},
                      PartitionCase{"AllMoves5", 5, 0.31, 0.62, 0.31 + 0.62, {0, 1, 2, 3, 4}, 0, 600000},
                      PartitionCase{"SplitMergeOnly", 5, 1.0, 1.0, 1.0, {0, 0, 0, 0, 0}, 0, 400000},
                      PartitionCase{"MergeAndSplitOnlyK2", 5, 0.0, 1.0, 1.0, {0, 0, 0, 1, 1}, 2, 400000},
                      PartitionCase{"MergeAndSplitOnlyK3", 5, 0.0, 1.0, 1.0, {0, 0, 1, 1, 2}, 3, 400000},
                      PartitionCase{"MoveIndivOnlyK2", 5, 0.0, 0.0, 1.0, {0, 0, 0, 1, 1}, 2, 300000}),
    [](const ::testing::TestParamInfo<PartitionCase>& info) { return std::string(info.param.name); });

// -------------------------------------------------------- hyperparameters

// Data and a fixed partition for the hyperparameter chains: counts small
// enough that the prior still matters, so that F has mass near 1 (where the
// bound of (0, 1) matters) and delta a wide spread.
const std::vector<std::vector<double>> kHyperData = {
    {0, 0.6, 0.2, 0.1, 0.1}, {0.5, 0, 0.3, 0.1, 0.2}, {0.2, 0.4, 0, 0.1, 0.1},
    {0.1, 0.1, 0.2, 0, 0.7}, {0.2, 0.1, 0.1, 0.5, 0},
};
const char* const kHyperPartition = "(I0,I1,I2)(I3,I4)";

struct HyperCase {
    const char* name;
    std::vector<double> hyperprior; // a negative entry fixes its parameter
    double c;                       // the c factor: a large one weakens the data
    long steps;
};

std::ostream& operator<<(std::ostream& out, const HyperCase& c)
{
    return out << c.name;
}

// Log of prior times likelihood of (F, delta) for the fixed partition; only
// free parameters carry a prior term (a fixed one is a point mass).
double logTarget(State& state, const std::vector<double>& hyper, double f, double d)
{
    state.F[0] = f;
    state.delta[0] = d;
    double value = state.posteriorPlain();
    if (hyper[kFShape] > 0)
        value += State::logGammaDensity(hyper[kFShape], hyper[kFScale], f);
    if (hyper[kDeltaShape] > 0)
        value += State::logGammaDensity(hyper[kDeltaShape], hyper[kDeltaScale], d);
    return value;
}

// Quantiles of a marginal given on a midpoint grid of cells of width `width`
// starting at 0.
double gridQuantile(const std::vector<double>& mass, double width, double level)
{
    double total = 0;
    for (const double m : mass)
        total += m;
    double cumulative = 0;
    for (std::size_t i = 0; i < mass.size(); ++i) {
        const double next = cumulative + mass[i] / total;
        if (next >= level) {
            // Linear within the cell.
            const double within = mass[i] > 0 ? (level - cumulative) / (mass[i] / total) : 0.5;
            return (static_cast<double>(i) + within) * width;
        }
        cumulative = next;
    }
    return static_cast<double>(mass.size()) * width;
}

class HyperConditional : public ::testing::TestWithParam<HyperCase> {};

TEST_P(HyperConditional, QuantilesMatchNumericalIntegration)
{
    initRng(false);
    const HyperCase& c = GetParam();
    const std::vector<double>& hyper = c.hyperprior;
    const Data data = makeData(kHyperData);
    seedRng(777UL, false);
    State grid = makeState(data, kHyperPartition, hyper, c.c);
    const bool freeF = hyper[kFShape] > 0;
    const bool freeDelta = hyper[kDeltaShape] > 0;
    const double fixedF = grid.F[0];
    const double fixedDelta = grid.delta[0];

    // The grid: F over (0, 1), delta over (0, deltaMax), both by midpoints.
    const int fCells = freeF ? 1000 : 1;
    const int dCells = freeDelta ? 1000 : 1;
    const double fWidth = 1.0 / fCells;
    const double deltaMax = freeDelta ? 20.0 * hyper[kDeltaShape] * hyper[kDeltaScale] : 1.0;
    const double dWidth = deltaMax / dCells;
    std::vector<double> logValues(static_cast<std::size_t>(fCells) * dCells);
    double top = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < fCells; ++i) {
        for (int j = 0; j < dCells; ++j) {
            const double f = freeF ? (i + 0.5) * fWidth : fixedF;
            const double d = freeDelta ? (j + 0.5) * dWidth : fixedDelta;
            const double v = logTarget(grid, hyper, f, d);
            logValues[static_cast<std::size_t>(i) * dCells + j] = v;
            top = std::max(top, v);
        }
    }
    std::vector<double> fMass(static_cast<std::size_t>(fCells), 0.0);
    std::vector<double> dMass(static_cast<std::size_t>(dCells), 0.0);
    for (int i = 0; i < fCells; ++i) {
        for (int j = 0; j < dCells; ++j) {
            const double w = std::exp(logValues[static_cast<std::size_t>(i) * dCells + j] - top);
            fMass[static_cast<std::size_t>(i)] += w;
            dMass[static_cast<std::size_t>(j)] += w;
        }
    }
    if (freeDelta) {
        // The cut at deltaMax must lose nothing that matters.
        double total = 0;
        for (const double m : dMass)
            total += m;
        ASSERT_LT(dMass.back() / total, 1e-9);
    }

    // The chain: hyper steps only, the partition cannot change.
    seedRng(4242UL, false);
    McmcSampler sampler(&data, makeState(data, kHyperPartition, hyper, c.c), nullptr, -1, 0.0, false);
    sampler.setMoveThresholds(0.0, 0.0, 0.0);
    constexpr std::size_t kBatches = 100;
    const long perBatch = c.steps / static_cast<long>(kBatches);
    std::vector<double> fSamples;
    std::vector<double> dSamples;
    fSamples.reserve(static_cast<std::size_t>(c.steps));
    dSamples.reserve(static_cast<std::size_t>(c.steps));
    for (long s = 0; s < perBatch * static_cast<long>(kBatches); ++s) {
        sampler.step(0, 1, nullptr);
        fSamples.push_back(sampler.getState().F[0]);
        dSamples.push_back(sampler.getState().delta[0]);
        ASSERT_GT(fSamples.back(), 0.0);
        ASSERT_LT(fSamples.back(), 1.0);
    }
    EXPECT_NEAR(sampler.getLogPosterior(), sampler.getState().posteriorPlain(), 1e-9);

    const std::vector<double> levels = {0.05, 0.25, 0.5, 0.75, 0.95};
    const auto check = [&](const char* what, const std::vector<double>& samples,
                           const std::vector<double>& mass, double width) {
        for (const double level : levels) {
            const double q = gridQuantile(mass, width, level);
            // Fraction of the samples at or below the exact quantile, per batch.
            std::vector<double> perBatchFraction(kBatches, 0.0);
            for (std::size_t b = 0; b < kBatches; ++b) {
                long below = 0;
                for (long s = 0; s < perBatch; ++s)
                    below +=
                        samples[b * static_cast<std::size_t>(perBatch) + static_cast<std::size_t>(s)] <= q
                            ? 1
                            : 0;
                perBatchFraction[b] = static_cast<double>(below) / static_cast<double>(perBatch);
            }
            double mean = 0;
            for (const double f : perBatchFraction)
                mean += f;
            mean /= kBatches;
            double var = 0;
            for (const double f : perBatchFraction)
                var += (f - mean) * (f - mean);
            var /= kBatches - 1;
            const double se = std::sqrt(var / kBatches);
            std::cout << "[ exact    ] " << c.name << " " << what << ": level " << level
                      << ", exact quantile " << q << ", fraction below " << mean << ", z "
                      << (mean - level) / se << std::endl;
            EXPECT_LT(std::fabs(mean - level), std::max(5.0 * se, 0.004)) << what << " at level " << level;
        }
    };
    if (freeF)
        check("F", fSamples, fMass, fWidth);
    if (freeDelta)
        check("delta", dSamples, dMass, dWidth);
}

INSTANTIATE_TEST_SUITE_P(Chains, HyperConditional,
                         ::testing::Values(HyperCase{"FOnly", {1.5, -0.5, 1.0, 1.0}, kC, 200000},
                                           HyperCase{"DeltaOnly", {-0.3, 2.0, 1.0, 0.5}, kC, 200000},
                                           HyperCase{"Both", {1.5, 2.0, 1.0, 0.5}, kC, 200000},
                                           // Nearly flat data and a prior rising towards 1: much of F's mass
                                           // lies close to the bound, where proposals beyond 1 are common.
                                           HyperCase{"FNearOne", {3.0, -0.5, 1.0, 1.0}, 100.0, 200000}),
                         [](const ::testing::TestParamInfo<HyperCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
