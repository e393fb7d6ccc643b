#include "mcmc_sampler.h"

#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>

#include "data.h"
#include "file_text_rules.h"
#include "mcmc_file.h"
#include "rng.h"
#include "run_model.h"
#include "text_error.h"

namespace {

// Proposals whose posterior differs from the current one by less than this
// are rejected by the merge-and-resplit move (they are, in practice, the
// current partition again).
constexpr double kSamePosterior = 1e-7;

int memberCount(const State& state, int pop)
{
    return static_cast<int>(state.members(pop).size());
}

// The fields that the partition edits change besides the partition and its
// caches, saved so that a proposal undone by edits restores them exactly.
struct EditBookkeeping {
    std::vector<double> beta;
    double sb = 0.0;
    std::vector<double> mergeWeightsA;
    std::vector<double> mergeWeightsB;
    int lastMergeA = -1;
    int lastMergeB = -1;
    int lastMergeAB = -1;

    explicit EditBookkeeping(const State& state)
        : beta(state.beta), sb(state.sb), mergeWeightsA(state.mergeWeightsA),
          mergeWeightsB(state.mergeWeightsB), lastMergeA(state.lastMergeA), lastMergeB(state.lastMergeB),
          lastMergeAB(state.lastMergeAB)
    {
    }

    void restore(State& state) const
    {
        // Only write what differs: the state rescores after a change of its
        // parameters, so an unchanged field should stay untouched.
        if (state.beta != beta)
            state.beta = beta;
        if (state.sb != sb)
            state.sb = sb;
        state.mergeWeightsA = mergeWeightsA;
        state.mergeWeightsB = mergeWeightsB;
        state.lastMergeA = lastMergeA;
        state.lastMergeB = lastMergeB;
        state.lastMergeAB = lastMergeAB;
    }
};

} // namespace

McmcSampler::McmcSampler(const Data* data, State state, const State* reference, int dataType,
                         double /*unused*/, bool verbose)
    : data(data), reference(reference), state(std::move(state)), verbose(verbose), dataType(dataType),
      console(&std::cout)
{
    if (data == nullptr)
        throw TextError("MCMC sampler needs copy data!");
    deltaFMoves = dataType == -1 || dataType == 2 || dataType == 4;
    lengthHyperMoves = dataType == 1 || dataType == 2;
    totalHyperMoves = dataType == 2 || dataType == 3 || dataType == 4;
    logPosterior = evalPosterior();
}

// ----------------------------------------------------------------- settings

void McmcSampler::disableSplitMerge()
{
    setMoveThresholds(0.0, 31.0 / 99.0, 62.0 / 99.0);
}

void McmcSampler::setMoveThresholds(double sams, double ms, double indiv)
{
    const bool ordered = 0.0 <= sams && sams <= ms && ms <= indiv && indiv <= 1.0;
    if (!ordered)
        throw TextError("Invalid move thresholds!");
    thresholdSAMS = sams;
    thresholdMS = ms;
    thresholdIndiv = indiv;
}

void McmcSampler::resetCounters()
{
    triesSAMS = triesIndiv = triesMS = triesHyper = 0;
    acceptedSAMS = acceptedIndiv = acceptedMS = acceptedHyper = 0;
}

void McmcSampler::setConsole(std::ostream& out)
{
    console = &out;
}

void McmcSampler::checkThinning(int thin)
{
    if (thin < 1)
        throw TextError("Invalid thinning interval: skip must be at least 1!");
}

void McmcSampler::requireFinitePosterior() const
{
    // Counts so large that the model's sums overflow make the log posterior
    // NaN or -inf. A chain in such a state only repeats it (against NaN every
    // proposal is rejected) or leaves it for the first finite proposal
    // (against -inf every one is accepted), so its sample means nothing. A
    // proposal scored NaN or -inf is never accepted, so checking the state
    // before each move covers the start and every state the chain reaches.
    if (!std::isfinite(logPosterior))
        throw TextError("The log posterior is not a finite number: a count in the data is too large for the "
                        "model.");
}

double McmcSampler::evalPosterior(const State* ref) const
{
    return plainPosterior ? state.posteriorPlain(ref) : state.posterior(ref);
}

bool McmcSampler::usesReferenceScoring() const
{
    return state.copymodel() == 2 || state.copymodel() == 3;
}

