// Partition edits of State: property tests over random small data (every
// cache equals a fresh computation, the cached posterior equals the plain
// one bit for bit and the literal reference within 1e-9), the worked cases of
// the edits, and every refusal with its message and an unchanged state.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "data.h"
#include "rng.h"
#include "state.h"
#include "state_test_support.h"
#include "text_error.h"

using namespace enginetest;

namespace {

using Partition = std::set<std::set<int>>;

// Members as sets inside a set: the comparison ignores the order of members and the numbering of
// populations, both of which split and merge may change.
Partition partitionOf(const State& s)
{
    Partition p;
    for (const auto& members : s.indinp())
        p.insert(std::set<int>(members.begin(), members.end()));
    return p;
}

// Everything a refused edit must leave as it was.
struct Snapshot {
    std::vector<int> indPop;
    std::vector<int> popSize;
    std::vector<std::vector<int>> indinp;
    // Xmat flattened row by row over numPops squared entries, so a change of the population count
    // also changes its length.
    std::vector<double> xmat;
    std::vector<double> F;
    std::vector<double> weightsA;
    double posterior;

    // The posterior is read through the cache here, and expectSame compares it with
    // expectSamePosterior rather than EXPECT_EQ.
    explicit Snapshot(const State& s)
        : indPop(s.indPop()), popSize(s.popSize()), indinp(s.indinp()), F(s.F), weightsA(s.mergeWeightsA),
          posterior(s.posterior())
    {
        for (int a = 0; a < s.numPops(); ++a)
            for (int b = 0; b < s.numPops(); ++b)
                xmat.push_back(s.Xmat(a, b));
    }
    // Every stored field is compared exactly except the posterior; mergeWeightsB is not part of
    // the snapshot.
    void expectSame(const State& s) const
    {
        EXPECT_EQ(indPop, s.indPop());
        EXPECT_EQ(popSize, s.popSize());
        EXPECT_EQ(indinp, s.indinp());
        EXPECT_EQ(F, s.F);
        EXPECT_EQ(weightsA, s.mergeWeightsA);
        std::vector<double> now;
        for (int a = 0; a < s.numPops(); ++a)
            for (int b = 0; b < s.numPops(); ++b)
                now.push_back(s.Xmat(a, b));
        EXPECT_EQ(xmat, now);
        expectSamePosterior(posterior, s.posterior());
    }
};

// One beta model, data type and copy model with a hyperprior; checkState compares
// referencePosterior with the cached posterior only where the reference flag is set.
struct ModelCase {
    const char* name;
    int betaModel;
    int dataType;
    int copymodel;
    std::vector<double> prior;
    bool reference; // the literal reference applies
};

std::vector<ModelCase> modelCases()
{
    // The cases with data types 1, 2 and 4 carry 12, 18 and 10 prior values; model5 starts empty
    // and gets its prior copy matrix from modelPrior.
    return {
        {"model4_counts", 4, -1, 1, defaultPrior(), true},
        {"model4_fixed", 4, -1, 1, {-0.3, -0.1, 1.0, 1.0}, true},
        {"model3_drawn", 3, -1, 1, {2.0, 2.0, 0.05, 0.5}, true},
        {"model1", 1, -1, 1, {-0.5}, true},
        {"model2", 2, -1, 1, {0.7}, true},
        {"model4_copymodel2", 4, -1, 2, defaultPrior(), true},
        {"model4_lengths", 4, 1, 1, {2.0, 2.0, 0.01, 0.01, 2, 2, 1, 1, 1, 1, 1, 1}, false},
        {"model4_all", 4, 2, 1, {2.0, 2.0, 0.01, 0.01, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1}, false},
        {"model4_totals", 4, 4, 1, {2.0, 2.0, 0.01, 0.01, 2, 2, 2, 1, 1, 1}, false},
        {"model5", 5, -1, 1, {}, false},
        {"model4_perindiv", 4, -1, 4, defaultPrior(), false},
    };
}

// Lets gtest print a failing parameter by its case name.
void PrintTo(const ModelCase& model, std::ostream* os)
{
    *os << model.name;
}

class EditProperty : public ::testing::TestWithParam<ModelCase> {};

// Random copy data of n rows for a model case: rows 1 and 3 merged into a
// super individual where `super`, row 0 made a fixed one where `fixed`, and
// chunk lengths of the same rows.
struct ModelData {
    // A state built on this object keeps &data, so a ModelData must outlive the state and stay
    // where it is.
    Data data;
    std::unique_ptr<Data> lengths;
    ModelData(int n, unsigned seed, bool super, bool fixed) : data(randomMatrix(n, seed), names(n))
    {
        if (super)
            data.mergeSuperIndividual("G", {1, 3});
        if (fixed)
            data.mergeSuperIndividual("*Fixed", {0});
        // Built after the merges, so the chunk-length data have as many rows as the copy data,
        // which StateRandom requires.
        lengths = std::make_unique<Data>(randomMatrix(rows(), seed + 100), names(rows(), "L"));
    }
    int rows() const { return static_cast<int>(data.copyMatrix.size()); }
};

// The model's hyperprior, with a random prior copy matrix under beta model 5.
std::vector<double> modelPrior(const ModelCase& model, int rows, std::mt19937& gen)
{
    // For model 5, rows * rows values drawn from [0.1, 2.0) are appended after the hyperprior,
    // counted on the rows left after merges; other models use their prior as it stands.
    std::vector<double> prior = model.prior;
    if (model.betaModel == 5) {
        std::uniform_real_distribution<double> u(0.1, 2.0);
        for (int k = 0; k < rows * rows; ++k)
            prior.push_back(u(gen));
    }
    return prior;
}

// Picks a random population with at least two members, or -1.
int popWithTwo(const State& s, std::mt19937& gen)
{
    std::vector<int> candidates;
    for (int p = 0; p < s.numPops(); ++p)
        if (s.indinp()[static_cast<std::size_t>(p)].size() >= 2)
            candidates.push_back(p);
    if (candidates.empty())
        return -1;
    return candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(gen)];
}

