// Construction of a State, its read accessors, the prior copy rates and the
// rebuilding of its population sums.
#include "state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <set>
#include <string>
#include <utility>

#include "data.h"
#include "rng.h"
#include "text_error.h"

// ---------------------------------------------------------------- construction

State State::commonStart(const Data* data, const std::vector<double>& hyperprior, int betaModel, double c,
                         const Data* lengthData, int dataType, int copymodel)
{
    // The data and the c factor are checked before anything is set, because c divides the total
    // copies in betaBase and every row sum in donorSumOf, so zero, a negative or a non-finite
    // value would spoil every prior rate.
    if (data == nullptr)
        throw TextError("State creation error: no copy data!");
    if (!std::isfinite(c) || !(c > 0.0))
        throw TextError("State creation error: the c factor must be a finite number above 0!");
    State s;
    s.copymodel_ = copymodel;
    s.lengthData_ = lengthData;
    s.dataType_ = dataType;
    s.betaModel_ = betaModel;
    s.cFactor_ = c;
    // The data type picks the sums in use: -1 counts only, 1 lengths only, 2 all three, 3 totals
    // only, 4 counts and totals.
    s.useCounts_ = dataType == -1 || dataType == 2 || dataType == 4;
    s.useLengths_ = dataType == 1 || dataType == 2;
    s.useTotals_ = dataType == 2 || dataType == 3 || dataType == 4;
    s.hyperprior_ = hyperprior;
    s.data_ = data;
    // Every per-individual lookup indexes rowSums and indCounts by row of the copy matrix, so all
    // three must have the same length n.
    const std::size_t n = data->copyMatrix.size();
    if (data->rowSums.size() != n || data->indCounts.size() != n)
        throw TextError("State creation error: the copy data are incomplete!");
    if (s.useLengths_) {
        // The length data need at least n rows of at least n entries each; larger length data are
        // accepted.
        bool fits = lengthData != nullptr && lengthData->copyMatrix.size() >= n;
        for (std::size_t i = 0; fits && i < n; ++i)
            fits = lengthData->copyMatrix[i].size() >= n;
        if (!fits)
            throw TextError("State creation error: chunk-length data missing or smaller than the copy data!");
    }
    // The State returned has no partition yet; each caller applies one and then calls createParams
    // itself.
    return s;
}

State State::StateRandom(const Data* data, int K, const std::vector<double>& hyperprior, double alpha,
                         int betaModel, double c, const Data* lengthData, int dataType, int copymodel)
{
    State s = commonStart(data, hyperprior, betaModel, c, lengthData, dataType, copymodel);
    const int n = static_cast<int>(data->copyMatrix.size());

    // K = -2: the population of an individual is its name with every decimal
    // digit deleted; the groups are the distinct texts in byte order.
    std::vector<int> nameGroup;
    // K = -1 puts every individual in a population of its own.
    if (K == -1) {
        K = n;
    } else if (K == -2) {
        // Example: names "pop1a", "pop2a" and "popb3" strip to "popa", "popa" and "popb", giving
        // groups 0, 0 and 1 and K = 2.
        std::vector<std::string> stripped(static_cast<std::size_t>(n));
        std::set<std::string> distinct;
        for (int i = 0; i < n; ++i) {
            std::string name = data->getName(i);
            name.erase(
                std::remove_if(name.begin(), name.end(), [](char ch) { return ch >= '0' && ch <= '9'; }),
                name.end());
            distinct.insert(name);
            stripped[static_cast<std::size_t>(i)] = std::move(name);
        }
        const std::vector<std::string> sorted(distinct.begin(), distinct.end());
        nameGroup.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Every stripped name is in sorted, so lower_bound lands on its exact position, which
            // becomes the group number.
            const auto it =
                std::lower_bound(sorted.begin(), sorted.end(), stripped[static_cast<std::size_t>(i)]);
            nameGroup[static_cast<std::size_t>(i)] = static_cast<int>(it - sorted.begin());
        }
        K = static_cast<int>(sorted.size());
    }
    // This also catches empty data: with n = 0, K = -1 and K = -2 both end at K = 0.
    if (K < 1)
        throw TextError("Bad initial population!");

    std::vector<std::vector<int>> lists(static_cast<std::size_t>(K));
    std::vector<int> sizes(static_cast<std::size_t>(K), 0);
    std::vector<int> pops(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        int p;
        // K == n always means singletons, even under K = -2 when every stripped name is distinct;
        // nameGroup is then not used, and population numbers follow individual order rather than
        // name order.
        if (K == n)
            p = i;
        else if (!nameGroup.empty())
            p = nameGroup[static_cast<std::size_t>(i)];
        else
            p = runifInt(0, K - 1);
        pops[static_cast<std::size_t>(i)] = p;
        // A population's size is the sum of its members' individual counts, not how many members
        // it has.
        sizes[static_cast<std::size_t>(p)] += data->getCount(i);
        lists[static_cast<std::size_t>(p)].push_back(i);
    }

    // Drop the populations the draw left empty and renumber the others.
    std::vector<int> newIndex(static_cast<std::size_t>(K), -1);
    std::vector<std::vector<int>> keptLists;
    std::vector<int> keptSizes;
    for (int p = 0; p < K; ++p) {
        if (lists[static_cast<std::size_t>(p)].empty())
            continue;
        newIndex[static_cast<std::size_t>(p)] = static_cast<int>(keptLists.size());
        keptLists.push_back(std::move(lists[static_cast<std::size_t>(p)]));
        keptSizes.push_back(sizes[static_cast<std::size_t>(p)]);
    }
    for (int& p : pops)
        p = newIndex[static_cast<std::size_t>(p)];
    // The partition is in place before createParams(alpha) runs.
    s.applyPartition(std::move(pops), std::move(keptSizes), std::move(keptLists));
    s.createParams(alpha);
    return s;
}

