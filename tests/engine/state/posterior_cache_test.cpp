// The cached posterior under changes of F and delta (beta model 4), alone and
// between partition edits, on copy matrices where most pairs copy nothing:
// after every step the cached value agrees with the plain evaluation.
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data.h"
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
//   s      a new population takes an individual.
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
};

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