// Checks one state three ways: every cache against a fresh computation, the cached posterior
// against posteriorPlain, and, where the case allows, against referencePosterior to a relative
// 1e-9; the step name labels any failure.
void checkState(const State& s, const ModelCase& model, const std::string& step)
{
    SCOPED_TRACE(step);
    expectConsistent(s);
    const double cached = s.posterior();
    const double plain = s.posteriorPlain();
    expectSamePosterior(plain, cached, "cached posterior against the plain one");
    if (model.reference)
        expectRelNear(referencePosterior(s), cached, 1e-9, "posterior against the reference");
}

TEST_P(EditProperty, CachesFollowEverySequenceOfEdits)
{
    const ModelCase& model = GetParam();
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 gen(seed);
        seedQuietly();
        // n = 2 + seed % 11 runs from 3 for seed 1 to 12 for seed 10, then gives 2 and 3 for seeds
        // 11 and 12.
        const int n = 2 + static_cast<int>(seed % 11);
        // Some seeds merge rows into super individuals, one of them fixed.
        const bool super = seed % 3 == 0 && n >= 5;
        // Seeds 3, 6 and 9 have n = 5, 8 and 11 and get a super individual, seed 12 has n = 3 and
        // does not; of these only seed 6 also fixes row 0.
        ModelData md(n, seed, super, super && seed % 2 == 0);
        Data& data = md.data;
        Data& lengths = *md.lengths;
        const int rows = md.rows();
        const std::vector<double> prior = modelPrior(model, rows, gen);
        // Even seeds start from one population per row; odd seeds 1, 3, 5, 7, 9 and 11 draw K = 2,
        // 1, 3, 2, 1 and 3.
        const int startK = seed % 2 == 0 ? -1 : 1 + static_cast<int>(seed % 3);
        // (The chunk-length model lists its pairs on standard output.)
        ConsoleCapture quiet;
        // The fourth argument cycles through 1.0, 1.25 and 1.5 and the c factor through 1.0 and
        // 1.5 as the seed changes.
        State s = State::StateRandom(&data, startK, prior, 1.0 + 0.25 * (seed % 3), model.betaModel,
                                     1.0 + 0.5 * (seed % 2), &lengths, model.dataType, model.copymodel);
        checkState(s, model, "start");

        for (int step = 0; step < 80; ++step) {
            // K is read once per step, while anyPop reads numPops afresh, since an edit inside the
            // step can change it.
            const int K = s.numPops();
            const int op = std::uniform_int_distribution<int>(0, 10)(gen);
            std::string name = "step " + std::to_string(step) + " op " + std::to_string(op);
            auto anyInd = [&] { return std::uniform_int_distribution<int>(0, rows - 1)(gen); };
            auto anyPop = [&] { return std::uniform_int_distribution<int>(0, s.numPops() - 1)(gen); };
            switch (op) {
            case 0: { // a sampler's individual move, undone half of the time
                const int ind = anyInd();
                const int from = s.getPop(ind);
                const int to = anyPop();
                s.moveInd(ind, to);
                // When the move is kept and it emptied the source, that population is removed, so
                // every population is non-empty when the next step starts.
                if (gen() % 2)
                    s.moveInd(ind, from);
                else if (s.indinp()[static_cast<std::size_t>(from)].empty())
                    s.removePop(from, -1);
                break;
            }
            case 1:
                // a and b must differ, since merging a population with itself is refused.
                if (K >= 2) {
                    const int a = anyPop();
                    int b = anyPop();
                    while (b == a)
                        b = anyPop();
                    s.merge(a, b);
                }
                break;
            case 2: {
                // The first and last members seed the two sides; half of the splits are merged
                // back, which must restore the partition compared as sets.
                const int p = popWithTwo(s, gen);
                if (p >= 0) {
                    const auto members = s.indinp()[static_cast<std::size_t>(p)];
                    const Partition before = partitionOf(s);
                    const int i = members.front();
                    const int j = members.back();
                    const double logP = s.split(i, j, gen() % 2 == 0, nullptr);
                    // A population holding a fixed individual scores -inf,
                    // which makes the allocation probabilities NaN.
                    if (!std::isnan(logP)) {
                        EXPECT_LE(logP, 0.0);
                    }
                    if (gen() % 2) {
                        s.merge(s.getPop(i), s.getPop(j));
                        EXPECT_EQ(before, partitionOf(s)) << "split then merge";
                    }
                }
                break;
            }
            case 3:
                // j is redrawn until it lies in another population; this ends because K >= 2 and
                // no population is empty at the start of a step. The partition must come out
                // unchanged as sets.
                if (K >= 2) {
                    const int i = anyInd();
                    int j = anyInd();
                    while (s.getPop(j) == s.getPop(i))
                        j = anyInd();
                    const Partition before = partitionOf(s);
                    const double logP = s.mergeWithSplitProb(i, j, nullptr);
                    if (!std::isnan(logP)) {
                        EXPECT_LE(logP, 0.0);
                    }
                    EXPECT_EQ(before, partitionOf(s)) << "mergeWithSplitProb";
                }
                break;
            case 4: { // a new population, filled at once
                const int ind = anyInd();
                const int from = s.getPop(ind);
                const int fresh = s.addPop();
                s.moveInd(ind, fresh);
                // The moved individual may have been its population's only member; the emptied
                // population is removed as in case 0.
                if (s.indinp()[static_cast<std::size_t>(from)].empty())
                    s.removePop(from, -1);
                break;
            }
            case 5:
                // from and to are drawn independently and may be equal.
                s.reorderPop(anyPop(), anyPop());
                break;
            case 6: {
                const int p = anyPop();
                // Every population holds at least one member here, so the range 0 to size - 1 is
                // never empty.
                const int size = static_cast<int>(s.indinp()[static_cast<std::size_t>(p)].size());
                std::uniform_int_distribution<int> pos(0, size - 1);
                s.reorderIndiv(p, pos(gen), pos(gen));
                break;
            }
            case 7: {
                const int p = anyPop();
                // A shuffled copy of the members is written back, so only their order changes.
                std::vector<int> v = s.getindinp(p);
                std::shuffle(v.begin(), v.end(), gen);
                s.setindinpop(v, p);
                break;
            }
            case 8: { // continue on a copy; the original must not move
                State copy = s;
                const Snapshot original(s);
                copy.moveInd(anyInd(), 0);
                original.expectSame(s);
                // Assigning the copy back exercises copy assignment; the move to population 0 may
                // have emptied a population, and removing from the top keeps the lower indices
                // valid.
                s = copy;
                for (int p = s.numPops() - 1; p >= 0; --p)
                    if (s.indinp()[static_cast<std::size_t>(p)].empty())
                        s.removePop(p, -1);
                break;
            }
            case 9: // the sampler writes parameters directly
                if (!s.F.empty())
                    s.F[0] = std::min(0.9, s.F[0] * 1.3 + 0.001);
                if (!s.delta.empty())
                    s.delta[0] = s.delta[0] * 0.7 + 0.01;
                if (!s.lengthParams.empty())
                    s.lengthParams[1] *= 1.1;
                if (!s.meanmuParams.empty())
                    s.meanmuParams[2] *= 0.9;
                // These writes go straight to the fields with no call on the state; the checks
                // that follow still require the cached posterior to equal posteriorPlain.
                s.alpha *= 1.05;
                break;
            default:
                break; // a posterior without an edit
            }
            // One step in three checks only consistency, so several edits can pile up before the
            // next posterior is cached and compared.
            if (gen() % 3 != 0)
                checkState(s, model, name);
            else
                expectConsistent(s);
        }
        checkState(s, model, "end");
    }
}