bool McmcSampler::canUndoByEdits() const
{
    // Under beta model 3 a new population draws its own F and delta, so
    // re-creating a population would consume random numbers and change
    // parameters; a copy restores the state without either.
    return state.betaModel() != 3;
}

// --------------------------------------------------------------------- runs

void McmcSampler::chooseAndMove(bool greedy)
{
    requireFinitePosterior();
    const double u = runifOpen();
    if (u < thresholdSAMS) {
        ++triesSAMS;
        acceptedSAMS += splitMergeMove(greedy) ? 1 : 0;
    } else if (u < thresholdMS) {
        ++triesMS;
        acceptedMS += MergeAndSplit(greedy) ? 1 : 0;
    } else if (u < thresholdIndiv) {
        ++triesIndiv;
        acceptedIndiv += moveIndiv(greedy) ? 1 : 0;
    } else {
        ++triesHyper;
        // Counts as accepted only when every move of the step was accepted.
        acceptedHyper += static_cast<int>(hyperStep());
    }
}

void McmcSampler::step(int i, int thin, std::ostream* out)
{
    checkThinning(thin);
    chooseAndMove(false);
    if (out != nullptr && i % thin == 0)
        writeIteration(*out, i);
}

void McmcSampler::run(int start, int length, int thin, std::ostream* out, int total)
{
    checkThinning(thin);
    const long long bar = total < 0 ? length : total;
    const long long end = static_cast<long long>(start) + length;
    for (long long i = start; i < end; ++i) {
        printProgress(i, bar);
        step(static_cast<int>(i), thin, out);
    }
}

void McmcSampler::greedyRun(int start, int length, int thin, std::ostream* out)
{
    checkThinning(thin);
    for (int i = 0; i < length; ++i) {
        printProgress(i, length);
        chooseAndMove(true);
        if (out != nullptr && i % thin == 0)
            writeIteration(*out, start + i);
    }
}

void McmcSampler::printProgress(long long i, long long total)
{
    if (total < 1)
        return;
    std::ostream& out = *console;
    if (total > 50 && i % (total / 50) == 0) {
        const long long percent = i * 100 / total;
        if (percent <= 1) {
            out << "#  " << static_cast<double>(i) * 100.0 / static_cast<double>(total);
        } else {
            out << "\b\b\b\b" << (percent > 9 ? "# " : "#  ") << percent;
        }
        out << '%' << std::flush;
    }
    if (i + 1 == total)
        out << "\b\b\b\b# 100%" << std::endl;
}

// ------------------------------------------------------------- split-merge

