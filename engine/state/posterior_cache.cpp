// The slot layout of a State's population sums, their upkeep under merges
// and populations added or removed, and the bookkeeping of what the
// posterior cache must rescore. The sums' updates as individuals move are in
// posterior_cache_moves.cpp.
#include "posterior_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>

#include "data.h"
#include "state.h"
#include "state_detail.h"

using statedetail::moveEntry;
using statedetail::toIndex;

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

} // namespace

// ---------------------------------------------------------------- slot layout

void PosteriorCache::reset(int K, bool withLengths)
{
    cap_ = K + 2;
    popSlot_.resize(toIndex(K));
    for (int p = 0; p < K; ++p)
        popSlot_[toIndex(p)] = p;
    freeSlots_ = {K + 1, K};
    heldColumns_.clear();
    xmat_.assign(cap_);
    for (SlotMatrix* m : {&sumXL_, &sumXLogXL_, &sumLgammaX_}) {
        if (withLengths)
            m->assign(cap_);
        else
            m->clear();
    }

    // The posterior cache starts over at the new size.
    termT_.clear();
    lengthTermT_.clear();
    for (std::vector<double>* v :
         {&donorSum_, &colOff_, &colDiag_, &colLgOff_, &colLogN_, &colLogNm1_, &rowRatio_, &rowDeltaP1_,
          &rowF_, &rowDelta_, &headB_, &headT_, &head_, &accLL_, &accLen_, &totalsTerm_})
        v->clear();
    flagCount_.clear();
    rowDirty_.clear();
    colDirty_.clear();
    rowSumLL_.clear();
    colIn_.clear();
    colStale_.clear();
    termsBehind_ = false;
    lgN_.clear();
    lgNFor_.clear();
    slotVersion_.clear();
    resizeSlotVectors(cap_);
    markAllDirty();
}

void PosteriorCache::resizeSlotVectors(int newCap)
{
    const std::size_t n = toIndex(newCap);
    const double nan = std::nan("");
    donorSum_.resize(n, 0.0);
    flagCount_.resize(n, 0);
    for (std::vector<double>* v : {&colOff_, &colDiag_, &colLgOff_, &colLogN_, &colLogNm1_, &rowRatio_,
                                   &rowDeltaP1_, &accLL_, &accLen_, &totalsTerm_})
        v->resize(n, 0.0);
    // NaN never compares equal, so a new slot always recomputes these.
    for (std::vector<double>* v : {&rowF_, &rowDelta_, &headB_, &headT_, &head_})
        v->resize(n, nan);
    rowDirty_.resize(n, 1);
    colDirty_.resize(n, 1);
    rowSumLL_.resize(n, 0.0);
    colIn_.resize(n, 0);
    colStale_.resize(n, 0);
    dropKeptColumns();
    keptAt_.assign(n, -1);
    lgN_.resize(n, 0.0);
    lgNFor_.resize(n, -1);
    slotVersion_.resize(n, 0);
    // Kept sums are stored by slot for the old capacity.
    moveMemo_.clear();
}

void PosteriorCache::addPop()
{
    popSlot_.push_back(takeSlot());
    moveSumsInd_ = -1;
}

void PosteriorCache::removePop(int p)
{
    moveSumsInd_ = -1;
    const int slot = slotOf(p);
    popSlot_.erase(popSlot_.begin() + p);
    releaseSlot(slot);
    sumsValid_ = false;
    compactSlots();
}

void PosteriorCache::reorderPop(int from, int to)
{
    moveSumsInd_ = -1;
    moveEntry(popSlot_, from, to);
    sumsValid_ = false;
}