// Each instance is named after its case, as PrintTo prints it.
INSTANTIATE_TEST_SUITE_P(Models, EditProperty, ::testing::ValuesIn(modelCases()),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                             return std::string(info.param.name);
                         });

// The split proposals score an individual's two sides without moving it
// where the model allows: the partitions drawn, and their probabilities to
// rounding, must be those of scoring each side after moving there. Larger
// populations than the property test's, so that each allocation runs long
// enough to carry its kept scores from one individual to the next.
TEST_P(EditProperty, SplitScoresTakenAheadMatchScoresAfterMoving)
{
    const ModelCase& model = GetParam();
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 gen(seed);
        seedQuietly();
        // n = 12 + 5 seed runs from 17 to 42 rows; even seeds merge rows 1 and 3, and seed 4 also
        // fixes row 0.
        ModelData md(12 + 5 * static_cast<int>(seed), seed, seed % 2 == 0, seed == 4);
        Data& data = md.data;
        Data& lengths = *md.lengths;
        const int rows = md.rows();
        const std::vector<double> prior = modelPrior(model, rows, gen);
        ConsoleCapture quiet;
        State s = State::StateRandom(&data, 2 + static_cast<int>(seed % 3), prior, 1.0, model.betaModel,
                                     1.0 + 0.5 * (seed % 2), &lengths, model.dataType, model.copymodel);
        auto anyInd = [&] { return std::uniform_int_distribution<int>(0, rows - 1)(gen); };
        for (int step = 0; step < 12; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            State after = s;
            // after is the same state with scoring ahead turned off, so it scores each side only
            // after moving the individual there.
            after.setScoreMovesAhead(false);
            const int i = anyInd();
            int j = anyInd();
            while (j == i)
                j = anyInd();
            // i and j in one population ask for a split, in different ones for mergeWithSplitProb;
            // one split in three passes true as the third argument.
            const bool split = s.getPop(i) == s.getPop(j);
            const bool greedy = split && gen() % 3 == 0;
            // Both calls start from the same seed, so with equal scores they make the same draws
            // and must end in identical member lists, order included.
            seedQuietly();
            const double ahead = split ? s.split(i, j, greedy, nullptr) : s.mergeWithSplitProb(i, j, nullptr);
            seedQuietly();
            const double moved =
                split ? after.split(i, j, greedy, nullptr) : after.mergeWithSplitProb(i, j, nullptr);
            ASSERT_EQ(after.indinp(), s.indinp()) << (split ? "split" : "mergeWithSplitProb");
            // A finite log probability must agree to a relative 1e-9; otherwise both must be NaN
            // or both not, as with the -inf score of a fixed individual.
            if (std::isfinite(moved))
                expectRelNear(moved, ahead, 1e-9, "log probability of the allocation");
            else
                EXPECT_EQ(std::isnan(moved), std::isnan(ahead));
            // The caches of the scoring-ahead state must give the plain posterior of the state
            // that moved each individual.
            expectSamePosterior(after.posteriorPlain(), s.posterior());
            // Half of the splits are kept, the rest merged back.
            if (split && gen() % 2)
                s.merge(s.getPop(i), s.getPop(j));
        }
    }
}

// A fixture of six named individuals, one population each.
class EditCases : public ::testing::Test {
  protected:
    // Reseeds in the constructor so each test draws from the same stream; singletons builds one
    // population per row under beta model 4.
    EditCases() : data(randomMatrix(6, 7), names(6)) { seedQuietly(); }
    State singletons(int copymodel = 1)
    {
        return State::StateRandom(&data, -1, defaultPrior(), 1.0, 4, 1.0, nullptr, -1, copymodel);
    }
    Data data;
};

TEST_F(EditCases, MovingOutOfASingletonLeavesAZeroRowAndColumnUntilRemoved)
{
    State s = singletons();
    s.moveInd(2, 4);
    EXPECT_TRUE(s.indinp()[2].empty());
    for (int k = 0; k < s.numPops(); ++k) {
        EXPECT_EQ(0.0, s.Xmat(2, k));
        EXPECT_EQ(0.0, s.Xmat(k, 2));
    }
    // Removing population 2 shifts populations 3, 4 and 5 down by one: individual 2, moved into
    // population 4, ends in 3, and individuals 3, 4 and 5 end in 2, 3 and 4.
    s.removePop(2, -1);
    EXPECT_EQ(5, s.numPops());
    EXPECT_EQ((std::vector<int>{0, 1, 3, 2, 3, 4}), s.indPop());
    expectConsistent(s);
    expectSamePosterior(s.posteriorPlain(), s.posterior());
}

TEST_F(EditCases, MergeTakesTheLowerIndexAndListsItsMembersFirst)
{
    const State base = singletons();
    State s = base;
    // Both argument orders must give the same partition and posterior, with the members of the
    // lower index 1 listed first; lastMergeA and lastMergeB read 1 and 4 either way and
    // lastMergeAB the merged index.
    s.merge(4, 1);
    State t = base;
    t.merge(1, 4);
    EXPECT_EQ(s.indPop(), t.indPop());
    EXPECT_EQ(s.indinp(), t.indinp());
    EXPECT_EQ((std::vector<int>{1, 4}), s.indinp()[1]);
    EXPECT_EQ(1, s.lastMergeA);
    EXPECT_EQ(4, s.lastMergeB);
    EXPECT_EQ(1, s.lastMergeAB);
    EXPECT_EQ(s.posterior(), t.posterior());
}

