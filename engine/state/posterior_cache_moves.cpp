// The copy sums of a State's population sums as individuals move: each
// individual's copies from and to every population, formed once and reused
// while the populations keep their members, and their updates of the sums.
#include "posterior_cache.h"

#include <algorithm>
#include <cstdint>

#include "state_detail.h"

using statedetail::toIndex;

namespace {

// The self pair of a moving individual: counted twice by the loop over the
// populations (once from each side) and corrected here, so that it lands
// once in [to][to].
void moveSelf(SlotMatrix& m, int sF, int sT, double self)
{
    m.at(sT, sT) += self;
    m.at(sF, sF) += self;
    m.at(sT, sF) -= self;
    m.at(sF, sT) -= self;
}

} // namespace

namespace {

// out[j] = in[j] / c for j < n, two quotients per instruction: the same
// correctly rounded quotients as one division at a time.
void divideAll(const double* __restrict in, double c, double* __restrict out, std::size_t n)
{
    using Lanes = double __attribute__((vector_size(16)));
    const Lanes cs = {c, c};
    std::size_t j = 0;
    for (; j + 2 <= n; j += 2) {
        Lanes v;
        __builtin_memcpy(&v, in + j, sizeof v);
        v /= cs;
        __builtin_memcpy(out + j, &v, sizeof v);
    }
    for (; j < n; ++j)
        out[j] = in[j] / c;
}

// The sums of row[j] and col[j] over the members j of one population, from
// 0.0 in ascending order, as sumByPopulation forms them.
void sumMembers(const double* row, const double* col, const std::vector<int>& list, double& rowOut,
                double& colOut)
{
    double sumR = 0.0;
    double sumD = 0.0;
    for (const int j : list) {
        sumR += row[j];
        sumD += col[j];
    }
    rowOut = sumR;
    colOut = sumD;
}

// For every population p with member list lists[p] (ascending individual
// numbers): rowOut[p] and colOut[p] get the sums of row[j] and col[j] over
// its members, each summed from 0.0 in ascending order, as a pass over the
// individuals in order would sum them. A population's sum is a chain of
// dependent additions, so four populations are summed side by side (eight
// chains in flight); the order in which populations are taken changes no
// sum. With `only`, just the populations it lists are summed.
void sumByPopulation(const double* row, const double* col, const std::vector<std::vector<int>>& lists,
                     double* rowOut, double* colOut, const std::vector<int>* only = nullptr)
{
    constexpr int kLanes = 4;
    const std::size_t K = only ? only->size() : lists.size();
    const int* it[kLanes];
    const int* end[kLanes];
    std::size_t pop[kLanes];
    double r[kLanes];
    double d[kLanes];
    int active = 0;
    std::size_t next = 0;
    // Fills lane l with the next population that has members; empty ones sum
    // to 0.0 at once. False when none is left.
    const auto fill = [&](int l) {
        while (next < K) {
            const std::size_t p = only ? static_cast<std::size_t>((*only)[next]) : next;
            ++next;
            const std::vector<int>& list = lists[p];
            if (list.empty()) {
                rowOut[p] = 0.0;
                colOut[p] = 0.0;
                continue;
            }
            it[l] = list.data();
            end[l] = list.data() + list.size();
            pop[l] = p;
            r[l] = 0.0;
            d[l] = 0.0;
            return true;
        }
        return false;
    };
    while (active < kLanes && fill(active))
        ++active;
    while (active == kLanes) {
        std::ptrdiff_t m = end[0] - it[0];
        for (int l = 1; l < kLanes; ++l)
            m = std::min(m, end[l] - it[l]);
        const int* i0 = it[0];
        const int* i1 = it[1];
        const int* i2 = it[2];
        const int* i3 = it[3];
        double r0 = r[0], r1 = r[1], r2 = r[2], r3 = r[3];
        double d0 = d[0], d1 = d[1], d2 = d[2], d3 = d[3];
        for (std::ptrdiff_t k = 0; k < m; ++k) {
            r0 += row[i0[k]];
            d0 += col[i0[k]];
            r1 += row[i1[k]];
            d1 += col[i1[k]];
            r2 += row[i2[k]];
            d2 += col[i2[k]];
            r3 += row[i3[k]];
            d3 += col[i3[k]];
        }
        r[0] = r0, r[1] = r1, r[2] = r2, r[3] = r3;
        d[0] = d0, d[1] = d1, d[2] = d2, d[3] = d3;
        it[0] += m, it[1] += m, it[2] += m, it[3] += m;
        // Finished lanes hand over their sums and take the next population;
        // a lane left without one is filled from the last lane.
        for (int l = 0; l < active;) {
            if (it[l] != end[l]) {
                ++l;
                continue;
            }
            rowOut[pop[l]] = r[l];
            colOut[pop[l]] = d[l];
            if (fill(l)) {
                ++l;
                continue;
            }
            --active;
            it[l] = it[active];
            end[l] = end[active];
            pop[l] = pop[active];
            r[l] = r[active];
            d[l] = d[active];
        }
    }
    // Fewer than four populations left: one at a time.
    for (int l = 0; l < active; ++l) {
        double rl = r[l];
        double dl = d[l];
        for (const int* j = it[l]; j != end[l]; ++j) {
            rl += row[*j];
            dl += col[*j];
        }
        rowOut[pop[l]] = rl;
        colOut[pop[l]] = dl;
    }
}

} // namespace

