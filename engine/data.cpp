#include "data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>

#include "text_error.h"
#include "text_items.h"

namespace {

const char* const kNamesWithoutRecipient =
    "Invalid data. Possibly there are names in the data file without RECIPIENT in the top "
    "left... you should modify the data file to Pelloran format, but you might be able to get "
    "around this with the -X and -Y flags.";

const std::string_view kCfactorTag = "#Cfactor";

bool beginsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Whether the first nine characters, upper-cased, read "RECIPIENT".
bool beginsWithRecipient(std::string_view line)
{
    static const char kWord[] = "RECIPIENT";
    if (line.size() < 9) {
        return false;
    }
    for (std::size_t i = 0; i < 9; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != kWord[i]) {
            return false;
        }
    }
    return true;
}

std::string numberMessage(std::string_view item)
{
    return "Invalid data.  Expected a number but received " + std::string(item) +
           "... do you need to use -X and -Y?)";
}

// Hands out the lines of a stream as getLineNoCR does (LF ends a line, one CR
// before it is dropped, the last line needs no LF), reading the stream in
// large blocks. Each line is a view into the block, valid until next(), and
// the character just after it may be read: it is the CR or LF that ended the
// line, or an LF placed after the last block read.
class LineSource {
public:
    explicit LineSource(std::istream& in)
        : in(in), buffer(new char[kBlockSize]), capacity(kBlockSize)
    {
    }

    bool next(std::string_view& line)
    {
        for (;;) {
            const char* const data = buffer.get();
            const void* lf = std::memchr(data + begin, '\n', end - begin);
            if (lf != nullptr) {
                const std::size_t stop =
                    static_cast<std::size_t>(static_cast<const char*>(lf) - data);
                line = makeLine(begin, stop);
                begin = stop + 1;
                return true;
            }
            if (atEnd) {
                if (begin == end) {
                    return false;
                }
                line = makeLine(begin, end);
                begin = end;
                return true;
            }
            refill();
        }
    }

private:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 16;

    std::string_view makeLine(std::size_t from, std::size_t stop) const
    {
        if (stop > from && buffer[stop - 1] == '\r') {
            --stop;
        }
        return std::string_view(buffer.get() + from, stop - from);
    }

    // Keeps the unfinished line at the front and reads more after it.
    void refill()
    {
        const std::size_t pending = end - begin;
        if (pending + 1 == capacity) {
            // A line longer than the buffer: grow it.
            std::unique_ptr<char[]> larger(new char[capacity * 2]);
            std::memcpy(larger.get(), buffer.get() + begin, pending);
            buffer = std::move(larger);
            capacity *= 2;
        } else if (begin > 0 && pending > 0) {
            std::memmove(buffer.get(), buffer.get() + begin, pending);
        }
        begin = 0;
        end = pending;
        in.read(buffer.get() + end, static_cast<std::streamsize>(capacity - 1 - end));
        const std::streamsize got = in.gcount();
        end += static_cast<std::size_t>(got);
        buffer[end] = '\n';  // the sentinel after the last line
        if (got == 0) {
            atEnd = true;
        }
    }

    std::istream& in;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool atEnd = false;
};

bool isValidCount(double value)
{
    // False for NaN too.
    return value >= 0.0 && value <= std::numeric_limits<double>::max();
}

std::string badCountMessage(std::string_view item)
{
    return "Invalid data.  Expected a copy count that is finite and not negative but received " +
           std::string(item);
}

}  // namespace

Data::Data(const std::string& fileName_, int skipLines, bool hasHeaderRow, bool hasNameColumn)
    : fileName(fileName_)
{
    std::ifstream in(fileName);
    if (!in.is_open()) {
        throw TextError("Invalid file!");
    }
    readMatrixStream(in, skipLines, hasHeaderRow, hasNameColumn);

    numRows = static_cast<int>(copyMatrix.size());
    if (!checkConsistency(-1)) {
        throw TextError("Data error");
    }
    checkWritableNames();
    computeTotals();
    rebuildNameIndex();
}

