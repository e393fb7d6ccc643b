// The plots' CSV files: number format, the trace and PCA layouts, reading
// back, and failed writes.
#include "plot_csv.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "document_test_util.h"
#include "file_size_limit.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Parses written text back into fields with readCsvRows, so tests can compare single fields rather
// than whole files.
Rows readBack(const std::string& text)
{
    std::istringstream in(text);
    return readCsvRows(in);
}

// Each case is checked against fixed text and against snprintf, so the table and printf must
// agree. For example, 12.345678 keeps six significant digits as 12.3457. 1234567.0 needs seven
// digits, so it switches to 1.23457e+06.
TEST(CsvNumber, WritesWhatPrintfsSixDigitGeneralFormatWrites)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {3.0, "3"},
        {0.25, "0.25"},
        {12.345678, "12.3457"},
        {2.5, "2.5"},
        {0.70710678, "0.707107"},
        {1e-7, "1e-07"},
        {1234567.0, "1.23457e+06"},
        {-1.0, "-1"},
        {0.0001, "0.0001"},
        {123456.0, "123456"},
        {-0.02, "-0.02"},
        {0.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(csvNumber(c.value), c.text);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.6g", c.value);
        EXPECT_EQ(csvNumber(c.value), buffer);
    }
}

// Without a second data set there are six columns. Iteration counts samples from 0, and each row
// holds one sample of every trace.
TEST(TraceCsv, FirstDataSetOnly)
{
    const std::vector<double> k = {3, 2}, alpha = {1, 1.5}, beta = {2.5, 3}, delta = {0.1, -1},
                              f = {0.02, 0.5};
    std::ostringstream out;
    writeTraceCsv(out, TraceColumns{k, alpha, beta, delta, f}, nullptr);
    EXPECT_EQ(out.str(), "Iteration,K,alpha,beta,delta,F\n0,3,1,2.5,0.1,0.02\n1,2,1.5,3,-1,0.5\n");
}

// The first set's delta has three samples while its other traces have four, and the second set has
// two. That makes a header plus four rows (the longest trace), each with eleven fields.
TEST(TraceCsv, BothDataSetsLeaveMissingSamplesEmpty)
{
    const std::vector<double> k = {3, 2, 4, 4}, alpha = {1, 2, 3, 4}, beta = {5, 6, 7, 8},
                              delta = {9, 10, 11}, f = {0.1, 0.2, 0.3, 0.4};
    const std::vector<double> k2 = {1, 2}, a2 = {0.5, 0.6}, b2 = {0.7, 0.8}, d2 = {0.9, 1.0}, f2 = {1.1, 1.2};
    std::ostringstream out;
    const TraceColumns second{k2, a2, b2, d2, f2};
    writeTraceCsv(out, TraceColumns{k, alpha, beta, delta, f}, &second);
    const Rows rows = readBack(out.str());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Iteration", "K", "alpha", "beta", "delta", "F", "K2",
                                                 "alpha2", "beta2", "delta2", "F2"}));
    for (const std::vector<std::string>& row : rows) {
        EXPECT_EQ(row.size(), 11u);
    }
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{"0", "3", "1", "5", "9", "0.1", "1", "0.5", "0.7", "0.9", "1.1"}));
    // Samples 2 and 3 of the second data set do not exist; sample 3 of the
    // first data set's delta trace neither.
    EXPECT_EQ(rows[3], (std::vector<std::string>{"2", "4", "3", "7", "11", "0.3", "", "", "", "", ""}));
    // Row 4 is sample 3. Delta has no sample 3, so its field is empty, and all five second-set
    // fields are empty too.
    EXPECT_EQ(rows[4], (std::vector<std::string>{"3", "4", "4", "8", "", "0.4", "", "", "", "", ""}));
}

// The first set has a single K sample and otherwise empty traces. The second set has three
// samples, so rows run to iteration 2, and fields of the first set after row 0 stay empty.
TEST(TraceCsv, ALongerSecondDataSetRunsOnWithEmptyFieldsForTheFirst)
{
    const std::vector<double> k = {3}, none;
    const std::vector<double> k2 = {1, 2, 3};
    std::ostringstream out;
    const TraceColumns second{k2, k2, k2, k2, k2};
    writeTraceCsv(out, TraceColumns{k, none, none, none, none}, &second);
    EXPECT_EQ(out.str(), "Iteration,K,alpha,beta,delta,F,K2,alpha2,beta2,delta2,F2\n"
                         "0,3,,,,,1,1,1,1,1\n1,,,,,,2,2,2,2,2\n2,,,,,,3,3,3,3,3\n");
}

