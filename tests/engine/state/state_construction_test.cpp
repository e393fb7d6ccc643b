// Construction of a State: the random constructor, the common checks, the
// read accessors, copies, re-pointing at other data and the prior copy rates.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "data.h"
#include "rng.h"
#include "run_model.h"
#include "state.h"
#include "state_test_support.h"
#include "text_error.h"

using namespace enginetest;

namespace {

// StateBeta.SharedFAndDeltaOnOnePopulation asserts F[0] = 0.5 and delta[0] = 0.2 for a state built
// from this vector, and the expected rates of the StateBeta tests are worked out from those two
// values.
const std::vector<double> kFixedPrior{-0.5, -0.2, 1.0, 1.0}; // F 0.5, delta 0.2, no draws

// Five names and a merge of rows 1 and 3 leave four rows, so K = -1 gives four populations
// numbered in row order, and population 1 has size 2 because popSize counts the individuals behind
// a row, as getCount does.
TEST(StateRandom, MinusOneGivesOnePopulationPerIndividual)
{
    Data data(randomMatrix(5, 1), names(5));
    data.mergeSuperIndividual("G", {1, 3}); // row 1 now stands for two individuals
    // After the prior come an unnamed 1.0, beta model 4, the c factor 1.0 (the argument refused in
    // RefusesACFactorThatIsNotAFiniteNumberAboveZero), no chunk-length data, data type -1 and copy
    // model 1.
    const State s = State::StateRandom(&data, -1, kFixedPrior, 1.0, 4, 1.0, nullptr, -1, 1);
    ASSERT_EQ(4, s.numPops());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(i, s.getPop(i));
        EXPECT_EQ((std::vector<int>{i}), s.getindinp(i));
        EXPECT_EQ(data.getCount(i), s.popSize()[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(2, s.popSize()[1]);
    expectConsistent(s);
}

// With K equal to the five rows the state is built without drawing, and its partition must equal
// the one K = -1 gives.
TEST(StateRandom, KEqualToNDrawsNothing)
{
    Data data(randomMatrix(5, 2), names(5));
    seedQuietly();
    const State s = State::StateRandom(&data, 5, kFixedPrior, 1.0, 4, 1.0, nullptr, -1, 1);
    // Drawn right after construction: reseeding and drawing once gives what an untouched stream
    // gives next, so any draw made inside StateRandom would make the two differ.
    const double next = runifOpen();
    seedQuietly();
    EXPECT_EQ(runifOpen(), next);
    const State t = State::StateRandom(&data, -1, kFixedPrior, 1.0, 4, 1.0, nullptr, -1, 1);
    EXPECT_EQ(t.indPop(), s.indPop());
    EXPECT_EQ(t.indinp(), s.indinp());
}

// Digits are stripped from each name and equal stems share a population: "12" leaves an empty
// stem, EUR1 gives EUR, NAM1 and NAM2 give NAM, and the expected order follows the stems as they
// sort, the empty one first.
TEST(StateRandom, MinusTwoGroupsByNamesWithoutDigits)
{
    Data data(randomMatrix(4, 3), {"NAM1", "NAM2", "EUR1", "12"});
    const State s = State::StateRandom(&data, -2, kFixedPrior, 1.0, 4, 1.0, nullptr, -1, 1);
    ASSERT_EQ(3, s.numPops());
    EXPECT_EQ((std::vector<int>{3}), s.indinp()[0]);
    EXPECT_EQ((std::vector<int>{2}), s.indinp()[1]);
    EXPECT_EQ((std::vector<int>{0, 1}), s.indinp()[2]);
}

TEST(StateRandom, MinusTwoWithoutNamesGivesOnePopulation)
{
    Data data(randomMatrix(4, 3), {});
    const State s = State::StateRandom(&data, -2, kFixedPrior, 1.0, 4, 1.0, nullptr, -1, 1);
    ASSERT_EQ(1, s.numPops());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), s.indinp()[0]);
    expectConsistent(s);
}

// K = 9 on four rows must leave some drawn populations empty; skipping k uniforms before each
// construction gives ten different draws, each of which must have its empty populations dropped
// and the rest renumbered.
TEST(StateRandom, EmptyDrawnPopulationsAreRemoved)
{
    Data data(randomMatrix(4, 4), names(4));
    for (unsigned k = 0; k < 10; ++k) {
        seedQuietly();
        for (unsigned skip = 0; skip < k; ++skip)
            runifOpen();
        const State s = State::StateRandom(&data, 9, kFixedPrior, 1.0, 4, 1.0, nullptr, -1, 1);
        EXPECT_LE(s.numPops(), 4);
        expectConsistent(s); // no empty population, indices without gaps
    }
}

// Every value below one other than -1 and -2 is refused, and so are data with no rows, even under
// K = -1.
TEST(StateRandom, RefusesPopulationCountsBelowOne)
{
    Data data(randomMatrix(3, 5), names(3));
    for (const int K : {0, -3, -10}) {
        SCOPED_TRACE(K);
        EXPECT_EQ("Bad initial population!",
                  errorOf([&] { State::StateRandom(&data, K, kFixedPrior, 1.0, 4, 1.0, nullptr, -1, 1); }));
    }
    Data empty(Matrix{}, {});
    EXPECT_EQ("Bad initial population!",
              errorOf([&] { State::StateRandom(&empty, -1, kFixedPrior, 1.0, 4, 1.0, nullptr, -1, 1); }));
}

TEST(StateConstruction, RefusesACFactorThatIsNotAFiniteNumberAboveZero)
{
    Data data(randomMatrix(3, 6), names(3));
    // Zero, a negative value, NaN and infinity are each refused with the same message.
    for (const double c : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(c);
        EXPECT_EQ("State creation error: the c factor must be a finite number above 0!",
                  errorOf([&] { State::StateRandom(&data, -1, kFixedPrior, 1.0, 4, c, nullptr, -1, 1); }));
    }
}

TEST(StateConstruction, RefusesMissingOrSmallChunkLengthData)
{
    Data data(randomMatrix(3, 6), names(3));
    Data small(randomMatrix(2, 7), names(2));
    // Twelve prior entries with data type 1 ask for chunk-length data; none at all, and data of
    // two rows against three copy rows, are refused alike.
    const std::vector<double> prior{-0.5, -0.2, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1};
    for (const Data* lengths : {static_cast<const Data*>(nullptr), static_cast<const Data*>(&small)}) {
        EXPECT_EQ("State creation error: chunk-length data missing or smaller than the copy data!",
                  errorOf([&] { State::StateRandom(&data, -1, prior, 1.0, 4, 1.0, lengths, 1, 1); }));
    }
}

TEST(StateAccess, GetPopRefusesUnknownIndividuals)
{
    Data data(randomMatrix(3, 8), names(3));
    const State s = randomState(data, kFixedPrior);
    // 3 is one past the last individual; for getPop each bad index throws and also writes a line
    // naming it to standard error, which ConsoleCapture collects.
    for (const int i : {3, -1}) {
        ConsoleCapture err;
        EXPECT_EQ("Invalid individual requested in getPop", errorOf([&] { s.getPop(i); }));
        EXPECT_EQ("Individual " + std::to_string(i) + " not recognised in getPop!\n", err.errText());
    }
    EXPECT_EQ("Error in getindinp: invalid index!", errorOf([&] { s.getindinp(3); }));
    EXPECT_EQ("Error in getindinp: invalid index!", errorOf([&] { s.getindinp(-1); }));
}

TEST(StateAccess, SumXPopsOfSingletonsIsTheScaledCount)
{
    Data data(randomMatrix(4, 9), names(4));
    // With one population per individual each population sum is a single copy count: divided by
    // the c factor 2.5 when scaled, raw otherwise; getPopCopy with false is held only to 1e-12,
    // not to the exact value.
    const State s = randomState(data, kFixedPrior, -1, 2.5);
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(data.copyMatrix[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] / 2.5,
                      s.sumXPops(a, b, true));
            EXPECT_EQ(s.sumXPops(a, b, true), s.Xmat(a, b));
            EXPECT_EQ(data.copyMatrix[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)],
                      s.sumXPops(a, b, false));
            EXPECT_NEAR(data.copyMatrix[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)],
                        s.getPopCopy(a, b, false), 1e-12);
            EXPECT_EQ(s.Xmat(a, b), s.getPopCopy(a, b, true));
        }
}

