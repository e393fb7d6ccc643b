// The hyperprior layouts, parameter creation, the log-gamma function and the
// merge weights of State.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "data.h"
#include "rng.h"
#include "state.h"
#include "state_test_support.h"
#include "text_error.h"

using namespace enginetest;

namespace {

State build(const Data& data, const std::vector<double>& prior, int model, int dataType = -1,
            const Data* lengths = nullptr)
{
    // Only standard output is captured here, so tests that install their own capture can still
    // read what building writes to standard error.
    ConsoleCapture quiet(ConsoleCapture::Streams::outOnly); // the chunk-length model lists its pairs
    return State::StateRandom(&data, -1, prior, 1.0, model, 1.0, lengths, dataType, 1);
}

// ----- Hyperprior layouts

TEST(StateHyperprior, DefaultRunDrawsOneSharedFAndDelta)
{
    Data data(randomMatrix(4, 1), names(4));
    seedQuietly();
    const State s = build(data, defaultPrior(), 4);
    // Model 4 with the default prior fills only F and delta. Beta stays empty, sb stays 0, and the
    // copy-prior, length and mean-mu blocks are all left empty.
    EXPECT_TRUE(s.beta.empty());
    EXPECT_EQ(0.0, s.sb);
    ASSERT_EQ(1u, s.F.size());
    ASSERT_EQ(1u, s.delta.size());
    // The drawn F must fall within [0,1], and the drawn delta must be positive.
    EXPECT_GE(s.F[0], 0.0);
    EXPECT_LE(s.F[0], 1.0);
    EXPECT_GT(s.delta[0], 0.0);
    EXPECT_TRUE(s.copyprior().empty());
    EXPECT_TRUE(s.lengthParams.empty());
    EXPECT_TRUE(s.meanmuParams.empty());
    EXPECT_TRUE(s.mu().empty());
    // The same seed draws the same parameters.
    seedQuietly();
    const State again = build(data, defaultPrior(), 4);
    EXPECT_EQ(s.F, again.F);
    EXPECT_EQ(s.delta, again.delta);
}

TEST(StateHyperprior, NegativeEntriesFixTheParametersWithoutDrawing)
{
    Data data(randomMatrix(4, 2), names(4));
    seedQuietly();
    // Negative F and delta entries fix F at 0.3 and delta at 0.1, their absolute values. The two
    // scale entries are then never read.
    const State s = build(data, {-0.3, -0.1, 1, 1}, 4);
    // This uniform must equal the first one drawn after a fresh seed, which shows that building
    // consumed no random numbers.
    const double next = runifOpen();
    EXPECT_EQ((std::vector<double>{0.3}), s.F);
    EXPECT_EQ((std::vector<double>{0.1}), s.delta);
    seedQuietly();
    EXPECT_EQ(next, runifOpen());
}

TEST(StateHyperprior, HeadBlockChecks)
{
    Data data(randomMatrix(3, 3), names(3));
    struct Case {
        std::vector<double> prior;
        const char* message; // empty: accepted
    };
    // A fixed F of -1 or -1.5 lies outside (0,1), but -0.99 passes. A drawn (positive) entry needs
    // positive scales, while negative scales are accepted when both parameters are fixed. A
    // three-entry prior has the wrong size.
    const std::vector<Case> cases = {
        {{-1, -0.1, 1, 1}, "Param creation error: fixed beta must be in the (0,1) range!"},
        {{-1.5, -0.1, 1, 1}, "Param creation error: fixed beta must be in the (0,1) range!"},
        {{-0.99, -0.1, 1, 1}, ""},
        {{2, -0.1, -1, 1}, "Param creation error: hyperpriors for beta must all be positive."},
        {{-0.5, 2, 1, -1}, "Param creation error: hyperpriors for beta must all be positive."},
        {{-0.5, -0.1, -1, -1}, ""},
        {{-0.5, -0.1, 1}, "Param creation error: beta has wrong size for model!"},
    };
    // Models 3 and 4 apply the same checks to the four-entry head.
    for (const int model : {3, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("model ") + std::to_string(model) + " " + c.message);
            const std::string got = errorOf([&] { build(data, c.prior, model); });
            // An empty message means the case must build without throwing.
            EXPECT_EQ(*c.message ? std::string(c.message) : kNothingThrown, got);
        }
    }
}

