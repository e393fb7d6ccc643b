// The cached posterior under changes of F and delta (beta model 4), alone and
// between partition edits (one at a time or several before an evaluation),
// on copy matrices where most pairs copy nothing: after every step the
// cached value agrees with the plain evaluation.
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data.h"
#include "lgamma_series.h"
#include "rng.h"
#include "state.h"
#include "state_test_support.h"

using namespace enginetest;

namespace {

// An n x n matrix in which about `zeroShare` of the off-diagonal cells are 0
// and the others whole counts from 1 to 6 (many equal totals per donor).
Matrix sparseMatrix(int n, double zeroShare, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::uniform_int_distribution<int> count(1, 6);
    Matrix m(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i != j && u(gen) < zeroShare)
                continue;
            m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = count(gen);
        }
    }
    return m;
}

// One step of a case:
//   F / D  a new value of F / delta (the sampler's proposal),
//   f / d  F / delta back to the value before the last F / D (a rejection),
//   m      an individual moves to another population,
//   j      two populations merge (leaving a dead slot),
//   s      a new population takes an individual,
//   x      several edits without an evaluation between them: three
//          individuals move, two populations merge and a new population
//          takes an individual (the slot the merge freed),
//   w      twelve individuals move without an evaluation between them.
struct Case {
    const char* name;
    const char* steps;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name << " (" << c.steps << ")";
}

const Case kCases[] = {
    {"rejected F", "FfFfFf"},
    {"accepted F, then delta", "FDdDF"},
    {"accepted F, then rejected delta, then rejected F", "FDdFf"},
    {"delta after an F that was written back", "FfDdD"},
    {"accepted F, then an edit", "FmFfm"},
    {"F after merges and new populations", "jFsfFjDdm"},
    {"alternating moves", "FDFDfdmFDmjsFf"},
    {"delta alone", "DdDDm"},
    {"edits in a row after an accepted F", "FxFxfDxFfx"},
    {"many edits after an accepted F", "FwFmwfFw"},
    {"accepted F, edits, then back to the F before", "FmFmfmDxd"},
    {"accepted F while the storage grows and packs", "FssssssFjjjjjjjjjjjjm"},
};

// Moves individual ind to population `to` where its population keeps other
// members.
void moveIfNotAlone(State& s, int ind, int to)
{
    if (s.popSize()[static_cast<std::size_t>(s.getPop(ind))] > 1 && s.getPop(ind) != to)
        s.moveInd(ind, to);
}

class PosteriorCacheHyper : public ::testing::TestWithParam<Case> {};

