#pragma once
// The population sums of a State and the cached evaluation of its log
// posterior, kept in slot storage (slot_matrix.h): population p lives at
// slot slotOf(p) of every K x K buffer and every per-population vector.
//
// The log posterior is K log(alpha) + sum over k of [lgamma(n_k) + popLL(k)
// (+ lengthLL(k)) (+ totalChunksLL(k))], and popLL(a) is a head term
// lgamma(B_a) - lgamma(T_a + B_a) followed by one term per donor population
// b. The cache keeps every pair term (and every chunk-length pair term) in a
// slot matrix stored donor-major. An edit of the State updates the sums here
// and marks the populations it changed; the next posterior() rescores the
// pairs in their rows and columns.
//
// Each recipient keeps the sum of its pair terms. A rescored column adds the
// difference of its terms to every row sum, a rescored row is summed afresh,
// and after about K refreshes every row is summed afresh, so that rounding
// never accumulates: the result agrees with State::posteriorPlain() to about
// 1e-12 relative, and an evaluation after an edit costs O(K) log-gamma calls
// and O(K) additions instead of a pass over every pair.
//
// Beta model 4 scores every pair with F and delta. A change of delta alone
// touches only the diagonal pairs. A change of F forms the new row sums
// without storing the new terms: writing the old value back before the next
// edit (the sampler's rejected hyperparameter proposal) only restores the old
// row sums. Edits after a change of F kept (an accepted proposal) rescore
// only what they change, as ever: a column whose stored terms still belong to
// the earlier F leaves the clean row sums by its old copy sums, kept before
// the edit first changed them, scored under the current F. The columns left
// behind are rescored when the row sums are next summed afresh.
//
// The cache reads the model (partition, parameters, data) from the State it
// belongs to, which every evaluation passes in; it is copied with the State.
// Population indices given to it are not checked: the State checks them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "held_columns.h"
#include "slot_matrix.h"

class State;

class PosteriorCache {
  public:
    // ----- Slot layout ---------------------------------------------------
    // Starts over for K populations: population p at slot p, two free
    // slots, every sum 0 (the chunk-length sums only withLengths), nothing
    // scored.
    void reset(int K, bool withLengths);
    int numPops() const { return static_cast<int>(popSlot_.size()); }
    int capacity() const { return cap_; }
    int slotOf(int p) const { return popSlot_[static_cast<std::size_t>(p)]; }
    std::size_t toSlotIndex(int p) const { return static_cast<std::size_t>(slotOf(p)); }
    // Appends population K with zero sums in a free slot, growing the storage
    // when none is free.
    void addPop();
    // Forgets population p (its sums already folded elsewhere or empty);
    // later populations move down by one. Packs the storage when less than
    // half of it is in use (three quarters where it is large).
    void removePop(int p);
    // Moves population `from` before position `to`, its row and column with
    // it.
    void reorderPop(int from, int to);

    // ----- Population sums -------------------------------------------------
    // The four K x K sums (see State::Xmat and State::sumXL), the donor total
    // and the number of fixed-group members of a population.
    double xmat(int a, int b) const
    {
        const double* const held = heldColumns_.find(slotOf(b));
        return held ? held[toSlotIndex(a)] : xmat_.at(slotOf(a), slotOf(b));
    }
    double sumXL(int a, int b) const { return sumXL_.at(slotOf(a), slotOf(b)); }
    double sumXLogXL(int a, int b) const { return sumXLogXL_.at(slotOf(a), slotOf(b)); }
    double sumLgammaX(int a, int b) const { return sumLgammaX_.at(slotOf(a), slotOf(b)); }
    double donorSum(int p) const { return donorSum_[static_cast<std::size_t>(slotOf(p))]; }
    int flagCount(int p) const { return flagCount_[static_cast<std::size_t>(slotOf(p))]; }
    // Flat views for loops over every population: the slot of each
    // population, the donor totals by slot, and a's row of the copy sums by
    // slot (brought up to date first: not from several threads at once).
    const int* slots() const { return popSlot_.data(); }
    const double* donorSums() const { return donorSum_.data(); }
    const double* xmatRow(int a) const
    {
        heldColumns_.settleRow(xmat_, slotOf(a));
        return xmat_.row(slotOf(a));
    }