TEST(StateAccess, CopiesEvolveIndependentlyOverTheSameData)
{
    Data data(randomMatrix(5, 10), names(5));
    State s = randomState(data, kFixedPrior);
    const std::vector<int> before = s.indPop();
    const double post = s.posterior();
    // The copy is changed through a merge and a direct write of F; the original must keep its
    // partition, its parameters and its cached posterior, while both keep pointing at the same
    // Data.
    State copy = s;
    copy.merge(0, 1);
    copy.F[0] = 0.3;
    EXPECT_EQ(before, s.indPop());
    EXPECT_EQ(5, s.numPops());
    EXPECT_EQ(post, s.posterior());
    EXPECT_EQ(0.5, s.F[0]);
    EXPECT_EQ(s.getData(), copy.getData());
    expectSamePosterior(copy.posteriorPlain(), copy.posterior());
}

TEST(StateAccess, SetDataRebuildsEveryCache)
{
    Data first(randomMatrix(5, 11), names(5));
    Data second(randomMatrix(5, 12), names(5));
    second.mergeSuperIndividual("G", {2, 4});
    Data third(randomMatrix(3, 12), names(3));
    // The text names G, which exists only once rows 2 and 4 are merged, so the state starts on
    // firstMerged, built from the same random matrix as first with the same merge.
    const std::string text = "(I0,I1)(G)(I3)";
    Data firstMerged(randomMatrix(5, 11), names(5));
    firstMerged.mergeSuperIndividual("G", {2, 4});
    State s = stateFromText(firstMerged, text, kFixedPrior);
    // Fills the caches on the old data first, so setData has cached values to replace rather than
    // empty ones.
    s.posterior();
    s.setData(&second, nullptr);
    // A state built fresh from the same text on second is the reference for the re-pointed one.
    const State fresh = stateFromText(second, text, kFixedPrior);
    expectConsistent(s);
    expectSamePosterior(fresh.posterior(), s.posterior());
    const double before = s.posterior();
    // first has five rows and third three against the state's four; each refusal must leave the
    // data pointer and the cached posterior as they were.
    EXPECT_EQ("State error: the new data do not have the state's number of rows!",
              errorOf([&] { s.setData(&first, nullptr); }));
    EXPECT_EQ("State error: the new data do not have the state's number of rows!",
              errorOf([&] { s.setData(&third, nullptr); }));
    EXPECT_EQ(&second, s.getData());
    EXPECT_EQ(before, s.posterior());
    expectConsistent(s);
}