TEST_F(EditCases, SplitOfTwoLeavesTheSeedsLast)
{
    State s = singletons();
    s.merge(2, 5);
    s.merge(0, 1);
    // After the two merges the populations are {0, 1}, {2, 5}, {3}, {4}; splitting {2, 5} with
    // both as seeds has one allocation, so the log probability is 0, and the two sides go to K - 2
    // and K - 1 in seed order.
    const double logP = s.split(2, 5, false, nullptr);
    EXPECT_EQ(0.0, logP);
    const int K = s.numPops();
    EXPECT_EQ((std::vector<int>{2}), s.indinp()[static_cast<std::size_t>(K - 2)]);
    EXPECT_EQ((std::vector<int>{5}), s.indinp()[static_cast<std::size_t>(K - 1)]);
    EXPECT_EQ(2, s.lastMergeA);
    EXPECT_EQ(5, s.lastMergeB);
    expectConsistent(s);
}

TEST_F(EditCases, MergeWithSplitProbOfTwoSingletonsIsZeroAndKeepsThePartition)
{
    State s = singletons();
    // Two singletons can only split back into themselves, so the log probability is 0; populations
    // 1 and 3 move to the last two indices, 4 and 5, in argument order.
    const double logP = s.mergeWithSplitProb(1, 3, nullptr);
    EXPECT_EQ(0.0, logP);
    EXPECT_EQ(6, s.numPops());
    EXPECT_EQ((std::vector<int>{1}), s.indinp()[4]);
    EXPECT_EQ((std::vector<int>{3}), s.indinp()[5]);
    expectConsistent(s);
    expectSamePosterior(s.posteriorPlain(), s.posterior());
}

TEST_F(EditCases, MergeWithSplitProbPutsTheTwoPopulationsLast)
{
    State s = singletons();
    s.merge(0, 2); // {0,2}
    s.merge(2, 3); // population 2 now holds individuals 3 and 4
    // Individuals 2 and 4 lie in {0, 2} and {3, 4}; with four members the split back has more than
    // one allocation, so its log probability is below 0. Member order may change, so the last two
    // populations are compared as sets.
    const double logP = s.mergeWithSplitProb(2, 4, nullptr);
    EXPECT_LT(logP, 0.0);
    const int K = s.numPops();
    EXPECT_EQ((std::set<int>{0, 2}), std::set<int>(s.indinp()[static_cast<std::size_t>(K - 2)].begin(),
                                                   s.indinp()[static_cast<std::size_t>(K - 2)].end()));
    EXPECT_EQ((std::set<int>{3, 4}), std::set<int>(s.indinp()[static_cast<std::size_t>(K - 1)].begin(),
                                                   s.indinp()[static_cast<std::size_t>(K - 1)].end()));
    expectConsistent(s);
}

TEST_F(EditCases, ReorderPopMovesRowsColumnsAndRenumbersIndividuals)
{
    State s = singletons();
    s.merge(0, 1);
    const double before = s.Xmat(0, 3);
    const double diag = s.Xmat(0, 0);
    // The populations are {0, 1}, {2}, {3}, {4}, {5}; population 0 lands at 3, populations 1 to 3
    // shift down and 4 stays, so the old sum from 0 to individual 4's population (now 2) is read
    // at (3, 2) and 0's own sum at (3, 3).
    s.reorderPop(0, 4); // population 0 lands at index 3
    EXPECT_EQ(3, s.getPop(0));
    EXPECT_EQ(3, s.getPop(1));
    EXPECT_EQ(0, s.getPop(2));
    EXPECT_EQ(before, s.Xmat(3, 2));
    EXPECT_EQ(diag, s.Xmat(3, 3));
    expectConsistent(s);
    expectSamePosterior(s.posteriorPlain(), s.posterior());
}

TEST_F(EditCases, AddPopExtendsTheMergeWeights)
{
    State s = singletons();
    s.initMergeWeights(true);
    // The merge weights follow the population count through addPop, removePop and merge: 6 to 7,
    // back to 6, then 5.
    const int fresh = s.addPop();
    EXPECT_EQ(7u, s.mergeWeightsA.size());
    EXPECT_EQ(7u, s.mergeWeightsB.size());
    s.moveInd(0, fresh);
    s.removePop(0, -1);
    EXPECT_EQ(6u, s.mergeWeightsA.size());
    s.merge(0, 1);
    EXPECT_EQ(5u, s.mergeWeightsA.size());
    EXPECT_DOUBLE_EQ(1.0, s.mergeWeightsB[0]); // 2 * 1 * 1 / (1 + 1)
}

TEST_F(EditCases, SetindinpopWritesThePermutationReversed)
{
    State s = singletons();
    s.merge(0, 1);
    s.merge(0, 1); // {0, 1, 2}
    // The permutation {2, 0, 1} is stored reversed as {1, 0, 2}; reorderIndiv(0, 2, 0) then moves
    // the member at position 2 to the front, giving {2, 1, 0}.
    s.setindinpop({2, 0, 1}, 0);
    EXPECT_EQ((std::vector<int>{1, 0, 2}), s.indinp()[0]);
    s.reorderIndiv(0, 2, 0);
    EXPECT_EQ((std::vector<int>{2, 1, 0}), s.indinp()[0]);
    expectConsistent(s);
}

TEST_F(EditCases, BestSplitTriesEveryPairOnceWhenCmaxAllows)
{
    State s = singletons();
    s.merge(0, 1);
    s.merge(0, 2);
    s.merge(0, 3);
    // verbose makes bestSplit print one line per state it tests, which the loop below counts.
    s.verbose = true;
    ConsoleCapture out;
    // A cmax of 100 is above the six seed pairs of four members, so each pair is tried once.
    s.bestSplit(0, 100, nullptr);
    const std::string text = out.outText();
    std::size_t count = 0;
    for (std::size_t pos = text.find("Testing state with probability"); pos != std::string::npos;
         pos = text.find("Testing state with probability", pos + 1))
        ++count;
    EXPECT_EQ(6u, count); // 4 members: 4 * 3 / 2 pairs
    expectConsistent(s);
}