bool McmcSampler::splitMergeMove(bool greedy)
{
    const int n = state.numInds();
    if (n <= 1)
        return false;
    const double old = logPosterior;
    const int b = runifInt(0, n - 1);
    int c = runifInt(0, n - 1);
    while (c == b)
        c = runifInt(0, n - 1);
    if (verbose) {
        *console << "BEFORE MOVE" << std::endl;
        state.printPop(*console);
    }

    bool accepted = false;
    double newPosterior = 0.0;
    double t = 0.0;
    const bool split = state.getPop(b) == state.getPop(c);
    if (split) {
        // t: log probability of the split drawn. Its reverse, merging the two
        // halves, is deterministic for the same pair.
        t = state.split(b, c, false, nullptr);
        newPosterior = evalPosterior();
        if (verbose) {
            *console << "PROPOSED STATE:" << std::endl;
            state.printPop(*console);
            *console << "PROPOSED SPLIT WITH LOG PROB=" << t << std::endl;
        }
        if (greedy)
            accepted = newPosterior > old;
        else
            accepted = newPosterior - old - t > std::log(runifOpen());
        if (accepted)
            logPosterior = newPosterior;
        else
            state.merge(state.getPop(b), state.getPop(c));
    } else {
        // t: log probability that a split seeded by b and c recreates the two
        // populations (the reverse move). It leaves them as the last two.
        //
        // t is at most 0: a merge whose gain alone stays below log U is
        // rejected whatever t is. Where the merge can be scored ahead, it is,
        // and the reverse split is formed only when it can change the
        // outcome. The draws are the same either way: the reverse split's
        // order, then U. A merge decided this way that is rejected leaves the
        // state as it was: the same populations in the same order, with the
        // same members in the same order.
        std::optional<double> logU;
        const bool ahead = decidesAhead(greedy);
        const int A = state.getPop(b);
        const int B = state.getPop(c);
        std::optional<EditBookkeeping> before;
        bool inPlace = false;
        std::vector<int> listA;
        std::vector<int> listB;
        if (ahead) {
            const State::SplitOrder order = state.drawSplitOrder(b, c);
            const std::optional<double> gain = mergeGain(A, B);
            logU = std::log(runifOpen());
            if (gain && *gain <= *logU - aheadMargin(old)) {
                if (verbose)
                    reportMergeDecidedAhead(b, c, order, old);
                return false;
            }
            before.emplace(state);
            listA = state.members(A);
            listB = state.members(B);
            // Two lone individuals: their reverse split has no one else to
            // allocate (t = 0, nothing drawn), and they merge where they are.
            inPlace = order.rest.empty();
            if (!inPlace)
                t = state.mergeWithSplitProb(b, c, order, nullptr);
        } else {
            t = state.mergeWithSplitProb(b, c, nullptr);
        }
        const bool byEdits = canUndoByEdits();
        const EditBookkeeping saved(state);
        // Undone by moving the second population's members back out: the
        // merged population holds the first one's members followed by them.
        const std::vector<int> splitB = state.members(std::max(state.getPop(b), state.getPop(c)));
        std::optional<State> backup;
        if (!byEdits)
            backup = state;
        state.merge(state.getPop(b), state.getPop(c));
        newPosterior = evalPosterior();
        if (verbose) {
            *console << "PROPOSED STATE:" << std::endl;
            state.printPop(*console);
            *console << "PROPOSED MERGE WITH split LOG PROB=" << t << std::endl;
        }
        if (!logU)
            logU = std::log(runifOpen());
        accepted = newPosterior - old + t > *logU || (greedy && newPosterior > old);
        if (accepted) {
            logPosterior = newPosterior;
        } else if (byEdits) {
            const int added = state.addPop();
            for (const int m : splitB)
                state.moveInd(m, added);
            saved.restore(state);
            if (before) {
                if (inPlace)
                    state.reorderPop(added, std::max(A, B));
                else
                    restoreTwo(listA, listB, A, B);
                before->restore(state);
            }
        } else {
            state = std::move(*backup);
        }
    }

    if (verbose) {
        *console << (accepted ? "Accepted:" : "Rejected:") << "LL=" << newPosterior << " versus oldLL=" << old
                 << (split ? "PofSplit(-)" : "PofSplit(+)") << t << std::endl;
        state.printPop(*console);
    }
    return accepted;
}

bool McmcSampler::decidesAhead(bool greedy) const
{
    // Greedy moves accept on the posterior alone and take the reverse split
    // as ever; under beta model 3 adding a population draws its parameters,
    // which must come before the order.
    return !greedy && canUndoByEdits() && state.canScoreMergeGain();
}

std::optional<double> McmcSampler::mergeGain(int a, int b) const
{
    if (!plainPosterior)
        return state.mergeGain(a, b);
    State merged = state;
    merged.merge(a, b);
    const double gain = merged.posteriorPlain() - logPosterior;
    if (std::isnan(gain))
        return std::nullopt;
    return gain;
}

double McmcSampler::aheadMargin(double posterior)
{
    // Far above the rounding in which a gain scored ahead can differ from
    // the two evaluations it stands for.
    return 1e-9 * (std::fabs(posterior) + 1.0);
}

void McmcSampler::reportMergeDecidedAhead(int b, int c, const State::SplitOrder& order, double old) const
{
    // What the move would have shown had it merged: scored on a copy, which
    // draws nothing.
    State merged = state;
    const double t = merged.mergeWithSplitProb(b, c, order, nullptr);
    merged.merge(merged.getPop(b), merged.getPop(c));
    const double newPosterior = plainPosterior ? merged.posteriorPlain() : merged.posterior();
    *console << "PROPOSED STATE:" << std::endl;
    merged.printPop(*console);
    *console << "PROPOSED MERGE WITH split LOG PROB=" << t << std::endl;
    *console << "Rejected:"
             << "LL=" << newPosterior << " versus oldLL=" << old << "PofSplit(+)" << t << std::endl;
    state.printPop(*console);
}

// -------------------------------------------------------- merge-and-resplit

