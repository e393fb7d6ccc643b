// Super-individual fuzz target. The first byte chooses how the rest is given:
// bit 0 set, as a super-individual file; clear, as text. It is applied to a
// fixed small data set (five rows, two of them without a name). Every refusal
// must be a TextError that leaves the data exactly as they were; a success
// must keep the individuals, the total and the sums consistent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data.h"
#include "fuzz_support.h"
#include "text_error.h"
#include "text_items.h"

using namespace fuzzsupport;

namespace {

// Small whole numbers, so that every sum is exact.
const Data& pristine()
{
    static const Data data(
        std::vector<std::vector<double>>{
            {0, 1, 2, 3, 4}, {5, 0, 6, 7, 8}, {9, 10, 0, 11, 12}, {13, 14, 15, 0, 16}, {17, 18, 19, 20, 0}},
        {"a", "b", "*c"});
    return data;
}

bool same(const Data& x, const Data& y)
{
    return x.numRows == y.numRows && x.copyMatrix == y.copyMatrix && x.names == y.names &&
           x.rowSums == y.rowSums && x.indCounts == y.indCounts && x.starFlags == y.starFlags &&
           x.totalCopies == y.totalCopies && x.numStarGroups == y.numStarGroups && x.cFactor == y.cFactor;
}

void checkMerged(const Data& data)
{
    const std::size_t rows = data.copyMatrix.size();
    check(data.numRows == pristine().numRows, "numRows counts individuals");
    check(data.totalCopies == pristine().totalCopies, "total unchanged");
    check(data.rowSums.size() == rows && data.indCounts.size() == rows && data.starFlags.size() == rows,
          "one sum, count and flag per row");
    check(data.names.size() >= rows, "every row has a name");
    int individuals = 0;
    int flagged = 0;
    double total = 0.0;
    for (std::size_t r = 0; r < rows; ++r) {
        check(data.copyMatrix[r].size() == rows, "square matrix");
        double sum = 0.0;
        for (const double v : data.copyMatrix[r]) {
            sum += v;
        }
        check(sum == data.rowSums[r], "row sums follow the merges");
        check(data.indCounts[r] >= 1, "every row stands for someone");
        individuals += data.indCounts[r];
        flagged += data.starFlags[r] ? 1 : 0;
        total += sum;
        const std::string name = data.getName(static_cast<int>(r));
        check(textitems::isWritableName(name), "writable row names");
        const int found = data.findRow(name);
        check(found >= 0 && found <= static_cast<int>(r), "findRow gives the first row");
    }
    check(individuals == data.numRows, "numRows is the sum of the counts");
    check(flagged == data.numStarGroups, "one flag per fixed group");
    check(total == data.totalCopies, "matrix total unchanged");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceConsole();
    makeTempFile("karv_super_fuzz_");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool asFile = (bytes[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    Data data(pristine());
    try {
        if (asFile) {
            writeTempFile(text.data(), text.size());
            data.readSuperIndividualFile(tempPath());
        } else {
            data.readSuperIndividualText(text);
        }
    } catch (const TextError&) {
        check(same(data, pristine()), "a refused input changed the data");
        return 0;
    }
    checkMerged(data);
    return 0;
}