int PosteriorCache::takeSlot()
{
    if (freeSlots_.empty())
        growSlots(cap_ + std::max(4, cap_ / 8));
    const int slot = freeSlots_.back();
    freeSlots_.pop_back();
    const std::size_t s = toIndex(slot);
    // The slot may have held a population until the last evaluation.
    keepColumn(slot);
    for (SlotMatrix* m : {&sumXL_, &sumXLogXL_, &sumLgammaX_})
        m->clearSlot(slot);
    // A new population is about to take members: its copy sums' column is
    // held from the start, as zeros, and written down the matrix (at the
    // populations' rows) only when it is settled.
    xmat_.clearRow(slot);
    heldColumns_.zeroRow(slot);
    heldColumns_.takeZero(xmat_, popSlot_, slot);
    const double nan = std::nan("");
    donorSum_[s] = 0.0;
    flagCount_[s] = 0;
    rowF_[s] = rowDelta_[s] = headB_[s] = headT_[s] = head_[s] = nan;
    rowDirty_[s] = colDirty_[s] = 1;
    ++slotVersion_[s];
    sumsValid_ = false;
    return slot;
}

void PosteriorCache::releaseSlot(int slot)
{
    // The column is cleared when the slot is next taken: its held cells
    // matter only to a copy that keepColumn may still make of it.
    if (keepsColumn(toIndex(slot)))
        heldColumns_.settle(xmat_, popSlot_, slot);
    else
        heldColumns_.drop(slot);
    ++slotVersion_[toIndex(slot)];
    freeSlots_.push_back(slot);
    sumsValid_ = false;
}

bool PosteriorCache::keepsColumn(std::size_t slot) const
{
    return termsBehind_ && !allDirty_ && keptAt_[slot] < 0 && colIn_[slot] && colStale_[slot];
}

// The copy sums of a stale column before an edit first changes them; see
// colStale_.
void PosteriorCache::keepColumn(int slot)
{
    const std::size_t s = toIndex(slot);
    if (!keepsColumn(s))
        return;
    // Many edits between two evaluations: rescoring everything then costs
    // less than keeping ever more columns.
    if (keptSlots_.size() >= toIndex(std::max(8, cap_ / 32))) {
        allDirty_ = true;
        dropKeptColumns();
        return;
    }
    keptColumnOf(s);
}

// A kept column for the slot, holding the slot's copy sums now (those of the
// populations' rows).
double* PosteriorCache::keptColumnOf(std::size_t slot) const
{
    const std::size_t at = keptSlots_.size();
    if (keptColumns_.size() <= at)
        keptColumns_.emplace_back();
    std::vector<double>& column = keptColumns_[at];
    column.resize(toIndex(cap_));
    const int col = static_cast<int>(slot);
    if (const double* const held = heldColumns_.find(col)) {
        for (const int sp : popSlot_)
            column[toIndex(sp)] = held[toIndex(sp)];
    } else {
        for (const int sp : popSlot_)
            column[toIndex(sp)] = xmat_.at(sp, col);
    }
    keptAt_[slot] = static_cast<int>(at);
    keptSlots_.push_back(col);
    return column.data();
}

void PosteriorCache::dropKeptColumns() const
{
    for (const int s : keptSlots_)
        keptAt_[toIndex(s)] = -1;
    keptSlots_.clear();
}

void PosteriorCache::settleColumns() const
{
    heldColumns_.settleAll(xmat_, popSlot_);
}

void PosteriorCache::growSlots(int newCap)
{
    settleColumns();
    // Kept columns and stale terms are by slot: start over from every pair.
    if (termsBehind_)
        allDirty_ = true;
    for (SlotMatrix* m : {&xmat_, &sumXL_, &sumXLogXL_, &sumLgammaX_, &termT_, &lengthTermT_})
        m->grow(newCap);
    resizeSlotVectors(newCap);
    for (int s = newCap - 1; s >= cap_; --s)
        freeSlots_.push_back(s);
    // Lowest new slot first.
    std::sort(freeSlots_.begin(), freeSlots_.end(), std::greater<int>());
    cap_ = newCap;
}

