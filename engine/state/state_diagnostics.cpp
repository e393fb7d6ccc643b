// Diagnostic printers of a State and its scores against outside matrices
// (coincidence matrices, allocation matrices, principal-components
// distances).
#include "state.h"

#include <cmath>
#include <iostream>

#include "data.h"
#include "pca_analysis.h"
#include "state_detail.h"
#include "text_error.h"

using statedetail::toIndex;

// For each population b, adds X·log(P/nb), where X is the cached a-to-b cell, P is X as a share of
// a's donor total T, and nb is b's size. Example: X=10, T=40, nb=5 gives P=0.25 and a term of
// 10·log(0.05) ≈ −29.96.
double State::approxPopLL(int a) const
{
    checkPop(a, "approxPopLL: invalid population index!");
    const int K = numPops();
    const double T = cache_.donorSum(a);
    const int na = popSize_[toIndex(a)];
    double score = 0.0;
    for (int b = 0; b < K; ++b) {
        const double X = cache_.xmat(a, b);
        const double P = X / T;
        const int nb = popSize_[toIndex(b)];
        const double term = X * std::log(P / nb);
        if (b != a)
            score += term;
        else if (na > 1)
            score += X * std::log(P / (na - 1));
        std::cout << "Approx LL for pop " << a << "," << b << " = " << term << " (P_{ab}=" << P << ")"
                  << std::endl;
    }
    std::cout << "Approx LL for pop " << a << " = " << score << std::endl;
    return score;
}

// Each population's lines are printed as it is summed.
double State::approxLL() const
{
    double sum = 0.0;
    for (int a = 0; a < numPops(); ++a)
        sum += approxPopLL(a);
    return sum;
}

// Writes a header of population indices, then one row per population, and returns the row count K.
int State::printXmat(std::ostream& out, bool relative) const
{
    const int K = numPops();
    out << (relative ? "relXmat," : "Xmat,");
    for (int k = 0; k < K; ++k) {
        if (k > 0)
            out << ", ";
        out << k;
    }
    out << std::endl;
    for (int i = 0; i < K; ++i) {
        out << i << ", ";
        const double Ti = cache_.donorSum(i);
        for (int k = 0; k < K; ++k) {
            if (k > 0)
                out << ",";
            const double X = cache_.xmat(i, k);
            if (!relative) {
                out << X;
                continue;
            }
            // In relative mode a cell is divided by d·Ti. Ti is row i's donor total and d counts
            // the members it can copy from, one fewer in its own population. Example: X=12, d=3,
            // Ti=4 prints 1. A zero divisor prints 0.0.
            const double d = k == i ? popSize_[toIndex(i)] - 1.0 : popSize_[toIndex(k)];
            if (d * Ti == 0)
                out << "0.0";
            else
                out << X / (d * Ti);
        }
        out << std::endl;
    }
    return K;
}

// Uses the same layout as printXmat, with getBeta(i, k) in each cell.
void State::printBeta(std::ostream& out) const
{
    const int K = numPops();
    out << "beta,";
    for (int k = 0; k < K; ++k) {
        if (k > 0)
            out << ", ";
        out << k;
    }
    out << std::endl;
    for (int i = 0; i < K; ++i) {
        out << i << ", ";
        for (int k = 0; k < K; ++k) {
            if (k > 0)
                out << ",";
            out << getBeta(i, k);
        }
        out << std::endl;
    }
}

// Computes logΓ(Σα) + Σ((α_j−1)·log x_j − logΓ(α_j)) over the parameters only; any extra entries
// of x are ignored. Example: α=(1,1) gives 0 for any x.
double State::logDirichletDensity(const std::vector<double>& alphaVec, const std::vector<double>& x)
{
    if (x.size() < alphaVec.size())
        throw TextError("logDirichletDensity: fewer values than parameters!");
    double total = 0.0;
    for (const double a : alphaVec)
        total += a;
    double result = lgamma(total);
    for (std::size_t j = 0; j < alphaVec.size(); ++j)
        result += (alphaVec[j] - 1) * std::log(x[j]) - lgamma(alphaVec[j]);
    return result;
}

// Sums Q[i][j]·P[a][i]·P[b][j]/(s[j]−P[a][j]) over i, j < s.size(), so P's rows and Q must reach
// that size or at() throws. Here a and b index both P's rows and individuals of X.
double State::pairMatrixLLTerm(int a, int b, const std::vector<std::vector<double>>& P,
                               const std::vector<std::vector<double>>& Q, const std::vector<double>& s) const
{
    const std::size_t K = s.size();
    double V = 0.0;
    const std::vector<double>& Pa = P.at(toIndex(a));
    const std::vector<double>& Pb = P.at(toIndex(b));
    for (std::size_t i = 0; i < K; ++i) {
        for (std::size_t j = 0; j < K; ++j) {
            // Skips any j where the denominator would be zero.
            if (s[j] == Pa.at(j))
                continue;
            V += Q.at(i).at(j) * Pa.at(i) * Pb.at(j) / (s[j] - Pa.at(j));
        }
    }
    // A non-positive sum contributes 0. Otherwise log V is weighted by the pair's copy value
    // scaled by cFactor_.
    if (V <= 0)
        return 0.0;
    checkInd(a);
    checkInd(b);
    return std::log(V) * X()[toIndex(a)][toIndex(b)] / cFactor_;
}