    void setXmat(int a, int b, double x)
    {
        keepColumn(slotOf(b));
        if (double* const held = heldColumns_.inStep(slotOf(b)))
            held[toSlotIndex(a)] = x;
        xmat_.at(slotOf(a), slotOf(b)) = x;
    }
    void setLengthSums(int a, int b, double xl, double xlog, double lg);
    void setDonorSum(int p, double sum) { donorSum_[static_cast<std::size_t>(slotOf(p))] = sum; }
    void addToDonorSum(int p, double add) { donorSum_[static_cast<std::size_t>(slotOf(p))] += add; }
    void setFlagCount(int p, int count) { flagCount_[static_cast<std::size_t>(slotOf(p))] = count; }
    void addToFlagCount(int p, int add) { flagCount_[static_cast<std::size_t>(slotOf(p))] += add; }

    // The copy sums as an individual moves from population `from` to `to`:
    // self is its copy from itself over c, row and column its row and column
    // of the copy matrix (n entries each, the column as a row of the
    // transposed matrix), ascending[p] the members of population p before
    // the move in ascending order and c the c factor. Each sum adds the
    // quotients x / c of its population's members in ascending order, as one
    // pass over the individuals would. ind is the individual: moved again
    // with nothing else changed in between (no other individual moved, no
    // population added, removed or reordered, no markAllDirty), only the
    // sums of the two populations of its last move are formed afresh.
    void moveIndividual(int ind, int from, int to, double self, const double* row, const double* column,
                        const std::vector<std::vector<int>>& ascending, std::size_t n, double c);
    // The copies of individual ind from (first) and to (second) every
    // population, by population, as moveIndividual forms them before it
    // updates the sums: formed for the present members, and taken over by
    // the next moveIndividual of the same individual when nothing changed in
    // between. Lets a proposal score a move before it makes it.
    void formMoveSums(int ind, const double* row, const double* column,
                      const std::vector<std::vector<int>>& ascending, std::size_t n, double c);
    const double* moveFromSums() const { return moveFrom_.data(); }
    const double* moveToSums() const { return moveTo_.data(); }
    // The same for one chunk-length sum: self is the individual's own pair
    // (applied only where `withSelf`), fromInd[p] / toInd[p] its sums from
    // and to the members of population p.
    enum class LengthSum { XL, XLogXL, LgammaX };
    void moveIndividualLengths(LengthSum which, int from, int to, bool withSelf, double self,
                               const std::vector<double>& fromInd, const std::vector<double>& toInd);
    // Adds population rem's rows, columns and flag count to population into.
    void foldPop(int rem, int into);
    // Forgets every copy sum kept for moved individuals: the member lists
    // they were formed from were replaced.
    void forgetMoveSums();

    // ----- Posterior -------------------------------------------------------
    // The populations whose sums or members changed: their pairs are
    // rescored at the next evaluation.
    void markPopDirty(int p);
    // Everything is rescored at the next evaluation.
    void markAllDirty();
    // Whether the cache evaluates the model of s (with reference ref).
    bool applies(const State& s, const State* ref) const;
    // The log posterior of s; nothing where a term is invalid, so that the
    // literal evaluation can report it.
    std::optional<double> posterior(const State& s) const;
    // What s.merge(a, b) followed by posterior() would give, bit for bit,
    // for valid a != b; nothing where the cache cannot tell (models and data
    // types whose merge changes more than the merged pairs, invalid terms).
    std::optional<double> posteriorIfMerged(const State& s, int a, int b) const;
    // The same for many pairs: prepareMergeScores brings the cache up to
    // date (false where posteriorIfMerged would give nothing for every
    // pair), after which mergedPosterior changes nothing but the scratch it
    // is given, so that pairs can be scored on several threads at once, each
    // with scratch of its own.
    struct MergeScratch {
        std::vector<double> col;
        std::vector<double> b;
        std::vector<double> acc;
    };
    bool prepareMergeScores(const State& s) const;
    // The change of the log posterior that s.merge(a, b) would make, in O(K)
    // log-gamma calls from the terms as they stand (also while the stored
    // terms are behind a change of F): equal to the difference of the two
    // evaluations up to rounding. Nothing where the model is not one
    // canScoreMergeGain accepts, or where a term is not finite (a population
    // with a fixed-group member among others included).
    bool canScoreMergeGain(const State& s) const;
    std::optional<double> mergeGain(const State& s, int a, int b) const;
    std::optional<double> mergedPosterior(const State& s, int a, int b, MergeScratch& scratch) const;