void PosteriorCache::compactSlots()
{
    // Packed once half of the storage is idle. Loops over whole rows (the
    // trial of a new F above all) read the slots not in use too, so large
    // storage is packed once a quarter of it is idle; small storage keeps
    // its room, lest a K that rises and falls pack and grow it over and over.
    // Large storage keeps the room a growth would add (an eighth): a split
    // takes more than the two spare slots, and growing copies every matrix.
    constexpr int kLargeCapacity = 1024;
    const int K = numPops();
    const bool large = cap_ >= kLargeCapacity;
    if (large ? 3 * cap_ <= 4 * K + 8 : cap_ <= 2 * K + 8)
        return;
    const int newCap = K + 2 + (large ? K / 8 : 0);
    const std::size_t nc = toIndex(newCap);
    settleColumns();
    if (termsBehind_)
        allDirty_ = true;
    // The populations' slots keep their order: new slot q holds the q-th
    // slot in use, so that the matrices pack in place; the spare slots are
    // empty.
    std::vector<int> oldOf = popSlot_;
    std::sort(oldOf.begin(), oldOf.end());
    for (SlotMatrix* m : {&xmat_, &sumXL_, &sumXLogXL_, &sumLgammaX_, &termT_, &lengthTermT_})
        m->pack(oldOf, newCap);
    auto gather = [&](auto& v, auto fill) {
        using Vec = std::remove_reference_t<decltype(v)>;
        Vec packed(nc, fill);
        for (int p = 0; p < K; ++p)
            packed[toIndex(p)] = v[toIndex(oldOf[toIndex(p)])];
        v.swap(packed);
    };
    const double nan = std::nan("");
    gather(donorSum_, 0.0);
    gather(flagCount_, 0);
    for (std::vector<double>* v : {&colOff_, &colDiag_, &colLgOff_, &colLogN_, &colLogNm1_, &rowRatio_,
                                   &rowDeltaP1_, &accLL_, &accLen_, &totalsTerm_})
        gather(*v, 0.0);
    for (std::vector<double>* v : {&rowF_, &rowDelta_, &headB_, &headT_, &head_})
        gather(*v, nan);
    gather(rowDirty_, static_cast<char>(1));
    gather(colDirty_, static_cast<char>(1));
    gather(rowSumLL_, 0.0);
    gather(colIn_, static_cast<char>(0));
    gather(colStale_, static_cast<char>(0));
    dropKeptColumns();
    keptAt_.assign(nc, -1);
    gather(lgN_, 0.0);
    gather(lgNFor_, -1);
    gather(slotVersion_, 0u);
    moveMemo_.clear();
    // Columns dropped here may still be counted in the row sums.
    resumAll_ = true;
    for (int p = 0; p < K; ++p)
        popSlot_[toIndex(p)] = static_cast<int>(
            std::lower_bound(oldOf.begin(), oldOf.end(), popSlot_[toIndex(p)]) - oldOf.begin());
    // Lowest free slot last, taken first.
    freeSlots_.clear();
    for (int slot = newCap - 1; slot >= K; --slot)
        freeSlots_.push_back(slot);
    cap_ = newCap;
    sumsValid_ = false;
}

// ---------------------------------------------------------------- population sums

void PosteriorCache::setLengthSums(int a, int b, double xl, double xlog, double lg)
{
    const int sa = slotOf(a);
    const int sb = slotOf(b);
    sumXL_.at(sa, sb) = xl;
    sumXLogXL_.at(sa, sb) = xlog;
    sumLgammaX_.at(sa, sb) = lg;
}