double State::pairMatrixLLPop(int a, const std::vector<std::vector<double>>& P,
                              const std::vector<std::vector<double>>& Q, const std::vector<double>& s) const
{
    double sum = 0.0;
    for (std::size_t b = 0; b < P.size(); ++b)
        sum += pairMatrixLLTerm(a, static_cast<int>(b), P, Q, s);
    return sum;
}

double State::pairMatrixLL(const std::vector<std::vector<double>>& P,
                           const std::vector<std::vector<double>>& Q, const std::vector<double>& s) const
{
    double sum = 0.0;
    for (std::size_t a = 0; a < P.size(); ++a)
        sum += pairMatrixLLPop(static_cast<int>(a), P, Q, s);
    return sum;
}

// Here a is an individual (a row of P) and b is a population; P[a] and Q's rows need numPops()
// entries.
double State::matrixCopyLLTerm(int a, int b, const std::vector<std::vector<double>>& P,
                               const std::vector<std::vector<double>>& Q) const
{
    checkPop(b, "matrixCopyLLTerm: invalid population index!");
    const std::vector<double>& Pa = P.at(toIndex(a));
    const double nb = popSize_[toIndex(b)];
    double V = 0.0;
    // The sum is formed only when b's size exceeds P[a][b].
    if (nb - Pa.at(toIndex(b)) > 0) {
        for (int i = 0; i < numPops(); ++i)
            V += Q.at(toIndex(i)).at(toIndex(b)) * Pa.at(toIndex(i)) / nb;
    }
    // A zero sum gives this fixed large penalty instead of log 0.
    if (V == 0)
        return -10000000.0;
    // Otherwise log V is weighted by the individual's copies from b's members.
    return std::log(V) * sumXFromIndiv(a, b, true);
}

double State::matrixCopyLLPop(int a, const std::vector<std::vector<double>>& P,
                              const std::vector<std::vector<double>>& Q) const
{
    double sum = 0.0;
    for (int b = 0; b < numPops(); ++b)
        sum += matrixCopyLLTerm(a, b, P, Q);
    return sum;
}

double State::matrixCopyLL(int a, const std::vector<std::vector<double>>& P,
                           const std::vector<std::vector<double>>& Q) const
{
    double sum = 0.0;
    for (const int m : members(a))
        sum += matrixCopyLLPop(m, P, Q);
    return sum;
}

// Over each unordered pair i<j, adds 1 if both share a population, else 0, minus M[i][j]. Example:
// a pair together with M=0.7 adds 0.3, and a pair apart with M=0.7 adds −0.7.
double State::distanceToMatrix(const std::vector<std::vector<double>>& M) const
{
    const int n = N();
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const double same = indPop_[toIndex(i)] == indPop_[toIndex(j)] ? 1.0 : 0.0;
            sum += same - M.at(toIndex(i)).at(toIndex(j));
        }
    return sum;
}

// Individual b itself is skipped, so b's score with its own population counts only its other
// members.
double State::coincidenceScore(const std::vector<std::vector<double>>& M, int a, int b, double power) const
{
    double score = 0.0;
    for (const int m : members(a)) {
        if (m == b)
            continue;
        const double p = std::pow(M.at(toIndex(b)).at(toIndex(m)), power);
        // p²−(1−p)² equals 2p−1, so each member adds a value in [−1, 1] that is positive when
        // p>0.5. Example: p=0.8 adds 0.6.
        score += p * p - (1 - p) * (1 - p);
    }
    return score;
}

// Adds to M rather than resetting it, so calls over several states accumulate counts. Each
// member's diagonal gains 1 and each pair of members gains 1 both ways.
void State::addCoincidence(std::vector<std::vector<double>>& M) const
{
    for (const std::vector<int>& list : indinp_) {
        for (std::size_t j = 0; j < list.size(); ++j) {
            for (std::size_t k = j; k < list.size(); ++k) {
                const std::size_t mj = toIndex(list[j]);
                const std::size_t mk = toIndex(list[k]);
                M.at(mj).at(mk) += 1.0;
                if (j != k)
                    M.at(mk).at(mj) += 1.0;
            }
        }
    }
}

// The first argument is unused. The law of cosines gives the cosine of the angle between sides x
// and y, opposite z. The test holds when that cosine is below 0.07 and y > x. Example: 3, 4, 5
// gives 0, so true.
bool State::isObtuseTriple(int, double x, double y, double z)
{
    return (x * x + y * y - z * z) * 0.5 / x / y < 0.07 && y > x;
}

// Returns 0 without an analysis. Returns 1 when the angle at i (between k–i and i–j) passes with
// i–j longer. Returns 2 for the same test at j with i–j longer than k–j. Otherwise returns 0, and
// the first test wins if both hold.
int State::classifyTriangle(int, int k, int i, int j, const PcaAnalysis* analysis)
{
    if (analysis == nullptr)
        return 0;
    const auto& D = analysis->distances;
    if (isObtuseTriple(0, D.at(toIndex(k)).at(toIndex(i)), D.at(toIndex(i)).at(toIndex(j)),
                       D.at(toIndex(k)).at(toIndex(j))))
        return 1;
    if (isObtuseTriple(0, D.at(toIndex(k)).at(toIndex(j)), D.at(toIndex(i)).at(toIndex(j)),
                       D.at(toIndex(k)).at(toIndex(i))))
        return 2;
    return 0;
}