TEST_F(EditCases, StateFromCoincidenceMergesPairsAboveTheThreshold)
{
    Matrix M(6, std::vector<double>(6, 0.0));
    // Only the upper triangle is set: 0.9 and 0.8 lie above the threshold 0.5 and 0.4 below it, so
    // 0, 3 and 5 join while 1 and 2 stay apart, four populations in all.
    M[0][3] = 0.9;
    M[3][5] = 0.8;
    M[1][2] = 0.4;
    State s = State::StateFromCoincidence(&data, M, true, 0.5, defaultPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    EXPECT_EQ(4, s.numPops());
    EXPECT_EQ(s.getPop(0), s.getPop(5));
    EXPECT_NE(s.getPop(1), s.getPop(2));
    expectConsistent(s);
    // With false no pair is merged and all six populations stay.
    State unmerged =
        State::StateFromCoincidence(&data, M, false, 0.5, defaultPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    EXPECT_EQ(6, unmerged.numPops());
}

TEST_F(EditCases, BestMoveToMatrixJoinsTheStrongestPair)
{
    State s = singletons();
    Matrix M(6, std::vector<double>(6, 0.0));
    M[1][4] = M[4][1] = 1.0;
    // The population of 1 empties as 1 joins 4 and is dropped, leaving five populations.
    const double best = s.bestMoveToMatrix(M, 1.0);
    EXPECT_EQ(-1.0, best); // own score 0; joining 4 scores 1^2 - 0^2 = 1
    EXPECT_EQ(s.getPop(1), s.getPop(4));
    EXPECT_EQ(5, s.numPops());
    expectConsistent(s);
}

TEST_F(EditCases, SlotsAreReusedAndCompactedAsPopulationsComeAndGo)
{
    State s = singletons();
    const int startCap = s.slotCapacity();
    for (int k = 0; k < 4; ++k)
        s.moveInd(k, s.addPop()); // forces growth past the two spare slots
    EXPECT_GT(s.slotCapacity(), startCap);
    // Merging the last population into 0 until one remains must shrink the slots to at most 2 K +
    // 8, that is 10 for K = 1.
    while (s.numPops() > 1)
        s.merge(0, s.numPops() - 1);
    EXPECT_LE(s.slotCapacity(), 2 * s.numPops() + 8);
    expectConsistent(s);
    expectSamePosterior(s.posteriorPlain(), s.posterior());
    expectRelNear(referencePosterior(s), s.posterior(), 1e-9, "one population");
}

// Large storage packed as populations merge keeps room for a split: the
// populations a split adds take free slots, and the matrices are not copied
// into a larger buffer.
TEST(SlotStorage, LargeStoragePackedKeepsRoomForTheNextSplit)
{
    constexpr int kIndividuals = 1100;
    Matrix copies(kIndividuals, std::vector<double>(kIndividuals, 0.0));
    std::vector<std::string> names;
    for (int i = 0; i < kIndividuals; ++i) {
        names.push_back("ind" + std::to_string(i));
        for (int j = 0; j < kIndividuals; ++j)
            copies[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                i == j ? 0.0 : 1.0 + (i + j) % 3;
    }
    const Data data(copies, names);
    seedQuietly();
    State s = State::StateRandom(&data, -1, defaultPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    ASSERT_EQ(kIndividuals, s.numPops());
    const int startCap = s.slotCapacity();
    // Each merge folds the last population into 0; the loop stops at the first merge after which
    // the capacity differs.
    while (s.slotCapacity() == startCap)
        s.merge(0, s.numPops() - 1);
    const int packed = s.slotCapacity();
    EXPECT_LT(packed, startCap);
    // Packing must leave at least an eighth of the population count free: with 800 populations
    // left, for example, at least 900 slots.
    EXPECT_GE(packed, s.numPops() + s.numPops() / 8);
    // Population 0 took every merge: six of its members leave it.
    for (int k = 0; k < 6; ++k) {
        const int b = s.addPop();
        s.moveInd(s.indinp()[0].front(), b);
    }
    // The six new populations must fit into the free slots, so the capacity stays where packing
    // left it.
    EXPECT_EQ(packed, s.slotCapacity());
    expectSamePosterior(s.posteriorPlain(), s.posterior());
}

// ----- Refusals: each shows its message and leaves the state unchanged.

TEST_F(EditCases, RefusedEditsLeaveTheStateUnchanged)
{
    State s = singletons();
    s.merge(0, 1);
    // After the merge population 0 is {0, 1} and five populations remain; the merge weights are
    // set so the snapshot also checks that refusals leave them alone.
    s.initMergeWeights(true);
    struct Refusal {
        const char* name;
        std::function<void(State&)> edit;
        const char* message;
        const char* stderrText;
    };
    // Population 0 has two members, so positions 2 and 3 are out of range; {0, 2} names an
    // individual outside population 0; removePop(2, -1) fails because population 2 still holds
    // individual 3.
    const std::vector<Refusal> refusals = {
        {"moveInd individual", [](State& t) { t.moveInd(6, 0); }, "Invalid individual requested in getPop",
         "Individual 6 not recognised in getPop!"},
        {"moveInd target", [](State& t) { t.moveInd(2, 5); }, "Invalid population requested in moveInd",
         "Population 5 not recognised in moveInd!"},
        {"moveInd negative target", [](State& t) { t.moveInd(2, -1); },
         "Invalid population requested in moveInd", "Population -1 not recognised in moveInd!"},
        {"removePop into above rem", [](State& t) { t.removePop(1, 3); },
         "removePop: the target population must lie below the removed one!", ""},
        {"removePop into rem", [](State& t) { t.removePop(2, 2); },
         "removePop: the target population must lie below the removed one!", ""},
        {"removePop occupied", [](State& t) { t.removePop(2, -1); }, "No replacement population supplied!",
         ""},
        {"removePop range", [](State& t) { t.removePop(5, 0); }, "removePop: invalid population to remove!",
         ""},
        {"merge identical", [](State& t) { t.merge(2, 2); }, "Merging identical populations!",
         "Error in state:merge - merging identical populations!"},
        {"merge range", [](State& t) { t.merge(0, 9); }, "Error in merge: invalid population index!", ""},
        {"reorderPop from", [](State& t) { t.reorderPop(5, 0); }, "reorderPop:from invalid!", ""},
        {"reorderPop to", [](State& t) { t.reorderPop(0, -1); }, "reorderPop:to invalid!", ""},
        {"reorderIndiv pop", [](State& t) { t.reorderIndiv(7, 0, 0); }, "reorderIndiv:pop invalid!", ""},
        {"reorderIndiv from", [](State& t) { t.reorderIndiv(0, 2, 0); }, "reorderIndiv:from invalid!",
         "From=2; valid is(0,2)"},
        {"reorderIndiv to", [](State& t) { t.reorderIndiv(0, 0, 3); }, "reorderIndiv:to invalid!",
         "To=3; valid is(0,2)"},
        {"setindinpop length", [](State& t) { t.setindinpop({0}, 0); },
         "Setting population to invalid value!", ""},
        {"setindinpop stranger",
         [](State& t) {
             t.setindinpop({0, 2}, 0);
         },
         "Invalid individual set in setindinpop!", ""},
        {"setindinpop twice",
         [](State& t) {
             t.setindinpop({0, 0}, 0);
         },
         "Invalid individual set in setindinpop!", ""},
        {"getindinp", [](State& t) { t.getindinp(5); }, "Error in getindinp: invalid index!", ""},
        {"mergeWithSplitProb same population", [](State& t) { t.mergeWithSplitProb(0, 1, nullptr); },
         "mergeWithSplitProb: the individuals must be in different populations!", ""},
        {"bestSplit cmax", [](State& t) { t.bestSplit(0, -1, nullptr); }, "Need cmax to be set!", ""},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const Snapshot before(s);
        std::string errText;
        {
            ConsoleCapture err;
            // Only standard error written during the edit is kept; an empty expected text means it
            // is not checked.
            EXPECT_EQ(r.message, errorOf([&] { r.edit(s); }));
            errText = err.errText();
        }
        if (*r.stderrText != '\0') {
            EXPECT_EQ(std::string(r.stderrText) + "\n", errText);
        }
        before.expectSame(s);
    }
}

TEST_F(EditCases, SplitWarnsAndChangesNothingForBadSeeds)
{
    State s = singletons();
    s.merge(0, 1);
    // Population 0 is {0, 1}; i == j and a pair from different populations each warn and return 0,
    // and populations 2 and 3 are the singletons {3} and {4}, so bestSplit and randomSplit warn
    // twice.
    const Snapshot before(s);
    const struct {
        int i;
        int j;
        const char* errText;
    } seeds[] = {
        {3, 3, "WARNING: Tried to split a single individual!\n"},
        {0, 3, "WARNING: Tried to split individuals in different populations!\n"},
    };
    for (const auto& c : seeds) {
        SCOPED_TRACE(c.errText);
        ConsoleCapture err;
        EXPECT_EQ(0.0, s.split(c.i, c.j, false, nullptr));
        EXPECT_EQ(c.errText, err.errText());
    }
    {
        ConsoleCapture err;
        s.bestSplit(2, 10, nullptr);
        s.randomSplit(3, nullptr, 0);
        EXPECT_EQ("WARNING: splitting population of size 1!\nWARNING: splitting population of size 1!\n",
                  err.errText());
    }
    before.expectSame(s);
}

// A move changes every population sum by the individual's copies from and to
// that population, each formed from 0.0 by adding x / c over the
// population's members in ascending order, and applied in one fixed order
// (the self pair first, then population by population). Replaying exactly
// that from the sums before the move must give the sums after it bit for
// bit: whatever the move reuses (member lists kept in order, the sums of a
// repeated move of the same individual) must not show.
void expectExactMove(State& s, const Data& data, int ind, int to)
{
    const int K = s.numPops();
    const double c = s.cFactor();
    const int from = s.getPop(ind);
    // Starts from the current sums and adds, in the same order, the terms moveInd must add.
    std::vector<std::vector<double>> expected(static_cast<std::size_t>(K), std::vector<double>(K));
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b)
            expected[a][b] = s.Xmat(a, b);
    // R[p] sums ind's copies to the members of p and D[p] their copies to ind, each divided by c
    // and added over members in ascending order.
    std::vector<double> R(static_cast<std::size_t>(K), 0.0);
    std::vector<double> D(static_cast<std::size_t>(K), 0.0);
    for (int j = 0; j < s.numInds(); ++j) {
        R[static_cast<std::size_t>(s.getPop(j))] += data.copyMatrix[ind][j] / c;
        D[static_cast<std::size_t>(s.getPop(j))] += data.copyMatrix[j][ind] / c;
    }
    // R and D are formed with ind still in from, so R[from] and D[from] hold its self copy: the
    // self terms leave (from, from) losing it once net, give it to (to, to), and cancel the extra
    // copy the loop adds to (to, from) and (from, to).
    const double self = data.copyMatrix[ind][ind] / c;
    expected[to][to] += self;
    expected[from][from] += self;
    expected[to][from] -= self;
    expected[from][to] -= self;
    for (int p = 0; p < K; ++p) {
        expected[p][to] += D[p];
        expected[to][p] += R[p];
        expected[p][from] -= D[p];
        expected[from][p] -= R[p];
    }
    // The move is made only after the expectation has been built from the sums before it.
    s.moveInd(ind, to);
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b)
            ASSERT_EQ(expected[a][b], s.Xmat(a, b))
                << "move of " << ind << " to " << to << ", cell " << a << "," << b;
}

// With many populations an individual moved again takes most of its sums
// from those kept at its last move and forms only those of the populations
// whose members changed since: those must be the sums a fresh pass gives.
TEST(StateMoveSums, EveryMoveAddsTheCopiesInAscendingOrder)
{
    // Three c factors scale the sums; seeds 1 to 4 start from five populations, seeds 5 to 8 from
    // thirty.
    for (const double c : {1.0, 2.5, 0.3}) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            const int startK = seed <= 4 ? 5 : 30;
            SCOPED_TRACE("c " + std::to_string(c) + " seed " + std::to_string(seed));
            seedQuietly();
            std::mt19937 gen(seed);
            const int n = 37;
            Data data(randomMatrix(n, seed + 40), names(n));
            State s = randomState(data, defaultPrior(), startK, c);
            auto anyInd = [&] { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
            auto anyPop = [&] { return std::uniform_int_distribution<int>(0, s.numPops() - 1)(gen); };
            // ASSERT_EQ inside expectExactMove returns only from that helper, so the loop stops on
            // HasFatalFailure and reports the first wrong sum.
            for (int step = 0; step < 150 && !HasFatalFailure(); ++step) {
                switch (std::uniform_int_distribution<int>(0, 6)(gen)) {
                case 0: { // one individual moved two or three times in a row
                    const int ind = anyInd();
                    for (int k = 0; k < 2 + static_cast<int>(gen() % 2); ++k)
                        expectExactMove(s, data, ind, anyPop());
                    break;
                }
                case 1:
                    expectExactMove(s, data, anyInd(), anyPop());
                    break;
                case 2: { // a new population, then the same individual again
                    const int ind = anyInd();
                    const int fresh = s.addPop();
                    expectExactMove(s, data, ind, fresh);
                    expectExactMove(s, data, ind, anyPop());
                    break;
                }
                case 3: {
                    const int p = popWithTwo(s, gen);
                    if (p >= 0) {
                        const auto members = s.indinp()[static_cast<std::size_t>(p)];
                        s.split(members.front(), members.back(), false, nullptr);
                    }
                    break;
                }
                case 4:
                    if (s.numPops() > 2) {
                        const int a = anyPop();
                        int b = anyPop();
                        while (b == a)
                            b = anyPop();
                        s.merge(a, b);
                    }
                    break;
                case 5:
                    s.reorderPop(anyPop(), anyPop());
                    break;
                default: { // continue on a copy, then on an assigned one
                    State copy = s;
                    expectExactMove(copy, data, anyInd(), anyPop());
                    s = copy;
                    break;
                }
                }
                // Empty populations left by the edits are removed from the top, keeping at least
                // one population.
                for (int p = s.numPops() - 1; p >= 0 && s.numPops() > 1; --p)
                    if (s.indinp()[static_cast<std::size_t>(p)].empty())
                        s.removePop(p, -1);
            }
        }
    }
}

// An individual moved again after other populations changed: the sums kept
// from its last move hold only for the populations that kept their members.
TEST(StateMoveSums, KeptSumsFollowTheChangesOfOtherPopulations)
{
    // Enough populations that a few changed ones are formed alone.
    const int n = 90;
    Data data(randomMatrix(n, 77), names(n));
    const std::vector<std::string> edits{"merge", "move another", "split", "new population"};
    for (const std::string& edit : edits) {
        SCOPED_TRACE(edit);
        seedQuietly();
        // Ninety rows drawn into 70 populations.
        State s = randomState(data, defaultPrior(), 70);
        // x goes to the last population and back; the other edits touch
        // populations 0 and 1 (neither holds x).
        int x = -1;
        // x must sit above population 1 and below the last, so the edits on 0 and 1 and the move
        // to the last population never take its home.
        for (int i = 0; i < n && x < 0; ++i)
            if (s.getPop(i) > 1 && s.getPop(i) + 1 < s.numPops())
                x = i;
        ASSERT_GE(x, 0);
        const int home = s.getPop(x);
        // This first move of x forms the sums that its later move may reuse.
        expectExactMove(s, data, x, s.numPops() - 1);
        if (edit == "merge") {
            s.merge(0, 1);
        } else if (edit == "move another") {
            expectExactMove(s, data, s.members(0).front(), 1);
        } else if (edit == "split") {
            const std::vector<int> both{s.members(0).front(), s.members(1).front()};
            s.merge(0, 1);
            s.split(both[0], both[1], false, nullptr);
        } else {
            const int fresh = s.addPop();
            expectExactMove(s, data, s.members(1).front(), fresh);
        }
        ASSERT_FALSE(HasFatalFailure());
        // home > 1 by the choice of x; after the merge of 0 and 1 the populations above shift down
        // by one, so home - 1 is where x's old population then lies.
        expectExactMove(s, data, x, s.getPop(s.members(home > 1 ? home - 1 : home).front()));
    }
}

TEST(StatePermutations, RpermuteRefusesVectorsOfDifferentLength)
{
    std::vector<int> v{1, 2, 3};
    std::vector<int> w{1, 2};
    // The lengths differ, so v must come back unchanged.
    EXPECT_EQ("Error in rpermute: Cannot idenitcally permute vectors of different length",
              errorOf([&] { State::rpermute(v, w); }));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), v);
}

