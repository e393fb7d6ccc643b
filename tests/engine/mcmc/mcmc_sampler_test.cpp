// The sampler's moves, counters, runs, console texts and its recovery of a
// planted population structure.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data.h"
#include "error_of.h"
#include "mcmc_sampler.h"
#include "mcmc_test_support.h"
#include "rng.h"
#include "run_model.h"
#include "simulate.h"
#include "small_states.h"
#include "state.h"
#include "text_error.h"

namespace {

using enginetest::makeData;
using enginetest::printedPop;
using enginetest::randomState;
using enginetest::stateFromText;
using testsupport::errorOf;

// The run model's default hyperprior, used as the start for the simulated data sets below.
const std::vector<double> kDefaultPrior = runmodel::defaultHyperprior();
// With this four-value hyperprior the hyper step makes no move and draws nothing, so F and delta
// stay where the state started.
const std::vector<double> kFixedPrior = {-0.3, -0.5, 1.0, 1.0};

// Six individuals in two loose groups.
const std::vector<std::vector<double>> kSix = {
    {0, 5, 4, 1, 0, 1}, {6, 0, 5, 0, 1, 1}, {4, 6, 0, 1, 1, 0},
    {1, 0, 1, 0, 5, 6}, {0, 1, 1, 6, 0, 4}, {1, 1, 0, 5, 5, 0},
};

// Simulated data with a planted structure, as Data.
struct Simulated {
    // The simulator's result; its planted labels (`population`) are what recovery is scored
    // against.
    SimResult sim;
    // Built from `sim.matrix` and `sim.names`.
    Data data;
};

// Simulates a copy matrix for one continent with the given size, population count and seed. It
// keeps the result and its `Data` together so a test can compare a found partition with the
// planted one.
Simulated simulated(int individuals, int populations, std::uint64_t seed)
{
    SimParams params;
    params.individuals = individuals;
    params.populations = populations;
    params.continents = 1;
    params.seed = seed;
    SimResult sim = simulateCopyMatrix(params);
    // Built before `sim` is moved into the result, while its matrix and names are still intact.
    Data data(sim.matrix, sim.names);
    return Simulated{std::move(sim), std::move(data)};
}

// The next uniform of a generator seeded with `seed` after `skip` uniforms.
double uniformAfter(unsigned long seed, int skip)
{
    // Reseeds the shared generator, which discards whatever state the caller had. Tests call this
    // only after capturing their own next draw, so with `skip` 0 it shows what a generator
    // untouched since its seeding yields.
    seedRng(seed, false);
    for (int i = 0; i < skip; ++i)
        runifOpen();
    return runifOpen();
}

// ----------------------------------------------------------- construction

TEST(McmcSampler, ScoresItsStateAndUsesDefaultThresholds)
{
    // Seeds the shared generator so the chain and the start state are reproducible.
    initRng(false);
    const Data data = makeData(kSix);
    // The last argument is the verbose flag; the tests that set it read the move texts from the
    // console.
    McmcSampler sampler(&data, stateFromText(data, "(I0,I1,I2)(I3,I4,I5)", kFixedPrior), nullptr, -1, 0.0,
                        false);
    // The sampler's running log posterior must equal a fresh, uncached score of its state.
    EXPECT_NEAR(sampler.getLogPosterior(), sampler.getState().posteriorPlain(), 1e-9);
    // The thresholds are cumulative bounds on one uniform: below 0.31 a split-merge step, below
    // 0.62 a merge-and-resplit, below about 0.93 an individual move, and the remaining 7% a hyper
    // step.
    EXPECT_EQ(sampler.getThresholdSAMS(), 0.31);
    EXPECT_EQ(sampler.getThresholdMS(), 0.62);
    // The sum 0.31 + 0.62 is one unit in the last place below 0.93.
    EXPECT_EQ(sampler.getThresholdIndiv(), std::nextafter(0.93, 0.0));
    // With split-merge off, nothing falls below the first threshold. The other two move to about
    // 0.3131 and 0.6263, which the next lines pin as exact doubles.
    sampler.disableSplitMerge();
    EXPECT_EQ(sampler.getThresholdSAMS(), 0.0);
    EXPECT_EQ(sampler.getThresholdMS(), 0.31313131313131315);
    EXPECT_EQ(sampler.getThresholdIndiv(), 0.6262626262626263);
    // Rejected because the thresholds decrease (0.5 then 0.4).
    EXPECT_THROW(sampler.setMoveThresholds(0.5, 0.4, 0.9), TextError);
    // Rejected because a threshold lies above 1.
    EXPECT_THROW(sampler.setMoveThresholds(0.1, 0.2, 1.5), TextError);
}

// Each step tries exactly one kind of move, so the four try counters add up to the step count.
TEST(McmcSampler, CountsEveryAttemptOfTheChosenKind)
{
    const Data data = makeData(kSix);
    initRng(false);
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, false);
    // A thinning of 1 and no output stream: only the counters record what happened.
    for (int i = 0; i < 2000; ++i)
        sampler.step(i, 1, nullptr);
    EXPECT_EQ(sampler.triesSAMS + sampler.triesMS + sampler.triesIndiv + sampler.triesHyper, 2000);
    // Roughly 31%, 31%, 31% and 7% of the steps.
    EXPECT_NEAR(sampler.triesSAMS / 2000.0, 0.31, 0.05);
    EXPECT_NEAR(sampler.triesHyper / 2000.0, 0.07, 0.03);
    // An acceptance can only follow a try of the same kind.
    EXPECT_LE(sampler.acceptedSAMS, sampler.triesSAMS);
    EXPECT_LE(sampler.acceptedMS, sampler.triesMS);
    EXPECT_LE(sampler.acceptedIndiv, sampler.triesIndiv);
    // F and delta are fixed: hyper steps make no move and never count as accepted.
    EXPECT_EQ(sampler.acceptedHyper, 0);