void McmcSampler::restoreLastTwo(const std::vector<int>& listA, const std::vector<int>& listB)
{
    const int k = state.numPops();
    const int popA = k - 2;
    const int popB = k - 1;
    // Which of the two each individual must end in; only the individuals of
    // the two populations are looked at.
    std::vector<int> wrongInA;
    std::vector<int> wrongInB;
    {
        std::vector<char> inB(static_cast<std::size_t>(state.numInds()), 0);
        for (const int m : listB)
            inB[static_cast<std::size_t>(m)] = 1;
        for (const int m : state.members(popA))
            if (inB[static_cast<std::size_t>(m)])
                wrongInA.push_back(m);
        for (const int m : state.members(popB))
            if (!inB[static_cast<std::size_t>(m)])
                wrongInB.push_back(m);
    }
    for (const int m : wrongInA)
        state.moveInd(m, popB);
    for (const int m : wrongInB)
        state.moveInd(m, popA);
    // setindinpop writes its list in reverse.
    state.setindinpop(std::vector<int>(listA.rbegin(), listA.rend()), popA);
    state.setindinpop(std::vector<int>(listB.rbegin(), listB.rend()), popB);
}

void McmcSampler::restoreTwo(const std::vector<int>& listA, const std::vector<int>& listB, int posA, int posB)
{
    restoreLastTwo(listA, listB);
    // The last two go back to their places, the lower place first so that
    // the other's place is counted among the populations already there.
    const int k = state.numPops();
    if (posA < posB) {
        state.reorderPop(k - 2, posA);
        state.reorderPop(k - 1, posB);
    } else {
        state.reorderPop(k - 1, posB);
        state.reorderPop(k - 1, posA);
    }
}

bool McmcSampler::MergeAndSplit(bool greedy)
{
    if (state.numPops() <= 1)
        return false;
    const int n = state.numInds();
    const double old = logPosterior;
    const int b = runifInt(0, n - 1);
    int c = runifInt(0, n - 1);
    while (c == b || state.getPop(c) == state.getPop(b))
        c = runifInt(0, n - 1);
    if (memberCount(state, state.getPop(b)) == 1 && memberCount(state, state.getPop(c)) == 1) {
        if (verbose) {
            *console << "Rejected: Single size populations" << std::endl;
            state.printPop(*console);
        }
        return false;
    }
    if (verbose) {
        *console << "MergeAndSplit: INITIAL STATE:" << std::endl;
        state.printPop(*console);
    }

    // c is drawn uniformly among the individuals outside b's population, so
    // the proposal's probability carries 1 / (N - size of b's population)
    // in each direction.
    const int outsideBefore = n - memberCount(state, state.getPop(b));
    // e: log probability that a split seeded by b and c recreates the two
    // populations (the reverse move), at most 0. Where the move can be
    // undone by edits and is not greedy, only its order is drawn here (the
    // draws come in the same order either way) and e is formed after the
    // proposal only when it can change the outcome: a proposal whose ratio
    // without e stays below log U, or that gives the same posterior, is
    // rejected whatever e is. A deferred proposal that is rejected leaves the
    // state as it was: the same populations in the same order, with the same
    // members in the same order.
    const bool deferred = !greedy && canUndoByEdits();
    const int A = state.getPop(b);
    const int B = state.getPop(c);
    std::optional<State::SplitOrder> order;
    std::optional<State> original;
    double e = 0.0;
    if (deferred) {
        order = state.drawSplitOrder(b, c);
        if (verbose)
            original = state;
    } else {
        e = state.mergeWithSplitProb(b, c, nullptr);
    }
    const bool byEdits = canUndoByEdits();
    const EditBookkeeping saved(state);
    std::vector<int> listA;
    std::vector<int> listB;
    std::optional<State> backup;
    if (byEdits) {
        listA = state.members(state.getPop(b));
        listB = state.members(state.getPop(c));
    } else {
        backup = state;
    }
    state.merge(state.getPop(b), state.getPop(c));
    const double h = state.split(b, c, false, nullptr);
    const double newPosterior = evalPosterior();
    const int outsideAfter = n - memberCount(state, state.getPop(b));
    const auto ratioWith = [&](double reverse) {
        return newPosterior - old + reverse - h + std::log(static_cast<double>(outsideBefore)) -
               std::log(static_cast<double>(outsideAfter));
    };
    if (verbose) {
        if (original)
            e = original->mergeWithSplitProb(b, c, *order, nullptr);
        *console << "PROPOSED STATE:" << std::endl;
        state.printPop(*console);
        *console << "PROPOSED MERGE&SPLIT LOG PROB=" << e << "-" << h << std::endl;
    }

    bool accepted = false;
    if (greedy) {
        accepted = newPosterior > old;
    } else {
        const double logU = std::log(runifOpen());
        const bool same = !(std::fabs(old - newPosterior) > kSamePosterior);
        if (!deferred) {
            accepted = ratioWith(e) > logU && !same;
        } else if (!same && ratioWith(0.0) > logU) {
            // Each step of the ratio is monotone in e, so with e <= 0 the
            // ratio never exceeds its value at e = 0, bit for bit: only here
            // can e change the outcome. It is scored on the populations the
            // proposal started from (restored as the last two, where the
            // reverse split leaves them too), and the proposal is put back if
            // it is taken.
            const EditBookkeeping proposed(state);
            const std::vector<int> splitA = state.members(state.getPop(b));
            const std::vector<int> splitB = state.members(state.getPop(c));
            restoreLastTwo(listA, listB);
            saved.restore(state);
            e = state.mergeWithSplitProb(b, c, *order, nullptr);
            accepted = ratioWith(e) > logU;
            if (accepted) {
                restoreLastTwo(splitA, splitB);
                proposed.restore(state);
            }
        }
    }
    if (verbose) {
        *console << (accepted ? "Accepted:" : "Rejected:") << "LL=" << newPosterior << " versus oldLL=" << old
                 << std::endl;
        state.printPop(*console);
    }
    if (accepted) {
        logPosterior = newPosterior;
    } else if (deferred) {
        restoreTwo(listA, listB, A, B);
        saved.restore(state);
    } else if (byEdits) {
        restoreLastTwo(listA, listB);
        saved.restore(state);
    } else {
        state = std::move(*backup);
    }
    return accepted;
}