TEST(StatePermutations, RpermuteAppliesOnePermutationToBoth)
{
    seedQuietly();
    std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> w{10, 11, 12, 13, 14, 15, 16, 17};
    // w starts as v + 10 element by element; after one shared permutation that relation must still
    // hold, and v must still hold 0 to 7.
    State::rpermute(v, w);
    for (std::size_t k = 0; k < v.size(); ++k)
        EXPECT_EQ(v[k] + 10, w[k]);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), sorted);
}

} // namespace

namespace {

// Random data of 4 to 12 rows for a model case and a seed (row 1 made a
// fixed group where `fixed`), chunk-length data of as many rows and a random
// state on them (one population per individual for every third seed, else
// three); the data live as long as the case.
struct MergeScoreCase {
    // Held through pointers so that returning a MergeScoreCase by value keeps the data where the
    // state points; the optional lets the state be built once the data exist.
    std::unique_ptr<Data> data;
    std::unique_ptr<Data> lengths;
    std::optional<State> state;
};

MergeScoreCase mergeScoreCase(const ModelCase& model, unsigned seed, bool fixed)
{
    MergeScoreCase c;
    seedQuietly();
    // For the seeds 1 to 6 used below, n = 4 + seed % 9 gives 5 to 10 rows.
    const int n = 4 + static_cast<int>(seed % 9);
    c.data = std::make_unique<Data>(randomMatrix(n, seed + 40), names(n));
    if (fixed)
        c.data->mergeSuperIndividual("*Fixed", {1});
    const int rows = static_cast<int>(c.data->copyMatrix.size());
    c.lengths = std::make_unique<Data>(randomMatrix(rows, seed + 140), names(rows, "L"));
    std::vector<double> prior = model.prior;
    // Under model 5 the prior copy matrix is the ramp 0.5, 0.51, and so on, over rows squared
    // entries.
    for (int k = 0; model.betaModel == 5 && k < rows * rows; ++k)
        prior.push_back(0.5 + 0.01 * k);
    ConsoleCapture quiet;
    c.state.emplace(State::StateRandom(c.data.get(), seed % 3 == 0 ? -1 : 3, prior, 1.3, model.betaModel, 1.5,
                                       c.lengths.get(), model.dataType, model.copymodel));
    return c;
}

// Scoring a merge without making it gives what merging a copy and scoring it
// gives (to rounding), for every pair, and leaves the state as it was.
TEST(StateMergeScore, EqualsMergeThenPosteriorForEveryPair)
{
    for (const ModelCase& model : modelCases()) {
        SCOPED_TRACE(model.name);
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            MergeScoreCase c = mergeScoreCase(model, seed, seed % 2 == 0);
            State& s = *c.state;
            // Leave some edits pending in the cache.
            s.posterior();
            if (s.numPops() >= 3)
                s.merge(0, 2);
            s.moveInd(0, s.numPops() - 1);
            for (int p = s.numPops() - 1; p >= 0; --p)
                if (s.indinp()[static_cast<std::size_t>(p)].empty())
                    s.removePop(p, -1);
            const Snapshot before(s);
            // Every ordered pair with a != b; the scored value must match both the cached and the
            // plain posterior of a merged copy.
            for (int a = 0; a < s.numPops(); ++a)
                for (int b = 0; b < s.numPops(); ++b) {
                    if (a == b)
                        continue;
                    State merged = s;
                    merged.merge(a, b);
                    expectSamePosterior(merged.posterior(), s.posteriorIfMerged(a, b),
                                        std::to_string(a) + " " + std::to_string(b));
                    expectSamePosterior(merged.posteriorPlain(), s.posteriorIfMerged(a, b),
                                        std::to_string(a) + " " + std::to_string(b));
                }
            // Scoring all pairs must leave s as the snapshot took it.
            before.expectSame(s);
        }
    }
}

