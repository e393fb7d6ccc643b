// Digests of what the two display matrices are built from and of the
// matrices themselves, so that a build that would change nothing is skipped.
#include "input_data.h"

#include "content_digest.h"
#include "data.h"
#include "state.h"

namespace {

// The rows' individual counts and their continent flags, the part of the
// copy data besides the matrix that both builds read.
void addRows(ContentDigest& digest, const Data& data)
{
    const int n = static_cast<int>(data.copyMatrix.size());
    digest.add(data.indCounts);
    std::vector<int> flags(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        flags[static_cast<std::size_t>(i)] = data.isSet(i) ? 1 : 0;
    }
    digest.add(flags);
}

} // namespace

std::uint64_t InputData::indMatrixInputs(double lo, double hi) const
{
    ContentDigest digest;
    digest.add(lo);
    digest.add(hi);
    if (copyData) {
        digest.add(copyData->copyMatrix);
        addRows(digest, *copyData);
    }
    return digest.value();
}

std::uint64_t InputData::indMatrixCells() const
{
    ContentDigest digest;
    digest.add(indMatrix);
    for (const std::vector<double>* v : {&indColMin, &indColMax, &indRowMin, &indRowMax}) {
        digest.add(*v);
    }
    return digest.value();
}

std::uint64_t InputData::popMatrixInputs(double lo, double hi) const
{
    ContentDigest digest;
    digest.add(lo);
    digest.add(hi);
    if (copyData) {
        digest.add(static_cast<std::uint64_t>(copyData->copyMatrix.size()));
        addRows(digest, *copyData);
    }
    if (state) {
        digest.add(state->indPop());
        digest.add(state->popSize());
        std::vector<int> memberCounts;
        for (int p = 0; p < state->numPops(); ++p) {
            memberCounts.push_back(static_cast<int>(state->members(p).size()));
        }
        digest.add(memberCounts);
    }
    digest.add(popAverages);
    return digest.value();
}

std::uint64_t InputData::popMatrixCells() const
{
    ContentDigest digest;
    digest.add(popMatrix);
    for (const std::vector<double>* v : {&popColMin, &popColMax, &popRowMin, &popRowMax}) {
        digest.add(*v);
    }
    return digest.value();
}