  private:
    struct Pass;
    struct MergedPop;
    // Scratch lines of the bulk rescoring (beta + x, lgamma(beta), x, log m,
    // lgamma(beta + x), terms, beta) and which pairs add a term; one set per
    // thread where rows are rescored in parallel.
    struct LineScratch {
        std::array<std::vector<double>, 7> lines;
        std::vector<unsigned char> live;
        void fit(std::size_t n);
        const double* terms() const { return lines[5].data(); }
    };

    // Slot storage.
    int takeSlot();
    // Whether keepColumn would keep the column of the slot now.
    bool keepsColumn(std::size_t slot) const;
    // Writes every held column back into xmat_ and lets them go (see
    // heldColumns_).
    void settleColumns() const;
    // Keeps the copy sums of column `slot` as they are, before an edit first
    // changes them, where the clean row sums hold a term of that column that
    // the stored terms no longer give (see colStale_).
    void keepColumn(int slot);
    double* keptColumnOf(std::size_t slot) const;
    void dropKeptColumns() const;
    void releaseSlot(int slot);
    void growSlots(int newCap);
    void compactSlots();
    void resizeSlotVectors(int newCap);

    // The refresh, step by step.
    void syncInputs(const State& s) const;
    void refresh(const State& s) const;
    void refreshCountTerms(const State& s) const;
    void updatePopulationRates(const Pass& p, bool rates, bool diag) const;
    void pairBeta(const Pass& p, bool same, std::size_t sa, std::size_t sb, double& beta,
                  double& lgBeta) const;
    double scorePair(const Pass& p, int a, int b) const;
    void lineTerms(const Pass& p, int fixed, bool fixedIsRow, LineScratch& scratch) const;
    void storeRow(const Pass& p, std::size_t sa, const double* term) const;
    bool offRatesValid(const Pass& p) const;
    bool sparseRows(const Pass& p) const;
    bool scoreKeptColumns(const Pass& p) const;
    const double* oldColumnTerms(std::size_t slot) const;
    void catchUpStaleColumns(const Pass& p) const;
    void formTrialSums(const Pass& p) const;
    void rescoreAll(const Pass& p) const;
    void rescoreAllByRow(const Pass& p) const;
    void rescoreAllByDonor(const Pass& p, const char* onlySlots = nullptr) const;
    void dropGoneColumns(const Pass& p) const;
    void rescoreDirtyColumns(const Pass& p) const;
    void rescoreDiagonal(const Pass& p) const;
    double diagonalTerm(const Pass& p, int a) const;
    void diagonalInSums(std::vector<double>& out) const;
    void rescoreDirtyRows(const Pass& p) const;
    void resumRows(const Pass& p) const;
    void updateHeads(const Pass& p) const;
    void refreshLengthTerms(const State& s) const;
    void refreshTotalsTerms(const State& s) const;

    // A merge scored step by step (mergedPosterior).
    MergedPop mergedPop(const State& s, int a, int b) const;
    void mergedColumn(const MergedPop& m, int K, double* colM) const;
    void mergedPriorWeights(const MergedPop& m, int K, double* accB) const;
    struct MergedLine {
        std::vector<double> beta, lgBeta, x, logm, live;
    };
    std::size_t mergedRowLine(const State& s, const MergedPop& m, MergedLine& line, double& BM) const;
    double mergedRow(const State& s, const MergedPop& m, double& head) const;
    double mergedRowSum(const State& s, const MergedPop& m, double& head) const;
    void mergedOtherRows(const MergedPop& m, int K, const double* colM, double* heads, double* acc) const;

    // Slot layout.
    int cap_ = 0;
    std::vector<int> popSlot_;   // population index -> slot
    std::vector<int> freeSlots_; // unused slots

