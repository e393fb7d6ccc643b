#pragma once
// Markov chain Monte Carlo over partitions of the individuals into
// populations (and over the prior's hyperparameters).
//
// The sampler owns one State and makes one move per step, chosen at random:
//   split-merge (probability 0.31): two random individuals; their population
//       is split by sequential allocation when they share one, otherwise
//       their two populations are merged;
//   merge-and-resplit (0.31): two populations merged and split again, seeded
//       by one individual of each;
//   single-individual move (0.31, a hair less): one individual to another
//       population;
//   hyper step (0.07): multiplicative random-walk moves of delta and F (and
//       of the chunk-length and total-chunks parameters when those models
//       are on).
// Each proposal is accepted by a Metropolis-Hastings test whose ratio
// includes every proposal term, so the chain's stationary distribution is
// the posterior that State::posterior scores. In greedy mode the partition
// moves accept improvements instead (the hyper step stays random).
//
// Every random draw goes through the process-wide generator (rng.h) in a
// fixed order per move: the move choice, the individuals, the draws inside
// the State edits, then the acceptance uniform. The same seed, data and
// calls therefore give the same chain and the same MCMC file.
//
// A rejected proposal is undone by the reverse edits (the state is left as a
// saved copy of it would be: same populations, same member order), so a step
// costs a few incremental edits and cached posterior evaluations instead of
// copies of the whole state. Under beta model 3, where adding a population
// draws its parameters, and under the copymodels that score against a
// reference state (2 and 3), copies are made as before.
//
// Failures are thrown as TextError and pass out of the move unchanged; a
// failure inside a proposal can leave the state in the proposed partition,
// so the caller discards the run.
#include <iosfwd>
#include <optional>

#include "state.h"

class Data;

class McmcSampler {
  public:
    // Takes over `state`. `reference` is kept but never read. dataType
    // selects the hyperparameter moves: delta and F for -1, 2 and 4;
    // chunk-length parameters for 1 and 2; total-chunks parameters for 2, 3
    // and 4. The double argument has no effect. Verbose prints every
    // proposal and decision on the console.
    McmcSampler(const Data* data, State state, const State* reference, int dataType, double unused,
                bool verbose);

    McmcSampler(const McmcSampler&) = default;
    McmcSampler& operator=(const McmcSampler&) = default;
    McmcSampler(McmcSampler&&) = default;
    McmcSampler& operator=(McmcSampler&&) = default;
    ~McmcSampler() = default;

    // ----- Runs --------------------------------------------------------------
    // Each run throws TextError before a move from a state whose log
    // posterior is not a finite number (the start included): such a chain
    // samples nothing.

    // One random (non-greedy) move; then, when out is given and
    // i % thin == 0, record number i is written to out. Throws TextError for
    // a thin below 1 before anything is drawn.
    void step(int i, int thin, std::ostream* out);
    // step(i, thin, out) for i = start .. start + length - 1, with a console
    // progress bar relative to total (a negative total means length), so that
    // callers making one step per call with the phase length as total see one
    // bar over the whole phase.
    void run(int start, int length, int thin, std::ostream* out, int total);
    // length greedy moves with a progress bar; step i (from 0) is recorded as
    // number start + i when i % thin == 0.
    void greedyRun(int start, int length, int thin, std::ostream* out);

    // ----- Moves (true when accepted) ------------------------------------------
    bool splitMergeMove(bool greedy);
    bool MergeAndSplit(bool greedy);
    bool moveIndiv(bool greedy);
    bool moveDelta(int index);
    bool moveF(int index);
    bool moveLengthHyper(int index);
    bool moveTotalHyper(int index);
    // The hyperparameter moves in force, in a fixed order; returns the share
    // of them that were accepted (0 when none is made).
    double hyperStep();

    // ----- Move choice -----------------------------------------------------------
    // No split-merge moves: merge-and-resplit and single-individual moves
    // 31/99 each, hyper steps 37/99.
    void disableSplitMerge();
    // The cumulative thresholds of the move choice: a uniform U picks
    // split-merge when U < sams, else merge-and-resplit when U < ms, else the
    // single-individual move when U < indiv, else a hyper step. Thresholds of
    // 0 (or 1) switch kinds off; each must lie in [0, 1] and not below the
    // previous one (TextError otherwise).
    void setMoveThresholds(double sams, double ms, double indiv);
    double getThresholdSAMS() const { return thresholdSAMS; }
    double getThresholdMS() const { return thresholdMS; }
    double getThresholdIndiv() const { return thresholdIndiv; }

