/*
 * Writes the tagged MCMC file and reads its header and records back through TagFileReader. Each
 * writer emits its lines with fixed tags, sets the stream's floating format where it needs one,
 * and checks the stream once at its end, throwing TextError on failure. The header reader rewinds
 * to the start, finds "<header>" and looks each value up on its own, so one missing tag does not
 * stop the rest. The record loop scans ahead to each record's end before handing it to the
 * callback, so only closed records are visited. The readers reposition with clearState and moveTo,
 * so where the reader stands after a call is set by them, not by the last line read.
 */
#include "mcmc_file.h"

#include <climits>
#include <cmath>
#include <exception>
#include <iostream>
#include <ostream>

#include "file_text_rules.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_items.h"

namespace {

const char* const kWriteFailed = "Error writing MCMC file!";

// Called once at the end of each writer: a stream's failure state stays set, so a failure on any
// earlier line of the block is still caught here.
void checkStream(const std::ostream& out)
{
    if (!out)
        throw TextError(kWriteFailed);
}

void useGeneralFormat(std::ostream& out, std::streamsize precision)
{
    // Clearing fixed and scientific makes the precision count significant digits, e.g. precision 6
    // writes 0.1234567 as 0.123457.
    out.unsetf(std::ios::floatfield);
    out.precision(precision);
}

std::string::size_type skipBlanks(const std::string& text)
{
    std::string::size_type i = 0;
    // The same characters that isspace accepts in the C locale.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    return i;
}

// atof without hex, "inf" or "nan"; false for a value beyond the double range.
bool readDouble(const std::string& text, double& value)
{
    // A result that is not finite is refused, and the caller's field keeps its previous value.
    const double read = textitems::leadingDecimalValue(std::string_view(text).substr(skipBlanks(text)));
    if (!std::isfinite(read))
        return false;
    value = read;
    return true;
}

// atoi: leading blanks, an optional sign, the digits that follow; 0 when there
// are none. False when the number does not fit an int.
bool readInt(const std::string& text, int& value)
{
    std::string::size_type i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The bound INT_MAX + 1 lets "-2147483648" through as INT_MIN, and stopping as soon as it is
    // passed keeps the long long from overflowing on long digit runs; "2147483648" passes the loop
    // but fails the range check below.
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX || signedValue < INT_MIN)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

// True when the line, from its first '<' on, begins with "<Iteration>" (as
// TagFileReader::findTag matches it).
bool isIterationStart(const std::string& line)
{
    // A line that ends partway through the tag compares unequal, because compare then takes only
    // the shorter remainder.
    static const std::string tag = "<Iteration>";
    const std::string::size_type first = line.find('<');
    return first != std::string::npos && line.compare(first, tag.size(), tag) == 0;
}

// For std::string the non-template overload below is the better match, so text values are escaped
// while numbers are streamed as they are.
template <typename T> void writeTagged(std::ostream& out, const char* name, const T& value)
{
    out << '<' << name << '>' << value << "</" << name << '>' << std::endl;
}

// A text value (a file name, the comment) as XML text.
void writeTagged(std::ostream& out, const char* name, const std::string& text)
{
    out << '<' << name << '>' << escapeXmlText(text) << "</" << name << '>' << std::endl;
}

} // namespace

void writeValueList(std::ostream& out, const std::vector<double>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A comma goes before every value but the first; an empty vector writes nothing at all.
        if (i > 0)
            out << ',';
        out << values[i];
    }
}

