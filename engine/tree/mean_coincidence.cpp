#include "mean_coincidence.h"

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

MeanCoincidence::MeanCoincidence(const Data* data, TagFileReader* reader, bool verbose)
    : data(data), verbose(verbose)
{
    if (data == nullptr)
        throw TextError("Mean coincidence: no data");
    if (reader == nullptr)
        throw TextError("Mean coincidence: no file reader");
    const std::size_t n = data->copyMatrix.size();
    meanX.assign(n, std::vector<double>(n, 0.0));
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = static_cast<int>(i);

    if (verbose)
        std::cout << "Creating average coincidence..." << std::endl;
    records = forEachIterationRecord(*reader, [&](int) {
        // Only the partition of a record matters here.
        const Partition partition =
            Partition::fromString(*data, IterationRecord::read(reader, false).popLine);
        // Every ordered pair of members (each member with itself once) adds
        // one; walking whole rows keeps the writes in row order.
        for (const std::vector<int>& members : partition.indinp) {
            for (int j : members) {
                std::vector<double>& row = meanX[static_cast<std::size_t>(j)];
                for (int k : members)
                    row[static_cast<std::size_t>(k)] += 1.0;
            }
        }
    });
    if (records == 0)
        throw TextError("No iterations found in file!");
    const double r = records;
    for (std::vector<double>& row : meanX) {
        for (double& value : row)
            value /= r;
    }
    if (verbose)
        std::cout << "Finished creating mean distance matrix." << std::endl;
}

MeanCoincidence::~MeanCoincidence() = default;

void MeanCoincidence::reorder(const std::vector<int>& allvec)
{
    const std::size_t n = meanX.size();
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
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<double>& from = meanX[static_cast<std::size_t>(allvec[i])];
        for (std::size_t j = 0; j < n; ++j)
            result[i][j] = from[static_cast<std::size_t>(allvec[j])];
    }
    meanX = std::move(result);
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
    if (!out)
        throw TextError("Error writing the coincidence matrix!");
}

void MeanCoincidence::makeMinDistanceState(double power, const State* start)
{
    if (start != nullptr)
        state = std::make_unique<State>(*start);
    if (!state)
        throw TextError("No working state available!");
    state->distanceToMatrix(meanX);
    if (verbose)
        std::cout << "Making minimum distance state..." << std::endl;
    double change = state->bestMoveToMatrix(meanX, power);
    while (change < 0)
        change = state->bestMoveToMatrix(meanX, power);
    if (verbose)
        std::cout << "Finished creating minimum distance state." << std::endl;
}