TEST_P(PosteriorCacheHyper, CachedPosteriorFollowsEveryStep)
{
    for (const double zeroShare : {0.0, 0.6, 0.95}) {
        SCOPED_TRACE("share of empty pairs " + std::to_string(zeroShare));
        Data data(sparseMatrix(24, zeroShare, 5), names(24));
        seedQuietly();
        State s = randomState(data, defaultPrior(), 9);
        std::mt19937 gen(17);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        expectSamePosterior(s.posteriorPlain(), s.posterior(), "start");
        double lastF = s.F[0];
        double lastDelta = s.delta[0];
        const std::string steps = GetParam().steps;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const char step = steps[i];
            SCOPED_TRACE(std::string("step ") + std::to_string(i) + " '" + step + "'");
            switch (step) {
            case 'F':
                lastF = s.F[0];
                s.F[0] = 0.05 + 0.9 * u(gen);
                break;
            case 'f':
                s.F[0] = lastF;
                break;
            case 'D':
                lastDelta = s.delta[0];
                s.delta[0] = 0.01 + 2.0 * u(gen);
                break;
            case 'd':
                s.delta[0] = lastDelta;
                break;
            case 'm': {
                const int ind = static_cast<int>(u(gen) * s.numInds());
                const int to = (s.getPop(ind) + 1) % s.numPops();
                if (s.popSize()[static_cast<std::size_t>(s.getPop(ind))] > 1)
                    s.moveInd(ind, to);
                break;
            }
            case 'j':
                s.merge(0, s.numPops() - 1);
                break;
            case 's': {
                const int ind = static_cast<int>(u(gen) * s.numInds());
                if (s.popSize()[static_cast<std::size_t>(s.getPop(ind))] > 1)
                    s.moveInd(ind, s.addPop());
                break;
            }
            case 'x': {
                for (int k = 0; k < 3; ++k) {
                    const int ind = static_cast<int>(u(gen) * s.numInds());
                    moveIfNotAlone(s, ind, static_cast<int>(u(gen) * s.numPops()));
                }
                if (s.numPops() > 2)
                    s.merge(1, s.numPops() - 1);
                const int ind = static_cast<int>(u(gen) * s.numInds());
                if (s.popSize()[static_cast<std::size_t>(s.getPop(ind))] > 1)
                    s.moveInd(ind, s.addPop());
                break;
            }
            case 'w':
                for (int k = 0; k < 12; ++k) {
                    const int ind = static_cast<int>(u(gen) * s.numInds());
                    moveIfNotAlone(s, ind, static_cast<int>(u(gen) * s.numPops()));
                }
                break;
            default:
                FAIL() << "unknown step";
            }
            expectSamePosterior(s.posteriorPlain(), s.posterior());
            // A second evaluation without a change gives the same value.
            EXPECT_EQ(s.posterior(), s.posterior());
        }
        expectConsistent(s);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, PosteriorCacheHyper, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

// A long mixed run, as the sampler makes it: F and delta proposals, most of
// them written back, between edits of every kind, often several edits
// before the next evaluation. Far more evaluations than populations, so
// that the row sums are summed afresh many times while F values are kept.
TEST(PosteriorCacheHyperRun, CachedPosteriorFollowsALongMixedRun)
{
    for (const double zeroShare : {0.0, 0.9}) {
        SCOPED_TRACE("share of empty pairs " + std::to_string(zeroShare));
        Data data(sparseMatrix(30, zeroShare, 8), names(30));
        seedQuietly();
        State s = randomState(data, defaultPrior(), 12);
        std::mt19937 gen(23);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        const auto anyPop = [&] { return static_cast<int>(u(gen) * s.numPops()); };
        const auto anyInd = [&] { return static_cast<int>(u(gen) * s.numInds()); };
        for (int step = 0; step < 600; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const double r = u(gen);
            if (r < 0.3) {
                // A hyperparameter proposal, kept one time in three.
                const bool isF = u(gen) < 0.5;
                double& value = isF ? s.F[0] : s.delta[0];
                const double before = value;
                value = isF ? 0.05 + 0.9 * u(gen) : 0.01 + 2.0 * u(gen);
                expectSamePosterior(s.posteriorPlain(), s.posterior());
                if (u(gen) < 0.67)
                    value = before;
            } else {
                const int edits = u(gen) < 0.7 ? 1 : 2 + static_cast<int>(u(gen) * 4);
                for (int e = 0; e < edits; ++e) {
                    const double kind = u(gen);
                    if (kind < 0.6)
                        moveIfNotAlone(s, anyInd(), anyPop());
                    else if (kind < 0.8 && s.numPops() > 3)
                        s.merge(anyPop() % (s.numPops() - 1), s.numPops() - 1);
                    else if (s.numPops() < 20) {
                        const int ind = anyInd();
                        if (s.popSize()[static_cast<std::size_t>(s.getPop(ind))] > 1)
                            s.moveInd(ind, s.addPop());
                    }
                }
            }
            expectSamePosterior(s.posteriorPlain(), s.posterior());
        }
        expectConsistent(s);
    }
}

// F near 0 makes every rate large (here from about 1e6 to 1e11), so that
// the log-gammas of a pair or a row are large and nearly cancel: the trial
// under such an F, the edits after it is kept and the plain evaluation still
// agree.
TEST(PosteriorCacheTrial, TinyFKeepsTheDigitsOfEveryPair)
{
    const std::string before = lgammaSeriesPath();
    for (const char* path : {"avx512", "avx2", "scalar"}) {
        if (!lgammaSeriesUsePath(path))
            continue;
        for (const double zeroShare : {0.0, 0.9}) {
            SCOPED_TRACE(std::string(path) + ", share of empty pairs " + std::to_string(zeroShare));
            Data data(sparseMatrix(200, zeroShare, 4), names(200));
            seedQuietly();
            State s = randomState(data, defaultPrior(), 30);
            std::mt19937 gen(3);
            std::uniform_real_distribution<double> u(0.0, 1.0);
            s.F[0] = 1e-3;
            expectSamePosterior(s.posteriorPlain(), s.posterior(), "start");
            for (const double f : {1e-7, 1e-10, 3e-12, 3e-8}) {
                s.F[0] = f;
                expectSamePosterior(s.posteriorPlain(), s.posterior(), "trial");
                for (int k = 0; k < 5; ++k)
                    moveIfNotAlone(s, static_cast<int>(u(gen) * s.numInds()),
                                   static_cast<int>(u(gen) * s.numPops()));
                expectSamePosterior(s.posteriorPlain(), s.posterior(), "after edits");
            }
        }
    }
    lgammaSeriesUsePath(before.c_str());
}

// A donor whose copies total 0 has a rate of 0: the trial under a new F
// fails as the plain evaluation does, even though it skips the pairs that
// copy nothing.
TEST(PosteriorCacheTrial, ADonorWithoutCopiesFailsLikeThePlainEvaluation)
{
    Matrix m = sparseMatrix(6, 0.5, 3);
    for (double& x : m[2])
        x = 0.0;
    Data data(m, names(6));
    seedQuietly();
    State s = randomState(data, defaultPrior());
    const auto outcome = [](const State& st, bool cached) {
        ConsoleCapture err;
        return errorOf([&] { cached ? st.posterior() : st.posteriorPlain(); });
    };
    const std::string before = outcome(s, false);
    EXPECT_EQ(before, outcome(s, true));
    s.F[0] = s.F[0] * 0.5;
    EXPECT_EQ(outcome(s, false), outcome(s, true));
    EXPECT_FALSE(outcome(s, false).empty());
}

} // namespace