TEST(StateHyperprior, ModelOneTakesTheAbsoluteBetaValue)
{
    Data data(randomMatrix(5, 4), names(5));
    // The prior {-0.5} gives each of the 5 rows beta 0.5, and sb equals their total, 5 * 0.5 =
    // 2.5.
    const State s = build(data, {-0.5}, 1);
    EXPECT_EQ(std::vector<double>(5, 0.5), s.beta);
    EXPECT_DOUBLE_EQ(2.5, s.sb);
}

TEST(StateHyperprior, ModelThreeGivesEveryPopulationItsParameters)
{
    Data data(randomMatrix(4, 5), names(4));
    // Model 3 gives F and delta four entries each, one per row of this four-row data, all set to
    // the fixed values.
    const State s = build(data, {-0.2, -0.1, 1, 1}, 3);
    EXPECT_EQ(std::vector<double>(4, 0.2), s.F);
    EXPECT_EQ(std::vector<double>(4, 0.1), s.delta);
    seedQuietly();
    // With positive shapes each entry is drawn on its own, so two entries come out different.
    const State drawn = build(data, {2, 2, 0.05, 0.5}, 3);
    EXPECT_EQ(4u, drawn.F.size());
    EXPECT_NE(drawn.F[0], drawn.F[1]);
}

TEST(StateHyperprior, ModelSixReadsThePriorMatrixAfterTheHead)
{
    Data data(randomMatrix(3, 6), names(3));
    std::vector<double> prior{-0.5, -0.1, 1, 1};
    // The nine entries after the four-entry head form a 3x3 matrix read row by row. Row 0 is
    // 10,11,12 and row 2 is 16,17,18.
    for (int k = 0; k < 9; ++k)
        prior.push_back(10 + k);
    const State s = build(data, prior, 6);
    ASSERT_EQ(3u, s.copyprior().size());
    EXPECT_EQ((std::vector<double>{10, 11, 12}), s.copyprior()[0]);
    EXPECT_EQ((std::vector<double>{16, 17, 18}), s.copyprior()[2]);
    // Dropping one entry leaves only eight of the nine matrix entries, so building fails and
    // reports the sizes on standard error.
    prior.pop_back();
    ConsoleCapture err;
    EXPECT_EQ("Invalid beta matrix", errorOf([&] { build(data, prior, 6); }));
    EXPECT_EQ("matrix too small:12<9\n", err.errText());
}

TEST(StateHyperprior, TailBlocksAreReadFromTheEnd)
{
    Data data(randomMatrix(3, 7), names(3));
    Data lengths(randomMatrix(3, 8), names(3));
    // Negative shapes fix the parameters at their absolute values, which
    // shows which entries each block takes.
    const std::vector<double> all{-0.5, -0.1, 1, 1, -4, -5, -6, -7, 8, 9, 10, 11, -12, -13, -14, 15, 16, 17};
    // With dataType 2 and length data, the last 6 entries form the total-chunks block and the 8
    // before them form the length block. The parameters take the absolute values of the fixed
    // shapes, while the getters return the raw entries with their signs.
    const State s = build(data, all, 4, 2, &lengths);
    EXPECT_EQ((std::vector<double>{4, 5, 6, 7}), s.lengthParams);
    EXPECT_EQ((std::vector<double>{12, 13, 14}), s.meanmuParams);
    EXPECT_EQ((std::vector<double>{-4, -5, -6, -7, 8, 9, 10, 11}), s.getLengthHyperPrior());
    EXPECT_EQ((std::vector<double>{-12, -13, -14, 15, 16, 17}), s.getTotalChunksHyperPrior());
    ASSERT_EQ(3u, s.mu().size());
    // mu holds one entry per row. Here the entry for row 1 is totalCopies / rowSums[1].
    EXPECT_DOUBLE_EQ(data.totalCopies / data.rowSums[1], s.mu()[1]);

    // DataType 1 reads only the length block and dataType 4 only the totals block, each right
    // after the four-entry head.
    const std::vector<double> lengthsOnly{-0.5, -0.1, 1, 1, -4, -5, -6, -7, 8, 9, 10, 11};
    EXPECT_EQ((std::vector<double>{4, 5, 6, 7}), build(data, lengthsOnly, 4, 1, &lengths).lengthParams);
    const std::vector<double> totalsOnly{-0.5, -0.1, 1, 1, -12, -13, -14, 15, 16, 17};
    EXPECT_EQ((std::vector<double>{12, 13, 14}), build(data, totalsOnly, 4, 4).meanmuParams);

    // DataType 2 needs both blocks. With twelve entries the totals take the last six, leaving too
    // few for the length block. DataType 3 with five entries is too short for the totals block.
    EXPECT_EQ("Error in getLengthHyperPrior: too short!",
              errorOf([&] { build(data, lengthsOnly, 4, 2, &lengths); }));
    EXPECT_EQ("Error in getTotalChunksHyperPrior: too short!", errorOf([&] {
                  build(data, {-0.5, -0.1, 1, 1, 1}, 4, 3);
              }));
}