void PosteriorCache::formMoveSums(int ind, const double* row, const double* column,
                                  const std::vector<std::vector<int>>& ascending, std::size_t n, double c)
{
    const int K = numPops();
    // The copies are divided by c once each (not at all for c = 1, where the
    // quotient is the copy itself) and summed per population over its
    // members in ascending order.
    //
    // The same individual again (a split scores each individual on both
    // sides before it moves, a rejected move is undone): only the
    // populations whose members changed since its sums were formed are
    // summed afresh.
    const bool again = ind == moveSumsInd_;
    const double* r = row;
    const double* d = column;
    if (c != 1.0) {
        r = moveRow_.data();
        d = moveColumn_.data();
        if (!again) {
            moveRow_.resize(n);
            moveColumn_.resize(n);
            divideAll(row, c, moveRow_.data(), n);
            divideAll(column, c, moveColumn_.data(), n);
            r = moveRow_.data();
            d = moveColumn_.data();
        }
    }
    if (!again) {
        moveFrom_.resize(toIndex(K));
        moveTo_.resize(toIndex(K));
    }
    double* const fromPop = moveFrom_.data();
    double* const toPop = moveTo_.data();
    if (again) {
        for (int k = 0; k < moveSumsStaleCount_; ++k) {
            const int p = moveSumsStale_[toIndex(k)];
            sumMembers(r, d, ascending[toIndex(p)], fromPop[p], toPop[p]);
        }
    } else {
        // The sums kept for the individual hold for every population whose
        // slot kept its version; the others are formed afresh, unless their
        // members are so many that one pass over all individuals is as
        // quick.
        MoveSumMemo::Entry& kept = moveMemo_.entryFor(ind, cap_, n);
        bool reuse = kept.ind == ind;
        if (reuse) {
            // The kept sums are taken in the same pass that finds the stale
            // ones.
            staleScratch_.clear();
            std::size_t staleMembers = 0;
            for (int p = 0; p < K; ++p) {
                const std::size_t sp = toIndex(slotOf(p));
                fromPop[p] = kept.from[sp];
                toPop[p] = kept.to[sp];
                if (kept.version[sp] != slotVersion_[sp]) {
                    staleScratch_.push_back(p);
                    staleMembers += ascending[toIndex(p)].size();
                }
            }
            reuse = staleMembers + staleScratch_.size() <= n;
        }
        if (reuse) {
            sumByPopulation(r, d, ascending, fromPop, toPop, &staleScratch_);
            for (const int p : staleScratch_) {
                const std::size_t sp = toIndex(slotOf(p));
                kept.from[sp] = fromPop[p];
                kept.to[sp] = toPop[p];
                kept.version[sp] = slotVersion_[sp];
            }
        } else {
            sumByPopulation(r, d, ascending, fromPop, toPop);
            kept.ind = ind;
            for (int p = 0; p < K; ++p) {
                const std::size_t sp = toIndex(slotOf(p));
                kept.from[sp] = fromPop[p];
                kept.to[sp] = toPop[p];
                kept.version[sp] = slotVersion_[sp];
            }
        }
    }
    moveSumsInd_ = ind;
    moveSumsStaleCount_ = 0;
}

