/*
 * Reads one iteration record line by line from a TagFileReader into an IterationRecord, and checks
 * its parameters against a beta model. read matches tags by plain substring search, so a line
 * holding several tags fills several fields. ReaderRewind restores the reader's position however
 * read ends. parseValues splits a values line on commas, and check runs as a separate step after
 * read.
 */
#include "iteration_record.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "file_text_rules.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_items.h"

namespace {

// The text strictly between a values line's first '>' and the next '<' (or
// the end of the line); empty when the line has no '>'.
std::string_view valuesText(const std::string& line)
{
    // Example: "<F>0.2</F>" gives "0.2", and "<F></F>" gives empty text, which is how read tells
    // an empty list from a single 0.
    const std::size_t open = line.find('>');
    if (open == std::string::npos)
        return std::string_view();
    const std::size_t close = line.find('<', open + 1);
    return std::string_view(line).substr(open + 1,
                                         close == std::string::npos ? std::string::npos : close - open - 1);
}

bool contains(const std::string& line, const char* tag)
{
    return line.find(tag) != std::string::npos;
}

// Puts the reader back where it was when the scope ends, also when the
// record is refused.
class ReaderRewind {
  public:
    ReaderRewind(TagFileReader* reader, long long position) : reader(reader), position(position) {}
    // The rewind runs in the destructor, so the position comes back both on a normal return and
    // when a TextError leaves read.
    ~ReaderRewind()
    {
        reader->clearState();
        reader->moveTo(position);
    }
    ReaderRewind(const ReaderRewind&) = delete;
    ReaderRewind& operator=(const ReaderRewind&) = delete;

  private:
    TagFileReader* reader;
    long long position;
};

} // namespace

std::vector<double> IterationRecord::parseValues(const std::string& line)
{
    const std::string_view text = valuesText(line);
    std::vector<double> values;
    std::size_t start = 0;
    // Example: "1, 2.5" gives the pieces "1" and "2.5". Empty text or a trailing comma still
    // yields a piece of its own, so the result is never empty. Only leading blanks are skipped
    // here.
    while (true) {
        const std::size_t comma = text.find(',', start);
        std::size_t from = start;
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        while (from < end && std::isspace(static_cast<unsigned char>(text[from])))
            ++from;
        values.push_back(textitems::leadingDecimalValue(text.substr(from, end - from)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return values;
}

IterationRecord IterationRecord::read(TagFileReader* reader, bool readParams)
{
    if (reader == nullptr)
        throw TextError("readIteration: no reader!");
    IterationRecord record;
    const ReaderRewind rewind(reader, reader->position());
    while (true) {
        const std::string line = reader->readLine();
        if (contains(line, "<Pop>")) {
            record.popLine = line;
            unescapeXmlTextInPlace(record.popLine);
        }
        if (contains(line, "<K>")) {
            record.kText = std::string(valuesText(line));
            record.haveK = true;
        }
        if (readParams) {
            if (contains(line, "<beta>")) {
                record.beta = parseValues(line);
                record.haveBeta = true;
            }
            if (contains(line, "<alpha>")) {
                const std::vector<double> values = parseValues(line);
                if (values.size() > 1)
                    throw TextError("Error: too many alphas specified!");
                // values cannot be empty, because parseValues yields at least one piece.
                record.alpha = values[0];
                record.haveAlpha = true;
            }
            if (contains(line, "<delta>")) {
                record.delta = parseValues(line);
                // parseValues gives one value for empty text, so emptiness is kept apart for check
                // to refuse.
                record.emptyDelta = valuesText(line).empty();
                record.haveDelta = true;
            }
            if (contains(line, "<F>")) {
                record.F = parseValues(line);
                record.emptyF = valuesText(line).empty();
                record.haveF = true;
            }
        }
        // The test follows the scan, so the closing line, and a last line read as the reader
        // fails, are still taken.
        if (contains(line, "</Iteration>") || !reader->good())
            break;
    }
    return record;
}

void IterationRecord::check(int betaModel) const
{
    // A NaN alpha fails too, since every comparison with it is false.
    if (haveAlpha && !(std::isfinite(alpha) && alpha > 0))
        throw TextError("Error: alpha in the record must be a finite number above 0!");
    const bool modelUsesF = betaModel == 3 || betaModel == 4 || betaModel == 6;
    // Runs only under these models and only once F or delta appears; a record with neither passes.
    if (modelUsesF && (haveF || haveDelta)) {
        if (!haveF || !haveDelta || emptyF || emptyDelta)
            throw TextError("Error: the record gives F or delta but not both!");
        // Model 3 may give several values, while 4 and 6 take exactly one each. Example: F of
        // 0.3,0.4 under model 4 is refused here.
        if (betaModel != 3 && (F.size() != 1 || delta.size() != 1))
            throw TextError("Error: the record holds the wrong number of F or delta values!");
        // The negated range tests refuse NaN as well.
        for (const double f : F)
            if (!(f > 0 && f < 1))
                throw TextError("Error: F in the record must lie in (0,1)!");
        for (const double d : delta)
            if (!(d >= 0 && std::isfinite(d)))
                throw TextError("Error: delta in the record must be a finite number of at least 0!");
    }
}