    // Counters start again from zero, so the next checks see only the steps that follow.
    sampler.resetCounters();
    // From here on no uniform can fall below a SAMS threshold of 0.
    sampler.disableSplitMerge();
    for (int i = 0; i < 1000; ++i)
        sampler.step(i, 1, nullptr);
    // Holds over all 1000 steps, not just on average.
    EXPECT_EQ(sampler.triesSAMS, 0);
    EXPECT_EQ(sampler.triesMS + sampler.triesIndiv + sampler.triesHyper, 1000);
}

// --------------------------------------------------------------- edge cases

TEST(McmcSampler, OnePopulationRefusesWithoutDrawing)
{
    // Every individual is in one population, so there is nothing to merge and no other population
    // to move to.
    initRng(false);
    const Data data = makeData(kSix);
    McmcSampler sampler(&data, stateFromText(data, "(I0,I1,I2,I3,I4,I5)", kFixedPrior), nullptr, -1, 0.0,
                        false);
    // The printed form keeps population and member order, so any reordering would show.
    const std::string before = printedPop(sampler.getState());
    // The stream is reseeded so the test can check below that neither move consumed a draw.
    seedRng(99, false);
    EXPECT_FALSE(sampler.MergeAndSplit(false));
    EXPECT_FALSE(sampler.moveIndiv(false));
    // If either move had drawn, this would be a later uniform than the first one after seed 99.
    const double next = runifOpen();
    EXPECT_EQ(next, uniformAfter(99, 0));
    EXPECT_EQ(printedPop(sampler.getState()), before);
}

TEST(McmcSampler, AllSingletonsRefuseIndividualAndMergeSplitMoves)
{
    // `randomState` without a count gives one population per individual. The verbose flag is set
    // so the rejection text can be checked.
    initRng(false);
    const Data data = makeData(kSix);
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, true);
    std::ostringstream console;
    sampler.setConsole(console);
    const std::string before = printedPop(sampler.getState());
    // moveIndiv draws the individual, sees that it stands alone, and stops.
    seedRng(5, false);
    EXPECT_FALSE(sampler.moveIndiv(false));
    const double next = runifOpen();
    // Replays exactly that one draw, so the next uniform must match the sampler's.
    seedRng(5, false);
    runifInt(0, 5);
    EXPECT_EQ(next, runifOpen());
    // No population has two members, so each of the twenty attempts is refused.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(sampler.MergeAndSplit(false));
    EXPECT_EQ(printedPop(sampler.getState()), before);
    // The verbose text names the reason and is followed by the state's populations.
    EXPECT_NE(console.str().find("Rejected: Single size populations\n<Pop>"), std::string::npos);
}

// ---------------------------------------------- rejected proposals undone