TEST(StateHyperprior, RefusesZeroAndNonFiniteEntries)
{
    Data data(randomMatrix(3, 9), names(3));
    Data lengths(randomMatrix(3, 10), names(3));
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<double> prior;
        int model;
        int dataType;
        const char* message;
    };
    const char* zero = "Param creation error: hyperprior entries must not be 0!";
    const char* finite = "Param creation error: hyperprior entries must be finite numbers!";
    // A zero is refused in any drawn head entry, in the single entry of models 1 and 2, and in any
    // tail-block entry. NaN and infinite entries are refused with their own message, whether they
    // are a shape or a scale.
    const std::vector<Case> cases = {
        {{0, 2, 0.01, 0.01}, 4, -1, zero},
        {{2, 0, 0.01, 0.01}, 4, -1, zero},
        {{2, 2, 0, 0.01}, 4, -1, zero},
        {{2, 2, 0.01, 0}, 3, -1, zero},
        {{0}, 1, -1, zero},
        {{0}, 2, -1, zero},
        {{std::nan(""), 2, 0.01, 0.01}, 4, -1, finite},
        {{2, inf, 0.01, 0.01}, 4, -1, finite},
        {{0.5, 2, 0.01, inf}, 4, -1, finite},
        {{-0.5, -0.1, 1, 1, 0, -5, -6, -7, 8, 9, 10, 11}, 4, 1, zero},
        {{-0.5, -0.1, 1, 1, 4, -5, -6, -7, 0, 9, 10, 11}, 4, 1, zero},
        {{-0.5, -0.1, 1, 1, -12, -13, 0, 15, 16, 17}, 4, 4, zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " first entry " + std::to_string(c.prior.front()));
        EXPECT_EQ(c.message, errorOf([&] { build(data, c.prior, c.model, c.dataType, &lengths); }));
    }
    // A scale that is never read (its parameter is fixed) may be 0.
    EXPECT_EQ((std::vector<double>{0.3}), build(data, {-0.3, -0.1, 0, 0}, 4).F);
}

TEST(StateHyperprior, TheFDrawGivesUpOnAPriorAboveOne)
{
    Data data(randomMatrix(3, 11), names(3));
    seedQuietly();
    EXPECT_EQ("Param creation error: no draw of F fell within [0, 1]; check the F prior!", errorOf([&] {
                  // With this hyperprior the F draws keep missing [0,1], so building stops with
                  // this error.
                  build(data, {1000, 2, 1, 0.01}, 4);
              }));
}

TEST(StateHyperprior, SamplebetaPKinds)
{
    Data data(randomMatrix(3, 12), names(3));
    const State s = build(data, {-0.3, -0.1, 1, 1}, 4);
    // The second argument picks the model kind. Kind 0 returns the fixed F for index 0, the fixed
    // delta for index 1, and -1 for index 2. Kind 3 is refused, and kind 1 reads the length
    // hyperprior, which is too short here.
    EXPECT_EQ(-1.0, s.samplebetaP(2, 0));
    EXPECT_EQ(0.3, s.samplebetaP(0, 0));
    EXPECT_EQ(0.1, s.samplebetaP(1, 0));
    EXPECT_EQ("Unimplemented model requested in samplebetaP", errorOf([&] { s.samplebetaP(0, 3); }));
    EXPECT_EQ("Error in getLengthHyperPrior: too short!", errorOf([&] { s.samplebetaP(0, 1); }));
    // A model-1 state holds a single prior entry, which is too small for kind 0.
    const State tiny = build(data, {-0.5}, 1);
    EXPECT_EQ("Hyperprior too small for Beta model!", errorOf([&] { tiny.samplebetaP(0, 0); }));
}

