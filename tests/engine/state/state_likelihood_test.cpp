// Likelihood and posterior of State: worked values of the population terms,
// the copy models, the chunk-length and total-chunks terms, failure reports
// and the diagnostic printers.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "data.h"
#include "rng.h"
#include "state.h"
#include "state_test_support.h"
#include "text_error.h"

using namespace enginetest;

namespace {

const std::vector<double> kFixedPrior{-0.4, -0.3, 1.0, 1.0};

double lg(double z)
{
    return State::lgamma(z);
}

TEST(StatePosterior, OnePopulationHoldingEveryone)
{
    Data data(randomMatrix(5, 1), names(5));
    data.mergeSuperIndividual("G", {0, 4}); // n_0 counts individuals, not rows
    const State s =
        State::StateFromText(&data, "(G,I1,I2,I3)", kFixedPrior, 1.7, 4, false, 1.5, nullptr, -1, 1);
    ASSERT_EQ(5, s.popSize()[0]);
    const double c = 1.5;
    double T = 0.0;
    for (int i = 0; i < 4; ++i)
        T += data.rowSums[static_cast<std::size_t>(i)] / c;
    const double X = data.totalCopies / c;
    const double beta = s.getBeta(0, 0);
    const double popLL = lg(beta) - lg(T + beta) + lg(beta + X) - lg(beta) - X * std::log(4.0);
    EXPECT_NEAR(popLL, s.popLL(0), 1e-10 * std::fabs(popLL));
    const double expected = std::log(1.7) + lg(5) + popLL;
    EXPECT_NEAR(expected, s.posterior(), 1e-10 * std::fabs(expected));
    expectSamePosterior(s.posteriorPlain(), s.posterior());
}

TEST(StatePosterior, SingletonsHaveNoTermTowardsThemselves)
{
    Data data(randomMatrix(3, 2), names(3));
    const State s = randomState(data, kFixedPrior);
    double B = 0.0;
    for (int b = 0; b < 3; ++b)
        B += s.getBeta(1, b);
    double expected = lg(B) - lg(data.rowSums[1] + B);
    for (const int b : {0, 2}) {
        const double x = data.copyMatrix[1][static_cast<std::size_t>(b)];
        expected += lg(s.getBeta(1, b) + x) - lg(s.getBeta(1, b)); // log(1) = 0
    }
    EXPECT_NEAR(expected, s.popLL(1), 1e-10 * std::fabs(expected));
    // The per-individual model scores a singleton as the plain one (the two
    // add the same terms in another order).
    EXPECT_NEAR(s.popLL(1), s.popLLPerIndiv(1), 1e-13 * std::fabs(expected));
}

TEST(StatePosterior, AFixedIndividualMayOnlyStandAlone)
{
    Data data(randomMatrix(4, 3), names(4));
    data.mergeSuperIndividual("*Fixed", {2});
    State s = stateFromText(data, "(I0,I1)(Fixed)(I3)", kFixedPrior);
    EXPECT_FALSE(s.popHasFlaggedIndiv(1));
    EXPECT_TRUE(std::isfinite(s.posterior()));
    s.moveInd(3, 1);
    s.removePop(2, -1);
    EXPECT_TRUE(s.popHasFlaggedIndiv(1));
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), s.popLL(1));
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), s.posterior());
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), s.posteriorPlain());
}

TEST(StatePosterior, WithoutAReferenceEveryCopyModelScoresPlainly)
{
    Data data(randomMatrix(6, 4), names(6));
    const State s =
        State::StateFromText(&data, "(I0,I1)(I2,I3,I4)(I5)", kFixedPrior, 1.0, 4, false, 1.0, nullptr, -1, 3);
    State ref = s; // lastMerge fields are -1 after construction
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(s.popLL(a), s.PosteriorSetProb(a, nullptr));
        EXPECT_EQ(s.popLL(a), s.PosteriorSetProb(a, &ref));
        EXPECT_EQ(s.popLL(a), s.popPosterior(a, nullptr));
    }
    expectSamePosterior(s.posteriorPlain(&ref), s.posterior(&ref));
}