// A rejected merge-and-resplit or merge leaves the populations, their order
// and their member order as they were, whether it was decided before or
// after its reverse split was formed: with three planted populations most
// are decided before, with one (every merge close to even) most after.
TEST(McmcSampler, RejectedMergeAndSplitLeavesTheStateAsItWas)
{
    // Three planted groups make most rejections early; one planted group makes most of them late,
    // after the reverse split is formed. Both paths are covered.
    for (const int planted : {3, 1}) {
        SCOPED_TRACE(std::to_string(planted) + " planted");
        const Simulated sim = simulated(30, planted, 11);
        initRng(false);
        McmcSampler sampler(&sim.data, randomState(sim.data, kDefaultPrior, 6), nullptr, -1, 0.0, false);
        int rejected = 0;
        // Stops at 40 rejections or after 399 seeds, whichever comes first.
        for (unsigned long seed = 1; seed < 400 && rejected < 40; ++seed) {
            // Copied anew each round, because accepted moves change the state.
            const State before = sampler.getState();
            // One seed per attempt makes any failing attempt reproducible from the trace.
            seedRng(seed, false);
            const bool accepted = sampler.MergeAndSplit(false);
            if (accepted)
                continue;
            ++rejected;
            SCOPED_TRACE("seed " + std::to_string(seed));
            // The populations, their order and their member order must all be as before, not just
            // the partition.
            ASSERT_EQ(printedPop(sampler.getState()), printedPop(before));
            // Individual-to-population labels and the population sizes must also be unchanged.
            ASSERT_EQ(sampler.getState().indPop(), before.indPop());
            ASSERT_EQ(sampler.getState().popSize(), before.popSize());
            // Both the state's cached score and the sampler's running value must return to the old
            // posterior.
            ASSERT_NEAR(sampler.getState().posterior(), before.posteriorPlain(), 1e-7);
            ASSERT_NEAR(sampler.getLogPosterior(), before.posteriorPlain(), 1e-7);
        }
        // Guarantees the checks above actually ran.
        EXPECT_GE(rejected, 20);
    }
}

TEST(McmcSampler, RejectedMergeLeavesTheStateAsItWas)
{
    for (const int planted : {3, 1}) {
        SCOPED_TRACE(std::to_string(planted) + " planted");
        const Simulated sim = simulated(30, planted, 12);
        initRng(false);
        McmcSampler sampler(&sim.data, randomState(sim.data, kDefaultPrior, 3), nullptr, -1, 0.0, false);
        // `n` is the number of individuals, the range for the pair drawn below.
        const int n = sampler.getState().numInds();
        int rejectedMerges = 0;
        int rejectedSplits = 0;
        for (unsigned long seed = 1; seed < 600 && (rejectedMerges < 30 || rejectedSplits < 30); ++seed) {
            const State before = sampler.getState();
            // Canonical labels compare partitions without regard to label numbers, because a split
            // that is merged back may renumber.
            const std::vector<int> canonicalBefore = enginetest::canonicalLabels(before.indPop());
            // Replays the first draws of `splitMergeMove`, two distinct individuals in 0..n-1.
            // With 30 individuals, `b` and then `c` are each in 0..29, and `c` is redrawn while it
            // equals `b`.
            seedRng(seed, false);
            const int b = runifInt(0, n - 1);
            int c = runifInt(0, n - 1);
            while (c == b)
                c = runifInt(0, n - 1);
            // Individuals in different populations give a merge proposal; in the same one, a
            // split.
            const bool merge = before.getPop(b) != before.getPop(c);

            // Reseeded so the move sees the same draws as the prediction.
            seedRng(seed, false);
            if (sampler.splitMergeMove(false))
                continue;
            SCOPED_TRACE("seed " + std::to_string(seed));
            if (merge) {
                ++rejectedMerges;
                // A rejected merge leaves even the order exactly as it was.
                ASSERT_EQ(printedPop(sampler.getState()), printedPop(before));
                ASSERT_EQ(sampler.getState().indPop(), before.indPop());
            } else {
                // A rejected split is merged back: the same partition.
                ++rejectedSplits;
                // For a rejected split only the partition is compared, not the order or labels.
                ASSERT_EQ(enginetest::canonicalLabels(sampler.getState().indPop()), canonicalBefore);
            }
            // Whatever the kind, the running posterior must still match a fresh score.
            ASSERT_NEAR(sampler.getLogPosterior(), sampler.getState().posteriorPlain(), 1e-7);
        }
        // Both kinds must have been rejected often enough to be tested.
        EXPECT_GE(rejectedMerges, 10);
        EXPECT_GE(rejectedSplits, 10);
    }
}

TEST(McmcSampler, RejectedIndividualMoveGoesBack)
{
    initRng(false);
    const Data data = makeData(kSix);
    McmcSampler sampler(&data, stateFromText(data, "(I0,I1,I2)(I3,I4,I5)", kFixedPrior), nullptr, -1, 0.0,
                        false);
    int rejected = 0;
    for (unsigned long seed = 1; seed < 200; ++seed) {
        // Records the partition and the log posterior before the attempt, to compare after a
        // rejection.
        const std::vector<int> before = enginetest::canonicalLabels(sampler.getState().indPop());
        const double oldPosterior = sampler.getLogPosterior();
        seedRng(seed, false);
        if (sampler.moveIndiv(false))
            continue;
        ++rejected;
        EXPECT_EQ(enginetest::canonicalLabels(sampler.getState().indPop()), before);
        // Compared exactly, not within a tolerance.
        EXPECT_EQ(sampler.getLogPosterior(), oldPosterior);
    }
    EXPECT_GT(rejected, 10);
}