State State::StateFromCoincidence(const Data* data, const std::vector<std::vector<double>>& coincidence,
                                  bool doMerge, double threshold, const std::vector<double>& hyperprior,
                                  double alpha, int betaModel, double c, const Data* lengthData, int dataType,
                                  int copymodel)
{
    // Every individual starts alone, the parameters are created for that partition, and only then
    // are populations merged by the coincidence matrix and threshold.
    State s = commonStart(data, hyperprior, betaModel, c, lengthData, dataType, copymodel);
    const int n = static_cast<int>(data->copyMatrix.size());
    std::vector<int> pops(static_cast<std::size_t>(n));
    std::vector<int> sizes(static_cast<std::size_t>(n));
    std::vector<std::vector<int>> lists(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        pops[static_cast<std::size_t>(i)] = i;
        sizes[static_cast<std::size_t>(i)] = data->getCount(i);
        lists[static_cast<std::size_t>(i)].push_back(i);
    }
    s.applyPartition(std::move(pops), std::move(sizes), std::move(lists));
    s.createParams(alpha);
    s.mergeAboveThreshold(coincidence, doMerge, threshold);
    return s;
}

void State::applyPartition(std::vector<int> indPop, std::vector<int> popSize,
                           std::vector<std::vector<int>> indinp)
{
    indPop_ = std::move(indPop);
    popSize_ = std::move(popSize);
    indinp_ = std::move(indinp);
    // Every new partition leaves ascValid_ false.
    ascValid_ = false;
}

// The partition is kept and only the data change; every check and the new sizes are computed
// before any member is assigned, so a throw leaves the State as it was.
void State::setData(const Data* data, const Data* lengthData)
{
    if (data == nullptr)
        throw TextError("State error: no copy data!");
    const std::size_t n = data->copyMatrix.size();
    if (n != indPop_.size() || data->rowSums.size() != n || data->indCounts.size() != n)
        throw TextError("State error: the new data do not have the state's number of rows!");
    if (useLengths_) {
        bool fits = lengthData != nullptr && lengthData->copyMatrix.size() >= n;
        for (std::size_t i = 0; fits && i < n; ++i)
            fits = lengthData->copyMatrix[i].size() >= n;
        if (!fits)
            throw TextError("State error: chunk-length data missing or smaller than the copy data!");
    }
    // Individual counts may differ between data sets: the sizes follow them.
    std::vector<int> sizes(popSize_.size(), 0);
    for (std::size_t p = 0; p < indinp_.size(); ++p)
        for (const int m : indinp_[p])
            sizes[p] += data->getCount(m);
    data_ = data;
    lengthData_ = lengthData;
    ownedData_.reset();
    copyT_.reset();
    popSize_ = std::move(sizes);
    if (useTotals_) {
        // Under total-chunks data mu_ is recomputed per individual as totalCopies / rowSums[i];
        // for example 1000 total copies and a row sum of 250 give 4.
        mu_.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            mu_[i] = data_->totalCopies / data_->rowSums[i];
    }
    // Every cached population sum is recomputed from the new data.
    rebuildPartitionCaches(false);
}