// ----- Prior copy rates

TEST(StateBeta, SharedFAndDeltaOnOnePopulation)
{
    Data data(randomMatrix(4, 13), names(4));
    const double c = 2.0;
    const State s = stateFromText(data, "(I0,I1,I2,I3)", kFixedPrior, c);
    ASSERT_EQ(0.5, s.F[0]);
    ASSERT_EQ(0.2, s.delta[0]);
    // With c = 2 the total copy count is halved before it enters T / (T + 1); (n - 1) / n = 3/4
    // for the four members of the single population.
    const double T = data.totalCopies / c;
    const double n = 4;
    const double expected = T / (T + 1) * (0.2 + 1) * 1 * ((n - 1) / n);
    EXPECT_NEAR(expected, s.getBeta(0, 0), 1e-12 * expected);
}

TEST(StateBeta, OffDiagonalRateUsesTheDonorAndTheRowCount)
{
    Data data(randomMatrix(5, 14), names(5));
    const State s = stateFromText(data, "(I0,I1)(I2,I3,I4)", kFixedPrior);
    const double T = data.totalCopies;
    const double S = data.rowSums[2] + data.rowSums[3] + data.rowSums[4];
    // 5 / 4 is the data's five rows over one fewer; S sums the row totals of the donor population
    // b = 1 only.
    const double expected = S / (T + 1) * 1.0 * (5.0 / 4.0);
    EXPECT_NEAR(expected, s.getBeta(0, 1), 1e-12 * expected);
    EXPECT_EQ(s.getBeta(0, 1), s.getBeta(-1, 1)); // the recipient enters only through a == b
}