// ------------------------------------------------ cached and plain scoring

TEST(McmcSampler, CachedAndPlainScoringTakeTheSameChain)
{
    initRng(false);
    // 40 individuals in four planted populations, built from seed 3.
    const Simulated sim = simulated(40, 4, 3);
    std::vector<std::string> finals;
    std::vector<double> posteriors;
    for (const bool plain : {false, true}) {
        // Reseeded before the start state is built, so both samplers begin from the same state and
        // see the same draws.
        seedRng(2024, false);
        McmcSampler sampler(&sim.data, randomState(sim.data, kDefaultPrior), nullptr, -1, 0.0, false);
        // Switches between the cached scoring path and plain recomputation.
        sampler.setPlainPosterior(plain);
        for (int i = 0; i < 1500; ++i)
            sampler.step(i, 1, nullptr);
        finals.push_back(printedPop(sampler.getState()));
        posteriors.push_back(sampler.getLogPosterior());
    }
    // Identical final partitions mean every accept or reject decision matched along the way.
    EXPECT_EQ(finals[0], finals[1]);
    // The posteriors may differ only by rounding, bounded relative to their size.
    EXPECT_NEAR(posteriors[0], posteriors[1], 1e-7 * std::fabs(posteriors[1]));
}

TEST(McmcSampler, RunningPosteriorStaysTheStatesPosterior)
{
    const Simulated sim = simulated(50, 5, 8);
    initRng(false);
    McmcSampler sampler(&sim.data, randomState(sim.data, kDefaultPrior), nullptr, -1, 0.0, false);
    for (int i = 0; i < 3000; ++i) {
        // Checked every 50 steps over 3000 steps, to catch drift in the incrementally updated
        // posterior.
        sampler.step(i, 1, nullptr);
        if (i % 50 == 0) {
            const double plain = sampler.getState().posteriorPlain();
            // The tolerance is relative, with an absolute floor of 1e-9 when the posterior is near
            // zero.
            ASSERT_NEAR(sampler.getLogPosterior(), plain, 1e-9 * std::max(1.0, std::fabs(plain)))
                << "step " << i;
        }
    }
}

// ------------------------------------------------------------------ greedy

TEST(McmcSampler, GreedyIndividualAndMergeSplitMovesNeverLoseGround)
{
    initRng(false);
    const Simulated sim = simulated(40, 4, 21);
    // With thresholds (0, ms, 1), every uniform below 1 picks one kind of move. With ms 0 that is
    // an individual move; with ms 1 it is a merge-and-resplit.
    for (const double ms : {0.0, 1.0}) {
        SCOPED_TRACE(ms == 0.0 ? "individual moves" : "merge-and-resplit moves");
        initRng(false);
        McmcSampler sampler(&sim.data, randomState(sim.data, kFixedPrior, 8), nullptr, -1, 0.0, false);
        std::ostringstream quiet;
        sampler.setConsole(quiet);
        // Thresholds 0, ms and 1, as described above.
        sampler.setMoveThresholds(0.0, ms, 1.0);
        double previous = sampler.getLogPosterior();
        for (int i = 0; i < 300; ++i) {
            // One greedy step from number 0, with nothing written.
            sampler.greedyRun(0, 1, 1, nullptr);
            // A greedy step keeps a proposal only if it does not lower the log posterior.
            ASSERT_GE(sampler.getLogPosterior(), previous);
            previous = sampler.getLogPosterior();
        }
    }
}

TEST(McmcSampler, RecordsAreNumberedByStepOrFromStart)
{
    const Data data = makeData(kSix);
    initRng(false);
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, false);
    std::ostringstream quiet;
    sampler.setConsole(quiet);
    // Collects the integer after each line starting with "<Number>" (eight characters).
    const auto numbers = [](const std::string& text) {
        std::vector<int> result;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("<Number>", 0) == 0)
                result.push_back(std::stoi(line.substr(8)));
        return result;
    };
    std::ostringstream greedy;
    // Five greedy steps from 7, thinned by 2: records are numbered from the start, at 7, 9 and 11.
    sampler.greedyRun(7, 5, 2, &greedy);
    EXPECT_EQ(numbers(greedy.str()), (std::vector<int>{7, 9, 11}));
    std::ostringstream random;
    // Five random steps from 3 (steps 3 to 7), thinned by 2: records carry step numbers, only at 4
    // and 6.
    sampler.run(3, 5, 2, &random, -1);
    EXPECT_EQ(numbers(random.str()), (std::vector<int>{4, 6}));
}

