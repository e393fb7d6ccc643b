// Copy-count matrix reader fuzz target. The first byte chooses the two label
// switches (bit 0: header row, bit 1: name column); the rest is the file.
// Every refusal must be a TextError; anything else escapes and is a finding.
// A file that reads must give square data with consistent sums, finite
// non-negative counts, writable row names and a name index that agrees with
// getName. Lines of separators alone below it, as spreadsheets pad their
// rows, change nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data.h"
#include "fuzz_support.h"
#include "text_error.h"
#include "text_items.h"

using namespace fuzzsupport;

namespace {

void checkRead(const Data& data)
{
    const std::size_t rows = data.copyMatrix.size();
    check(data.numRows == static_cast<int>(rows), "numRows is the row count");
    check(data.rowSums.size() == rows && data.indCounts.size() == rows && data.starFlags.size() == rows,
          "one sum, count and flag per row");
    check(data.numStarGroups == 0, "no fixed groups after reading");
    double total = 0.0;
    for (std::size_t r = 0; r < rows; ++r) {
        check(data.copyMatrix[r].size() == rows, "square matrix");
        double sum = 0.0;
        for (const double v : data.copyMatrix[r]) {
            check(std::isfinite(v) && v >= 0.0, "finite, non-negative counts");
            sum += v;
        }
        check(sum == data.rowSums[r], "row sums in column order");
        check(data.indCounts[r] == 1 && !data.starFlags[r], "counts 1 and flags false");
        total += data.rowSums[r];
        const std::string name = data.getName(static_cast<int>(r));
        check(textitems::isWritableName(name), "writable row names");
        const int found = data.findRow(name);
        check(found >= 0 && found <= static_cast<int>(r) && data.getName(found) == name,
              "findRow gives the first row of a name");
    }
    check(total == data.totalCopies, "total is the sum of the row sums");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceConsole();
    makeTempFile("karv_data_fuzz_");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool hasHeaderRow = (bytes[0] & 1) != 0;
    const bool hasNameColumn = (bytes[0] & 2) != 0;
    const std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    // The data a file gives, or null with the refusal's text.
    const auto read = [&](const std::string& file, std::string& error) -> std::unique_ptr<Data> {
        writeTempFile(file.data(), file.size());
        try {
            return std::make_unique<Data>(tempPath(), 0, hasHeaderRow, hasNameColumn);
        } catch (const TextError& e) {
            // Refused input: the only allowed failure.
            error = e.what();
            return nullptr;
        }
    };
    std::string error;
    const std::unique_ptr<Data> data = read(text, error);
    if (data) {
        checkRead(*data);
        const Data copy(*data);
        check(copy.copyMatrix == data->copyMatrix && copy.names == data->names, "a copy holds the same data");
    }
    std::string paddedError;
    const std::unique_ptr<Data> padded = read(text + "\n,,,\n\t, \n,\n", paddedError);
    check(!padded == !data && paddedError == error, "padding rows are empty lines");
    if (data) {
        check(padded->copyMatrix == data->copyMatrix && padded->names == data->names &&
                  padded->cFactor == data->cFactor,
              "padding rows are empty lines");
    }
    return 0;
}