Data::Data(const std::vector<std::vector<double>>& copyMatrix_,
           const std::vector<std::string>& names_)
    : copyMatrix(copyMatrix_)
{
    numRows = static_cast<int>(copyMatrix.size());
    // The check runs before the names are copied, so its dump shows row
    // numbers and, without a file name, goes to ".testdata".
    if (!checkConsistency(-1)) {
        throw TextError("Data error");
    }
    for (std::size_t r = 0; r < copyMatrix.size(); ++r) {
        for (std::size_t c = 0; c < copyMatrix[r].size(); ++c) {
            if (!isValidCount(copyMatrix[r][c])) {
                std::ostringstream value;
                value << copyMatrix[r][c] << " (row " << r << ", column " << c << ")";
                throw TextError(badCountMessage(value.str()));
            }
        }
    }
    names = names_;
    checkWritableNames();
    computeRowSums();
    computeTotals();
    rebuildNameIndex();
}

Data::Data(const Data& other)
    : numRows(other.numRows),
      copyMatrix(other.copyMatrix),
      names(other.names),
      rowSums(other.rowSums),
      indCounts(other.indCounts),
      starFlags(other.starFlags),
      totalCopies(other.totalCopies),
      cFactor(other.cFactor),
      numStarGroups(other.numStarGroups),
      nameIndex(other.nameIndex),
      indexedRows(other.indexedRows)
{
}

