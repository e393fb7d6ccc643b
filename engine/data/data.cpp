#include "data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>

#include "atomic_file_writer.h"
#include "file_identity.h"
#include "file_text_rules.h"
#include "text_error.h"
#include "text_items.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const char* const kNamesWithoutRecipient =
    "Invalid data. Possibly there are names in the data file without RECIPIENT in the top "
    "left... you should modify the data file to Pelloran format, but you might be able to get "
    "around this with the -X and -Y flags.";

const char* const kNoRows =
    "Invalid data.  The file holds no rows of copy counts (after the skipped lines and the header row).";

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
    return "Invalid data.  Expected a number but received " + textitems::printable(item) +
           "... do you need to use -X and -Y?)";
}

// Characters after a line's end that the row parser may read: the separator
// search reads 64 at a time from any position up to the line end, and the
// number fast path eight from an item's start.
constexpr std::size_t kLinePadding = 64;
static_assert(kLinePadding >= textitems::kPlainNumberReach, "padding too short");

// Hands out the lines of a stream (LF, CR LF or a CR alone ends a line, the
// last line needs none; see LineEndFinder), reading the stream in large
// blocks. Each line is a view into the block, valid until next(). The
// character just after it is the CR or LF that ended the line, or an LF placed
// after the last block read, and kLinePadding characters from there on may be
// read.
class LineSource {
  public:
    explicit LineSource(std::istream& in) : in(in) { allocate(firstBlockSize(in)); }

    bool next(std::string_view& line)
    {
        for (;;) {
            std::size_t stop = 0;
            std::size_t after = 0;
            if (lineEnds.find(buffer.get(), begin, end, atEnd, stop, after)) {
                if (begin == end) {
                    return false;
                }
                line = std::string_view(buffer.get() + begin, stop - begin);
                begin = after;
                return true;
            }
            refill();
        }
    }

  private:
    // Large, so that the unfinished line moved to the front at each refill is
    // a small share of what is read, and the stream reads straight into the
    // block instead of through its own small buffer.
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

    // A stream that tells its length and is shorter than a block is read
    // into a block of its own size (a small file costs no zeroed block of a
    // megabyte); one that does not tell is read in whole blocks.
    static std::size_t firstBlockSize(std::istream& in)
    {
        constexpr std::size_t kSmallest = 4096;
        std::streambuf* const buf = in.rdbuf();
        if (buf == nullptr) {
            return kBlockSize;
        }
        const std::streampos here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
        const std::streampos last = buf->pubseekoff(0, std::ios::end, std::ios::in);
        if (here == std::streampos(-1) || last == std::streampos(-1) ||
            buf->pubseekpos(here, std::ios::in) != here || last < here) {
            return kBlockSize;
        }
        const auto remaining = static_cast<std::size_t>(last - here);
        return std::clamp(remaining + 2, kSmallest, kBlockSize);
    }

    // A zeroed block for `size` characters (the sentinel included) and the
    // padding after them.
    void allocate(std::size_t size)
    {
        buffer.reset(new char[size + kLinePadding]());
        capacity = size;
    }

    // Keeps the unfinished line at the front and reads more after it.
    void refill()
    {
        const std::size_t pending = end - begin;
        if (pending + 1 == capacity) {
            // A line longer than the block: grow it.
            const std::unique_ptr<char[]> old = std::move(buffer);
            allocate(capacity * 2);
            std::memcpy(buffer.get(), old.get() + begin, pending);
        } else if (begin > 0 && pending > 0) {
            std::memmove(buffer.get(), buffer.get() + begin, pending);
        }
        begin = 0;
        end = pending;
        in.read(buffer.get() + end, static_cast<std::streamsize>(capacity - 1 - end));
        const std::streamsize got = in.gcount();
        end += static_cast<std::size_t>(got);
        buffer[end] = '\n'; // the sentinel after the last line
        if (got == 0) {
            atEnd = true;
        }
        lineEnds.reset();
    }

    std::istream& in;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool atEnd = false;
    LineEndFinder lineEnds;
};

// `line` without its '"' characters, as textitems::withoutQuotes gives it;
// a quote-free copy built in `buffer` is followed by kLinePadding NULs, so it
// may be read as far as a line of the block.
std::string_view withoutQuotesPadded(std::string_view line, std::string& buffer)
{
    const std::string_view text = textitems::withoutQuotes(line, buffer);
    if (text.data() != buffer.data()) {
        return text;
    }
    const std::size_t size = text.size();
    buffer.append(kLinePadding, '\0');
    return std::string_view(buffer.data(), size);
}