TEST(McmcSampler, ThinningBelowOneIsRefusedBeforeAnything)
{
    initRng(false);
    const Data data = makeData(kSix);
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, false);
    std::ostringstream out;
    std::ostringstream console;
    sampler.setConsole(console);
    // The check below compares the next draw with a fresh seed 3, so any draw by the throwing
    // calls would show.
    seedRng(3, false);
    // Thinning 0 for a single step.
    EXPECT_THROW(sampler.step(0, 0, &out), TextError);
    // Thinning 0 for a run.
    EXPECT_THROW(sampler.run(0, 10, 0, &out, 10), TextError);
    // Negative thinning for a greedy run.
    EXPECT_THROW(sampler.greedyRun(0, 10, -1, &out), TextError);
    const double next = runifOpen();
    EXPECT_EQ(next, uniformAfter(3, 0));
    // The thinning check comes before any record or console text is written.
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(console.str().empty());
    // No step was counted.
    EXPECT_EQ(sampler.triesSAMS + sampler.triesMS + sampler.triesIndiv + sampler.triesHyper, 0);
}

// ------------------------------------------------- a state that does not score

// The Posterior values of the records in `text`.
std::vector<double> recordPosteriors(const std::string& text)
{
    // Parses the number after each line starting with "<Posterior>" (eleven characters).
    std::vector<double> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("<Posterior>", 0) == 0)
            result.push_back(std::stod(line.substr(11)));
    return result;
}