Data& Data::operator=(const Data& other)
{
    if (this != &other) {
        Data copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Data::readMatrixStream(std::istream& in, int skipLines, bool hasHeaderRow,
                            bool hasNameColumn)
{
    LineSource source(in);
    std::string_view line;
    std::string unquoted;
    std::vector<std::string_view> items;
    long long lineCount = 0;   // lines handled, except the ignored empty ones
    long long rowIndex = -1;   // -1: neither a header nor a data row read yet
    long long lineNumber = 0;  // physical line in the file, for messages

    while (source.next(line)) {
        ++lineNumber;
        if (beginsWith(line, kCfactorTag)) {
            readCfactorLine(std::string(line));
            ++lineCount;
            continue;
        }
        if (!line.empty() && line[0] == '#') {
            ++lineCount;
            continue;
        }
        if (lineCount < skipLines) {
            ++lineCount;
            continue;
        }

        // The RECIPIENT test looks at the line as written, quotes included.
        const bool recipient = beginsWithRecipient(line);
        if ((rowIndex == -1 && hasHeaderRow) || recipient) {
            rowIndex = 0;
            textitems::splitItems(textitems::withoutQuotes(line, unquoted), items);
            const std::size_t first = (hasNameColumn || recipient) ? 1 : 0;
            for (std::size_t i = first; i < items.size(); ++i) {
                names.emplace_back(items[i]);
            }
            ++lineCount;
            continue;
        }
        if (line.empty()) {
            continue;
        }

        const bool named = hasNameColumn || !(line[0] >= '0' && line[0] <= '9');
        // Rows are usually as long as the previous one.
        const std::size_t expected =
            copyMatrix.empty() ? names.size() : copyMatrix.back().size();
        copyMatrix.emplace_back();
        std::vector<double>& row = copyMatrix.back();
        row.reserve(expected);

        const std::string_view text = textitems::withoutQuotes(line, unquoted);
        const char* p = text.data();
        const char* const end = p + text.size();
        if (named) {
            const char* nameEnd = p;
            while (nameEnd != end && !textitems::isSeparator(*nameEnd)) {
                ++nameEnd;
            }
            if (rowIndex < 0 || rowIndex >= static_cast<long long>(names.size())) {
                throw TextError(kNamesWithoutRecipient);
            }
            const std::string& columnName = names[static_cast<std::size_t>(rowIndex)];
            if (std::string_view(p, static_cast<std::size_t>(nameEnd - p)) != columnName) {
                reportNameMismatch(lineCount - skipLines,
                                   std::string(p, static_cast<std::size_t>(nameEnd - p)),
                                   columnName);
            }
            // One more item always follows the name, even when nothing is
            // left of the line (it is then empty and not a number).
            if (nameEnd == end || nameEnd + 1 == end) {
                throw TextError(numberMessage(std::string_view()));
            }
            p = nameEnd + 1;
        }
        // The items after the name: each ends at the next separator, and a
        // separator that ends the line adds none. The character at `end` is
        // a line end or the NUL after the unquoted copy, never part of a
        // number.
        for (;;) {
            const char* const itemStart = p;
            double value = 0.0;
            const bool number = textitems::scanNumberBeforeSentinel(p, end, value);
            while (!textitems::isSeparator(*p) && p != end) {
                ++p;  // the rest of an item such as "12abc"
            }
            if (!number || !isValidCount(value)) {
                const std::string_view item(itemStart, static_cast<std::size_t>(p - itemStart));
                if (!number) {
                    throw TextError(numberMessage(item));
                }
                throw TextError(badCountMessage(item) + " (line " + std::to_string(lineNumber) +
                                ")");
            }
            row.push_back(value);
            if (p == end || ++p == end) {
                break;
            }
        }
        // Summed here while the row is in cache, in column order as the sums
        // are defined. (A running sum inside the loop above would chain every
        // value's conversion into one long dependency and slow the parse.)
        double rowSum = 0.0;
        for (const double value : row) {
            rowSum += value;
        }
        rowSums.push_back(rowSum);
        ++lineCount;
        ++rowIndex;
    }
    if (in.bad()) {
        throw TextError("Invalid file!");
    }
}

void Data::reportNameMismatch(long long position, const std::string& rowName,
                              const std::string& columnName) const
{
    std::cerr << "ERROR: row and column name " << position << " are incompatible!" << std::endl;
    std::cerr << "row name=" << rowName << ", col name=" << columnName << std::endl;
    std::cout << "Writing data to " << fileName << ".testdata"
              << " check it manually!" << std::endl;
    std::cout << "This is the symptom if you have the wrong line endings." << std::endl;
    std::cout << "Try converting them to that of your platform (or UNIX are usually handled "
                 "correctly everywhere)"
              << std::endl;
    std::cout << "Alternatively, you may not be using a square matrix." << std::endl;
    writeMatrixFile(fileName + ".testdata");
    throw TextError("Data error");
}

void Data::checkWritableNames() const
{
    std::string message;
    const std::size_t rows = std::min(copyMatrix.size(), names.size());
    for (std::size_t r = 0; r < rows; ++r) {
        if (!textitems::isWritableName(names[r])) {
            if (!message.empty()) {
                message += "\n";
            }
            message += "Invalid name \"" + textitems::printable(names[r]) + "\" of data row " +
                       std::to_string(r + 1) +
                       ": names may not contain '(', ')', ',', ';', '<', '>' or control "
                       "characters.";
        }
    }
    if (!message.empty()) {
        throw TextError(message);
    }
}

void Data::computeRowSums()
{
    rowSums.assign(copyMatrix.size(), 0.0);
    for (std::size_t r = 0; r < copyMatrix.size(); ++r) {
        double sum = 0.0;
        for (const double value : copyMatrix[r]) {
            sum += value;
        }
        rowSums[r] = sum;
    }
}

void Data::computeTotals()
{
    const std::size_t rows = copyMatrix.size();
    indCounts.assign(rows, 1);
    starFlags.assign(rows, false);
    totalCopies = 0.0;
    for (const double sum : rowSums) {
        totalCopies += sum;
    }
}

int Data::getCount(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= indCounts.size()) {
        throw TextError("Invalid individual count requested!");
    }
    return indCounts[static_cast<std::size_t>(i)];
}

std::string Data::getName(int i) const
{
    if (i >= 0 && static_cast<std::size_t>(i) < names.size()) {
        return names[static_cast<std::size_t>(i)];
    }
    return std::to_string(i);
}

bool Data::isSet(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= starFlags.size()) {
        return false;
    }
    return starFlags[static_cast<std::size_t>(i)];
}