    // ----- MCMC file ---------------------------------------------------------------
    // Header lines up to "</header>" (see mcmc_file.h), with the data's file
    // name as UTF-8 text (fileNameText) and the state's copymodel.
    void writeHeader(std::ostream& out, double inflation, int burnin, int mcmclength, int skip);
    // The same, naming the data file `dataFileName` (UTF-8 text) as the
    // caller stores it.
    void writeHeader(std::ostream& out, double inflation, int burnin, int mcmclength, int skip,
                     const std::string& dataFileName);
    // One iteration record of the current state, logPosterior and the
    // counters. Every value is computed before the first line is written.
    void writeIteration(std::ostream& out, int number);
    void writeFooter(std::ostream& out);

    // ----- State and counters -------------------------------------------------------
    const State& getState() const { return state; }
    State& getState() { return state; }
    // Log posterior of the current state, as written into the records.
    double getLogPosterior() const { return logPosterior; }
    // The reference state handed to the constructor (never read).
    const State* getReference() const { return reference; }
    // The data type the move families were chosen by.
    int getDataType() const { return dataType; }
    // Sets all eight counters to zero (between burn-in and sampling).
    void resetCounters();

    // Where progress and verbose texts go (standard output by default).
    void setConsole(std::ostream& console);
    // Scores every proposal with State::posteriorPlain, the literal
    // evaluation without the posterior cache, instead of State::posterior.
    // The chain is the same; only the cost differs (for benchmarks).
    void setPlainPosterior(bool plain) { plainPosterior = plain; }

    // Refuses a thinning interval below 1.
    static void checkThinning(int thin);

    // Attempts and acceptances per move kind. The users zero them between
    // burn-in and sampling; the records report their ratios.
    int triesSAMS = 0;
    int triesIndiv = 0;
    int triesMS = 0;
    int triesHyper = 0;
    int acceptedSAMS = 0;
    int acceptedIndiv = 0;
    int acceptedMS = 0;
    int acceptedHyper = 0;

  private:
    // Score of the current state (cached or plain), with an optional
    // reference state.
    double evalPosterior(const State* ref = nullptr) const;
    // One move of the kind chosen by a fresh uniform; updates the counters.
    // Throws TextError, before anything is drawn, when the current state's
    // log posterior is not a finite number.
    void chooseAndMove(bool greedy);
    // Throws TextError when logPosterior is not a finite number.
    void requireFinitePosterior() const;
    void printProgress(long long i, long long total);
    double logGammaPrior(double shape, double scale, double x) const;
    // The common multiplicative random-walk move of one hyperparameter.
    bool moveHyper(double& value, double shape, double scale, bool unitInterval, const char* name,
                   int textIndex);
    // The beta summary value of a record.
    double recordBeta() const;
    // Whether rejected merges can be undone by edits instead of a copy.
    bool canUndoByEdits() const;
    bool usesReferenceScoring() const;
    // Whether a merge proposal is scored before its reverse split is formed
    // (not greedy, undone by edits, a model whose merges the state scores
    // ahead).
    bool decidesAhead(bool greedy) const;
    // The change of the posterior that merging populations a and b would
    // make, without making it (nothing where it cannot be told).
    std::optional<double> mergeGain(int a, int b) const;
    // How far below log U a gain scored ahead must lie to reject on it.
    static double aheadMargin(double posterior);
    // The verbose lines of a merge rejected on its gain alone.
    void reportMergeDecidedAhead(int b, int c, const State::SplitOrder& order, double old) const;
    // Restores the two populations holding exactly the individuals of
    // listA and listB (the last two after mergeWithSplitProb) to those lists.
    void restoreLastTwo(const std::vector<int>& listA, const std::vector<int>& listB);
    // The same, then the two populations back at indices posA and posB.
    void restoreTwo(const std::vector<int>& listA, const std::vector<int>& listB, int posA, int posB);

    const Data* data = nullptr;
    const State* reference = nullptr;
    State state;
    bool verbose = false;
    double logPosterior = 0.0;
    double thresholdSAMS = 0.31;
    double thresholdMS = 0.62;
    double thresholdIndiv = 0.31 + 0.62;
    int dataType = -1;
    bool deltaFMoves = false;
    bool lengthHyperMoves = false;
    bool totalHyperMoves = false;
    std::ostream* console = nullptr;
    bool plainPosterior = false;
};