// A count so large that the model's sums overflow leaves the start's log
// posterior NaN (or -inf, under an extreme fixed delta): every way of running
// fails before it draws or writes anything, naming the cause. From -inf the
// chain would otherwise take the first finite proposal. Large counts whose
// posterior stays finite still run; there the split-merge move is off where
// its allocation refuses such counts with an error of its own.
TEST(McmcSampler, ARunFromAStateThatDoesNotScoreFailsAtTheStart)
{
    // The message expected from every entry point when the start's log posterior is not finite.
    const std::string kNotFinite =
        "The log posterior is not a finite number: a count in the data is too large for the model.";
    // A fixed hyperprior whose second value is extreme. Under it, the 1e300 case starts at a log
    // posterior of -inf.
    const std::vector<double> kExtremeDelta = {-0.999999999, -1e300, 1.0, 1.0};
    // Each case sets the large count, the prior, the start populations, whether split-merge stays
    // on, and whether the run must fail.
    const struct {
        const char* label;
        double count;
        const std::vector<double>& prior;
        const char* pops; // nullptr: one population per individual
        bool splitMerge;
        bool fails;
    } cases[] = {
        {"1e12, every move", 1e12, kDefaultPrior, nullptr, true, false},
        {"1e300", 1e300, kDefaultPrior, nullptr, false, false},
        {"1e306 (NaN)", 1e306, kDefaultPrior, nullptr, false, true},
        {"1e308 (NaN)", 1e308, kDefaultPrior, nullptr, true, true},
        {"1e300 under an extreme delta (-inf)", 1e300, kExtremeDelta, "(I0,I1,I2)(I3,I4,I5)", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A copy of the six-individual matrix with one entry replaced by the case's count.
        std::vector<std::vector<double>> matrix = kSix;
        matrix[0][2] = c.count;
        const Data data = makeData(matrix);
        initRng(false);
        State start = c.pops != nullptr ? stateFromText(data, c.pops, c.prior) : randomState(data, c.prior);
        McmcSampler sampler(&data, std::move(start), nullptr, -1, 0.0, false);
        // Split-merge is switched off only in the cases that mark it so.
        if (!c.splitMerge)
            sampler.disableSplitMerge();
        std::ostringstream console;
        sampler.setConsole(console);
        std::ostringstream out;
        if (!c.fails) {
            // 300 steps thinned by 10 must run without an exception.
            ASSERT_EQ(errorOf([&] { sampler.run(0, 300, 10, &out, -1); }), testsupport::kNothingThrown);
            const std::vector<double> posteriors = recordPosteriors(out.str());
            // 300 steps thinned by 10 write 30 records, each with a finite posterior.
            EXPECT_EQ(posteriors.size(), 30u);
            for (const double p : posteriors)
                EXPECT_TRUE(std::isfinite(p)) << p;
            continue;
        }
        // The failing cases start from a non-finite log posterior, so the refusal is tested at the
        // start itself.
        EXPECT_FALSE(std::isfinite(sampler.getLogPosterior()));
        const std::string pops = printedPop(sampler.getState());
        // Seeded to prove afterwards that no entry point drew.
        seedRng(3, false);
        // A single step, a run and a greedy run all refuse with the same message.
        EXPECT_EQ(errorOf([&] { sampler.step(0, 1, &out); }), kNotFinite);
        EXPECT_EQ(errorOf([&] { sampler.run(0, 10, 1, &out, -1); }), kNotFinite);
        EXPECT_EQ(errorOf([&] { sampler.greedyRun(0, 10, 1, &out); }), kNotFinite);
        const double next = runifOpen();
        EXPECT_EQ(next, uniformAfter(3, 0));
        // Nothing was written.
        EXPECT_EQ(out.str(), "");
        // No try was counted.
        EXPECT_EQ(sampler.triesSAMS + sampler.triesMS + sampler.triesIndiv + sampler.triesHyper, 0);
        // The state is unchanged.
        EXPECT_EQ(printedPop(sampler.getState()), pops);
    }
}

// ---------------------------------------------------------------- progress

std::string expectedBar(int total)
{
    // The rule: an update every total / 50 steps; "#  " and the figure up to
    // 1%, then four backspaces, "# " or "#  " and the whole percentage; the
    // final "# 100%" line before the last step.
    std::string bar;
    // Builds the expected console text step by step, to compare with the sampler's whole output.
    for (int i = 0; i < total; ++i) {
        // Updates happen only above 50 steps, every `total / 50` steps. At 75 that is every step;
        // at 120, every second step.
        if (total > 50 && i % (total / 50) == 0) {
            // The whole percentage, computed in 64-bit arithmetic before the division.
            const int p = static_cast<int>(static_cast<long long>(i) * 100 / total);
            // Up to 1% the raw figure is printed. At 120 steps, step 2 prints "1.66667" at the
            // stream's default precision, and step 0 prints "0".
            if (p <= 1) {
                std::ostringstream figure;
                figure << static_cast<double>(i) * 100.0 / total;
                bar += "#  " + figure.str();
            } else {
                // Later updates rub out the previous four characters. Two-digit figures take one
                // fewer space: "#  4" but "# 98".
                bar += std::string("\b\b\b\b") + (p > 9 ? "# " : "#  ") + std::to_string(p);
            }
            bar += "%";
        }
        // The closing line comes at the last step. With total 0 nothing is added; with total 1 the
        // text is only this line.
        if (i + 1 == total)
            bar += "\b\b\b\b# 100%\n";
    }
    return bar;
}

TEST(McmcSampler, ProgressBarSpansThePhase)
{
    const Data data = makeData(kSix);
    initRng(false);
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, false);
    std::ostringstream console;
    sampler.setConsole(console);
    // One step per call, with the phase length as the total, so the bar follows the step number
    // across separate calls.
    for (int i = 0; i < runmodel::kDefaultBurnin; ++i)
        sampler.run(i, 1, 1, nullptr, runmodel::kDefaultBurnin);
    const std::string text = console.str();
    EXPECT_EQ(text, expectedBar(runmodel::kDefaultBurnin));
    // The figures 0, 2, 4, ..., 98, then 100.
    EXPECT_EQ(text.substr(0, 5), "#  0%");
    EXPECT_NE(text.find("\b\b\b\b#  2%\b\b\b\b#  4%"), std::string::npos);
    EXPECT_NE(text.find("\b\b\b\b# 98%\b\b\b\b# 100%\n"), std::string::npos);
}

TEST(McmcSampler, ProgressBarEdgeTotals)
{
    const Data data = makeData(kSix);
    initRng(false);
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, false);
    // Covers no steps, one step, the 50 boundary (no updates) and just above it (51 and 75 step
    // every time), plus 120.
    for (const int total : {0, 1, 50, 51, 75, 120}) {
        SCOPED_TRACE("total " + std::to_string(total));
        std::ostringstream console;
        // Each total gets its own stream, so one total's text cannot leak into the next.
        sampler.setConsole(console);
        sampler.run(0, total, 1, nullptr, total);
        EXPECT_EQ(console.str(), expectedBar(total));
    }
    std::ostringstream small;
    sampler.setConsole(small);
    // With total -1 and 50 steps the text matches `expectedBar(50)`: only the closing line.
    sampler.run(0, 50, 1, nullptr, -1);
    EXPECT_EQ(small.str(), "\b\b\b\b# 100%\n");
    std::ostringstream none;
    sampler.setConsole(none);
    // A total of 0 prints nothing, though three steps run.
    sampler.run(0, 3, 1, nullptr, 0);
    EXPECT_EQ(none.str(), "");
}

// --------------------------------------------------------- hyperparameters