// ------------------------------------------------------ single individual

bool McmcSampler::moveIndiv(bool greedy)
{
    const int k = state.numPops();
    if (k <= 1)
        return false;
    const int n = state.numInds();
    const int a = runifInt(0, n - 1);
    const int b = state.getPop(a);
    if (memberCount(state, b) == 1)
        return false;
    int c = runifInt(0, k - 1);
    while (c == b)
        c = runifInt(0, k - 1);
    int f = -1;
    for (const int m : state.members(b)) {
        if (m != a) {
            f = m;
            break;
        }
    }
    if (f < 0)
        throw TextError("Error in moveIndiv: Can't find any other individuals!");

    // Under the copymodels that score against a reference, both partitions
    // are scored against the one in which a's population and c are merged.
    const bool refScoring = usesReferenceScoring();
    double old = 0.0;
    if (refScoring) {
        State r1 = state;
        r1.merge(state.getPop(a), c);
        old = evalPosterior(&r1);
    } else {
        old = evalPosterior();
    }
    if (verbose) {
        *console << "MOVEINDIV: BEFORE ";
        state.printPop(*console);
    }
    state.moveInd(a, c);
    if (verbose) {
        *console << "MOVEINDIV: PROPOSED ";
        state.printPop(*console);
    }
    double newPosterior = 0.0;
    if (refScoring) {
        State r2 = state;
        r2.merge(state.getPop(f), c);
        newPosterior = evalPosterior(&r2);
    } else {
        newPosterior = evalPosterior();
    }
    if (verbose)
        *console << "MOVEINDIV: log(p) = " << newPosterior << " - " << old << std::endl;

    // The proposal is symmetric: an individual of a population with another
    // member, and a target among the other K - 1 populations, both ways.
    const bool accepted = greedy ? newPosterior > old : newPosterior - old > std::log(runifOpen());
    if (accepted) {
        if (verbose)
            *console << "MOVEINDIV ACCEPTED" << std::endl;
        logPosterior = newPosterior;
    } else {
        if (verbose)
            *console << "MOVEINDIV REJECTED" << std::endl;
        state.moveInd(a, b);
    }
    return accepted;
}

// --------------------------------------------------------- hyperparameters

double McmcSampler::logGammaPrior(double shape, double scale, double x) const
{
    return State::logGammaDensity(shape, scale, x);
}