// The gain of a merge scored ahead is the change of the posterior that
// making the merge gives, to rounding: for every pair, with edits pending,
// after a change of F kept (stored terms behind it), and at an F so small
// that every rate is large. Models whose merges it cannot score, and
// posteriors that are not finite, give nothing.
TEST(StateMergeScore, GainIsTheChangeOfThePosteriorForEveryPair)
{
    for (const ModelCase& model : modelCases()) {
        SCOPED_TRACE(model.name);
        int scored = 0;
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            MergeScoreCase c = mergeScoreCase(model, seed, seed % 4 == 0);
            State& s = *c.state;
            // The three stages run in turn on the same state, each adding one move on top of the
            // last.
            for (const char* stage : {"edits pending", "F kept", "tiny F"}) {
                SCOPED_TRACE(stage);
                s.posterior();
                // Only model 4 gets the F writes; posterior is called right after, so the new F is
                // taken into the cache before the next move.
                if (std::string(stage) != "edits pending" && s.betaModel() == 4) {
                    s.F[0] = std::string(stage) == "F kept" ? 0.37 : 1e-9;
                    s.posterior();
                }
                // The move out of population 0 leaves an edit pending; with fewer than three
                // populations a new one receives the individual.
                if (s.numPops() >= 3)
                    s.moveInd(s.indinp()[0].front(), 2);
                else
                    s.moveInd(s.indinp()[0].front(), s.addPop());
                for (int p = s.numPops() - 1; p >= 0; --p)
                    if (s.indinp()[static_cast<std::size_t>(p)].empty())
                        s.removePop(p, -1);
                const Snapshot before(s);
                const double plainBefore = s.posteriorPlain();
                for (int a = 0; a < s.numPops(); ++a) {
                    for (int b = 0; b < s.numPops(); ++b) {
                        if (a == b)
                            continue;
                        const std::string pair = std::to_string(a) + " " + std::to_string(b);
                        State merged = s;
                        merged.merge(a, b);
                        const double plainAfter = merged.posteriorPlain();
                        const std::optional<double> gain = s.mergeGain(a, b);
                        // Models that cannot score a merge gain, and a posterior that is not
                        // finite before the merge, must give no value.
                        if (!s.canScoreMergeGain() || !std::isfinite(plainBefore)) {
                            EXPECT_FALSE(gain) << pair;
                            continue;
                        }
                        ASSERT_TRUE(gain) << pair;
                        ++scored;
                        // An infinite posterior after the merge must come back as the gain itself.
                        if (std::isinf(plainAfter)) {
                            EXPECT_EQ(plainAfter, *gain) << pair;
                            continue;
                        }
                        // Otherwise the gain must match the difference of the two plain
                        // posteriors, relative to the size of the one before.
                        EXPECT_NEAR(plainAfter - plainBefore, *gain, 1e-11 * std::fabs(plainBefore)) << pair;
                    }
                }
                before.expectSame(s);
            }
        }
        // Model 3 and the plain model 4 case must score more than 100 pairs, so these tests cannot
        // pass by returning no value.
        if (model.betaModel == 3 || (model.betaModel == 4 && model.dataType == -1 && model.copymodel == 1)) {
            EXPECT_GT(scored, 100);
        }
    }
}

TEST(StateMergeScore, RefusesWhatMergeRefuses)
{
    Data data(randomMatrix(4, 3), names(4));
    seedQuietly();
    const State s = randomState(data, defaultPrior());
    ConsoleCapture err;
    // posteriorIfMerged refuses identical populations as merge does, with merge's standard error
    // text; index 4 is out of range for data of four rows.
    EXPECT_THROW(s.posteriorIfMerged(1, 1), TextError);
    EXPECT_EQ("Error in state:merge - merging identical populations!\n", err.errText());
    EXPECT_THROW(s.posteriorIfMerged(0, 4), TextError);
    EXPECT_THROW(s.mergeGain(2, 2), TextError);
    EXPECT_THROW(s.mergeGain(-1, 0), TextError);
}

} // namespace