TEST(StatePosterior, ReferenceCorrectionOfTheLastMerge)
{
    Data data(randomMatrix(3, 5), names(3));
    const auto& x = data.copyMatrix;
    for (const int copymodel : {2, 3}) {
        SCOPED_TRACE(copymodel);
        const State s = State::StateRandom(&data, -1, kFixedPrior, 1.0, 4, 1.0, nullptr, -1, copymodel);
        State ref = s;
        ref.merge(0, 1);
        // Pair (0, 1): both in the merged pair; the corrected count is x10.
        const double b01 = s.getBeta(0, 1);
        double expected = lg(b01 + x[1][0]) - lg(b01);
        double Sx = x[1][0];
        double Sb = b01;
        if (copymodel == 2) {
            // Pair (0, 2): only the recipient was merged; the count becomes
            // the mean of x02 and x12.
            const double b02 = s.getBeta(0, 2);
            const double corrected = (x[0][2] + x[1][2]) / 2;
            expected += lg(b02 + corrected) - lg(b02);
            Sx += corrected;
            Sb += b02;
        }
        expected += lg(Sb) - lg(Sx + Sb);
        EXPECT_NEAR(expected, s.PosteriorSetProb(0, &ref), 1e-10 * std::fabs(expected));
        expectSamePosterior(s.posteriorPlain(&ref), s.posterior(&ref));
    }
}

TEST(StatePosterior, AnEmptyPopulationFailsInLgamma)
{
    Data data(randomMatrix(4, 6), names(4));
    State s = randomState(data, kFixedPrior);
    s.posterior();
    s.moveInd(2, 0); // population 2 is now empty
    for (const bool cached : {true, false}) {
        ConsoleCapture err;
        EXPECT_EQ("lgamma function failed with wrong input",
                  errorOf([&] { cached ? s.posterior() : s.posteriorPlain(); }));
        EXPECT_EQ("Lgamma error: z=0\n", err.errText());
    }
    s.removePop(2, -1);
    expectSamePosterior(s.posteriorPlain(), s.posterior());
}