bool McmcSampler::moveHyper(double& value, double shape, double scale, bool unitInterval, const char* name,
                            int textIndex)
{
    // "<name> [index ]ACCEPTED: from x to x'" or "<name> [index ]REJECTED".
    const auto report = [&]() {
        *console << name;
        if (textIndex >= 0)
            *console << textIndex << ' ';
    };
    const double x = value;
    const double proposed = std::fabs(x * std::exp(2.0 * runifOpen() - 1.0));
    // The walk cannot leave 0 (or a value that is not a number), and a
    // bounded parameter is never proposed outside its bounds.
    const bool inRange = x > 0.0 && std::isfinite(x) && proposed > 0.0 && std::isfinite(proposed) &&
                         (!unitInterval || proposed < 1.0);
    if (!inRange) {
        if (verbose) {
            report();
            *console << "REJECTED" << std::endl;
        }
        return false;
    }
    const double before = evalPosterior();
    value = proposed;
    const double after = evalPosterior();
    // ln(x'/x) is the Jacobian of the walk on the log scale: the proposal
    // density of x' given x is 1 / (2 x'), of x given x' is 1 / (2 x).
    const double ratio = (after - before) + logGammaPrior(shape, scale, proposed) -
                         logGammaPrior(shape, scale, x) + std::log(proposed / x);
    if (std::log(runifOpen()) < ratio) {
        if (verbose) {
            report();
            *console << "ACCEPTED: from " << x << " to " << proposed << std::endl;
        }
        logPosterior = after;
        return true;
    }
    value = x;
    // Scoring the restored value right away lets the state bring back the
    // terms it kept for it, before the next edit makes them stale.
    if (!plainPosterior)
        evalPosterior();
    if (verbose) {
        report();
        *console << "REJECTED" << std::endl;
    }
    return false;
}

namespace {

std::size_t parameterSlot(const State& state, const std::vector<double>& values, int index, const char* what)
{
    const int slot = state.betaModel() == 4 || state.betaModel() == 6 ? 0 : index;
    if (slot < 0 || static_cast<std::size_t>(slot) >= values.size())
        throw TextError(std::string("Invalid ") + what + " parameter requested!");
    return static_cast<std::size_t>(slot);
}

double hyperpriorEntry(const State& state, std::size_t i)
{
    const std::vector<double>& prior = state.hyperprior();
    if (i >= prior.size())
        throw TextError("Param creation error: beta has wrong size for model!");
    return prior[i];
}

} // namespace

bool McmcSampler::moveDelta(int index)
{
    const std::size_t slot = parameterSlot(state, state.delta, index, "delta");
    return moveHyper(state.delta[slot], hyperpriorEntry(state, runmodel::kDeltaShape),
                     hyperpriorEntry(state, runmodel::kDeltaScale), false, "MOVEDELTA ", -1);
}

bool McmcSampler::moveF(int index)
{
    const std::size_t slot = parameterSlot(state, state.F, index, "F");
    return moveHyper(state.F[slot], hyperpriorEntry(state, runmodel::kFShape),
                     hyperpriorEntry(state, runmodel::kFScale), true, "MOVEF ", -1);
}

bool McmcSampler::moveLengthHyper(int index)
{
    const std::vector<double> block = state.getLengthHyperPrior();
    if (index < 0 || static_cast<std::size_t>(index) >= runmodel::kLengthParams ||
        static_cast<std::size_t>(index) >= state.lengthParams.size())
        throw TextError("Invalid chunk-length parameter requested!");
    const std::size_t i = static_cast<std::size_t>(index);
    return moveHyper(state.lengthParams[i], block[i], block[i + runmodel::kLengthParams], false,
                     "MOVEHYPERPARAMLENGTH ", index);
}

bool McmcSampler::moveTotalHyper(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= state.meanmuParams.size() ||
        static_cast<std::size_t>(index) >= runmodel::kTotalParams) {
        std::cerr << "i=" << index << std::endl;
        throw TextError("Invalid parameter requested!");
    }
    const std::vector<double> block = state.getTotalChunksHyperPrior();
    const std::size_t i = static_cast<std::size_t>(index);
    return moveHyper(state.meanmuParams[i], block[i], block[i + runmodel::kTotalParams], false,
                     "MOVEHYPERPARAMTOTLENGTH ", index);
}