void writeMcmcHeader(std::ostream& out, double inflation, int burnin, int mcmclength, int skip,
                     const std::string& dataFileName, int copymodel)
{
    // The precision of 12 stays in effect for the comment line too, until writeMcmcRecord sets 6.
    useGeneralFormat(out, 12);
    out << "<?xml version = '1.0' encoding = 'UTF-8'?>" << std::endl;
    out << "<outputFile>" << std::endl;
    out << "<header>" << std::endl;
    out << "<runtype>MCMC</runtype>" << std::endl;
    // A negative value means the caller has none to record, and its line is left out.
    if (inflation >= 0)
        writeTagged(out, "inflation", inflation);
    if (burnin >= 0)
        writeTagged(out, "burnin", burnin);
    if (mcmclength >= 0)
        writeTagged(out, "mcmclength", mcmclength);
    if (skip >= 0)
        writeTagged(out, "skip", skip);
    writeTagged(out, "datafilename", dataFileName);
    writeTagged(out, "copymodel", copymodel);
    out << "</header>" << std::endl;
    checkStream(out);
}

void writeMcmcComment(std::ostream& out, const std::string& comment)
{
    writeTagged(out, "comment", comment);
    checkStream(out);
}

void writeMcmcRecord(std::ostream& out, const McmcRecord& record)
{
    // Both checks come before the first write, so a bad record leaves nothing on the stream.
    if (record.writeLengthParams && record.lengthParams.size() != 4)
        throw TextError("Invalid chunk-length parameters in MCMC record!");
    if (record.writeTotalParams && record.meanmuParams.size() != 3)
        throw TextError("Invalid parameter requested!");

    useGeneralFormat(out, 6);
    out << "<Iteration>" << std::endl;
    out << escapeXmlElement(record.popString) << std::endl;
    out << "<Posterior>";
    // Only the posterior gets 32 significant digits; 6 is restored for every value after it.
    out.precision(32);
    out << record.posterior;
    out.precision(6);
    out << "</Posterior>" << std::endl;
    writeTagged(out, "K", record.K);
    writeTagged(out, "alpha", record.alpha);
    writeTagged(out, "beta", record.beta);
    out << "<delta>";
    writeValueList(out, record.delta);
    out << "</delta>" << std::endl;
    out << "<F>";
    writeValueList(out, record.F);
    out << "</F>" << std::endl;
    if (record.writeLengthParams) {
        writeTagged(out, "lengthalpha0", record.lengthParams[0]);
        writeTagged(out, "lengthbeta0", record.lengthParams[1]);
        writeTagged(out, "lengthdeltaalpha", record.lengthParams[2]);
        writeTagged(out, "lengthdeltabeta", record.lengthParams[3]);
    }
    if (record.writeTotalParams) {
        writeTagged(out, "meanmualpha", record.meanmuParams[0]);
        writeTagged(out, "meanmubeta", record.meanmuParams[1]);
        writeTagged(out, "meanmugamma", record.meanmuParams[2]);
    }
    writeTagged(out, "AccSAMS", record.accSAMS);
    writeTagged(out, "AccMS", record.accMS);
    writeTagged(out, "AccIndiv", record.accIndiv);
    writeTagged(out, "AccHyper", record.accHyper);
    writeTagged(out, "Number", record.number);
    out << "</Iteration>" << std::endl;
    checkStream(out);
}

void writeMcmcFooter(std::ostream& out)
{
    out << "</outputFile>" << std::endl;
    checkStream(out);
}

std::vector<std::string> readMcmcHeaderValues(TagFileReader& reader, McmcHeader& header)
{
    static const char* const kNames[] = {"inflation", "burnin", "mcmclength", "skip", "datafilename"};
    std::vector<std::string> missing;

    // Clears any end-of-file or failure state left by earlier reads before rewinding.
    reader.clearState();
    reader.moveTo(0);
    const long long headerPos = reader.findTag("<header>");
    if (headerPos < 0) {
        reader.clearState();
        reader.moveTo(0);
        for (const char* name : kNames)
            missing.emplace_back(name);
        return missing;
    }

    for (const char* name : kNames) {
        std::string text;
        try {
            // Each lookup starts again from the header line, so the order of the tags in the file
            // does not matter; a TextError only marks that name as missing.
            text = reader.getTagValue(name, headerPos);
        } catch (const TextError&) {
            missing.emplace_back(name);
            continue;
        }
        const std::string tag(name);
        bool taken = true;
        // readDouble and readInt write only on success, so an unreadable number leaves its field
        // as it was and is reported as missing.
        if (tag == "inflation")
            taken = readDouble(text, header.inflation);
        else if (tag == "burnin")
            taken = readInt(text, header.burnin);
        else if (tag == "mcmclength")
            taken = readInt(text, header.mcmclength);
        else if (tag == "skip")
            taken = readInt(text, header.skip);
        else
            header.dataFileName = text;
        if (!taken)
            missing.push_back(tag);
    }
    // Leaves the reader good at the "<header>" line, whatever the lookups left behind.
    reader.clearState();
    reader.moveTo(headerPos);
    return missing;
}