// Bit i set when p[i] is an item separator (see textitems::isSeparator), for
// the 64 characters from p.
KARV_ALWAYS_INLINE std::uint64_t separatorBits(const char* p)
{
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i blank = _mm_set1_epi8(' ');
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, comma), _mm_cmpeq_epi8(chunk, tab)),
                         _mm_cmpeq_epi8(chunk, blank));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(hits)) & 0xFFFFu;
        bits |= static_cast<std::uint64_t>(found) << (16 * i);
    }
    return bits;
#else
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i) {
        bits |= static_cast<std::uint64_t>(textitems::isSeparator(p[i])) << i;
    }
    return bits;
#endif
}

// Finds the item ends of one line in order, 64 characters at a time.
// Finding the items' ends apart from reading their values keeps each value's
// parse independent of the one before, so the processor overlaps them; a
// scan that walks each item to its end makes every item wait for the
// previous one. The line must be padded as LineSource's lines are.
class SeparatorCursor {
  public:
    SeparatorCursor(const char* line, const char* lineEnd)
        : chunk(line), lastEndOfLine(lastItemEnd(line, lineEnd)), bits(chunkBits(line))
    {
    }

    // The end of the next item: its separator, or lastEnd() for the last.
    // Not to be called after it has returned lastEnd().
    KARV_ALWAYS_INLINE const char* next()
    {
        while (bits == 0) {
            chunk += 64;
            bits = chunkBits(chunk);
        }
        const char* const found = chunk + textitems::detail::lowestSetBit(bits);
        bits &= bits - 1;
        return found;
    }

    // The end of the line's last item.
    const char* lastEnd() const { return lastEndOfLine; }

  private:
    // One separator at the very end of the line adds no item, so the last
    // item ends there.
    static const char* lastItemEnd(const char* line, const char* lineEnd)
    {
        return lineEnd > line && textitems::isSeparator(lineEnd[-1]) ? lineEnd - 1 : lineEnd;
    }

    // The item ends among the 64 characters from `from`: its separators, and
    // lastEnd when it lies among them (nothing after it counts).
    KARV_ALWAYS_INLINE std::uint64_t chunkBits(const char* from) const
    {
        std::uint64_t found = separatorBits(from);
        const auto left = static_cast<std::size_t>(lastEndOfLine - from);
        if (left < 64) {
            found &= (std::uint64_t{2} << left) - 1;
            found |= std::uint64_t{1} << left;
        }
        return found;
    }

    const char* chunk; // the 64 characters that `bits` describes
    const char* lastEndOfLine;
    std::uint64_t bits; // item ends in the chunk not yet handed out
};

// How far the items of a data row have been read.
struct RowProgress {
    const char* item;    // start of the next item
    const char* itemEnd; // its end, once found
    std::size_t count;   // values stored
    double sum;          // their sum, in column order
    bool ended;          // the row's last item has been read
};

// Reads the items of a data row from `at.item` on while they are plain
// numbers (see textitems::parsePlainNumber) and `values` has room for them,
// storing them from values[at.count] on and adding them to the sum in order.
// Stops after the row's last item, when the room is used up (itemEnd null),
// or at an item that is not plain (itemEnd set), which is left to the
// caller. This is the common case, kept out of line so that nothing in its
// loop calls a function: the running sum then stays in a register, whereas
// live across a call it would go through memory for every value, a chain of
// latencies that would pace the whole read.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
RowProgress
readPlainItems(RowProgress at, SeparatorCursor& rowSeparators, double* values, std::size_t room)
{
    SeparatorCursor separators = rowSeparators; // a local copy stays in registers
    const char* const lastEnd = separators.lastEnd();
    const char* item = at.item;
    std::size_t count = at.count;
    double sum = at.sum;
    const char* itemEnd = nullptr;
    bool ended = false;
    while (count < room) {
        itemEnd = separators.next();
        double value = 0.0;
        if (!textitems::parsePlainNumber(item, static_cast<std::size_t>(itemEnd - item), value)) {
            break;
        }
        values[count++] = value;
        sum += value;
        ended = itemEnd == lastEnd;
        if (ended) {
            break;
        }
        item = itemEnd + 1;
        itemEnd = nullptr;
    }
    rowSeparators = separators;
    return RowProgress{item, itemEnd, count, sum, ended};
}

bool isValidCount(double value)
{
    // False for NaN too.
    return value >= 0.0 && value <= std::numeric_limits<double>::max();
}

std::string badCountMessage(std::string_view item)
{
    return "Invalid data.  Expected a copy count that is finite and not negative but received " +
           textitems::printable(item);
}