TEST(StateBeta, SingletonRateTowardsItselfIsZeroUnderModelsThreeAndFour)
{
    Data data(randomMatrix(4, 15), names(4));
    // Models 3 and 4 give 0 for a singleton's rate towards itself, while model 6 reads it from the
    // prior: the sixteen values after the head form a 4 by 4 matrix, and the entry used is row 2,
    // column 2, which sumPriorXab returns too.
    for (const int model : {3, 4}) {
        const State s = State::StateRandom(&data, -1, kFixedPrior, 1.0, model, 1.0, nullptr, -1, 1);
        EXPECT_EQ(0.0, s.getBeta(2, 2)) << "model " << model;
    }
    std::vector<double> prior{-0.5, -0.2, 1, 1};
    for (int k = 0; k < 16; ++k)
        prior.push_back(0.1 * (k + 1));
    const State six = State::StateRandom(&data, -1, prior, 1.0, 6, 1.0, nullptr, -1, 1);
    EXPECT_DOUBLE_EQ(prior[runmodel::kHeadSize + 2 * 4 + 2], six.getBeta(2, 2));
    EXPECT_DOUBLE_EQ(prior[runmodel::kHeadSize + 2 * 4 + 2], six.sumPriorXab(2, 2));
}

TEST(StateBeta, ModelsOneAndTwo)
{
    Data data(randomMatrix(4, 16), names(4));
    const State one =
        State::StateFromText(&data, "(I0)(I1,I2)(I3)", {0.8}, 1.0, 1, false, 1.0, nullptr, -1, 1);
    const State two =
        State::StateFromText(&data, "(I0)(I1,I2)(I3)", {0.8}, 1.0, 2, false, 1.0, nullptr, -1, 1);
    // Model 1 gives 1/3 for every pair of the three populations; model 2 gives one value for every
    // pair, the prior's 0.8, and refuses a negative index.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            EXPECT_DOUBLE_EQ(1.0 / 3, one.getBeta(a, b));
            EXPECT_DOUBLE_EQ(two.getBeta(0, 0), two.getBeta(a, b));
        }
    EXPECT_NEAR(0.8, two.getBeta(1, 2), 1e-15);
    EXPECT_EQ("Error in getBeta!", errorOf([&] { two.getBeta(0, -1); }));
}

TEST(StateBeta, SumPriorXabWithoutAPriorMatrix)
{
    Data data(randomMatrix(4, 17), names(4));
    const State s = randomState(data, kFixedPrior);
    // Beta model 4 here takes no prior copy matrix, so sumPriorXab finds it too small, writes a
    // line to standard output and throws.
    ConsoleCapture out;
    EXPECT_EQ("copyprior is of wrong size!  Is it initialized?", errorOf([&] { s.sumPriorXab(0, 1); }));
    EXPECT_EQ("sumPriorXab:0<4!\n", out.outText());
}

TEST(StateBeta, SumPriorXabAddsTheMembersPairs)
{
    Data data(randomMatrix(3, 18), names(3));
    std::vector<double> prior;
    for (int k = 0; k < 9; ++k)
        prior.push_back(k + 1.0); // copyprior[i][j] = 3 i + j + 1
    const State s = State::StateFromText(&data, "(I0,I2)(I1)", prior, 1.0, 5, false, 1.0, nullptr, -1, 1);
    // Population 0 is {0, 2} and population 1 is {1}: the pairs (0, 1) and (2, 1) give 2 + 8, and
    // the four pairs within population 0 give 1 + 3 + 7 + 9; under model 5 getBeta returns that
    // same sum.
    EXPECT_EQ(2.0 + 8.0, s.sumPriorXab(0, 1));
    EXPECT_EQ(1.0 + 3.0 + 7.0 + 9.0, s.sumPriorXab(0, 0));
    EXPECT_EQ(s.sumPriorXab(0, 1), s.getBeta(0, 1));
}

TEST(StateBeta, InvalidModelsAndIndices)
{
    Data data(randomMatrix(3, 19), names(3));
    // Model 7 is accepted at construction but refused by getBeta, and posterior throws getBeta's
    // message; with three singletons, index 3 is one past the last population.
    const State s = State::StateRandom(&data, -1, kFixedPrior, 1.0, 7, 1.0, nullptr, -1, 1);
    EXPECT_EQ("Error in getBeta: invalid beta model", errorOf([&] { s.getBeta(0, 1); }));
    EXPECT_EQ("Error in getBeta: invalid beta model", errorOf([&] { s.posterior(); }));
    const State four = randomState(data, kFixedPrior);
    EXPECT_EQ("Error in getBeta: invalid population index!", errorOf([&] { four.getBeta(0, 3); }));
}

} // namespace