    // Population sums: cap_ x cap_, row = recipient slot; then per slot.
    // The copy sums of a few columns are held in heldColumns_ instead: a
    // move updates two whole columns, and a split moves many individuals
    // between the same populations before anything reads their columns. A
    // row is brought up to date when it is handed out, and every column at
    // each evaluation, which reads them all (both mutable for that: the sums
    // they give stay the same); the columns stay held, and the evaluation
    // reads a held column from its line.
    mutable SlotMatrix xmat_;
    mutable HeldColumns heldColumns_;
    SlotMatrix sumXL_;
    SlotMatrix sumXLogXL_;
    SlotMatrix sumLgammaX_;
    std::vector<double> donorSum_;
    std::vector<int> flagCount_; // members with a fixed-group flag
    // Scratch of moveIndividual: the individual's copies from and to each
    // population.
    std::vector<double> moveFrom_;
    std::vector<double> moveTo_;
    // The individual's row and column divided by c (c != 1 only).
    std::vector<double> moveRow_;
    std::vector<double> moveColumn_;
    // The individual whose sums moveFrom_ / moveTo_ hold (-1: none), and the
    // two populations whose members changed since they were formed.
    int moveSumsInd_ = -1;
    std::array<int, 2> moveSumsStale_{};
    int moveSumsStaleCount_ = 0;
    // Raised whenever a slot's members change or the slot is taken or freed:
    // a sum over a slot's members formed at one version holds while the
    // version stays.
    std::vector<std::uint32_t> slotVersion_;
    // The copy sums of the individuals moved lately, by slot, with the
    // version of each slot they were formed at: the split and merge
    // proposals move the same individuals again and again while most
    // populations keep their members, and only the sums of the populations
    // that changed are formed afresh. Direct-mapped by individual, within a
    // fixed memory budget. A copy of the cache starts with none.
    class MoveSumMemo {
      public:
        struct Entry {
            int ind = -1;
            std::vector<double> from;
            std::vector<double> to;
            std::vector<std::uint32_t> version;
        };
        MoveSumMemo() = default;
        MoveSumMemo(const MoveSumMemo&) {}
        MoveSumMemo& operator=(const MoveSumMemo&)
        {
            clear();
            return *this;
        }
        MoveSumMemo(MoveSumMemo&&) noexcept = default;
        MoveSumMemo& operator=(MoveSumMemo&&) noexcept = default;
        ~MoveSumMemo() = default;
        void clear() { entries_.clear(); }
        // The entry for ind in storage of cap slots, for a state of
        // `individuals` individuals (a new or reused one whose ind is not
        // ind when nothing is kept for it).
        Entry& entryFor(int ind, int cap, std::size_t individuals);

      private:
        std::vector<Entry> entries_;
        int cap_ = 0;
    };
    MoveSumMemo moveMemo_;
    std::vector<int> staleScratch_;

    // Pair terms, donor-major (row = donor slot) so that the population sums
    // run over contiguous memory, one donor at a time, in population order.
    mutable SlotMatrix termT_;       // count term of each pair, 0 when skipped
    mutable SlotMatrix lengthTermT_; // lengthPairLL of each pair
    // Per slot unless stated.
    mutable std::vector<double> colOff_;     // beta of a donor towards other populations
    mutable std::vector<double> colDiag_;    // beta of a population towards itself
    mutable std::vector<double> colLgOff_;   // lgamma(colOff_)
    mutable std::vector<double> colLogN_;    // log(n)
    mutable std::vector<double> colLogNm1_;  // log(n - 1)
    mutable std::vector<double> rowRatio_;   // model 3: (1 - F[a]) / F[a]
    mutable std::vector<double> rowDeltaP1_; // model 3: delta[a] + 1
    mutable std::vector<double> rowF_;       // model 3: F[a] the row was scored with
    mutable std::vector<double> rowDelta_;   // model 3: delta[a] the row was scored with
    mutable std::vector<double> headB_;      // B_a the head was computed with
    mutable std::vector<double> headT_;      // T_a the head was computed with
    mutable std::vector<double> head_;       // lgamma(B_a) - lgamma(T_a + B_a)
    mutable std::vector<double> totalsTerm_; // totalChunksLL
    mutable std::vector<double> accLL_;      // popLL of each slot
    mutable std::vector<double> accLen_;     // lengthLL of each slot
    mutable MergeScratch mergeScratch_;      // scratch of posteriorIfMerged
    mutable std::vector<char> rowDirty_;
    mutable std::vector<char> colDirty_;
    mutable bool allDirty_ = true;       // every count term
    mutable bool lengthAllDirty_ = true; // every chunk-length term
    mutable bool totalsAllDirty_ = true; // every total-chunks term
    mutable bool sumsValid_ = false;     // accLL_ / accLen_ / totalsTerm_ are current
    // Inputs the cached terms were computed with.
    mutable int cacheBetaModel_ = 0;
    mutable double cacheC_ = 0.0;
    mutable double cacheG_ = 0.0;   // models 1 and 2: the one rate
    mutable double cacheLgG_ = 0.0; // lgamma(cacheG_)
    mutable double cacheF0_ = 0.0;
    mutable double cacheD0_ = 0.0;
    mutable std::size_t cacheBetaSize_ = 0;
    mutable double cacheSb_ = 0.0;
    mutable double cacheTotal_ = 0.0;
    mutable std::vector<double> cacheLengthParams_;
    mutable std::vector<double> cacheMeanmu_;