void PosteriorCache::foldPop(int rem, int into)
{
    const int sR = slotOf(rem);
    const int sI = slotOf(into);
    keepColumn(sI);
    ++slotVersion_[toIndex(sI)];
    ++slotVersion_[toIndex(sR)];
    flagCount_[toIndex(sI)] += flagCount_[toIndex(sR)];
    if (!heldColumns_.empty()) {
        // The same additions, each cell of a held column in its line: down
        // columns sR and sI, and along rows sR and sI, where a cell of a held
        // column is written to the matrix too, so that the column need not
        // be written back.
        const double* const lineR = heldColumns_.find(sR);
        double* const lineI = heldColumns_.update(sI);
        const auto downR = [&](int r) { return lineR ? lineR[toIndex(r)] : xmat_.at(r, sR); };
        const auto downI = [&](int r) -> double& { return lineI ? lineI[toIndex(r)] : xmat_.at(r, sI); };
        const auto alongR = [&](int c) {
            const double* const held = heldColumns_.find(c);
            return held ? held[toIndex(sR)] : xmat_.at(sR, c);
        };
        for (int k = 0; k < numPops(); ++k) {
            const int sk = slotOf(k);
            downI(sk) += downR(sk);
            const double x = alongR(sk);
            if (double* const held = heldColumns_.inStep(sk))
                xmat_.at(sI, sk) = held[toIndex(sI)] += x;
            else
                xmat_.at(sI, sk) += x;
        }
        downI(sI) += downR(sR);
    }
    for (SlotMatrix* m : {&xmat_, &sumXL_, &sumXLogXL_, &sumLgammaX_}) {
        if (m->empty() || (m == &xmat_ && !heldColumns_.empty()))
            continue;
        for (int k = 0; k < numPops(); ++k) {
            const int sk = slotOf(k);
            m->at(sk, sI) += m->at(sk, sR);
            m->at(sI, sk) += m->at(sR, sk);
        }
        m->at(sI, sI) += m->at(sR, sR);
    }
}

// ---------------------------------------------------------------- what to rescore

void PosteriorCache::markPopDirty(int p)
{
    const std::size_t s = toIndex(slotOf(p));
    rowDirty_[s] = 1;
    colDirty_[s] = 1;
    sumsValid_ = false;
}

void PosteriorCache::markAllDirty()
{
    moveSumsInd_ = -1; // the copies may have changed
    moveMemo_.clear();
    allDirty_ = true;
    lengthAllDirty_ = true;
    totalsAllDirty_ = true;
    sumsValid_ = false;
}

void PosteriorCache::diagonalInSums(std::vector<double>& out) const
{
    if (termsBehind_) {
        out = trialDiag_;
        return;
    }
    out.assign(toIndex(cap_), 0.0);
    if (termT_.capacity() != cap_)
        return;
    for (int k = 0; k < numPops(); ++k) {
        const int sk = slotOf(k);
        out[toIndex(sk)] = termT_.at(sk, sk);
    }
}

bool PosteriorCache::applies(const State& s, const State* ref) const
{
    const std::size_t K = s.popSize().size();
    if (s.useCounts()) {
        if (s.copymodel() == 4)
            return false;
        if ((s.copymodel() == 2 || s.copymodel() == 3) && ref != nullptr && ref->lastMergeA >= 0 &&
            ref->lastMergeB >= 0 && ref->lastMergeAB >= 0)
            return false;
        switch (s.betaModel()) {
        case 1:
        case 2:
            if (s.beta.empty())
                return false;
            break;
        case 3:
            if (s.F.size() < K || (!s.delta.empty() && s.delta.size() < K))
                return false;
            break;
        case 4:
            if (s.F.empty())
                return false;
            break;
        default:
            return false;
        }
    }
    if (s.useLengths() && s.lengthParams.size() < 4)
        return false;
    if (s.useTotals() && (s.meanmuParams.size() < 3 || s.mu().size() < s.indPop().size()))
        return false;
    return true;
}