// The value of a matrix item by the number rule, for the items that the fast
// path does not take (signs, exponents, long items, text after the number,
// non-numbers); throws the reader's messages for an item that is not a number
// or not a valid count.
double readItemValue(std::string_view item, long long lineNumber)
{
    double value = 0.0;
    if (!textitems::parseNumber(item, value)) {
        throw TextError(numberMessage(item));
    }
    if (!isValidCount(value)) {
        throw TextError(badCountMessage(item) + " (line " + std::to_string(lineNumber) + ")");
    }
    return value;
}

} // namespace

Data::Data(const std::string& fileName_, int skipLines, bool hasHeaderRow, bool hasNameColumn)
    : fileName(fileName_)
{
    requireOrdinaryFile(fileName);
    std::ifstream in(fileName);
    if (!in.is_open()) {
        throw TextError("Invalid file!");
    }
    readMatrixStream(in, skipLines, hasHeaderRow, hasNameColumn);
    if (copyMatrix.empty()) {
        throw TextError(kNoRows);
    }

    numRows = static_cast<int>(copyMatrix.size());
    if (!checkConsistency(-1)) {
        throw TextError("Data error");
    }
    // The names are text from here on: every file written from the data is
    // UTF-8 whatever the encoding of this one.
    for (std::string& name : names) {
        decodeFileTextInPlace(name);
    }
    checkNames();
    computeTotals();
    rebuildNameIndex();
}

Data::Data(const std::vector<std::vector<double>>& copyMatrix_, const std::vector<std::string>& names_)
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
    checkNames();
    computeRowSums();
    computeTotals();
    rebuildNameIndex();
}

Data::Data(const Data& other)
    : numRows(other.numRows), copyMatrix(other.copyMatrix), names(other.names), rowSums(other.rowSums),
      indCounts(other.indCounts), starFlags(other.starFlags), totalCopies(other.totalCopies),
      cFactor(other.cFactor), numStarGroups(other.numStarGroups), nameIndex(other.nameIndex),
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

void Data::readMatrixStream(std::istream& in, int skipLines, bool hasHeaderRow, bool hasNameColumn)
{
    LineSource source(in);
    std::string_view line;
    std::string unquoted;
    std::vector<std::string_view> items;
    long long lineCount = 0;  // lines handled, except the ignored empty ones
    long long rowIndex = -1;  // -1: neither a header nor a data row read yet
    long long lineNumber = 0; // physical line in the file, for messages

    while (source.next(line)) {
        ++lineNumber;
        if (lineNumber == 1) {
            line = withoutByteOrderMark(line);
        }
        // Spreadsheets pad every row to the widest one, so a stray cell below
        // the data leaves lines of separators alone: they are empty lines.
        if (std::all_of(line.begin(), line.end(), textitems::isSeparator)) {
            line = std::string_view();
        }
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
            // A name loses the quotes that enclose it and keeps any inside.
            textitems::splitItems(line, items);
            const std::size_t first = (hasNameColumn || recipient) ? 1 : 0;
            for (std::size_t i = first; i < items.size(); ++i) {
                names.emplace_back(textitems::withoutEnclosingQuotes(items[i]));
            }
            ++lineCount;
            continue;
        }
        if (line.empty()) {
            continue;
        }

        const bool named = hasNameColumn || !(line[0] >= '0' && line[0] <= '9');
        // Rows are usually as long as the previous one.
        const std::size_t expected = copyMatrix.empty() ? names.size() : copyMatrix.back().size();
        copyMatrix.emplace_back();
        std::vector<double>& row = copyMatrix.back();

        const std::string_view text = withoutQuotesPadded(line, unquoted);
        const char* p = text.data();
        SeparatorCursor separators(p, p + text.size());
        if (named) {
            const char* const nameEnd = separators.next();
            if (rowIndex < 0 || rowIndex >= static_cast<long long>(names.size())) {
                throw TextError(kNamesWithoutRecipient);
            }
            const std::string& columnName = names[static_cast<std::size_t>(rowIndex)];
            // The row's name as written, read as the header's names are.
            const std::string_view rowName = textitems::withoutEnclosingQuotes(
                line.substr(0, std::min(line.size(), line.find_first_of(",\t "))));
            if (rowName != columnName) {
                reportNameMismatch(lineCount - skipLines, std::string(rowName), columnName);
            }
            // One more item always follows the name, even when nothing is
            // left of the line (it is then empty and not a number).
            if (nameEnd == separators.lastEnd()) {
                throw TextError(numberMessage(std::string_view()));
            }
            p = nameEnd + 1;
        }

        // The items after the name, each ending at the next separator. Their
        // values are written in place, into a row sized for the expected
        // length and grown when needed.
        row.resize(std::max<std::size_t>(expected, 16));
        RowProgress at{p, nullptr, 0, 0.0, false};
        for (;;) {
            at = readPlainItems(at, separators, row.data(), row.size());
            if (at.ended) {
                break;
            }
            if (at.itemEnd == nullptr) { // the row is full
                row.resize(2 * row.size());
                continue;
            }
            // An item that is not a plain number: the general rule.
            const double value = readItemValue(
                std::string_view(at.item, static_cast<std::size_t>(at.itemEnd - at.item)), lineNumber);
            row[at.count++] = value;
            at.sum += value;
            if (at.itemEnd == separators.lastEnd()) {
                break;
            }
            at.item = at.itemEnd + 1;
            at.itemEnd = nullptr;
        }
        row.resize(at.count);
        rowSums.push_back(at.sum);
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
    std::cerr << "row name=" << textitems::printable(rowName)
              << ", col name=" << textitems::printable(columnName) << std::endl;
    std::cout << writeDiagnosticDump() << std::endl;
    std::cout << "This is the symptom if you have the wrong line endings." << std::endl;
    std::cout << "Try converting them to that of your platform (or UNIX are usually handled "
                 "correctly everywhere)"
              << std::endl;
    std::cout << "Alternatively, you may not be using a square matrix." << std::endl;
    throw TextError("Data error");
}