TEST(StatePosterior, ChunkLengthPairTerm)
{
    Data data(randomMatrix(3, 7), names(3));
    Data lengths(randomMatrix(3, 8), names(3));
    const std::vector<double> prior{-0.4, -0.3, 1, 1, -2, -3, -0.5, -0.25, 1, 1, 1, 1};
    State s = [&] {
        ConsoleCapture quiet;
        return State::StateFromText(&data, "(I0,I2)(I1)", prior, 1.0, 4, false, 2.0, &lengths, 1, 1);
    }();
    const auto& x = data.copyMatrix;
    const auto& L = lengths.copyMatrix;
    // Pair (0, 1): members 0 and 2 copying from 1.
    const double Y = x[0][1] + x[2][1];
    const double XL = x[0][1] * L[0][1] + x[2][1] * L[2][1];
    const double XLog =
        (x[0][1] - 1) * std::log(x[0][1] * L[0][1]) + (x[2][1] - 1) * std::log(x[2][1] * L[2][1]);
    const double LgX = lg(x[0][1]) + lg(x[2][1]);
    const double a = 2;
    const double b = 3;
    const double expected = lg(Y + a) - lg(a) - LgX + a * std::log(b) + XLog - (Y + a) * std::log(b + XL);
    EXPECT_NEAR(expected, s.lengthPairLL(0, 1), 1e-9 * std::fabs(expected));
    EXPECT_NEAR(XL, s.sumXL(0, 1), 1e-9 * XL);
    // The diagonal pair uses the scaled parameters and skips self pairs in
    // the log sum.
    const double aa = 2 * 1.5;
    const double bb = 3 * 1.25;
    double Y00 = 0, XL00 = 0, XLog00 = 0, Lg00 = 0;
    for (const int i : {0, 2})
        for (const int j : {0, 2}) {
            const double xij = x[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            const double lij = L[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            Y00 += xij;
            XL00 += xij * lij;
            Lg00 += lg(xij);
            if (i != j)
                XLog00 += (xij - 1) * std::log(xij * lij);
        }
    const double diag =
        lg(Y00 + aa) - lg(aa) - Lg00 + aa * std::log(bb) + XLog00 - (Y00 + aa) * std::log(bb + XL00);
    EXPECT_NEAR(diag, s.lengthPairLL(0, 0), 1e-9 * std::fabs(diag));
    EXPECT_NEAR(s.lengthPairLL(0, 0) + s.lengthPairLL(0, 1), s.lengthLL(0), 1e-9 * std::fabs(diag));
    expectSamePosterior(s.posteriorPlain(), s.posterior());
    // Chunk lengths alone: the posterior is the prior plus the length terms.
    const double post = 2 * std::log(1.0) + lg(2) + s.lengthLL(0) + lg(1) + s.lengthLL(1);
    EXPECT_NEAR(post, s.posterior(), 1e-9 * std::fabs(post));
}

TEST(StatePosterior, TotalChunksTerm)
{
    Data data(randomMatrix(4, 9), names(4));
    const std::vector<double> prior{-0.4, -0.3, 1, 1, -2, -3, -0.5, 1, 1, 1};
    State s = State::StateFromText(&data, "(I0,I3)(I1,I2)", prior, 1.0, 4, false, 1.0, nullptr, 3, 1);
    const double q0 = 2, q1 = 3, q2 = 0.5;
    double G = 0, M = 0, H = 0, J = 0;
    for (const int m : {0, 3}) {
        const double t = q2 * data.rowSums[static_cast<std::size_t>(m)];
        const double mu = data.totalCopies / data.rowSums[static_cast<std::size_t>(m)];
        G += t;
        M += mu;
        H += lg(t);
        J += (t - 1) * std::log(mu);
    }
    const double expected = lg(G + q0) - lg(q0) - H + q0 * std::log(q1) + J - (G + q0) * std::log(q1 + M);
    EXPECT_NEAR(expected, s.totalChunksLL(0), 1e-9 * std::fabs(expected));
    expectSamePosterior(s.posteriorPlain(), s.posterior());
    s.meanmuParams.pop_back();
    ConsoleCapture err;
    EXPECT_EQ("Invalid parameter requested!", errorOf([&] { s.totalChunksLL(0); }));
    EXPECT_EQ("i=2\n", err.errText());
}

TEST(StatePosterior, HyperparameterWritesAreSeenByTheCache)
{
    Data data(randomMatrix(6, 10), names(6));
    for (const int model : {3, 4}) {
        SCOPED_TRACE(model);
        State s = State::StateFromText(&data, "(I0,I1)(I2,I3,I4)(I5)", kFixedPrior, 1.0, model, false, 1.0,
                                       nullptr, -1, 1);
        const double before = s.posterior();
        s.F[0] = 0.25;
        s.delta[0] = 1.5;
        const double after = s.posterior();
        EXPECT_NE(before, after);
        expectSamePosterior(s.posteriorPlain(), after);
        expectRelNear(referencePosterior(s), after, 1e-9, "after the write");
        s.F[0] = 0.4;
        s.delta[0] = 0.3;
        EXPECT_EQ(before, s.posterior());
        s.alpha = 3.0;
        expectSamePosterior(s.posteriorPlain(), s.posterior());
    }
}

// The cache's shortcuts for the sampler's hyperparameter moves: a change of
// delta alone rescores the diagonal pairs, and F written back to its previous
// value brings back the terms kept for it, but only while the partition is
// the same. Interleaved with edits, every evaluation must still agree with the
// literal one.
TEST(StatePosterior, HyperparameterShortcutsStayExactAmongEdits)
{
    Data data(randomMatrix(12, 21), names(12));
    initRng(false);
    State s = randomState(data, kFixedPrior, 5);
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> unit(0.05, 0.95);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const double oldF = s.F[0];
        const double oldDelta = s.delta[0];
        const double before = s.posterior();
        switch (round % 5) {
        case 0: // delta alone, then back
            s.delta[0] = 2 * unit(gen);
            expectSamePosterior(s.posteriorPlain(), s.posterior(), "new delta");
            s.delta[0] = oldDelta;
            expectSamePosterior(before, s.posterior(), "delta back");
            break;
        case 1: // F, then back: the kept terms give the old value exactly
            s.F[0] = unit(gen);
            expectSamePosterior(s.posteriorPlain(), s.posterior(), "new F");
            s.F[0] = oldF;
            EXPECT_EQ(before, s.posterior());
            break;
        case 2: { // F, an edit, then F back: the kept terms are stale
            s.F[0] = unit(gen);
            s.posterior();
            const int ind = static_cast<int>(gen() % 12);
            const int from = s.getPop(ind);
            const int K = s.numPops();
            if (s.members(from).size() > 1 && K > 1) {
                const int to = (from + 1 + static_cast<int>(gen() % static_cast<unsigned>(K - 1))) % K;
                s.moveInd(ind, to);
            }
            s.posterior();
            s.F[0] = oldF;
            expectSamePosterior(s.posteriorPlain(), s.posterior(), "F back after an edit");
            expectRelNear(referencePosterior(s), s.posterior(), 1e-9, "reference");
            break;
        }
        case 3: // F and delta together, kept as new values
            s.F[0] = unit(gen);
            s.delta[0] = 2 * unit(gen);
            expectSamePosterior(s.posteriorPlain(), s.posterior(), "both");
            break;
        default: { // a split or a merge, with delta written in between
            const int a = static_cast<int>(gen() % 12);
            const int b = static_cast<int>(gen() % 12);
            if (a != b && s.getPop(a) == s.getPop(b))
                s.split(a, b, false, nullptr);
            else if (a != b)
                s.merge(s.getPop(a), s.getPop(b));
            s.delta[0] = 2 * unit(gen);
            expectSamePosterior(s.posteriorPlain(), s.posterior(), "after the edit");
            break;
        }
        }
        expectConsistent(s);
    }
}

// The population terms that the split proposals use (popLL) are summed
// through other code than the literal evaluation and keep the log-gammas of
// donor rates from one call to the next. Two states over the same slots with
// different rates are scored in turn, under both beta models that score
// this way, so that a log-gamma kept for one state would show in the other;
// every score must agree with the literal posterior.
TEST(StatePosterior, PopulationTermsAgreeWithTheLiteralEvaluation)
{
    Data data(randomMatrix(14, 33), names(14));
    for (const int model : {4, 3}) {
        SCOPED_TRACE(model);
        initRng(false);
        std::vector<State> states;
        for (const double f : {0.3, 0.6}) {
            states.push_back(
                State::StateRandom(&data, 5, {-f, -0.25, 1.0, 1.0}, 1.3, model, 1.0, nullptr, -1, 1));
            for (double& value : states.back().F)
                value = f;
        }
        std::mt19937 gen(9);
        for (int round = 0; round < 120; ++round) {
            SCOPED_TRACE(round);
            State& s = states[static_cast<std::size_t>(round % 2)];
            const int ind = static_cast<int>(gen() % 14);
            const int from = s.getPop(ind);
            const int K = s.numPops();
            if (s.members(from).size() > 1 && K > 1)
                s.moveInd(ind, (from + 1 + static_cast<int>(gen() % static_cast<unsigned>(K - 1))) % K);
            double fromTerms = K * std::log(s.alpha);
            for (int k = 0; k < s.numPops(); ++k)
                fromTerms += State::lgamma(s.popSize()[static_cast<std::size_t>(k)]) + s.popLL(k);
            expectSamePosterior(s.posteriorPlain(), fromTerms, "population terms");
        }
    }
}

// ----- Diagnostics

class StateDiagnostics : public ::testing::Test {
  protected:
    StateDiagnostics()
        : data(Matrix{{0, 2, 4}, {6, 0, 8}, {10, 12, 0}}, {"A", "B", "C"}),
          s(stateFromText(data, "(A,B)(C)", kFixedPrior))
    {
    }
    Data data;
    State s;
};

TEST_F(StateDiagnostics, PrintXmatPlainAndRelative)
{
    std::ostringstream plain;
    EXPECT_EQ(2, s.printXmat(plain, false));
    EXPECT_EQ("Xmat,0, 1\n0, 8,12\n1, 22,0\n", plain.str());
    std::ostringstream relative;
    s.printXmat(relative, true);
    // Row 0: T = 20; X00 / ((2 - 1) * 20), X01 / (1 * 20). Row 1: T = 22;
    // X10 / (2 * 22), and d = 0 for the singleton's own cell.
    EXPECT_EQ("relXmat,0, 1\n0, 0.4,0.6\n1, 0.5,0.0\n", relative.str());
}

TEST_F(StateDiagnostics, PrintBetaListsEveryRate)
{
    std::ostringstream out;
    s.printBeta(out);
    std::ostringstream expected;
    expected << "beta,0, 1\n0, " << s.getBeta(0, 0) << "," << s.getBeta(0, 1) << "\n1, " << s.getBeta(1, 0)
             << "," << s.getBeta(1, 1) << "\n";
    EXPECT_EQ(expected.str(), out.str());
}

TEST_F(StateDiagnostics, CoincidenceHelpers)
{
    Matrix M(3, std::vector<double>(3, 0.0));
    s.addCoincidence(M);
    EXPECT_EQ((Matrix{{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}), M);
    Matrix P = {{0, 0.5, 0.25}, {0.5, 0, 1}, {0.25, 1, 0}};
    // Pairs: (A,B) same: 1 - 0.5; (A,C): 0 - 0.25; (B,C): 0 - 1.
    EXPECT_DOUBLE_EQ(-0.75, s.distanceToMatrix(P));
    // Population 0 against individual C: members A and B, p = 0.25 and 1.
    EXPECT_DOUBLE_EQ((0.0625 - 0.5625) + (1 - 0), s.coincidenceScore(P, 0, 2, 1.0));
    EXPECT_DOUBLE_EQ((0.25 - 0.25), s.coincidenceScore(P, 0, 0, 1.0));
}

TEST_F(StateDiagnostics, OutsideMatrixScores)
{
    const Matrix zeroQ(2, std::vector<double>(2, 0.0));
    const Matrix P = {{1, 0}, {1, 0}, {0, 1}};
    EXPECT_EQ(-10000000.0, s.matrixCopyLLTerm(0, 1, P, zeroQ));
    EXPECT_EQ(0.0, s.pairMatrixLLTerm(0, 1, P, zeroQ, {2, 1}));
    const Matrix Q = {{1, 2}, {3, 4}};
    // Individual 0 against population 1 (n = 1, P01 = 0): V = Q01 P00 / 1 = 2.
    EXPECT_DOUBLE_EQ(std::log(2.0) * 4.0, s.matrixCopyLLTerm(0, 1, P, Q));
    EXPECT_DOUBLE_EQ(s.matrixCopyLLTerm(0, 0, P, Q) + s.matrixCopyLLTerm(0, 1, P, Q),
                     s.matrixCopyLLPop(0, P, Q));
    EXPECT_THROW(s.pairMatrixLLTerm(5, 0, P, Q, {2, 1}), std::out_of_range);
    // lgamma(1 + 2) + (1 - 1) log 0.4 - lgamma(1) + (2 - 1) log 0.6 - lgamma(2)
    EXPECT_NEAR(std::log(2.0) + std::log(0.6), State::logDirichletDensity({1.0, 2.0}, {0.4, 0.6}), 1e-12);
}

TEST_F(StateDiagnostics, TrianglesFromDistances)
{
    EXPECT_TRUE(State::isObtuseTriple(0, 1.0, 1.0, 2.0) == false); // y > x fails
    EXPECT_TRUE(State::isObtuseTriple(0, 1.0, 1.5, 2.4));
    EXPECT_FALSE(State::isObtuseTriple(0, 1.0, 1.5, 1.0));
    EXPECT_EQ(0, State::classifyTriangle(0, 0, 1, 2, nullptr));
}

TEST_F(StateDiagnostics, ApproxPopLLReportsEachPair)
{
    ConsoleCapture out;
    const double score = s.approxPopLL(1);
    // Population 1 = {C}, T = 22: b = 0: X = 22, P = 1, 22 log(1/2).
    EXPECT_DOUBLE_EQ(22 * std::log(0.5), score);
    EXPECT_NE(std::string::npos, out.outText().find("Approx LL for pop 1,0 = "));
    EXPECT_NE(std::string::npos, out.outText().find("Approx LL for pop 1 = "));
}

TEST_F(StateDiagnostics, PrintDumpsThePartition)
{
    std::ostringstream quiet;
    s.print(quiet, false);
    EXPECT_EQ("IND:, 0, 0, 1\npop 0 size=2: A,B\npop 1 size=1: C\n", quiet.str());
    std::ostringstream loud;
    s.print(loud, true);
    EXPECT_EQ("Printing State\nIND:, 0, 0, 1\nPOP:\npop 0 size=2: A,B\npop 1 size=1: C\n"
              "XMAT (to)\nA, 2, 4\nB, 6, 8\nC, 22, 0\nYMAT (from)\nA, 6, 10\nB, 2, 12\nC, 12, 0\n",
              loud.str());
}

} // namespace
