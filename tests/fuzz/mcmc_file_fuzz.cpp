// MCMC file reader fuzz target: the input is the file. The header reader must
// report exactly the values a plain line-by-line reading finds (a value on
// the last line, with or without a line end, counts like any other), leave
// found values as that reading gives them and missing ones untouched, and
// leave the reader good. The record loop must visit every "<Iteration>" line
// after the header whose record is closed before the next one begins (or
// the file ends), and the trace reader must read the records or refuse them
// with a TextError.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "data.h"
#include "fuzz_support.h"
#include "mcmc_file.h"
#include "mcmc_trace.h"
#include "tag_file_reader.h"
#include "tagged_oracle.h"
#include "text_error.h"

using namespace fuzzsupport;

namespace {

constexpr std::size_t kRows = 6;

const Data& fuzzData()
{
    static const Data data(std::vector<std::vector<double>>(kRows, std::vector<double>(kRows, 1.0)),
                           {"a", "b", "c", "d", "e", "f"});
    return data;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names) {
        if (n == name)
            return true;
    }
    return false;
}

// The int an atoi-like reading gives, or nothing when it leaves the int range.
std::optional<int> plainInt(const std::string& text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// Whether the text is one whole decimal number, [sign] digits [. digits]
// [e|E [sign] digits] between blanks, which strtod reads as the header reader
// does. Other texts (".5", "1.", "1e") are read by the decimal rule's
// leading part, where strtod reads more.
bool plainDecimal(const std::string& text)
{
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > from;
    };
    const auto sign = [&] {
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
    };
    blanks();
    sign();
    if (!digits())
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        sign();
        if (!digits())
            return false;
    }
    blanks();
    return i == text.size();
}

void checkHeader(const std::string& text, const std::vector<std::string>& lines)
{
    TagFileReader reader(tempPath());
    McmcHeader header;
    header.inflation = -7.5;
    header.burnin = -7;
    header.mcmclength = -8;
    header.skip = -9;
    header.dataFileName = "untouched";
    const std::vector<std::string> missing = readMcmcHeaderValues(reader, header);
    check(reader.good(), "the reader is good after the header");

    const long headerLine = firstLineWithTag(lines, 0, "<header>");
    if (headerLine < 0) {
        check(missing.size() == 5 && reader.position() == 0, "no header: every value missing, at the start");
        return;
    }
    const std::size_t from = static_cast<std::size_t>(headerLine);
    int* const ints[] = {&header.burnin, &header.mcmclength, &header.skip};
    const char* const intNames[] = {"burnin", "mcmclength", "skip"};
    const int untouched[] = {-7, -8, -9};
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::string> value = taggedValue(lines, from, intNames[i]);
        if (!value) {
            check(contains(missing, intNames[i]) && *ints[i] == untouched[i], "a missing int is reported");
            continue;
        }
        const std::optional<int> expected = plainInt(*value);
        if (expected) {
            check(!contains(missing, intNames[i]) && *ints[i] == *expected, "a present int is read");
        } else {
            check(contains(missing, intNames[i]) && *ints[i] == untouched[i],
                  "an int out of range is refused");
        }
    }
    const std::optional<std::string> inflation = taggedValue(lines, from, "inflation");
    if (!inflation) {
        check(contains(missing, "inflation") && header.inflation == -7.5, "a missing inflation is reported");
    } else if (contains(missing, "inflation")) {
        check(header.inflation == -7.5 && !std::isfinite(std::strtod(inflation->c_str(), nullptr)),
              "only an infinite inflation is refused");
    } else if (plainDecimal(*inflation)) {
        check(header.inflation == std::strtod(inflation->c_str(), nullptr), "a present inflation is read");
    }
    const std::optional<std::string> name = taggedValue(lines, from, "datafilename");
    if (!name)
        check(contains(missing, "datafilename") && header.dataFileName == "untouched", "a missing name");
    else
        check(!contains(missing, "datafilename") && header.dataFileName == *name, "a present name is read");
    (void)text;
}

void checkRecords(const std::vector<std::string>& lines)
{
    TagFileReader reader(tempPath());
    McmcHeader header;
    readMcmcHeaderValues(reader, header);
    const long headerLine = firstLineWithTag(lines, 0, "<header>");
    std::vector<std::size_t> starts;
    for (std::size_t i = headerLine < 0 ? 0 : static_cast<std::size_t>(headerLine); i < lines.size(); ++i) {
        if (lineHasTag(lines[i], "<Iteration>"))
            starts.push_back(i);
    }
    // A record whose "</Iteration>" comes neither before the next record nor
    // before the end of the file (a record cut short) is left out.
    std::size_t expected = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : lines.size();
        bool closed = false;
        for (std::size_t i = starts[k] + 1; i < end; ++i)
            closed = closed || lines[i].find("</Iteration>") != std::string::npos;
        if (closed)
            ++expected;
    }
    int visits = 0;
    const int count = forEachIterationRecord(reader, [&](int index) {
        check(index == visits, "records in order");
        ++visits;
        const long long at = reader.position();
        check(at >= 0, "the reader stands on a record");
        try {
            reader.getTagValue("Pop", at);
        } catch (const TextError&) {
        }
        check(reader.good() && reader.position() == at, "a value look-up goes back to the record");
    });
    check(count == visits && static_cast<std::size_t>(count) == expected, "every record is visited");

    TagFileReader traced(tempPath());
    readMcmcHeaderValues(traced, header);
    int points = 0;
    try {
        const int read = forEachTracePoint(traced, &fuzzData(), {0.0}, 1.0, 4, 0.0, nullptr, -1, 1,
                                           [&](const McmcTracePoint& point) {
                                               check(point.K >= 1 && point.K <= static_cast<int>(kRows),
                                                     "a traced state has 1 to N populations");
                                               ++points;
                                           });
        check(read == points && static_cast<std::size_t>(read) == expected, "every record is traced");
    } catch (const TextError&) {
        check(static_cast<std::size_t>(points) < expected, "a refusal stops at a record");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceConsole();
    makeTempFile("karv_mcmc_file_fuzz_");
    fuzzData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    writeTempFile(text.data(), text.size());
    const std::vector<std::string> lines = taggedLines(text);
    checkHeader(text, lines);
    checkRecords(lines);
    return 0;
}
