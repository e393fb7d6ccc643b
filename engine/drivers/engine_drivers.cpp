/*
 * Runs whole engine tasks. buildTree takes its start state either from the caller or as the best
 * state InfExtract2 finds in an MCMC file. It then keeps that state, improves it by greedy merges
 * or by sampler steps, and hands the result to a fresh TreeBuilder. makeBetaModelParameters pads a
 * parameter vector with defaults chosen by beta model and data type. GlobalRunMCMC drives one
 * McmcSampler through burn-in and thinned sampling into a stream. Failures are printed and then
 * thrown again as TextError.
 */
#include "engine_drivers.h"

#include <cmath>
#include <exception>
#include <iostream>
#include <ostream>
#include <utility>

#include "data.h"
#include "inf_extract2.h"
#include "mcmc_file.h"
#include "run_model.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"

namespace {

// Runs a climb; a failure is printed on standard output and thrown again.
template <class Climb> State climbed(Climb&& climb)
{
    // Any std::exception from the climb becomes a TextError with the same text, so callers of
    // buildTree only have to catch one error type.
    try {
        return climb();
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        throw TextError(e.what());
    }
}

// Greedy merges from s; the state the merges reach.
State mergeClimb(const Data* data, State s, const State* reference, int dataType, bool verbose, int maxMerges,
                 int heightMode)
{
    // The builder owns a heap copy made by moving s; the moved-from s is left unused.
    TreeBuilder climber = TreeBuilder::TreeBuilderFromState(
        data, std::make_unique<State>(std::move(s)), reference, dataType, verbose, maxMerges, heightMode);
    climber.mergeRun(nullptr, true, 0);
    // The state is copied out because the builder is local and is destroyed on return.
    return *climber.getState();
}

// Pads params with value until it holds size elements; a vector already that long or longer is
// left unchanged.
void appendUntil(std::vector<double>& params, std::size_t size, double value)
{
    while (params.size() < size)
        params.push_back(value);
}

} // namespace

TreeBuilder buildTree(int treeType, const Data* data, const std::string& mcmcFile, int maxMerges,
                      int climbSteps, double c, double betaModel, const std::vector<double>& hyperprior,
                      int dataType, int copymodel, std::unique_ptr<State> start, const State* reference,
                      bool fromFile, bool noSplitMerge, int heightMode, bool verbose)
{
    if (verbose)
        std::cout << "MERGE PHASE" << std::endl;
    if (data == nullptr)
        throw TextError("buildTree: no data");
    // Rejects anything outside the tree-type range before any file is opened or any state is
    // touched; the message names the option that matches the source of the start.
    if (treeType < runmodel::kTreeObserved || treeType > runmodel::kTreeFullHillClimb) {
        if (fromFile) {
            std::cerr << "Invalid tree type (-T option): " << treeType << std::endl;
            throw TextError("Invalid tree type (-T option): " + std::to_string(treeType));
        }
        std::cerr << "Invalid tree type (-t option)." << std::endl;
        throw TextError("Invalid tree type (-t option).");
    }

    State s0 = [&]() {
        if (!fromFile) {
            if (!start)
                throw TextError("buildTree: no start state given");
            return std::move(*start);
        }
        // betaModel arrives as a double and is truncated to an integer model number before the
        // search.
        const int model = truncatedBetaModel(betaModel);
        TagFileReader reader(mcmcFile);
        // A reference state stands for its chunk-length data in the search.
        const Data* lengthData = reference != nullptr ? reference->getLengthData() : nullptr;
        InfExtract2 search(data, &reader, hyperprior, runmodel::kAlpha, model, c, verbose, lengthData,
                           dataType, copymodel);
        std::unique_ptr<State> best = search.takeBestState();
        if (!best)
            throw TextError("buildTree: no state found in " + mcmcFile);
        return std::move(*best);
    }();
    // Frees the caller's state: either its moved-from shell or, when reading from a file, the
    // state that was never used.
    start.reset();

    State startState = [&]() -> State {
        switch (treeType) {
        case runmodel::kTreeObserved:
            return std::move(s0);
        case runmodel::kTreeMergeClimb:
            return climbed([&] {
                return mergeClimb(data, std::move(s0), reference, dataType, verbose, maxMerges, heightMode);
            });
        // Only tree types that passed the range check and are not the first two reach this branch.
        default: // runmodel::kTreeFullHillClimb
            return climbed([&] {
                McmcSampler sampler(data, std::move(s0), reference, dataType, 0.0, verbose);
                if (fromFile) {
                    if (noSplitMerge)
                        sampler.disableSplitMerge();
                    // A null stream and -1 mean these steps write no records.
                    sampler.run(0, climbSteps, 1, nullptr, -1);
                } else {
                    sampler.greedyRun(0, climbSteps, 1, nullptr);
                }
                return sampler.getState();
            });
        }
    }();

    return TreeBuilder::TreeBuilderFromState(data, std::make_unique<State>(std::move(startState)), reference,
                                             dataType, verbose, maxMerges, heightMode);
}