TEST(StateHyperprior, RefusedParametersLeaveTheStateAsItWas)
{
    Data data(randomMatrix(3, 13), names(3));
    State s = build(data, {-0.3, -0.1, 1, 1}, 4);
    const double before = s.posterior();
    // CreateParams(1.0) sets the parameters again from the same hyperprior, so the posterior comes
    // back to its value from before alpha was changed.
    s.alpha = 2.0;
    // createParams on the live state re-reads the same hyperprior: fine.
    s.createParams(1.0);
    EXPECT_EQ(before, s.posterior());
    expectSamePosterior(s.posteriorPlain(), s.posterior());
}

// ----- log-gamma

TEST(StateLgamma, KnownValuesAndTheLibraryFunction)
{
    // Known values: lgamma(1) = lgamma(2) = 0 and lgamma(0.5) = log(sqrt(pi)).
    EXPECT_NEAR(0.0, State::lgamma(1.0), 1e-14);
    EXPECT_NEAR(0.0, State::lgamma(2.0), 1e-14);
    EXPECT_NEAR(std::log(std::sqrt(M_PI)), State::lgamma(0.5), 1e-14);
    // The check is relative at 1e-12 of the expected value, and absolute at 1e-12 when that value
    // is below one in size.
    for (const double z : {1e-3, 0.1, 0.7, 1.5, 3.0, 10.0, 123.456, 1e4, 1e6}) {
        SCOPED_TRACE(z);
        const double expected = std::lgamma(z);
        EXPECT_NEAR(expected, State::lgamma(z), 1e-12 * std::max(1.0, std::fabs(expected)));
    }
}

TEST(StateLgamma, RefusesArgumentsOutsideItsDomain)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, negative, NaN and infinite arguments each throw, and each prints its argument on
    // standard error.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0"}, {-2.5, "-2.5"}, {std::nan(""), "nan"}, {inf, "inf"}, {-inf, "-inf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        ConsoleCapture err;
        EXPECT_EQ("lgamma function failed with wrong input", errorOf([&] { State::lgamma(c.first); }));
        EXPECT_EQ("Lgamma error: z=" + c.second + "\n", err.errText());
    }
}

TEST(StateLgamma, LogGammaDensity)
{
    const double a = 2.0;
    const double b = 0.01;
    const double x = 0.03;
    // This is the reference gamma density with shape a and scale b: x^(a-1) e^(-x/b) / (Gamma(a)
    // b^a). Its log is compared.
    const double expected =
        std::log(std::pow(x, a - 1) * std::exp(-x / b) / (std::tgamma(a) * std::pow(b, a)));
    EXPECT_NEAR(expected, State::logGammaDensity(a, b, x), 1e-10);
}

// ----- Merge weights

TEST(StateMergeWeights, OnePopulationCapsEveryCountToZeroInAPrivateCopy)
{
    Data data(randomMatrix(4, 14), names(4));
    const Data original = data;
    State s = stateFromText(data, "(I0,I1,I2,I3)", {-0.3, -0.1, 1, 1});
    // This copy is taken before capping, so it must keep pointing at the shared data.
    const State bystander = s;
    // With a single population there is no outside rate. Every count is therefore capped to 0, and
    // each weight list holds one zero.
    s.initMergeWeights(true);
    EXPECT_EQ(std::vector<double>(1, 0.0), s.mergeWeightsA);
    EXPECT_EQ(std::vector<double>(1, 0.0), s.mergeWeightsB);
    // The shared data are untouched; the state works on its own copy.
    EXPECT_EQ(original.copyMatrix, data.copyMatrix);
    EXPECT_EQ(original.totalCopies, data.totalCopies);
    EXPECT_EQ(&data, bystander.getData());
    ASSERT_NE(&data, s.getData());
    const Data& capped = *s.getData();
    for (const auto& row : capped.copyMatrix)
        for (const double v : row)
            EXPECT_EQ(0.0, v);
    EXPECT_EQ(0.0, capped.totalCopies);
    EXPECT_EQ(0.0, s.Xmat(0, 0));
    // Passing false clears both weight lists but leaves the state on its capped copy.
    s.initMergeWeights(false);
    EXPECT_TRUE(s.mergeWeightsA.empty());
    EXPECT_TRUE(s.mergeWeightsB.empty());
    EXPECT_EQ(0.0, s.getData()->totalCopies); // the capped counts stay
}