bool Data::checkConsistency(int expectedLength) const
{
    const std::size_t expected =
        static_cast<std::size_t>(expectedLength < 0 ? numRows : expectedLength);
    for (std::size_t i = 0; i < copyMatrix.size(); ++i) {
        const std::vector<double>& row = copyMatrix[i];
        if (row.size() == expected) {
            continue;
        }
        std::cerr << "Data " << i << " is inconsistent: " << row.size() << "!=" << expected
                  << std::endl;
        std::cout << "i=" << i << " data=";
        for (std::size_t c = 0; c < row.size() && c < 3; ++c) {
            if (c > 0) {
                std::cout << ",";
            }
            std::cout << row[c];
        }
        std::cout << std::endl;
        std::cout << "Writing data to " << fileName << ".testdata"
                  << " check it manually!" << std::endl;
        std::cout << "This is the symptom if individual names start with a number." << std::endl;
        std::cout << "Try re-running with -X -Y" << std::endl;
        writeMatrixFile(fileName + ".testdata");
        return false;
    }
    return true;
}

void Data::writeMatrix(std::ostream& out) const
{
    const std::size_t rows = copyMatrix.size();
    if (rows == 0) {
        return;
    }
    // The dump is always in the default number format, whatever the stream
    // was set to before.
    const std::ios::fmtflags flags = out.flags();
    const std::streamsize precision = out.precision();
    out.flags(std::ios::dec | std::ios::skipws);
    out.precision(6);

    out << "NAME, ";
    for (std::size_t c = 0; c < rows; ++c) {
        if (c > 0) {
            out << ", ";
        }
        out << getName(static_cast<int>(c));
    }
    out << '\n';
    for (std::size_t r = 0; r < rows; ++r) {
        out << getName(static_cast<int>(r)) << ", ";
        const std::vector<double>& row = copyMatrix[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) {
                out << ", ";
            }
            out << row[c];
        }
        out << '\n';
    }

    out.flags(flags);
    out.precision(precision);
}

bool Data::writeMatrixFile(const std::string& name) const
{
    std::ofstream out(name, std::ios::out | std::ios::trunc);
    if (!out.is_open()) {
        return false;
    }
    writeMatrix(out);
    out.flush();
    if (!out) {
        return false;
    }
    out.close();
    return !out.fail();
}

void Data::readCfactorLine(const std::string& line)
{
    if (!beginsWith(line, kCfactorTag)) {
        return;
    }
    const std::size_t separator = line.find_first_of(",\t ");
    if (separator == std::string::npos) {
        throw TextError("Invalid c factor line \"" + textitems::printable(line) +
                        "\": the value must follow a blank, TAB or ','.");
    }
    std::size_t start = separator + 1;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
        ++start;
    }
    cFactor = textitems::leadingDecimalValue(std::string_view(line).substr(start));
}

std::istream& Data::getLineNoCR(std::istream& in, std::string& line)
{
    using Traits = std::istream::traits_type;
    // std::getline would empty the line before finding the end of the stream.
    if (Traits::eq_int_type(in.peek(), Traits::eof())) {
        in.setstate(std::ios::failbit);
        return in;
    }
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return in;
}

int Data::findRow(const std::string& name) const
{
    if (indexedRows == copyMatrix.size()) {
        const auto it = nameIndex.find(name);
        if (it == nameIndex.end()) {
            return -1;
        }
        if (getName(it->second) == name) {
            return it->second;
        }
    }
    // The index is out of date: the rows or names were changed directly.
    const int rows = static_cast<int>(copyMatrix.size());
    for (int r = 0; r < rows; ++r) {
        if (getName(r) == name) {
            return r;
        }
    }
    return -1;
}

void Data::rebuildNameIndex()
{
    nameIndex.clear();
    const int rows = static_cast<int>(copyMatrix.size());
    nameIndex.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        nameIndex.emplace(getName(r), r);  // keeps the first row of a repeated name
    }
    indexedRows = copyMatrix.size();
}