void PosteriorCache::moveIndividual(int ind, int from, int to, double self, const double* row,
                                    const double* column, const std::vector<std::vector<int>>& ascending,
                                    std::size_t n, double c)
{
    const int K = numPops();
    const int sF = slotOf(from);
    const int sT = slotOf(to);
    // Columns sT and sF are held (see heldColumns_), so that their cells lie
    // in a line each (and are kept from there where they must be); rows sT
    // and sF are updated in place, except their cells in held columns.
    heldColumns_.take(xmat_, popSlot_, sT, sF);
    heldColumns_.take(xmat_, popSlot_, sF, sT);
    keepColumn(sT);
    keepColumn(sF);
    double* const colT = heldColumns_.update(sT);
    double* const colF = heldColumns_.update(sF);
    const std::size_t iT = toIndex(sT);
    const std::size_t iF = toIndex(sF);
    colT[iT] += self;
    colF[iF] += self;
    colF[iT] -= self;
    colT[iF] -= self;
    // The copies of the individual from and to every population first, then
    // the updates, cell by cell in the same order as ever.
    formMoveSums(ind, row, column, ascending, n, c);
    const double* const fromPop = moveFrom_.data();
    const double* const toPop = moveTo_.data();
    moveSumsStale_ = {from, to};
    moveSumsStaleCount_ = 2;
    ++slotVersion_[toIndex(sF)];
    if (sT != sF)
        ++slotVersion_[toIndex(sT)];
    double* const rowT = xmat_.row(sT);
    double* const rowF = xmat_.row(sF);
    for (int p = 0; p < K; ++p) {
        const int sp = slotOf(p);
        const std::size_t ip = toIndex(sp);
        const double R = fromPop[toIndex(p)];
        const double D = toPop[toIndex(p)];
        colT[ip] += D;
        if (heldColumns_.holds(sp)) {
            // One cell of another held column in each row: written to the
            // matrix too, so that the column need not be written back.
            double* const held = heldColumns_.inStep(sp);
            held[iT] += R;
            rowT[ip] = held[iT];
            colF[ip] -= D;
            held[iF] -= R;
            rowF[ip] = held[iF];
        } else {
            rowT[ip] += R;
            colF[ip] -= D;
            rowF[ip] -= R;
        }
    }
}

void PosteriorCache::moveIndividualLengths(LengthSum which, int from, int to, bool withSelf, double self,
                                           const std::vector<double>& fromInd,
                                           const std::vector<double>& toInd)
{
    SlotMatrix& m = which == LengthSum::XL ? sumXL_ : which == LengthSum::XLogXL ? sumXLogXL_ : sumLgammaX_;
    const int sF = slotOf(from);
    const int sT = slotOf(to);
    if (withSelf)
        moveSelf(m, sF, sT, self);
    for (int p = 0; p < numPops(); ++p) {
        const int sp = slotOf(p);
        const double r = fromInd[toIndex(p)];
        const double d = toInd[toIndex(p)];
        m.at(sp, sT) += d;
        m.at(sT, sp) += r;
        m.at(sp, sF) -= d;
        m.at(sF, sp) -= r;
    }
}

void PosteriorCache::forgetMoveSums()
{
    moveSumsInd_ = -1;
    moveMemo_.clear();
}

PosteriorCache::MoveSumMemo::Entry& PosteriorCache::MoveSumMemo::entryFor(int ind, int cap,
                                                                          std::size_t individuals)
{
    // About 16 MB of kept sums: a few hundred individuals at the capacities
    // of a run's middle phase. Up to 64 MB where that keeps the sums of
    // every individual: then no two individuals share an entry.
    constexpr std::size_t kBudget = std::size_t{16} << 20;
    constexpr std::size_t kWholeBudget = std::size_t{64} << 20;
    constexpr std::size_t kPerSlot = 2 * sizeof(double) + sizeof(std::uint32_t);
    if (cap != cap_ || entries_.empty()) {
        entries_.clear();
        cap_ = cap;
        const std::size_t perEntry = kPerSlot * toIndex(std::max(cap, 1));
        std::size_t count = std::max<std::size_t>(1, kBudget / perEntry);
        if (count < individuals && individuals * perEntry <= kWholeBudget)
            count = individuals;
        entries_.resize(count);
    }
    Entry& e = entries_[toIndex(ind) % entries_.size()];
    if (e.from.size() != toIndex(cap)) {
        e.from.assign(toIndex(cap), 0.0);
        e.to.assign(toIndex(cap), 0.0);
        e.version.assign(toIndex(cap), 0);
        e.ind = -1;
    }
    return e;
}
