/*
 * Finds the record of an MCMC file with the highest posterior: the constructor rebuilds each
 * record from the reader's position into a State, scores it and keeps the best with its index.
 * Without any record, it reads the one state written where the search began.
 */
#include "inf_extract2.h"

#include <iostream>
#include <ostream>

#include "mcmc_file.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"

InfExtract2::InfExtract2(const Data* data, TagFileReader* reader, const std::vector<double>& hyperprior,
                         double alpha, int betaModel, double c, bool verbose, const Data* lengthData,
                         int dataType, int copymodel)
    : data(data), verbose(verbose)
{
    if (data == nullptr)
        throw TextError("Best state search: no data");
    if (reader == nullptr)
        throw TextError("Best state search: no file reader");
    if (verbose)
        std::cout << "Creating highest posterior state..." << std::endl;

    // Taken before the loop so that the no-record case below can move the reader back here.
    const long long start = reader->position();
    double best = 0.0;
    records = forEachIterationRecord(*reader, [&](int i) {
        auto s = std::make_unique<State>(State::StateFromIteration(data, reader, hyperprior, alpha, betaModel,
                                                                   c, true, lengthData, dataType, copymodel));
        const double v = s->posterior(nullptr);
        // i == 0 replaces the 0.0 start of best whatever the first posterior is, so a first value
        // below 0.0 still counts. The strict > keeps the earlier record on a tie.
        if (i == 0 || v > best) {
            bestState = std::move(s);
            best = v;
            bestIndex = i;
        }
    });

    if (records == 0) {
        // No record: take the state written where the search began.
        reader->clearState();
        // A negative start position is read as the file's start.
        reader->moveTo(start < 0 ? 0 : start);
        bestState = std::make_unique<State>(State::StateFromIteration(
            data, reader, hyperprior, alpha, betaModel, 1.0, c != 0.0, lengthData, dataType, copymodel));
        if (verbose) {
            std::cout << "InfExtract2: Extracting single population" << std::endl;
            std::cout << "done" << std::endl;
        }
        return;
    }
    if (verbose) {
        std::cout.precision(32);
        std::cout << "Best state is " << bestIndex << " with posterior " << best << std::endl;
        std::cout << "done" << std::endl;
    }
}

InfExtract2::~InfExtract2() = default;