TEST(McmcSampler, HyperStepWithoutFreeParametersMakesNoMove)
{
    initRng(false);
    const Data data = makeData(kSix);
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, false);
    // Seeded to show that the hyper step makes no draw under the fixed prior.
    seedRng(1, false);
    // A share of 0: no move is attempted.
    EXPECT_EQ(sampler.hyperStep(), 0.0);
    const double next = runifOpen();
    EXPECT_EQ(next, uniformAfter(1, 0));
    // All thresholds at 0, so no uniform falls below them and every step is a hyper step.
    sampler.setMoveThresholds(0.0, 0.0, 0.0);
    for (int i = 0; i < 10; ++i)
        sampler.step(i, 1, nullptr);
    EXPECT_EQ(sampler.triesHyper, 10);
    EXPECT_EQ(sampler.acceptedHyper, 0);
}

TEST(McmcSampler, HyperStepCountsOnlyWhenEveryMoveIsAccepted)
{
    initRng(false);
    // Two samplers over the same state and seed: one steps (hyper steps
    // only), the other makes the same draws by hand and tallies the hyper
    // steps whose every move was accepted.
    const Data data = makeData(kSix);
    initRng(false);
    // A prior that leaves the hyperparameters free, so the hyper step makes moves that can be
    // accepted or rejected.
    const State start = stateFromText(data, "(I0,I1,I2)(I3,I4,I5)", {2.0, 2.0, 0.1, 0.5});
    McmcSampler stepping(&data, start, nullptr, -1, 0.0, false);
    McmcSampler byHand(&data, start, nullptr, -1, 0.0, false);
    // Only hyper steps from here on, as in the test above.
    stepping.setMoveThresholds(0.0, 0.0, 0.0);

    seedRng(31, false);
    for (int i = 0; i < 500; ++i)
        stepping.step(i, 1, nullptr);
    seedRng(31, false);
    int full = 0;
    int partial = 0;
    for (int i = 0; i < 500; ++i) {
        // Each step draws the move choice before its hyper step, so the hand-run chain consumes it
        // too, to stay aligned.
        runifOpen(); // the move choice
        const double share = byHand.hyperStep();
        // The returned share is the fraction of the step's two moves that were accepted.
        ASSERT_TRUE(share == 0.0 || share == 0.5 || share == 1.0) << share;
        full += share == 1.0 ? 1 : 0;
        partial += share == 0.5 ? 1 : 0;
    }
    EXPECT_EQ(stepping.triesHyper, 500);
    // A step counts as accepted only when its share is 1.
    EXPECT_EQ(stepping.acceptedHyper, full);
    EXPECT_GT(full, 0);
    // Both full and half acceptances occurred, so the counting rule was really exercised.
    EXPECT_GT(partial, 0);
    EXPECT_EQ(byHand.acceptedHyper, 0); // hyperStep itself counts nothing
    // Equal F values confirm that the two chains made the same draws and decisions throughout.
    EXPECT_EQ(stepping.getState().F[0], byHand.getState().F[0]);
}

TEST(McmcSampler, FStaysInsideTheUnitInterval)
{
    initRng(false);
    // Weak data and a prior with most of its mass above 1: proposals beyond 1
    // are frequent and must be rejected, never reflected or clamped.
    const std::vector<std::vector<double>> weak = {{0, 0.01, 0.01}, {0.01, 0, 0.01}, {0.01, 0.01, 0}};
    const Data data = makeData(weak);
    initRng(false);
    // The first prior value is 3.0, the prior described above as putting most of its mass above 1.
    McmcSampler sampler(&data, stateFromText(data, "(I0,I1)(I2)", {3.0, -0.5, 1.0, 1.0}), nullptr, -1, 0.0,
                        false);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        const double before = sampler.getState().F[0];
        const bool moved = sampler.moveF(0);
        accepted += moved ? 1 : 0;
        const double after = sampler.getState().F[0];
        // Every value must stay strictly between 0 and 1.
        ASSERT_GT(after, 0.0);
        ASSERT_LT(after, 1.0);
        if (!moved) {
            // A rejection leaves F exactly as it was.
            ASSERT_EQ(after, before);
        }
    }
    // Enough moves must be accepted that F actually travels.
    EXPECT_GT(accepted, 100);
}