double McmcSampler::hyperStep()
{
    // Both blocks are checked before any move, so a short hyperprior leaves
    // the state untouched.
    std::vector<double> lengthBlock;
    std::vector<double> totalBlock;
    if (lengthHyperMoves)
        lengthBlock = state.getLengthHyperPrior();
    if (totalHyperMoves)
        totalBlock = state.getTotalChunksHyperPrior();

    int made = 0;
    int accepted = 0;
    const auto make = [&](bool result) {
        ++made;
        accepted += result ? 1 : 0;
    };
    if (deltaFMoves && (state.betaModel() == 4 || state.betaModel() == 3)) {
        const double deltaShape = hyperpriorEntry(state, runmodel::kDeltaShape);
        const double fShape = hyperpriorEntry(state, runmodel::kFShape);
        const int pops = state.betaModel() == 4 ? 1 : -1;
        for (int i = 0; pops < 0 ? i < state.numPops() : i < pops; ++i) {
            if (deltaShape > 0)
                make(moveDelta(i));
            if (fShape > 0)
                make(moveF(i));
        }
    }
    if (lengthHyperMoves) {
        for (std::size_t i = 0; i < runmodel::kLengthParams; ++i)
            if (lengthBlock[i] > 0)
                make(moveLengthHyper(static_cast<int>(i)));
    }
    if (totalHyperMoves) {
        for (std::size_t i = 0; i < runmodel::kTotalParams; ++i)
            if (totalBlock[i] > 0)
                make(moveTotalHyper(static_cast<int>(i)));
    }
    return made == 0 ? 0.0 : static_cast<double>(accepted) / static_cast<double>(made);
}

// ---------------------------------------------------------------- MCMC file

void McmcSampler::writeHeader(std::ostream& out, double inflation, int burnin, int mcmclength, int skip)
{
    writeHeader(out, inflation, burnin, mcmclength, skip, fileNameText(data->fileName));
}

void McmcSampler::writeHeader(std::ostream& out, double inflation, int burnin, int mcmclength, int skip,
                              const std::string& dataFileName)
{
    writeMcmcHeader(out, inflation, burnin, mcmclength, skip, dataFileName, state.copymodel());
}

double McmcSampler::recordBeta() const
{
    const int k = state.numPops();
    double sum = 0.0;
    switch (state.betaModel()) {
    case 1:
        return 1.0;
    case 2:
        return state.sb;
    case 4:
        // The between-population prior weight: recipient -1 is never the
        // donor, so each term is the rate at which another population copies
        // from b.
        for (int b = 0; b < k; ++b)
            sum += state.getBeta(-1, b);
        return sum;
    case 3:
    case 5:
    case 6:
        // These models have no single between-population rate; the record
        // holds the mean over recipient populations of their total prior
        // weight.
        for (int a = 0; a < k; ++a)
            for (int b = 0; b < k; ++b)
                sum += state.getBeta(a, b);
        return k > 0 ? sum / k : 0.0;
    default:
        throw TextError("Error in getBeta: invalid beta model");
    }
}

void McmcSampler::writeIteration(std::ostream& out, int number)
{
    const auto rate = [](int accepted, int tries) {
        return tries < 1 ? 0.0 : static_cast<double>(accepted) / static_cast<double>(tries);
    };
    McmcRecord record;
    {
        std::ostringstream pop;
        state.printPop(pop);
        record.popString = pop.str();
        while (!record.popString.empty() &&
               (record.popString.back() == '\n' || record.popString.back() == '\r'))
            record.popString.pop_back();
    }
    record.posterior = logPosterior;
    record.K = state.numPops();
    record.alpha = state.alpha;
    record.beta = recordBeta();
    record.delta = state.delta;
    record.F = state.F;
    record.writeLengthParams = lengthHyperMoves;
    if (lengthHyperMoves) {
        if (state.lengthParams.size() < 4)
            throw TextError("Invalid chunk-length parameter requested!");
        record.lengthParams.assign(state.lengthParams.begin(), state.lengthParams.begin() + 4);
    }
    record.writeTotalParams = totalHyperMoves;
    if (totalHyperMoves) {
        if (state.meanmuParams.size() < 3) {
            std::cerr << "i=" << state.meanmuParams.size() << std::endl;
            throw TextError("Invalid parameter requested!");
        }
        record.meanmuParams.assign(state.meanmuParams.begin(), state.meanmuParams.begin() + 3);
    }
    record.accSAMS = rate(acceptedSAMS, triesSAMS);
    record.accMS = rate(acceptedMS, triesMS);
    record.accIndiv = rate(acceptedIndiv, triesIndiv);
    record.accHyper = rate(acceptedHyper, triesHyper);
    record.number = number;
    writeMcmcRecord(out, record);
}

void McmcSampler::writeFooter(std::ostream& out)
{
    writeMcmcFooter(out);
}
