/*
 * Builds the mean co-membership matrix of the individuals over the records of an MCMC file, then
 * lets it be permuted, written as CSV and used as a target for a state. The constructor adds each
 * record's partition into per-row counts on the thread pool, 64 records at a time, and divides by
 * the record count. reorder permutes the matrix and keeps the permutation in order, which printCsv
 * uses for names. makeMinDistanceState keeps its working state between calls.
 */
#include "mean_coincidence.h"

#include <algorithm>
#include <iostream>
#include <ostream>
#include <utility>

#include "data.h"
#include "iteration_record.h"
#include "mcmc_file.h"
#include "partition.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "thread_pool.h"

MeanCoincidence::MeanCoincidence(const Data* data, TagFileReader* reader, bool verbose,
                                 std::vector<std::vector<double>> storage)
    : data(data), verbose(verbose)
{
    if (data == nullptr)
        throw TextError("Mean coincidence: no data");
    if (reader == nullptr)
        throw TextError("Mean coincidence: no file reader");
    // n is the row count of data->copyMatrix. order starts as the identity, so printCsv names rows
    // in stored order until reorder.
    const std::size_t n = data->copyMatrix.size();
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = static_cast<int>(i);

    // Rows are independent and every entry counts whole records (sums of
    // 1.0, exact in any order), so the rows are spread over the thread pool:
    // each chunk makes and fills rows of its own, the records gathered a
    // batch at a time.
    constexpr std::size_t kRowGrain = 32;
    // Storage is reused only when every row already holds n values. Reused or new, each row is
    // zeroed below, so old values never enter the counts.
    const bool reuse =
        storage.size() == n && std::all_of(storage.begin(), storage.end(),
                                           [n](const std::vector<double>& row) { return row.size() == n; });
    if (reuse)
        meanX = std::move(storage);
    else
        meanX.assign(n, std::vector<double>());
    threadpool::forChunks(n, kRowGrain, [&](std::size_t begin, std::size_t end) {
        for (std::size_t j = begin; j < end; ++j)
            meanX[j].assign(n, 0.0);
    });
    std::vector<Partition> batch;
    const auto addBatch = [&] {
        threadpool::forChunks(n, kRowGrain, [&](std::size_t begin, std::size_t end) {
            // Each chunk walks the whole batch but writes only rows begin..end, so no two chunks
            // touch the same row.
            for (const Partition& partition : batch) {
                // Row j gains one at every member of j's population (j
                // itself included); rows outside the partition gain nothing.
                const std::size_t rows = std::min(end, partition.indPop.size());
                for (std::size_t j = begin; j < rows; ++j) {
                    std::vector<double>& row = meanX[j];
                    for (int k : partition.indinp[static_cast<std::size_t>(partition.indPop[j])])
                        row[static_cast<std::size_t>(k)] += 1.0;
                }
            }
        });
        batch.clear();
    };
    constexpr std::size_t kBatch = 64;

    if (verbose)
        std::cout << "Creating average coincidence..." << std::endl;
    records = forEachIterationRecord(*reader, [&](int) {
        // Only the partition of a record matters here.
        batch.push_back(Partition::fromRecord(*data, IterationRecord::read(reader, false)));
        // At 64 partitions the batch is scored and cleared, which bounds the partitions held at
        // once. The call after the loop adds the remainder.
        if (batch.size() == kBatch)
            addBatch();
    });
    addBatch();
    // Checked after the last batch and before the division, which would otherwise divide every
    // entry by zero.
    if (records == 0)
        throw TextError("No iterations found in file!");
    // Example: two individuals together in 3 of 4 records end with 3 / 4 = 0.75.
    const double r = records;
    threadpool::forChunks(n, kRowGrain, [&](std::size_t begin, std::size_t end) {
        for (std::size_t j = begin; j < end; ++j)
            for (double& value : meanX[j])
                value /= r;
    });
    if (verbose)
        std::cout << "Finished creating mean distance matrix." << std::endl;
}

MeanCoincidence::~MeanCoincidence() = default;

void MeanCoincidence::reorder(const std::vector<int>& allvec)
{
    const std::size_t n = meanX.size();
    // Every check runs before anything changes, so a throwing call leaves meanX and order as they
    // were.
    if (allvec.size() < n) {
        std::cout << "allvec.size=" << allvec.size() << " meanX.size=" << n << std::endl;
        throw TextError("reorder: allvec<meanX!");
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (allvec.size() < meanX[i].size())
            throw TextError("reorder: allvec<meanX[c1]!");
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (allvec[i] < 0 || static_cast<std::size_t>(allvec[i]) >= n)
            throw TextError("reorder: Invalid allvec!");
    }
    std::vector<std::vector<double>> result(n, std::vector<double>(n));
    // Example with allvec {2, 0, 1}: result[0][1] = meanX[2][0].
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<double>& from = meanX[static_cast<std::size_t>(allvec[i])];
        for (std::size_t j = 0; j < n; ++j)
            result[i][j] = from[static_cast<std::size_t>(allvec[j])];
    }
    meanX = std::move(result);
    // Only the first n entries of a longer allvec are kept.
    order.assign(allvec.begin(), allvec.begin() + static_cast<std::ptrdiff_t>(n));
}

void MeanCoincidence::printCsv(std::ostream& out) const
{
    out << "coincidence,";
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0)
            out << ", ";
        out << data->getName(order[i]);
    }
    out << "\n";
    for (std::size_t i = 0; i < meanX.size(); ++i) {
        out << data->getName(i < order.size() ? order[i] : static_cast<int>(i)) << ", ";
        for (std::size_t j = 0; j < meanX[i].size(); ++j) {
            if (j > 0)
                out << ",";
            out << meanX[i][j];
        }
        out << "\n";
    }
    out.flush();
    // Checked after the flush, so a failure in any earlier write also ends as a TextError.
    if (!out)
        throw TextError("Error writing the coincidence matrix!");
}

void MeanCoincidence::makeMinDistanceState(double power, const State* start)
{
    // A given start replaces the kept state with a copy, and the caller keeps its own. Without
    // one, the state from an earlier call goes on.
    if (start != nullptr)
        state = std::make_unique<State>(*start);
    if (!state)
        throw TextError("No working state available!");
    state->distanceToMatrix(meanX);
    if (verbose)
        std::cout << "Making minimum distance state..." << std::endl;
    double change = state->bestMoveToMatrix(meanX, power);
    // Repeats while the last best move returned a negative change and stops at the first that does
    // not.
    while (change < 0)
        change = state->bestMoveToMatrix(meanX, power);
    if (verbose)
        std::cout << "Finished creating minimum distance state." << std::endl;
}