// Five traces of n samples: trace t holds t + i / 8 at sample i, so every
// value is exact in the file.
struct FiveTraces {
    // For n up to 200, the largest value is 4 + 199 / 8 = 28.875. That fits in six significant
    // digits, so csvNumber writes it without rounding.
    explicit FiveTraces(std::size_t n)
    {
        for (std::size_t t = 0; t < 5; ++t) {
            for (std::size_t i = 0; i < n; ++i) {
                traces[t].push_back(static_cast<double>(t) + static_cast<double>(i) / 8.0);
            }
        }
    }
    TraceColumns columns() const
    {
        return TraceColumns{traces[0], traces[1], traces[2], traces[3], traces[4]};
    }
    // traces[t] feeds column t of TraceColumns in the order K, alpha, beta, delta, F.
    std::vector<double> traces[5];
};

// The cases cover each side being longer, an empty first set and equal lengths. The file must
// always run to the longer of the two.
TEST(TraceCsv, SpansTheLongerSampleOfTheTwo)
{
    struct Case {
        const char* name;
        std::size_t first;
        std::size_t second;
    };
    const Case cases[] = {
        {"a longer second sample", 100, 200},
        {"a longer first sample", 200, 100},
        {"the second data set alone", 0, 200},
        {"the same length", 150, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FiveTraces first(c.first);
        const FiveTraces second(c.second);
        const TraceColumns secondColumns = second.columns();
        std::ostringstream out;
        writeTraceCsv(out, first.columns(), &secondColumns);
        const Rows rows = readBack(out.str());
        // Expected data rows: the longer length, plus one header row checked by the size
        // assertion.
        const std::size_t n = std::max(c.first, c.second);
        ASSERT_EQ(rows.size(), n + 1);
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            const std::vector<std::string>& row = rows[i + 1];
            ASSERT_EQ(row.size(), 11u);
            EXPECT_EQ(row[0], std::to_string(i));
            for (std::size_t t = 0; t < 5; ++t) {
                // Fields 1 to 5 hold the first set and fields 6 to 10 the second. A field is empty
                // once the sample index passes that set's length.
                EXPECT_EQ(row[1 + t], i < c.first ? csvNumber(first.traces[t][i]) : "");
                EXPECT_EQ(row[6 + t], i < c.second ? csvNumber(second.traces[t][i]) : "");
            }
        }
    }
}

// Components are given one vector per component, and the file turns them into one line per
// individual. A1 takes entry 0 of each vector (0.5, 0.1, 1). The eigenvalue row uses the same
// number format, hence 1.23457e+06.
TEST(PcaCsv, LabelsEigenvaluesThenOneLinePerIndividual)
{
    const std::vector<std::vector<double>> components = {{0.5, -0.25, 1e-7}, {0.1, 0.2, 0.3}, {1, 2, 3}};
    std::ostringstream out;
    writePcaCsv(out, {"Component 1", "Component 2", "Component 3"}, {9.5, 2.25, 1234567.0}, components,
                {"A1", "A2", "B 1"});
    EXPECT_EQ(out.str(), "Label,Component 1,Component 2,Component 3\n"
                         "Eigenvalue,9.5,2.25,1.23457e+06\n"
                         "A1,0.5,0.1,1\n"
                         "A2,-0.25,0.2,2\n"
                         "B 1,1e-07,0.3,3\n");
}

// A name with quotes is written as it is and reads back as the same field. An empty name gives an
// empty first field. The four rows are the header, the eigenvalue row and two individuals.
TEST(PcaCsv, NamesAreWrittenUnquoted)
{
    std::ostringstream out;
    writePcaCsv(out, {"Component 1", "Component 2"}, {2, 1}, {{1, 2}, {3, 4}}, {"say \"hi\"", ""});
    const Rows rows = readBack(out.str());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], (std::vector<std::string>{"say \"hi\"", "1", "3"}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"", "2", "4"}));
}

