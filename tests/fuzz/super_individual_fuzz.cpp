// Super-individual fuzz target. The first byte chooses how the rest is given:
// bit 0 set, as a super-individual file; clear, as text. It is applied to a
// fixed small data set (five rows, two of them without a name). Every refusal
// must be a TextError that leaves the data exactly as they were; a success
// must keep the individuals, the total and the sums consistent. A file must
// read as it does with comment lines, blank lines and comments after its
// groups added.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data.h"
#include "file_text_rules.h"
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

// `text` with comments and blank lines added where they change nothing:
// after every line a comment line indented by blanks and a TAB and a blank
// line, and a comment after every line (other than a comment line) that ends
// with a ')', which closes a group or is refused either way.
std::string withCommentsAdded(const std::string& text)
{
    // A byte-order mark stays in front: it is no part of the first line.
    const std::size_t mark = byteOrderMarkLength(text);
    std::string result = text.substr(0, mark);
    std::string_view rest = std::string_view(text).substr(mark);
    std::string_view line;
    while (nextLine(rest, line)) {
        result += line;
        const std::size_t first = line.find_first_not_of(" \t");
        if (!line.empty() && line.back() == ')' && line[first] != '#') {
            result += " # a note (with a group(a,b))";
        }
        result += "\n  \t# a note\n \t\n";
    }
    return result;
}

// Applies `text` to `data` as a file or as text; false with the refusal's
// text in `error` when it is refused.
bool apply(Data& data, const std::string& text, bool asFile, std::string& error)
{
    try {
        if (asFile) {
            writeTempFile(text.data(), text.size());
            data.readSuperIndividualFile(tempPath());
        } else {
            data.readSuperIndividualText(text);
        }
    } catch (const TextError& e) {
        error = e.what();
        return false;
    }
    return true;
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
    std::string error;
    const bool merged = apply(data, text, asFile, error);
    if (merged) {
        checkMerged(data);
    } else {
        check(same(data, pristine()), "a refused input changed the data");
    }
    if (asFile) {
        Data commented(pristine());
        std::string commentedError;
        const bool commentedMerged = apply(commented, withCommentsAdded(text), true, commentedError);
        check(commentedMerged == merged && commentedError == error && same(commented, data),
              "comments and blank lines change nothing");
    }
    return 0;
}