TEST(McmcSampler, HyperparameterMovesCheckTheirIndexAndBlocks)
{
    initRng(false);
    const Data data = makeData(kSix);
    {
        // Total-chunks parameters fixed at 2, 3 and 4.
        const std::vector<double> prior = {-0.3, -0.5, 1, 1, -2, -3, -4, 1, 1, 1};
        McmcSampler sampler(&data, State::StateRandom(&data, -1, prior, 1.0, 4, 1.0, nullptr, 4, 1), nullptr,
                            4, 0.0, false);
        // Just outside the range of the three parameters.
        for (const int index : {-1, 3}) {
            SCOPED_TRACE("index " + std::to_string(index));
            EXPECT_EQ(errorOf([&] { sampler.moveTotalHyper(index); }), "Invalid parameter requested!");
        }
    }
    {
        // A sampler for chunk lengths over a state whose hyperprior has no
        // chunk-length block: refused before any move.
        McmcSampler sampler(&data, stateFromText(data, "(I0,I1,I2)(I3,I4,I5)", {2.0, 2.0, 0.1, 0.5}), nullptr,
                            2, 0.0, false);
        const double f = sampler.getState().F[0];
        const double d = sampler.getState().delta[0];
        // The hyper step fails on the short hyperprior.
        EXPECT_EQ(errorOf([&] { sampler.hyperStep(); }), "Error in getLengthHyperPrior: too short!");
        // F and delta are untouched, so the check precedes both moves.
        EXPECT_EQ(sampler.getState().F[0], f);
        EXPECT_EQ(sampler.getState().delta[0], d);
    }
}

// ----------------------------------------------------------- verbose texts

TEST(McmcSampler, VerboseTextsDescribeEachMove)
{
    const Data data = makeData(kSix);
    initRng(false);
    McmcSampler sampler(&data, stateFromText(data, "(I0,I1,I2)(I3,I4,I5)", {2.0, 2.0, 0.1, 0.5}), nullptr, -1,
                        0.0, true);
    std::ostringstream console;
    sampler.setConsole(console);
    // Forty rounds of all five moves, so that accepted and rejected texts of each kind are likely
    // to appear.
    for (int i = 0; i < 40; ++i) {
        sampler.moveIndiv(false);
        sampler.moveDelta(0);
        sampler.moveF(0);
        sampler.splitMergeMove(false);
        sampler.MergeAndSplit(false);
    }
    const std::string text = console.str();
    for (const char* fragment :
         {"MOVEINDIV: BEFORE <Pop>", "MOVEINDIV: PROPOSED <Pop>", "MOVEINDIV: log(p) = ", "\nMOVEINDIV ",
          "MOVEDELTA ACCEPTED: from ", "MOVEF ", "BEFORE MOVE\n<Pop>", "PROPOSED STATE:\n<Pop>",
          " versus oldLL=", "MergeAndSplit: INITIAL STATE:\n<Pop>", "PROPOSED MERGE&SPLIT LOG PROB="}) {
        // Each fragment must appear somewhere in the console text.
        EXPECT_NE(text.find(fragment), std::string::npos) << fragment;
    }
    // Each decision of a split or merge proposal names its kind.
    EXPECT_TRUE(text.find("PofSplit(-)") != std::string::npos ||
                text.find("PofSplit(+)") != std::string::npos);
}

// ---------------------------------------------------------------- recovery

TEST(McmcSampler, DefaultRunRecoversPlantedPopulations)
{
    initRng(false);
    // Four planted populations of 25; the default run of the graphical
    // program from one population per individual; the record of highest
    // posterior must match the planted partition.
    SimParams params;
    params.individuals = 100;
    params.populations = 4;
    // 100 individuals in four planted populations over two continents, from seed 4.
    params.continents = 2;
    params.seed = 4;
    const SimResult sim = simulateCopyMatrix(params);
    const Data data(sim.matrix, sim.names);
    initRng(false);
    const std::string path = "recovery.mcmc";
    // The graphical program's default burn-in, run length and thinning, written to a file.
    ASSERT_NO_FATAL_FAILURE(enginetest::documentRun(data, path, runmodel::kDefaultBurnin,
                                                    runmodel::kDefaultRunLength, runmodel::kDefaultSkip));
    const std::vector<enginetest::RecordLines> records = enginetest::readRecords(path);
    // The default run writes 100 records.
    ASSERT_EQ(records.size(), 100u);
    // Starts below any finite posterior, so the first record always becomes the best.
    double best = -HUGE_VAL;
    std::string bestPop;
    for (const enginetest::RecordLines& record : records) {
        const double posterior = std::stod(record.value("Posterior"));
        if (posterior > best) {
            best = posterior;
            // The record's second line holds the populations.
            bestPop = record.lines[1];
        }
    }
    const std::vector<int> found = enginetest::labelsFromPopLine(bestPop, data);
    // Compares the best record's partition with the planted labels, regardless of label numbering.
    const double ari = enginetest::adjustedRandIndex(found, sim.population);
    std::cout << "[ recovery ] best posterior " << best << ", adjusted Rand index " << ari << std::endl;
    // An adjusted Rand index of at least 0.95 means near-exact recovery.
    EXPECT_GE(ari, 0.95);
}

} // namespace