// "a,,b" keeps its empty middle field, "," gives two empty fields, and a final line with no
// newline still counts as a row. Empty text gives no rows.
TEST(ReadCsvRows, SplitsAtEveryCommaKeepingEmptyFields)
{
    EXPECT_EQ(readBack("a,,b\n,\nlast"), (Rows{{"a", "", "b"}, {"", ""}, {"last"}}));
    EXPECT_TRUE(readBack("").empty());
}

// The old content is longer than the new, so any leftover tail would show up if the file were only
// overwritten in place.
TEST(WriteCsvFile, WritesTheWholeFileAndReplacesAnOldOne)
{
    const std::string path = documenttest::testFile("out.csv");
    documenttest::writeText(path, "old content that is longer than the new\n");
    const ExportOutcome outcome =
        writeCsvFile(wxString::FromUTF8(path), [](std::ostream& out) { out << "x,y\n1,2\n"; });
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(documenttest::readText(path), "x,y\n1,2\n");
    std::remove(path.c_str());
}

// The line on standard error is the failure the window shows; it names
// the file.
TEST(WriteCsvFile, AFailedWriteIsReportedOnStandardErrorAndHandedBack)
{
    struct Case {
        const char* name;
        std::string path;
    };
    // The missing folder fails when opening. On Linux, /dev/full opens but refuses every write for
    // lack of space.
    const Case cases[] = {
        {"missing folder", "no_such_folder_here/out.csv"},
        {"full device", "/dev/full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ConsoleCapture console(testsupport::ConsoleCapture::Streams::errOnly);
        // Enough lines to pass any stream buffer, so the device's refusal
        // shows before the file is closed.
        const ExportOutcome outcome = writeCsvFile(wxString::FromUTF8(c.path), [](std::ostream& out) {
            // Writing 100000 lines of at least eight bytes each is far more than any stream buffer
            // holds, so the write fails while the data is still being written.
            for (int i = 0; i < 100000; ++i) {
                out << i << ",1,2,3\n";
            }
        });
        EXPECT_FALSE(outcome.written);
        EXPECT_NE(outcome.failure.find(c.path), std::string::npos) << outcome.failure;
        // Standard error must hold exactly the failure text and one newline, nothing else.
        EXPECT_EQ(console.errText(), outcome.failure + "\n");
    }
}

// A failed write, cut short (a nearly full disk) or refused (a name that
// leads to a full device), leaves the old file byte for byte.
TEST(WriteCsvFile, AFailedWriteKeepsTheOldFile)
{
    const std::string old = documenttest::testFile("old.csv");
    const std::string full = documenttest::testFile("full.csv");
    const std::string oldBytes = "old,file\n1,2\n";
    std::remove(full.c_str());
    // Removing the name first lets symlink succeed even if an earlier run left the link behind.
    ASSERT_EQ(::symlink("/dev/full", full.c_str()), 0);
    // The cut case writes to the old file itself under a 256-byte size limit. The other case
    // writes through the link to the full device.
    for (const bool cut : {true, false}) {
        const std::string path = cut ? old : full;
        SCOPED_TRACE(path);
        // The old file is rewritten on every pass, so each case starts from the same bytes.
        documenttest::writeText(old, oldBytes);
        testsupport::ConsoleCapture console;
        ExportOutcome outcome;
        {
            // The size limit exists only inside this block, around the write. 1000 lines are well
            // past 256 bytes: the first 30 lines alone take 10 × 8 + 20 × 9 = 260.
            std::unique_ptr<testsupport::FileSizeLimit> limit;
            if (cut)
                limit = std::make_unique<testsupport::FileSizeLimit>(256);
            outcome = writeCsvFile(wxString::FromUTF8(path), [](std::ostream& out) {
                for (int i = 0; i < 1000; ++i)
                    out << i << ",1,2,3\n";
            });
        }
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.failure, "Could not write the CSV file " + path);
        EXPECT_EQ(console.errText(), outcome.failure + "\n");
        // Whether the write was cut short or refused, the old file must keep its bytes exactly.
        EXPECT_EQ(documenttest::readText(old), oldBytes);
    }
    // Removes the link and the old file so a later run starts clean.
    std::remove(full.c_str());
    std::remove(old.c_str());
}

} // namespace