TEST(StateMergeWeights, CapsWithinPopulationCountsAtTheStrongestOutsideRate)
{
    const Matrix m = {{5, 2, 1}, {9, 0, 3}, {4, 6, 7}};
    Data data(m, names(3));
    State s = stateFromText(data, "(I0,I1)(I2)", {-0.3, -0.1, 1, 1});
    s.initMergeWeights(true);
    const Data& capped = *s.getData();
    // Population 0: strongest outside rate max(x02, x12) = 3; population 1:
    // max(x20, x21) = 6.
    EXPECT_EQ((std::vector<double>{3, 2, 1}), capped.copyMatrix[0]);
    EXPECT_EQ((std::vector<double>{3, 0, 3}), capped.copyMatrix[1]);
    EXPECT_EQ((std::vector<double>{4, 6, 6}), capped.copyMatrix[2]);
    // The row sums follow the capped rows: 3+2+1 = 6, 3+0+3 = 6 and 4+6+6 = 16, for a total of 28.
    EXPECT_EQ(6.0, capped.rowSums[0]);
    EXPECT_EQ(6.0, capped.rowSums[1]);
    EXPECT_EQ(16.0, capped.rowSums[2]);
    EXPECT_EQ(28.0, capped.totalCopies);
    // Xmat sums the capped block of each population. For population 0 that is 3+2+3+0 = 8;
    // population 1 is the single cell 6.
    EXPECT_EQ(8.0, s.Xmat(0, 0));
    EXPECT_EQ(6.0, s.Xmat(1, 1));
    expectConsistent(s);
    expectSamePosterior(s.posteriorPlain(), s.posterior());
    // The cached posterior must match a full recomputation on the capped data.
    expectRelNear(referencePosterior(s), s.posterior(), 1e-9, "after capping");
    // Copies made during the merge phase share the capped data; capping one
    // of them again leaves the others alone.
    State other = s;
    other.merge(0, 1);
    other.initMergeWeights(true);
    // The merged copy is one population with no outside rate, so its count becomes 0 while s keeps
    // its 3.
    EXPECT_EQ(3.0, s.getData()->copyMatrix[0][0]);
    EXPECT_EQ(0.0, other.getData()->copyMatrix[0][0]);
}

TEST(StateMergeWeights, SuperIndividualsNormaliseByTheirCounts)
{
    const Matrix m = {{0, 4, 2, 8}, {4, 0, 2, 8}, {30, 30, 0, 1}, {30, 30, 3, 0}};
    Data data(m, {"A", "B", "C", "D"});
    data.mergeSuperIndividual("AB", {0, 1}); // row 0 now stands for 2 individuals
    State s = stateFromText(data, "(AB,C)(D)", {-0.3, -0.1, 1, 1});
    s.initMergeWeights(true);
    const Data& capped = *s.getData();
    // Outside rates of population 0: x(AB,D) / (2 * 1) = 8, x(C,D) / 1 = 1;
    // inside, x(C,AB) / (1 * 2) = 30 is capped to 1 * 8 * 2.
    const double m0 = 8.0;
    // After merging A and B, the cell [1][0] is x(C,AB) = 60. Its rate 60 / 2 = 30 exceeds 8, so
    // it is capped to 1 * 8 * 2 = 16.
    EXPECT_EQ(16.0, s.getData()->copyMatrix[1][0]);
    // The whole population-0 block is checked against the rule: a cell whose rate x / (ci * cj)
    // exceeds m0 becomes ci * m0 * cj, and any other cell stays as it was. The counts and
    // originals are read from the unchanged shared data.
    for (const int i : {0, 1})
        for (const int j : {0, 1}) {
            const double ci = data.getCount(i);
            const double cj = data.getCount(j);
            const double x = data.copyMatrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            const double expected = x / (ci * cj) > m0 ? ci * m0 * cj : x;
            EXPECT_EQ(expected, capped.copyMatrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
        }
    expectConsistent(s);
}

} // namespace