std::vector<double> makeBetaModelParameters(int betaModel, int dataType, double c,
                                            std::vector<double>& params, const std::string& matrixFile,
                                            int skipLines, bool hasHeaderRow, bool hasNameColumn)
{
    // Number of leading beta-model values that the later blocks follow.
    std::size_t count = 1;
    if (betaModel == 2 && params.empty())
        params.push_back(runmodel::kDefaultBetaValue);
    // Model 3 fills up to kHeadSize but leaves count at 1, so the later blocks are counted from
    // slot 1.
    if (betaModel == 3)
        appendUntil(params, runmodel::kHeadSize, runmodel::kDefaultFixedValue);
    if (betaModel == 4 || betaModel == 6) {
        const std::vector<double> head = runmodel::defaultHyperprior();
        // Only the slots past those the caller already supplied take defaults from the hyperprior
        // head.
        for (std::size_t slot = params.size(); slot < head.size(); ++slot)
            params.push_back(head[slot]);
        count = runmodel::kHeadSize;
    }
    if (betaModel == 5 || betaModel == 6) {
        std::vector<double> values;
        try {
            // This check is inside the try, so its message also gets the "Error in betamodel
            // creation:" prefix.
            if (!std::isfinite(c) || c <= 0.0)
                throw TextError("the c factor must be a finite number above 0");
            const Data matrix(matrixFile, skipLines, hasHeaderRow, hasNameColumn);
            const std::size_t n = matrix.copyMatrix.size();
            values.reserve(n * n);
            for (const std::vector<double>& row : matrix.copyMatrix) {
                for (double value : row)
                    values.push_back(value / c);
            }
        } catch (const std::exception& e) {
            const std::string message = std::string("Error in betamodel creation:") + e.what();
            std::cerr << message << std::endl;
            throw TextError(message);
        }
        // The matrix values go after whatever head is present, and count grows by their number.
        params.insert(params.end(), values.begin(), values.end());
        count += values.size();
    }
    std::size_t offset = 0;
    // Example: with dataType 2 and count 1, shapes fill up to 1+kLengthParams and scales up to
    // 1+kLengthBlockSize. The total block then starts at 1+kLengthBlockSize.
    if (dataType == 1 || dataType == 2) {
        appendUntil(params, count + runmodel::kLengthParams, runmodel::kDefaultShape);
        appendUntil(params, count + runmodel::kLengthBlockSize, runmodel::kDefaultScale);
        offset = runmodel::kLengthBlockSize;
    }
    if (dataType == 2 || dataType == 3 || dataType == 4) {
        appendUntil(params, count + offset + runmodel::kTotalParams, runmodel::kDefaultShape);
        appendUntil(params, count + offset + runmodel::kTotalBlockSize, runmodel::kDefaultScale);
    }
    // The caller's vector has been changed in place as well.
    return params;
}

int compareDataFileNames(const std::string& a, const std::string& b)
{
    // An empty name counts as "cannot compare", not as a mismatch.
    if (a.empty() || b.empty())
        return 1;
    return a == b ? 0 : -1;
}

McmcSampler GlobalRunMCMC(const Data* data, std::unique_ptr<State> state, std::ostream& out, int burnin,
                          int mcmclength, int skip, const std::string& comment, int dataType,
                          const State* reference, double x, bool noSplitMerge, bool verbose)
{
    try {
        // An invalid skip is refused here, before the header is written.
        McmcSampler::checkThinning(skip);
        if (!state)
            throw TextError("no start state given");
        McmcSampler sampler(data, std::move(*state), reference, dataType, x, verbose);
        state.reset();
        if (noSplitMerge)
            sampler.disableSplitMerge();
        sampler.writeHeader(out, sampler.getState().cFactor(), burnin, mcmclength, skip);
        writeMcmcComment(out, comment);
        if (verbose)
            std::cout << "BURN IN PHASE" << std::endl;
        sampler.run(0, burnin, 1, nullptr, -1);
        if (verbose)
            std::cout << "MCMC PHASE" << std::endl;
        // Counters are reset after burn-in, so they reflect only the sampling steps.
        sampler.resetCounters();
        for (int i = 0; i < mcmclength; ++i)
            sampler.run(i, 1, skip, &out, mcmclength);
        // Example: with mcmclength 100 and skip 10, record 100 is written here.
        if (mcmclength % skip == 0)
            sampler.writeIteration(out, mcmclength);
        out.flush();
        // Flushing first makes write failures show in the stream state before the sampler is
        // returned.
        if (!out)
            throw TextError("the MCMC output could not be written");
        return sampler;
    } catch (const std::exception& e) {
        std::cerr << "Error in GlobalRunMCMC:" << e.what() << std::endl;
        throw TextError(e.what());
    }
}