    // Incremental population sums of the count terms (per slot).
    mutable std::vector<double> rowSumLL_; // sum of the row's pair terms over the included columns
    mutable std::vector<char> colIn_;      // the column's terms are in the row sums
    mutable std::vector<char> liveSlot_;   // scratch: slot holds a population
    mutable std::vector<double> lgN_;      // lgamma(n) of the slot's population
    mutable std::vector<int> lgNFor_;      // the n that lgN_ was computed for (-1: none)
    mutable bool resumAll_ = true;         // sum every row afresh at the next refresh
    mutable int refreshesSinceResum_ = 0;
    mutable bool diagDirty_ = false;  // model 4: delta changed alone
    mutable bool ratesDirty_ = false; // model 4: every population's rates to recompute
    // Model 4, a change of F on a complete cache: the new row sums are formed
    // without storing the new terms (termsBehind_: some stored terms belong
    // to earlier values of F or delta). The sums before the change are kept
    // with the values they belong to: writing those values back swaps them
    // in again in O(K). A change of delta alone moves only the diagonal terms
    // in the sums. Edits while the terms are behind rescore the columns they
    // change (colStale_, keptAt_); the other columns are rescored when every
    // row is next summed afresh.
    mutable bool trial_ = false;            // the next refresh forms sums only
    mutable bool termsBehind_ = false;      // see above; the diagonal terms in the sums are trialDiag_
    mutable std::vector<double> trialDiag_; // while termsBehind_: each row's diagonal term in rowSumLL_
    // While termsBehind_, by slot: the column's stored terms belong to an
    // earlier F (1), or were scored for the current row sums (0).
    mutable std::vector<char> colStale_;
    mutable bool hasSaved_ = false; // savedRowSums_ holds the sums for savedF_/savedD_
    mutable double savedF_ = 0.0;
    mutable double savedD_ = 0.0;
    mutable std::vector<double> savedRowSums_;
    mutable std::vector<double> savedDiag_; // their diagonal terms
    mutable bool savedBehind_ = false;      // termsBehind_ and colStale_ with those sums
    mutable std::vector<char> savedColStale_;
    // The copy sums of stale columns as the row sums knew them, by recipient
    // slot, kept between two evaluations before an edit first changed them;
    // at the evaluation turned into the column's old terms under the current
    // rates (clean rows only).
    mutable std::vector<int> keptAt_; // slot -> index into keptColumns_ (-1: none)
    mutable std::vector<int> keptSlots_;
    mutable std::vector<std::vector<double>> keptColumns_;
    mutable LineScratch batch_;
    // Scratch of a trial under a new F, by slot: each donor's rate and log
    // size, and a set bit where the slot holds a population.
    mutable std::vector<double> trialBeta_;
    mutable std::vector<double> trialLogN_;
    mutable std::vector<unsigned char> trialLive_;
    mutable std::vector<double> trialLiveDense_; // the same as 1.0 and 0.0
    // Each donor's Taylor coefficients of the rise and their reach (see
    // lgammaRiseCoefficients).
    mutable std::array<std::vector<double>, 5> trialTaylor_;
    mutable std::vector<double> trialReach_;
};