// ---------------------------------------------------------------- accessors

const std::vector<std::vector<double>>& State::X() const
{
    return data_->copyMatrix;
}

void State::checkPop(int pop, const char* message) const
{
    if (pop < 0 || pop >= numPops())
        throw TextError(message);
}

void State::checkInd(int ind) const
{
    // The bad index is written to standard error before the throw.
    if (ind < 0 || ind >= N()) {
        std::cerr << "Individual " << ind << " not recognised in getPop!" << std::endl;
        throw TextError("Invalid individual requested in getPop");
    }
}

int State::getPop(int i) const
{
    checkInd(i);
    return indPop_[static_cast<std::size_t>(i)];
}

const std::vector<int>& State::members(int pop) const
{
    checkPop(pop, "Error in getindinp: invalid index!");
    return indinp_[static_cast<std::size_t>(pop)];
}

std::vector<int> State::getindinp(int pop) const
{
    // A copy of the member list, where members() returns a reference into the partition.
    return members(pop);
}

double State::Xmat(int a, int b) const
{
    checkPop(a, "Xmat: invalid population index!");
    checkPop(b, "Xmat: invalid population index!");
    // Cached values, current only as of the last rebuildPartitionCaches.
    return cache_.xmat(a, b);
}

double State::sumXL(int a, int b) const
{
    checkPop(a, "sumXL: invalid population index!");
    checkPop(b, "sumXL: invalid population index!");
    // The length sums are only built when chunk-length data are in use, so asking for them
    // otherwise is refused.
    if (!useLengths_)
        throw TextError("sumXL: chunk lengths are not in use!");
    return cache_.sumXL(a, b);
}

double State::sumXLogXL(int a, int b) const
{
    checkPop(a, "sumXLogXL: invalid population index!");
    checkPop(b, "sumXLogXL: invalid population index!");
    if (!useLengths_)
        throw TextError("sumXLogXL: chunk lengths are not in use!");
    return cache_.sumXLogXL(a, b);
}

double State::sumLgammaX(int a, int b) const
{
    checkPop(a, "sumLgammaX: invalid population index!");
    checkPop(b, "sumLgammaX: invalid population index!");
    if (!useLengths_)
        throw TextError("sumLgammaX: chunk lengths are not in use!");
    return cache_.sumLgammaX(a, b);
}

double State::donorSum(int b) const
{
    checkPop(b, "donorSum: invalid population index!");
    return cache_.donorSum(b);
}

int State::popSlot(int p) const
{
    checkPop(p, "popSlot: invalid population index!");
    // Maps a population index to its slot in the cache's slot matrices.
    return cache_.slotOf(p);
}

// ---------------------------------------------------------------- prior copy rates

double State::betaBase(double donor) const
{
    // Example: donor sum 50, totalCopies 1000 and c = 1 give 50 / 1001.
    return donor / (data_->totalCopies / cFactor_ + 1);
}

double State::betaOffFactor() const
{
    const double M = data_->numRows;
    return M / (M - 1);
}