void Data::checkNames() const
{
    std::string message;
    const auto addLine = [&message](const std::string& line) {
        if (!message.empty()) {
            message += "\n";
        }
        message += line;
    };
    const int rows = static_cast<int>(copyMatrix.size());
    std::unordered_map<std::string, std::vector<int>> rowsOfName;
    rowsOfName.reserve(static_cast<std::size_t>(rows));
    std::vector<std::string> repeated; // in the order of their second row
    for (int r = 0; r < rows; ++r) {
        const std::string name = getName(r);
        if (!textitems::isWritableName(name)) {
            addLine("Invalid name \"" + textitems::printable(name) + "\" of data row " +
                    std::to_string(r + 1) +
                    ": names may not contain '(', ')', ',', ';', '<', '>' or control characters.");
        }
        std::vector<int>& where = rowsOfName[name];
        where.push_back(r);
        if (where.size() == 2) {
            repeated.push_back(name);
        }
    }
    for (const std::string& name : repeated) {
        std::string list;
        for (const int r : rowsOfName[name]) {
            list += (list.empty() ? "" : ", ") + std::to_string(r + 1);
        }
        addLine("Repeated name \"" + textitems::printable(name) + "\" of data rows " + list +
                ": every row needs a name of its own.");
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
    const std::size_t expected = static_cast<std::size_t>(expectedLength < 0 ? numRows : expectedLength);
    for (std::size_t i = 0; i < copyMatrix.size(); ++i) {
        const std::vector<double>& row = copyMatrix[i];
        if (row.size() == expected) {
            continue;
        }
        std::cerr << "Data " << i << " is inconsistent: " << row.size() << "!=" << expected << std::endl;
        std::cout << "i=" << i << " data=";
        for (std::size_t c = 0; c < row.size() && c < 3; ++c) {
            if (c > 0) {
                std::cout << ",";
            }
            std::cout << row[c];
        }
        std::cout << std::endl;
        std::cout << writeDiagnosticDump() << std::endl;
        std::cout << "This is the symptom if individual names start with a number." << std::endl;
        std::cout << "Try re-running with -X -Y" << std::endl;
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

std::string Data::writeDiagnosticDump() const
{
    const std::string name = fileName + ".testdata";
    AtomicFileWriter writer;
    if (writer.openNew(name)) {
        writeMatrix(writer.stream());
        if (writer.commit()) {
            return "Writing data to " + name + " check it manually!";
        }
    }
    if (writer.nameTaken()) {
        return "Not writing data to " + name + ": a file of that name exists already.";
    }
    return "Could not write data to " + name + ".";
}

bool Data::writeMatrixFile(const std::string& name) const
{
    AtomicFileWriter writer;
    if (!writer.open(name)) {
        return false;
    }
    writeMatrix(writer.stream());
    return writer.commit();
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
    const double value = textitems::leadingDecimalValue(std::string_view(line).substr(start));
    // A value beyond the range of double states no c, as text does not: both
    // give 0.0, which is refused as no c, where an infinity would be offered
    // as the c of a run that then refuses it.
    cFactor = std::isfinite(value) ? value : 0.0;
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
        // getName without its copy: this runs once per name of every record
        // the summaries read.
        const std::size_t r = static_cast<std::size_t>(it->second);
        if (r < names.size() ? names[r] == name : std::to_string(it->second) == name) {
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
        nameIndex.emplace(getName(r), r); // keeps the first row of a repeated name
    }
    indexedRows = copyMatrix.size();
}