bool readMcmcHeader(const std::string& fileName, double& inflation, int& burnin, int& mcmclength, int& skip,
                    std::string& dataFileName)
{
    TagFileReader reader(fileName);
    McmcHeader header;
    // Starting from the caller's values is what lets a missing value come back unchanged.
    header.inflation = inflation;
    header.burnin = burnin;
    header.mcmclength = mcmclength;
    header.skip = skip;
    header.dataFileName = dataFileName;
    const std::vector<std::string> missing = readMcmcHeaderValues(reader, header);
    inflation = header.inflation;
    burnin = header.burnin;
    mcmclength = header.mcmclength;
    skip = header.skip;
    dataFileName = header.dataFileName;

    bool numbersMissing = false;
    bool nameMissing = false;
    // A missing data file name only warns; the result depends on the four numbers alone.
    for (const std::string& name : missing) {
        if (name == "datafilename")
            nameMissing = true;
        else
            numbersMissing = true;
    }
    if (numbersMissing)
        std::cerr << "Headers missing from output file." << std::endl;
    if (nameMissing)
        std::cerr << "WARNING: No data file name stored in the output file." << std::endl;
    return !numbersMissing;
}

int forEachIterationRecord(TagFileReader& reader, const std::function<void(int)>& use)
{
    int count = 0;
    // Counted from 1 for the messages, while count indexes only the visited records from 0.
    int record = 0; // records met, the left-out ones included
    long long found = reader.findTag("<Iteration>");
    while (found >= 0 && reader.good()) {
        ++record;
        // Where the next record begins, and whether this one is closed
        // before it: a record without its "</Iteration>" (cut short, at the
        // end of the file or before the next record) is left out, so that
        // none takes its missing values from the record after it.
        reader.readLine(); // the "<Iteration>" line itself
        long long next = -1;
        bool closed = false;
        while (reader.good()) {
            // The position is taken before the line is read, so next points at the start of the
            // following "<Iteration>" line.
            const long long here = reader.position();
            const std::string line = reader.readLine();
            if (isIterationStart(line)) {
                next = here;
                break;
            }
            // A closing tag on any line before the next record counts, including a record's last
            // line at the end of the file.
            if (line.find("</Iteration>") != std::string::npos)
                closed = true;
        }
        if (!closed) {
            std::cerr << "WARNING: record " << record << " of " << reader.getFileName() << " is incomplete ("
                      << (next < 0 ? "the file ends" : "the next record begins")
                      << " before its </Iteration>) and is left out." << std::endl;
        } else {
            // The scan has moved past the record, so the reader is put back on its "<Iteration>"
            // line for use.
            reader.clearState();
            reader.moveTo(found);
            try {
                use(count);
            } catch (const std::exception&) {
                std::cerr << "Error in record " << record << " of " << reader.getFileName() << std::endl;
                throw;
            }
            ++count;
        }
        // next < 0 means the scan reached the end of the file, so no record follows.
        if (next < 0)
            break;
        reader.clearState();
        // The loop goes on from the start found by the scan without searching again; e.g. with
        // records 1 and 3 closed and record 2 unclosed, use gets 0 and 1, record 2 is warned
        // about, and 2 is returned.
        reader.moveTo(next);
        found = next;
    }
    return count;
}