// Compares the parameters the terms were scored with against the current
// ones; the sampler writes F, delta and the other parameters directly.
void PosteriorCache::syncInputs(const State& s) const
{
    const int K = numPops();
    // Whether the terms describe the current partition completely (no edit
    // since the last refresh): only then can they be kept for later.
    const bool wasClean = sumsValid_;
    if (s.useCounts()) {
        const double total = s.getData()->totalCopies;
        bool all = cacheBetaModel_ != s.betaModel() || !sameBits(cacheTotal_, total) ||
                   !sameBits(cacheC_, s.cFactor());
        cacheBetaModel_ = s.betaModel();
        cacheTotal_ = total;
        cacheC_ = s.cFactor();
        switch (s.betaModel()) {
        case 1:
        case 2:
            all = all || s.beta.size() != cacheBetaSize_ || !sameBits(s.sb, cacheSb_);
            cacheBetaSize_ = s.beta.size();
            cacheSb_ = s.sb;
            break;
        case 4: {
            const double f0 = s.F[0];
            const double d0 = s.delta.empty() ? -1.0 : s.delta[0];
            const bool fChanged = !sameBits(f0, cacheF0_);
            const bool changed = fChanged || !sameBits(d0, cacheD0_);
            if (all || !wasClean)
                hasSaved_ = false; // the saved sums belong to another partition
            if (termsBehind_ && (all || (changed && !wasClean))) {
                // The model changed, or the parameters and the partition
                // together, since the sums were formed: every term anew.
                all = true;
                termsBehind_ = false;
            } else if (changed && !all) {
                sumsValid_ = false;
                if (hasSaved_ && sameBits(f0, savedF_) && sameBits(d0, savedD_)) {
                    // Back to the values of the sums before the last trial
                    // (the sampler's rejected proposal): swap them in; the
                    // sums given up can come back the same way.
                    std::vector<double> diag;
                    diagonalInSums(diag);
                    rowSumLL_.swap(savedRowSums_);
                    trialDiag_.swap(savedDiag_);
                    savedDiag_.swap(diag);
                    std::swap(termsBehind_, savedBehind_);
                    colStale_.swap(savedColStale_);
                    savedF_ = cacheF0_;
                    savedD_ = cacheD0_;
                    ratesDirty_ = true;
                } else if (!fChanged) {
                    // Delta alone: only the diagonal pairs change, whether
                    // the terms are current or not.
                    diagDirty_ = true;
                } else if (wasClean) {
                    savedRowSums_ = rowSumLL_;
                    diagonalInSums(savedDiag_);
                    savedBehind_ = termsBehind_;
                    savedColStale_ = colStale_;
                    // The new sums leave every stored term behind.
                    std::fill(colStale_.begin(), colStale_.end(), 1);
                    savedF_ = cacheF0_;
                    savedD_ = cacheD0_;
                    hasSaved_ = true;
                    trial_ = true;
                } else {
                    all = true;
                }
            }
            cacheF0_ = f0;
            cacheD0_ = d0;
            break;
        }
        case 3:
            for (int a = 0; a < K; ++a) {
                const std::size_t sa = toIndex(slotOf(a));
                const double d = s.delta.empty() ? -1.0 : s.delta[toIndex(a)];
                if (!sameBits(s.F[toIndex(a)], rowF_[sa]) || !sameBits(d, rowDelta_[sa])) {
                    rowDirty_[sa] = 1;
                    sumsValid_ = false;
                }
            }
            break;
        default:
            break;
        }
        if (all) {
            allDirty_ = true;
            sumsValid_ = false;
        }
    }
    if (s.useLengths()) {
        const std::vector<double> now(s.lengthParams.begin(), s.lengthParams.begin() + 4);
        bool same = now.size() == cacheLengthParams_.size();
        for (std::size_t i = 0; same && i < now.size(); ++i)
            same = sameBits(now[i], cacheLengthParams_[i]);
        if (!same) {
            cacheLengthParams_ = now;
            lengthAllDirty_ = true;
            sumsValid_ = false;
        }
    }
    if (s.useTotals()) {
        const std::vector<double> now(s.meanmuParams.begin(), s.meanmuParams.begin() + 3);
        bool same = now.size() == cacheMeanmu_.size();
        for (std::size_t i = 0; same && i < now.size(); ++i)
            same = sameBits(now[i], cacheMeanmu_[i]);
        if (!same) {
            cacheMeanmu_ = now;
            totalsAllDirty_ = true;
            sumsValid_ = false;
        }
    }
}