double State::getBeta(int a, int b) const
{
    switch (betaModel_) {
    case 1:
        if (beta.empty())
            throw TextError("Incorrect beta size!");
        // Beta model 1 gives the same rate for every pair: 1 over the number of beta entries.
        return 1.0 / static_cast<double>(beta.size());
    case 2:
        if (b < 0)
            throw TextError("Error in getBeta!");
        if (beta.empty())
            throw TextError("Incorrect beta size!");
        return sb / static_cast<double>(beta.size());
    case 3:
    case 4:
    case 6: {
        checkPop(b, "Error in getBeta: invalid population index!");
        // Beta model 3 keeps an F and a delta per population, indexed by a; models 4 and 6 share
        // entry 0.
        const std::size_t pi = betaModel_ == 3 ? static_cast<std::size_t>(a) : 0;
        if ((betaModel_ == 3 && a < 0) || pi >= F.size() || (!delta.empty() && pi >= delta.size()))
            throw TextError("Error in getBeta: no F and delta for the population!");
        const double f = F[pi];
        // With no delta the factor (d + 1) below is 0, so the within-population rate vanishes
        // unless model 6 adds prior copies.
        const double d = delta.empty() ? -1.0 : delta[pi];
        const double base = betaBase(cache_.donorSum(b));
        double value;
        if (a == b) {
            const double n = popSize_[static_cast<std::size_t>(a)];
            // Example: base 0.05, d = 1, f = 0.5 and a population size of 4 give 0.05 * 2 * 1 *
            // 0.75 = 0.075.
            value = base * (d + 1) * ((1 - f) / f) * ((n - 1) / n);
        } else {
            const double M = data_->numRows;
            // Between populations the size factor is replaced by M / (M - 1) over all rows; M = 10
            // and f = 0.5 give base * 10/9.
            value = base * ((1 - f) / f) * (M / (M - 1));
        }
        if (betaModel_ == 6)
            value += sumPriorXab(a, b);
        return value;
    }
    case 5:
        return sumPriorXab(a, b);
    default:
        throw TextError("Error in getBeta: invalid beta model");
    }
}

double State::sumPriorXab(int a, int b) const
{
    const int n = N();
    // copyprior_ must hold N rows of N entries; here the row count is checked, and below only the
    // rows of members of a.
    if (copyprior_.size() < static_cast<std::size_t>(n)) {
        std::cout << "sumPriorXab:" << copyprior_.size() << "<" << n << "!" << std::endl;
        throw TextError("copyprior is of wrong size!  Is it initialized?");
    }
    const std::vector<int>& from = members(a);
    const std::vector<int>& to = members(b);
    double sum = 0.0;
    // The result is the sum of copyprior_[i][j] over every i in a and every j in b.
    for (const int i : from) {
        const std::vector<double>& row = copyprior_[static_cast<std::size_t>(i)];
        if (row.size() < static_cast<std::size_t>(n)) {
            std::cout << "sumPriorX:" << row.size() << "<" << n << "!" << std::endl;
            throw TextError("copyprior is of wrong size!  Is it initialized?");
        }
        for (const int j : to)
            sum += row[static_cast<std::size_t>(j)];
    }
    return sum;
}

// ---------------------------------------------------------------- population sums

double State::donorSumOf(const std::vector<int>& memberList, int skip) const
{
    // Example: members with row sums 100 and 200 and c = 2, none skipped, give 50 + 100 = 150.
    double sum = 0.0;
    for (const int m : memberList)
        if (m != skip)
            sum += data_->rowSums[static_cast<std::size_t>(m)] / cFactor_;
    return sum;
}

int State::flagCountOf(const std::vector<int>& memberList) const
{
    int count = 0;
    const std::size_t flags = data_->starFlags.size();
    for (const int m : memberList)
        if (m >= 0 && static_cast<std::size_t>(m) < flags && data_->starFlags[static_cast<std::size_t>(m)])
            ++count;
    return count;
}

void State::rebuildPartitionCaches(bool printLengthPairs)
{
    const int K = numPops();
    // The cache is reset to K populations, then filled for every ordered pair (a, b): copy sums,
    // the three length sums when lengths are in use, and afterwards each population's donor sum
    // and flag count; this costs K x K pair sums.
    cache_.reset(K, useLengths_);
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b)
            cache_.setXmat(a, b, sumXPops(a, b, true));
    if (useLengths_) {
        for (int a = 0; a < K; ++a) {
            for (int b = 0; b < K; ++b) {
                double xl = 0.0;
                double xlog = 0.0;
                double lg = 0.0;
                // printLengthPairs is only passed on to lengthCellSums; setData always passes
                // false.
                lengthCellSums(indinp_[static_cast<std::size_t>(a)], indinp_[static_cast<std::size_t>(b)],
                               printLengthPairs, xl, xlog, lg);
                cache_.setLengthSums(a, b, xl, xlog, lg);
            }
        }
    }
    for (int p = 0; p < K; ++p) {
        const std::vector<int>& list = indinp_[static_cast<std::size_t>(p)];
        cache_.setDonorSum(p, donorSumOf(list));
        cache_.setFlagCount(p, flagCountOf(list));
    }
}
