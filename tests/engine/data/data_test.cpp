#include "data.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console_capture.h"
#include "error_of.h"
#include "file_size_limit.h"
#include "text_error.h"
#include "text_test_support.h"

namespace {

using testsupport::ConsoleCapture;
using testsupport::errorOf;
using testsupport::readText;
using testsupport::writeText;

using Matrix = std::vector<std::vector<double>>;
using Names = std::vector<std::string>;

// Compares shape and values of the read matrix with an expected one, to within 1e-12 per value; an
// ASSERT here ends only this helper, not the calling test.
void expectMatrix(const Data& data, const Matrix& expected)
{
    // Row and column counts are asserted before any value is indexed, so a short row stops the
    // comparison instead of reading past the end of the row.
    ASSERT_EQ(data.copyMatrix.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(data.copyMatrix[r].size(), expected[r].size()) << "row " << r;
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            EXPECT_NEAR(data.copyMatrix[r][c], expected[r][c], 1e-12) << r << "," << c;
        }
    }
}

// Everything a freshly read data set must satisfy besides its values.
void expectFreshTotals(const Data& data)
{
    // The row count is taken from copyMatrix itself, so numRows, rowSums and the per-row vectors
    // are all measured against the rows actually held.
    const std::size_t rows = data.copyMatrix.size();
    EXPECT_EQ(data.numRows, static_cast<int>(rows));
    ASSERT_EQ(data.rowSums.size(), rows);
    double total = 0.0;
    for (std::size_t r = 0; r < rows; ++r) {
        double sum = 0.0;
        for (const double v : data.copyMatrix[r]) {
            sum += v;
        }
        // Sums are compared to within 1e-9, not exactly, so the test does not depend on the order
        // in which the reader adds a row.
        EXPECT_NEAR(data.rowSums[r], sum, 1e-9);
        total += sum;
    }
    EXPECT_NEAR(data.totalCopies, total, 1e-9);
    // A fresh read gives every row an individual count of 1, no star flag and no star groups; only
    // later calls such as readSuperIndividualText change these.
    EXPECT_EQ(data.indCounts, std::vector<int>(rows, 1));
    EXPECT_EQ(data.starFlags, std::vector<bool>(rows, false));
    EXPECT_EQ(data.numStarGroups, 0);
}

// One readable file: skip is the number of leading lines passed over before reading, header and
// nameColumn are the two switches given to the constructor, and cFactor is -1.0 where the file has
// no c factor line.
struct ReadCase {
    const char* label;
    std::string text;
    int skip;
    bool header;
    bool nameColumn;
    Names names;
    Matrix matrix;
    double cFactor;
};

// Shared expected matrix of the readable cases, with row sums 3 and 4 and a total of 7.
const Matrix kAb = {{0, 3}, {4, 0}};

TEST(DataTest, ReadsValidFiles)
{
    // Among these, a c factor beyond the range of double reads as 0.0, a header with an empty
    // first line gives the single name "", and skip counts empty and comment lines as skipped
    // lines. Values such as "0.5abc" read their leading decimal, and 2147483647 is the largest
    // leading integer accepted.
    const std::vector<ReadCase> cases = {
        {"comma", "RECIPIENT,a,b\na,0,3\nb,4,0\n", 0, false, false, {"a", "b"}, kAb, -1.0},
        {"lower case", "recipient,a,b\na,0,3\nb,4,0\n", 0, false, false, {"a", "b"}, kAb, -1.0},
        {"mixed case", "ReCiPiEnT,a,b\na,0,3\nb,4,0\n", 0, false, false, {"a", "b"}, kAb, -1.0},
        {"tabs", "RECIPIENT\ta\tb\na\t0\t3\nb\t4\t0\n", 0, false, false, {"a", "b"}, kAb, -1.0},
        {"blanks, no final LF", "RECIPIENT a b\na 0 3\nb 4 0", 0, false, false, {"a", "b"}, kAb, -1.0},
        {"CR LF", "RECIPIENT,a,b\r\na,0,3\r\nb,4,0\r\n", 0, false, false, {"a", "b"}, kAb, -1.0},
        {"a quote inside a name is kept",
         "RECIPIENT,P3\"1,\"b\"\nP3\"1,0,3\n\"b\",4,0\n",
         0,
         false,
         false,
         {"P3\"1", "b"},
         kAb,
         -1.0},
        {"a quote inside a quoted name is kept",
         "\"RECIPIENT\",\"a\"x\",\"b\"\n\"a\"x\",\"0\",3\nb,4,\"0\"\n",
         0,
         true,
         true,
         {"a\"x", "b"},
         kAb,
         -1.0},
        {"CR alone", "RECIPIENT,a,b\ra,0,3\rb,4,0\r", 0, false, false, {"a", "b"}, kAb, -1.0},
        {"mixed line ends", "RECIPIENT,a,b\ra,0,3\r\nb,4,0\n", 0, false, false, {"a", "b"}, kAb, -1.0},
        {"byte-order mark",
         "\xEF\xBB\xBFRECIPIENT,a,b\na,0,3\nb,4,0\n",
         0,
         false,
         false,
         {"a", "b"},
         kAb,
         -1.0},
        {"byte-order mark before a c factor",
         "\xEF\xBB\xBF#Cfactor 0.25\n0 3\n4 0\n",
         0,
         false,
         false,
         {},
         kAb,
         0.25},
        {"quoted with both switches",
         "\"RECIPIENT\",\"a\",\"b\"\n\"a\",\"0\",\"3\"\n\"b\",4,0\n",
         0,
         true,
         true,
         {"a", "b"},
         kAb,
         -1.0},
        {"numbers only", "0 3\n4 0\n", 0, false, false, {}, kAb, -1.0},
        {"separator at the end", "RECIPIENT,a,b,\na,0,3,\nb,4,0,\n", 0, false, false, {"a", "b"}, kAb, -1.0},
        {"empty lines ignored",
         "\nRECIPIENT,a,b\n\na,0,3\n\n\nb,4,0\n\n",
         0,
         false,
         false,
         {"a", "b"},
         kAb,
         -1.0},
        {"c factor first",
         "#Cfactor 0.25\nRECIPIENT,a,b\na,0,3\nb,4,0\n",
         0,
         false,
         false,
         {"a", "b"},
         kAb,
         0.25},
        {"c factor TAB", "#Cfactor\t0.25\n0 3\n4 0\n", 0, false, false, {}, kAb, 0.25},
        {"c factor comma", "#Cfactor,0.25\n0 3\n4 0\n", 0, false, false, {}, kAb, 0.25},
        {"later c factor wins, last line",
         "#Cfactor 0.25\n0 3\n4 0\n#Cfactor 0.5",
         0,
         false,
         false,
         {},
         kAb,
         0.5},
        {"comment as last line", "0 3\n4 0\n# the end", 0, false, false, {}, kAb, -1.0},
        {"comment lines", "# made by hand\n0 3\n#between\n4 0\n", 0, false, false, {}, kAb, -1.0},
        {"skip empty and data lines",
         "\n9 9 9\nRECIPIENT,a,b\na,0,3\nb,4,0\n",
         2,
         false,
         false,
         {"a", "b"},
         kAb,
         -1.0},
        {"c factor among skipped lines", "#Cfactor 0.3\n9 9 9\n0 3\n4 0\n", 2, false, false, {}, kAb, 0.3},
        {"c factor beyond double", "#Cfactor 1e400\n0 3\n4 0\n", 0, false, false, {}, kAb, 0.0},
        {"comment counts as a skipped line", "# x\n1 2 3\n0 3\n4 0\n", 2, false, false, {}, kAb, -1.0},
        {"header switch, no name column", "a,b\n0,3\n4,0\n", 0, true, false, {"a", "b"}, kAb, -1.0},
        {"header and name column", "x,a,b\na,0,3\nb,4,0\n", 0, true, true, {"a", "b"}, kAb, -1.0},
        {"names beginning with digits",
         "RECIPIENT,1a,2b\n1a,0,3\n2b,4,0\n",
         0,
         false,
         true,
         {"1a", "2b"},
         kAb,
         -1.0},
        {"names beginning with '-' and '.'",
         "RECIPIENT,-a,.b\n-a,0,3\n.b,4,0\n",
         0,
         false,
         false,
         {"-a", ".b"},
         kAb,
         -1.0},
        {"leading decimal values",
         "0.5abc 12abc\n1e-3 +7\n",
         0,
         false,
         false,
         {},
         {{0.5, 12}, {0.001, 7}},
         -1.0},
        {"largest leading integer",
         "2147483647 0\n0 -0\n",
         0,
         false,
         false,
         {},
         {{2147483647.0, 0}, {0, 0}},
         -1.0},
        {"second RECIPIENT line",
         "RECIPIENT,a\na,0,3\nRECIPIENT,b\na,4,0\n",
         0,
         false,
         false,
         {"a", "b"},
         kAb,
         -1.0},
        {"extra column names",
         "RECIPIENT,a,b,c\na,0,3\nb,4,0\n",
         0,
         false,
         false,
         {"a", "b", "c"},
         kAb,
         -1.0},
        {"empty header line", "\n0 3\n4 0\n", 0, true, false, {""}, kAb, -1.0},
        // Spreadsheets pad every row to the widest one: a stray cell below
        // the data leaves rows of separators alone, which are empty lines.
        {"rows of separators only",
         "RECIPIENT,a,b,\n,,,\na,0,3,\n\t \t\nb,4,0,\n,,,\n , ,\n",
         0,
         false,
         false,
         {"a", "b"},
         kAb,
         -1.0},
        {"rows of separators only after numbers", "0 3\n4 0\n,,\n", 0, false, false, {}, kAb, -1.0},
    };
    // Each case writes its own file, read_<index>.txt, so no case reads what another wrote.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ReadCase& c = cases[i];
        SCOPED_TRACE(c.label);
        const std::string path = "read_" + std::to_string(i) + ".txt";
        writeText(path, c.text);
        std::unique_ptr<Data> read;
        // A refused file throws; the catch records it as a failure of this case and moves on, so
        // the remaining cases still run.
        try {
            read = std::make_unique<Data>(path, c.skip, c.header, c.nameColumn);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        const Data& data = *read;
        // The file name is kept exactly as passed to the constructor.
        EXPECT_EQ(data.fileName, path);
        EXPECT_EQ(data.names, c.names);
        expectMatrix(data, c.matrix);
        // Beyond the values, each read must have fresh totals: sums matching the rows, counts of 1
        // and no star flags.
        expectFreshTotals(data);
        EXPECT_NEAR(data.cFactor, c.cFactor, 1e-12);
    }
}

// Names are text: each one valid UTF-8 is kept as it is, any other is read
// byte by byte as Latin-1, so the data hold UTF-8 names whatever the file's
// encoding, and two spellings of one name are one name.
TEST(DataTest, NamesAreDecodedAsUtf8OrElseLatin1)
{
    // Four names: one in Latin-1, one already in UTF-8, one ending in byte 0x80, which is not
    // UTF-8 on its own, and one in plain ASCII; the matrix is 4 by 4 with a zero diagonal.
    const std::string latin1 = "RECIPIENT,M\xfcller,Z\xc3\xa9ro,Ann\x80,Plain\n"
                               "M\xfcller,0,1,1,1\nZ\xc3\xa9ro,1,0,1,1\nAnn\x80,1,1,0,1\nPlain,1,1,1,0\n";
    writeText("latin1_names.csv", latin1);
    const Data data("latin1_names.csv", 0, false, false);
    // Latin-1 byte 0xFC becomes the two bytes C3 BC and 0x80 becomes C2 80, while the UTF-8 name
    // is kept byte for byte.
    const Names decoded = {"M\xc3\xbcller", "Z\xc3\xa9ro", "Ann\xc2\x80", "Plain"};
    EXPECT_EQ(data.names, decoded);
    EXPECT_EQ(data.findRow("M\xc3\xbcller"), 0);
    // Lookup compares against the decoded names, so the raw Latin-1 spelling of a name finds no
    // row.
    EXPECT_EQ(data.findRow("M\xfcller"), -1);

    // The same file in UTF-8 gives the same data.
    std::string utf8 = latin1;
    // Each search starts again from the front; the loop still ends because the replacement bytes
    // C3 BC hold no 0xFC.
    for (std::size_t at = utf8.find("\xfc"); at != std::string::npos; at = utf8.find("\xfc"))
        utf8.replace(at, 1, "\xc3\xbc");
    // Likewise "Ann\xc2\x80" no longer contains "Ann\x80", so every occurrence is replaced once
    // and the loop stops.
    for (std::size_t at = utf8.find("Ann\x80"); at != std::string::npos; at = utf8.find("Ann\x80"))
        utf8.replace(at, 4, "Ann\xc2\x80");
    writeText("utf8_names.csv", utf8);
    const Data same("utf8_names.csv", 0, false, false);
    EXPECT_EQ(same.names, decoded);
    // The two encodings give identical values as well as identical names.
    EXPECT_EQ(same.copyMatrix, data.copyMatrix);

    // The Latin-1 and UTF-8 spellings decode to the same name, so rows 1 and 2, counted from 1,
    // are refused as a repeat.
    writeText("both_spellings.csv", "RECIPIENT,M\xfcller,M\xc3\xbcller\nM\xfcller,0,1\nM\xc3\xbcller,1,0\n");
    ConsoleCapture console;
    EXPECT_EQ(errorOf([] { Data d("both_spellings.csv", 0, false, false); }),
              "Repeated name \"M\xc3\xbcller\" of data rows 1, 2: every row needs a name of its own.");
}

// The example matrix as other tools write it (a byte-order mark; CR, CR LF
// or LF line ends) reads exactly as the file itself, with either reading of
// its header.
TEST(DataTest, ExampleMatrixReadsAlikeInEveryForm)
{
    // KARV_SOURCE_DIR is a string macro joined with the literal at compile time, giving the path
    // of the example file in the source tree.
    const std::string path = KARV_SOURCE_DIR "/examples/example_matrix.csv";
    // Both switches are turned on together and off together; either way the example must give 60
    // rows and a c factor of 1.
    for (const bool labels : {true, false}) {
        SCOPED_TRACE(labels ? "labels present" : "labels absent");
        const Data plain(path, 0, labels, labels);
        ASSERT_EQ(plain.numRows, 60);
        ASSERT_EQ(plain.cFactor, 1.0);
        // otherToolForms returns variants of the same text as other tools would write it, and each
        // variant is written out and read like the plain file.
        for (const testsupport::TextForm& form : testsupport::otherToolForms(readText(path))) {
            SCOPED_TRACE(form.what);
            writeText("example_form.csv", form.text);
            ConsoleCapture console;
            try {
                const Data data("example_form.csv", 0, labels, labels);
                EXPECT_EQ(data.names, plain.names);
                // Exact equality on doubles is intended: the same number tokens must give the same
                // values whatever the line ends or leading mark.
                EXPECT_EQ(data.copyMatrix, plain.copyMatrix);
                EXPECT_EQ(data.rowSums, plain.rowSums);
                EXPECT_EQ(data.totalCopies, plain.totalCopies);
                EXPECT_EQ(data.cFactor, plain.cFactor);
            } catch (const std::exception& e) {
                // Whatever the reader printed before failing is appended, to show where the
                // variant went wrong.
                ADD_FAILURE() << e.what() << "\n" << console.outText() << console.errText();
            }
        }
    }
}

TEST(DataTest, SumsCountsAndFlagsOfTheSmallExample)
{
    writeText("small.txt", "RECIPIENT,a,b\na,0,3\nb,4,0\n");
    const Data data("small.txt", 0, false, false);
    // Row a holds 0 and 3 and row b holds 4 and 0, giving sums of 3 and 4 and a total of 7.
    EXPECT_EQ(data.rowSums, (std::vector<double>{3.0, 4.0}));
    EXPECT_NEAR(data.totalCopies, 7.0, 1e-12);
    EXPECT_EQ(data.indCounts, (std::vector<int>{1, 1}));
    EXPECT_EQ(data.getName(0), "a");
    EXPECT_EQ(data.getName(1), "b");
    // An ordinary row read from a file is not a set; only star groups mark rows.
    EXPECT_FALSE(data.isSet(0));
    EXPECT_EQ(data.findRow("b"), 1);
    EXPECT_EQ(data.findRow("c"), -1);
}

// One refused file: the constructor arguments plus the exact text of the exception it must throw.
struct ErrorCase {
    const char* label;
    std::string text;
    int skip;
    bool header;
    bool nameColumn;
    std::string message;
};

// Expected when a line starts with a name before any RECIPIENT header has given names to the rows.
const std::string kPossiblyNames =
    "Invalid data. Possibly there are names in the data file without RECIPIENT in the top "
    "left... you should modify the data file to Pelloran format, but you might be able to get "
    "around this with the -X and -Y flags.";

// Expected when nothing is left to read once the skipped lines, comments, empty lines and header
// are passed over.
const std::string kNoRows =
    "Invalid data.  The file holds no rows of copy counts (after the skipped lines and the header row).";

// The item is quoted as read, so an empty item gives "received ..." with nothing before the dots.
std::string numberMessage(const std::string& item)
{
    return "Invalid data.  Expected a number but received " + item + "... do you need to use -X and -Y?)";
}

TEST(DataTest, RefusesInvalidFiles)
{
    // Tail shared by every invalid-name message, which starts with the name and its row numbered
    // from 1.
    const std::string names = ": names may not contain '(', ')', ',', ';', '<', '>' or control characters.";
    // 2147483648 is refused while 2147483647 reads, and an item of 100,000 digits is quoted only
    // as its first 60 characters followed by "...". Several invalid or repeated names are reported
    // together, one message per line, with a control character shown as an \x escape.
    const std::vector<ErrorCase> cases = {
        {"leading '.'", "0 .5\n4 0\n", 0, false, false, numberMessage(".5")},
        {"integer beyond 32 bits", "0 2147483648\n4 0\n", 0, false, false, numberMessage("2147483648")},
        {"empty item", "0,,3\n4,0\n", 0, false, false, numberMessage("")},
        {"nan", "0 nan\n4 0\n", 0, false, false, numberMessage("nan")},
        {"name only", "RECIPIENT,a\na\n", 0, false, false, numberMessage("")},
        {"name and separator only", "RECIPIENT,a\na,\n", 0, false, false, numberMessage("")},
        {"text in a numeric row", "0 abc\n4 0\n", 0, false, false, numberMessage("abc")},
        {"row name before any header", "a,0,3\nb,4,0\n", 0, false, false, kPossiblyNames},
        {"more named rows than names", "RECIPIENT,a\na,0\nb,4\n", 0, false, false, kPossiblyNames},
        {"quotes without switches", "\"RECIPIENT\",\"a\",\"b\"\n\"a\",0,3\n\"b\",4,0\n", 0, false, false,
         kPossiblyNames},
        {"negative count", "0 -3\n4 0\n", 0, false, false,
         "Invalid data.  Expected a copy count that is finite and not negative but received -3 "
         "(line 1)"},
        {"infinite count", "# c\n0 1e999\n4 0\n", 0, false, false,
         "Invalid data.  Expected a copy count that is finite and not negative but received "
         "1e999 (line 2)"},
        {"name with ';'", "RECIPIENT,a;b,c\na;b,0,3\nc,4,0\n", 0, false, false,
         "Invalid name \"a;b\" of data row 1" + names},
        {"names with '<' and '(' in a numeric file", "RECIPIENT,x,y<,z(\n0 1 2\n1 0 2\n2 1 0\n", 0, false,
         false, "Invalid name \"y<\" of data row 2" + names + "\nInvalid name \"z(\" of data row 3" + names},
        {"name with '>' and ')'", "RECIPIENT,a>),b\na>),0,3\nb,4,0\n", 0, false, false,
         "Invalid name \"a>)\" of data row 1" + names},
        {"control character in a name", "RECIPIENT,a\x01,b\na\x01,0,3\nb,4,0\n", 0, false, false,
         "Invalid name \"a\\x01\" of data row 1" + names},
        {"repeated row names", "RECIPIENT,a,b,a\na,0,1,2\nb,1,0,2\na,2,1,0\n", 0, false, false,
         "Repeated name \"a\" of data rows 1, 3: every row needs a name of its own."},
        {"names repeated in the header of a numeric file",
         "RECIPIENT,x,y,x,y,x\n0 1 2 3 4\n1 0 2 3 4\n"
         "1 2 0 3 4\n1 2 3 0 4\n1 2 3 4 0\n",
         0, false, false,
         "Repeated name \"x\" of data rows 1, 3, 5: every row needs a name of its own.\n"
         "Repeated name \"y\" of data rows 2, 4: every row needs a name of its own."},
        {"a 100,000-digit item is quoted in part", "0 " + std::string(100000, '7') + "\n4 0\n", 0, false,
         false, numberMessage(std::string(60, '7') + "...")},
        {"c factor without separator", "#Cfactor0.25\n0\n", 0, false, false,
         "Invalid c factor line \"#Cfactor0.25\": the value must follow a blank, TAB or ','."},
        {"empty file", "", 0, false, false, kNoRows},
        {"header row only", "RECIPIENT,a,b\n", 0, false, false, kNoRows},
        {"header row only, without a line end", "a b", 0, true, false, kNoRows},
        {"comments, c factor and empty lines only", "#Cfactor 0.5\n# made by hand\n\n\n", 0, false, false,
         kNoRows},
        {"every row skipped", "0 1\n1 0\n", 2, false, false, kNoRows},
        {"empty header line only, name column", "\n", 0, true, true, kNoRows},
    };
    // Each refusal is checked for its message and also for printing nothing at all to stdout or
    // stderr: these errors speak only through the exception.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ErrorCase& c = cases[i];
        SCOPED_TRACE(c.label);
        const std::string path = "bad_" + std::to_string(i) + ".txt";
        writeText(path, c.text);
        ConsoleCapture console;
        EXPECT_EQ(errorOf([&] { Data data(path, c.skip, c.header, c.nameColumn); }), c.message);
        EXPECT_EQ(console.outText(), "");
        EXPECT_EQ(console.errText(), "");
    }
}

TEST(DataTest, MissingFile)
{
    // A path that cannot be opened gives this short message and no other detail.
    EXPECT_EQ(errorOf([] { Data data("no/such/file.txt", 0, false, false); }), "Invalid file!");
}

TEST(DataTest, AnUnusedColumnNameMayHoldAnyCharacter)
{
    // Only the names of rows end up in the files the program writes.
    writeText("unused.txt", "RECIPIENT,a,b,(x;y)\na,0,3\nb,4,0\n");
    // A column name beyond the rows is kept among the names (three here) although only two rows
    // exist, and it is never checked for forbidden characters.
    const Data data("unused.txt", 0, false, false);
    EXPECT_EQ(data.names.size(), 3u);
    EXPECT_EQ(data.copyMatrix.size(), 2u);
}

// stderrText is the expected error-stream output and dump the expected content of the written
// .testdata file.
struct MismatchCase {
    const char* label;
    std::string text;
    int skip;
    std::string stderrText;
    std::string dump;
};

TEST(DataTest, NameMismatchReportAndDump)
{
    // What the reader prints to stdout whenever it refuses a file over a name mismatch and writes
    // the dump.
    const std::string reportOut =
        "Writing data to mismatch.txt.testdata check it manually!\n"
        "This is the symptom if you have the wrong line endings.\n"
        "Try converting them to that of your platform (or UNIX are usually handled correctly "
        "everywhere)\n"
        "Alternatively, you may not be using a square matrix.\n";
    // The mismatch number counts data rows from 1 after skipped lines and comments. Names are
    // compared case-sensitively, and the dump holds the names and the rows read so far, with the
    // refused row listed under its column's name and without values.
    const std::vector<MismatchCase> cases = {
        {"second row", "RECIPIENT,a,b\na,0,3\nc,4,0\n", 0,
         "ERROR: row and column name 2 are incompatible!\nrow name=c, col name=b\n",
         "NAME, a, b\na, 0, 3\nb, \n"},
        {"first row, after skipped lines and a comment", "junk\n#c\nRECIPIENT,a,b\nx,0,3\n", 2,
         "ERROR: row and column name 1 are incompatible!\nrow name=x, col name=a\n", "NAME, a\na, \n"},
        {"case differs", "RECIPIENT,a,b\nA,0,3\n", 0,
         "ERROR: row and column name 1 are incompatible!\nrow name=A, col name=a\n", "NAME, a\na, \n"},
    };
    for (const MismatchCase& c : cases) {
        SCOPED_TRACE(c.label);
        // An earlier dump would stay in place and be reported as existing, so it is removed before
        // each case.
        std::remove("mismatch.txt.testdata");
        writeText("mismatch.txt", c.text);
        ConsoleCapture console;
        EXPECT_EQ(errorOf([&] { Data data("mismatch.txt", c.skip, false, false); }), "Data error");
        EXPECT_EQ(console.errText(), c.stderrText);
        EXPECT_EQ(console.outText(), reportOut);
        EXPECT_EQ(readText("mismatch.txt.testdata"), c.dump);
    }
}

// Rows whose lengths differ from the row count: stderr gives the row's index from 0 and its length
// against the count, and stdout lists the row's values first.
TEST(DataTest, ConsistencyReportAndDump)
{
    struct Case {
        const char* label;
        std::string text;
        std::string stderrText;
        std::string firstOut;
        std::string dump;
    };
    // In the second case the first row has 4 values where 2 rows exist; only its first three
    // values, "0,1.5,2", are printed. Rows without names appear in the dump under their index.
    const std::vector<Case> cases = {
        {"second of three rows short", "0 1 2\n3 4\n5 6 7\n", "Data 1 is inconsistent: 2!=3\n",
         "i=1 data=3,4\n", "NAME, 0, 1, 2\n0, 0, 1, 2\n1, 3, 4\n2, 5, 6, 7\n"},
        {"long first row shows three values", "0 1.5 2 3\n3 4\n", "Data 0 is inconsistent: 4!=2\n",
         "i=0 data=0,1.5,2\n", "NAME, 0, 1\n0, 0, 1.5, 2, 3\n1, 3, 4\n"},
        {"named rows", "RECIPIENT,a,b\na,0,3\nb,4\n", "Data 1 is inconsistent: 1!=2\n", "i=1 data=4\n",
         "NAME, a, b\na, 0, 3\nb, 4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::remove("ragged.txt.testdata");
        writeText("ragged.txt", c.text);
        ConsoleCapture console;
        EXPECT_EQ(errorOf([&] { Data data("ragged.txt", 0, false, false); }), "Data error");
        EXPECT_EQ(console.errText(), c.stderrText);
        EXPECT_EQ(console.outText(), c.firstOut + "Writing data to ragged.txt.testdata check it manually!\n"
                                                  "This is the symptom if individual names start with a "
                                                  "number.\n"
                                                  "Try re-running with -X -Y\n");
        EXPECT_EQ(readText("ragged.txt.testdata"), c.dump);
    }
}

TEST(DataTest, CheckConsistencyWithAnExpectedLength)
{
    // A Data built from a matrix has no file name, so its dump goes to ".testdata" in the working
    // directory.
    std::remove(".testdata"); // an earlier dump is never replaced
    const Data data(Matrix{{1, 2}, {3, 4}}, Names{"a", "b"});
    {
        ConsoleCapture console;
        // A 2 by 2 matrix passes with an expected length of 2 and also with -1, and a passing
        // check prints nothing.
        EXPECT_TRUE(data.checkConsistency(2));
        EXPECT_TRUE(data.checkConsistency(-1));
        EXPECT_EQ(console.outText() + console.errText(), "");
    }
    ConsoleCapture console;
    // With an expected length of 3, row 0 is the first refused, with its length of 2 reported, and
    // the dump is written.
    EXPECT_FALSE(data.checkConsistency(3));
    EXPECT_EQ(console.errText(), "Data 0 is inconsistent: 2!=3\n");
    EXPECT_EQ(readText(".testdata"), "NAME, a, b\na, 1, 2\nb, 3, 4\n");
}

// The dump of a refused matrix goes only where no file of its name exists:
// a file, folder or link standing there is left as it was and the console
// says that the dump was not written; without one, the dump is written.
TEST(DataTest, TheDumpNeverReplacesAnExistingFile)
{
    // One input refused by each of the two checks, so both paths are shown to leave an existing
    // file alone.
    struct Case {
        const char* label;
        std::string text; // refused by the name check or the consistency check
    };
    const std::vector<Case> cases = {
        {"name mismatch", "RECIPIENT,a,b\na,0,3\nc,4,0\n"},
        {"ragged rows", "0 1 2\n3 4\n5 6 7\n"},
    };
    const std::string dump = "kept.txt.testdata";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeText("kept.txt", c.text);
        // Three things can stand where the dump would go: a plain file, a directory and a symbolic
        // link to another file.
        for (const char* standing : {"file", "folder", "link"}) {
            SCOPED_TRACE(standing);
            std::remove(dump.c_str());
            std::remove("kept-target.txt");
            const std::string earlier = "an earlier file\n";
            if (std::string(standing) == "file") {
                writeText(dump, earlier);
            } else if (std::string(standing) == "folder") {
                ASSERT_EQ(::mkdir(dump.c_str(), 0755), 0);
            } else {
                writeText("kept-target.txt", earlier);
                ASSERT_EQ(::symlink("kept-target.txt", dump.c_str()), 0);
            }
            ConsoleCapture console;
            EXPECT_EQ(errorOf([&] { Data data("kept.txt", 0, false, false); }), "Data error");
            const std::string out = console.outText();
            EXPECT_NE(
                out.find("Not writing data to kept.txt.testdata: a file of that name exists already.\n"),
                std::string::npos)
                << out;
            // Neither the normal "Writing data to" line is printed nor anything written through
            // the existing name.
            EXPECT_EQ(out.find("Writing data to"), std::string::npos) << out;
            if (std::string(standing) == "file") {
                EXPECT_EQ(readText(dump), earlier);
            } else if (std::string(standing) == "folder") {
                // The directory must still be a directory; it is then removed so the next kind of
                // obstacle starts from an empty name.
                struct stat info {};
                EXPECT_EQ(::stat(dump.c_str(), &info), 0);
                EXPECT_TRUE(S_ISDIR(info.st_mode));
                EXPECT_EQ(::rmdir(dump.c_str()), 0);
            } else {
                EXPECT_EQ(readText("kept-target.txt"), earlier);
                // Reading through the name still gives the target's text, so the link was neither
                // replaced nor written through.
                EXPECT_EQ(readText(dump), earlier); // still the link to it
            }
        }

        // Without a file of that name, the dump is written there.
        std::remove(dump.c_str());
        ConsoleCapture console;
        EXPECT_EQ(errorOf([&] { Data data("kept.txt", 0, false, false); }), "Data error");
        EXPECT_NE(console.outText().find("Writing data to kept.txt.testdata check it manually!\n"),
                  std::string::npos);
        // rfind with position 0 only matches at the start, so this checks that the new dump begins
        // with "NAME, ".
        EXPECT_EQ(readText(dump).rfind("NAME, ", 0), 0u);
        std::remove(dump.c_str());
    }
}

// A dump that cannot be written for another reason than a taken name says
// so: here the dump's name is longer than a file name may be.
TEST(DataTest, ADumpThatCannotBeWrittenSaysSo)
{
    // The data file's name is 254 characters and fits; the dump adds ".testdata", making 263, too
    // long for one file name.
    const std::string file = std::string(250, 'm') + ".txt";
    writeText(file, "0 1 2\n3 4\n");
    ConsoleCapture console;
    EXPECT_EQ(errorOf([&] { Data data(file, 0, false, false); }), "Data error");
    const std::string out = console.outText();
    EXPECT_NE(out.find("Could not write data to " + file + ".testdata.\n"), std::string::npos) << out;
    // This failure has its own message, distinct from the one for a name that is already taken.
    EXPECT_EQ(out.find("Not writing data to"), std::string::npos) << out;
    std::remove(file.c_str());
}

TEST(DataTest, MatrixConstructor)
{
    // Built from a matrix and names, the data start with a c factor of -1, an empty file name and
    // the same fresh totals as a file read.
    const Data data(Matrix{{0, 3}, {4, 0}}, Names{"a", "b"});
    EXPECT_EQ(data.names, (Names{"a", "b"}));
    expectMatrix(data, kAb);
    expectFreshTotals(data);
    EXPECT_EQ(data.cFactor, -1.0);
    EXPECT_EQ(data.fileName, "");
    EXPECT_EQ(data.findRow("a"), 0);

    const Data unnamed(Matrix{{1}}, Names{});
    // A row without a name goes by its index as decimal text, both from getName and in findRow.
    EXPECT_EQ(unnamed.getName(0), "0");
    EXPECT_EQ(unnamed.findRow("0"), 0);
}

TEST(DataTest, MatrixConstructorRunsTheConsistencyCheck)
{
    std::remove(".testdata");
    ConsoleCapture console;
    // Row 0 has 3 values where only 2 rows exist, so this constructor runs the same check and
    // throws as the file reader does.
    EXPECT_EQ(errorOf([] { Data data(Matrix{{0, 1, 2}, {3, 4}}, Names{"a", "b"}); }), "Data error");
    EXPECT_EQ(console.errText(), "Data 0 is inconsistent: 3!=2\n");
    EXPECT_EQ(console.outText(), "i=0 data=0,1,2\n"
                                 "Writing data to .testdata check it manually!\n"
                                 "This is the symptom if individual names start with a number.\n"
                                 "Try re-running with -X -Y\n");
    // The names are not taken yet when the check runs: rows show their numbers.
    EXPECT_EQ(readText(".testdata"), "NAME, 0, 1\n0, 0, 1, 2\n1, 3, 4\n");
}

TEST(DataTest, MatrixConstructorRefusesInvalidCountsAndNames)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string prefix =
        "Invalid data.  Expected a copy count that is finite and not negative but received ";
    // Counts are checked in row order and the first bad one is reported with its row and column,
    // both counted from 0; an invalid name instead gives its row counted from 1.
    EXPECT_EQ(errorOf([] { Data d(Matrix{{0, 1}, {-2, 0}}, Names{}); }), prefix + "-2 (row 1, column 0)");
    EXPECT_EQ(errorOf([&] { Data d(Matrix{{0, inf}, {2, 0}}, Names{}); }), prefix + "inf (row 0, column 1)");
    EXPECT_EQ(errorOf([&] { Data d(Matrix{{nan}}, Names{}); }), prefix + "nan (row 0, column 0)");
    EXPECT_EQ(errorOf([] { Data d(Matrix{{0}}, Names{"a<b>"}); }),
              "Invalid name \"a<b>\" of data row 1: names may not contain '(', ')', ',', ';', "
              "'<', '>' or control characters.");
}

TEST(DataTest, Accessors)
{
    // Only row 0 has a name. getName gives any other index, even one outside the rows or negative,
    // as its number.
    const Data data(Matrix{{0, 3}, {4, 0}}, Names{"a"});
    EXPECT_EQ(data.getName(0), "a");
    EXPECT_EQ(data.getName(1), "1");
    EXPECT_EQ(data.getName(7), "7");
    EXPECT_EQ(data.getName(-1), "-1");
    EXPECT_FALSE(data.isSet(-1));
    EXPECT_FALSE(data.isSet(2));
    // getCount answers only for indices of existing rows and throws for anything outside 0 to 1.
    EXPECT_EQ(data.getCount(1), 1);
    for (const int i : {-1, 2, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(errorOf([&] { data.getCount(i); }), "Invalid individual count requested!");
    }
}

TEST(DataTest, FindRowSearchesRowsOnlyAndGivesTheFirst)
{
    // Data read from a file never repeat a name; names changed directly can.
    Data data(Matrix{{0, 1, 2}, {1, 0, 2}, {2, 1, 0}}, Names{"a", "b", "c", "extra"});
    // Row 2 now repeats row 0's name; once the index is rebuilt, findRow gives the first row with
    // it.
    data.names[2] = "a";
    data.rebuildNameIndex();
    EXPECT_EQ(data.findRow("a"), 0);
    EXPECT_EQ(data.findRow("b"), 1);
    // The name list holds four entries for three rows; the fourth is a column name only and never
    // matches a row.
    EXPECT_EQ(data.findRow("extra"), -1); // a column name beyond the rows
    const Data short_(Matrix{{0, 1, 2}, {1, 0, 2}, {2, 1, 0}}, Names{"x"});
    // With only row 0 named, rows 1 and 2 are found by their numbers, while "3" is beyond the
    // three rows.
    EXPECT_EQ(short_.findRow("2"), 2); // rows without a name go by their number
    EXPECT_EQ(short_.findRow("3"), -1);
}

TEST(DataTest, FindRowFollowsDirectChangesAfterARebuild)
{
    Data data(Matrix{{0, 1}, {1, 0}}, Names{"a", "b"});
    data.names[1] = "z";
    data.rebuildNameIndex();
    EXPECT_EQ(data.findRow("z"), 1);
    // After a rename and rebuild, the old name no longer finds its row.
    EXPECT_EQ(data.findRow("b"), -1);
    // Rows added without a rebuild are still found.
    data.copyMatrix.push_back({0, 0});
    // The fallback by number follows the current row count: row 2 exists now even though the index
    // was built for two rows.
    EXPECT_EQ(data.findRow("2"), 2);
}

TEST(DataTest, CopiesCarryEverythingButTheFileName)
{
    writeText("copy.txt", "#Cfactor 0.5\nRECIPIENT,a,b\na,0,3\nb,4,0\n");
    Data original("copy.txt", 0, false, false);
    // After this call there is one star group and "G" finds row 1, which the copy must keep.
    original.readSuperIndividualText("*G(b)");
    const Data copy(original);
    // Every field is carried over except the file name, which a copy leaves empty.
    EXPECT_EQ(copy.fileName, "");
    EXPECT_EQ(copy.numRows, original.numRows);
    EXPECT_EQ(copy.copyMatrix, original.copyMatrix);
    EXPECT_EQ(copy.names, original.names);
    EXPECT_EQ(copy.rowSums, original.rowSums);
    EXPECT_EQ(copy.indCounts, original.indCounts);
    EXPECT_EQ(copy.starFlags, original.starFlags);
    EXPECT_EQ(copy.totalCopies, original.totalCopies);
    EXPECT_EQ(copy.numStarGroups, 1);
    EXPECT_EQ(copy.cFactor, 0.5);
    EXPECT_EQ(copy.findRow("G"), 1);

    Data assigned(Matrix{{1}}, Names{"q"});
    // Assignment replaces the target's names and lookup index as well: its own earlier name "q" is
    // no longer found.
    assigned = original;
    EXPECT_EQ(assigned.fileName, "");
    EXPECT_EQ(assigned.names, original.names);
    EXPECT_EQ(assigned.findRow("G"), 1);
    EXPECT_EQ(assigned.findRow("q"), -1);
}

TEST(DataTest, DumpFormat)
{
    {
        // The dump has a header "NAME, " followed by the row names, then one line per row: the
        // name, then the values separated by ", ".
        const Data one(Matrix{{5}}, Names{"x"});
        std::ostringstream out;
        one.writeMatrix(out);
        EXPECT_EQ(out.str(), "NAME, x\nx, 5\n");
    }
    // Only row 0 is named, so row 1 appears as "1" in both the header and its row.
    const Data data(Matrix{{1234567, 0.0001}, {0.00001, 2.5}}, Names{"a"});
    std::ostringstream out;
    // Fixed notation with 2 digits is set on the stream, yet the values below come out in default
    // notation with six significant digits (1234567 as 1.23457e+06, 0.00001 as 1e-05): writeMatrix
    // uses its own format.
    out.setf(std::ios::fixed);
    out.precision(2);
    data.writeMatrix(out);
    EXPECT_EQ(out.str(), "NAME, a, 1\na, 1.23457e+06, 0.0001\n1, 1e-05, 2.5\n");
    // The caller's format is restored.
    EXPECT_EQ(out.precision(), 2);
    EXPECT_TRUE(out.flags() & std::ios::fixed);
}

TEST(DataTest, WriteMatrixFile)
{
    const Data data(Matrix{{5}}, Names{"x"});
    // Success is reported as true and the written file holds exactly the dump format.
    ASSERT_TRUE(data.writeMatrixFile("dump.txt"));
    EXPECT_EQ(readText("dump.txt"), "NAME, x\nx, 5\n");
    ConsoleCapture console;
    // A path in a directory that does not exist gives false, and nothing is printed about it.
    EXPECT_FALSE(data.writeMatrixFile("no/such/dir/dump.txt"));
    EXPECT_EQ(console.outText() + console.errText(), "");
}

// A dump that cannot be written to the end leaves an earlier file whole.
TEST(DataTest, AFailedMatrixFileWriteLeavesTheEarlierFile)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("row" + std::to_string(i));
    }
    // A 40 by 40 dump with names row0 to row39 runs to thousands of bytes, far beyond the 256-byte
    // limit set below.
    const Data data(Matrix(40, std::vector<double>(40, 1.5)), names);
    writeText("earlier.txt", "an earlier dump\n");
    bool written = true;
    {
        // FileSizeLimit holds its limit only inside this block, so the later write runs without
        // it.
        testsupport::FileSizeLimit full(256);
        ASSERT_TRUE(full.ok());
        written = data.writeMatrixFile("earlier.txt");
    }
    EXPECT_FALSE(written);
    // The failed write leaves the earlier file's text exactly as it was, with no partial dump in
    // its place.
    EXPECT_EQ(readText("earlier.txt"), "an earlier dump\n");
    // Without the limit the same call succeeds and replaces the file with the new dump.
    ASSERT_TRUE(data.writeMatrixFile("earlier.txt"));
    EXPECT_EQ(readText("earlier.txt").rfind("NAME, row0, row1, ", 0), 0u);
}

TEST(DataTest, GetLineNoCR)
{
    // Only LF ends a line here. One CR right before an LF is dropped, so "c\r\r\n" keeps one CR
    // and "d\re" stays one line with its CR; the text ends with a line that has no LF.
    std::istringstream in("a\r\nb\nc\r\r\nd\re\n\r\n\nlast");
    const std::vector<std::string> expected = {"a", "b", "c\r", "d\re", "", "", "last"};
    std::string line;
    for (const std::string& e : expected) {
        ASSERT_TRUE(Data::getLineNoCR(in, line));
        EXPECT_EQ(line, e);
    }
    // At the end of the stream the call returns false and leaves the string unchanged, which
    // "kept" shows.
    line = "kept";
    EXPECT_FALSE(Data::getLineNoCR(in, line));
    EXPECT_EQ(line, "kept");
    EXPECT_TRUE(in.eof());

    // An empty stream also returns false on the first call, without touching the string.
    std::istringstream empty("");
    EXPECT_FALSE(Data::getLineNoCR(empty, line));
    EXPECT_EQ(line, "kept");
}

TEST(DataTest, ReadCfactorLine)
{
    struct Case {
        std::string line;
        double value;
    };
    // A value beyond the range of double is no c, as text is none; the
    // extremes within it read as they are.
    const std::string manyDigits = "#Cfactor 1" + std::string(400, '0');
    // The value is read as the leading decimal after the separator, so "2 3" gives 2 and "1e-2x"
    // gives 0.01. Any run of blanks and TABs is passed over, but ",,4" gives 0. Text, hexadecimal,
    // "inf", a leading '.' and values outside the range of double, including 1e-400, read as 0.
    // The smallest subnormal, 5e-324, and negative values are kept. "#CfactorX 0.5" still reads
    // 0.5.
    const std::vector<Case> cases = {
        {"#Cfactor 0.25", 0.25},    {"#Cfactor\t0.25", 0.25},   {"#Cfactor,0.25", 0.25},
        {"#Cfactor    0.25", 0.25}, {"#Cfactor \t 0.25", 0.25}, {"#Cfactor 1e-2x", 0.01},
        {"#Cfactor abc", 0.0},      {"#Cfactor ", 0.0},         {"#Cfactor 0x10", 0.0},
        {"#Cfactor inf", 0.0},      {"#Cfactor .5", 0.0},       {"#CfactorX 0.5", 0.5},
        {"#Cfactor 2 3", 2.0},      {"#Cfactor,,4", 0.0},       {"#Cfactor -2", -2.0},
        {"#Cfactor 1e400", 0.0},    {"#Cfactor -1e400", 0.0},   {"#Cfactor 2e308x", 0.0},
        {"#Cfactor 1e308", 1e308},  {"#Cfactor 1e-400", 0.0},   {"#Cfactor 5e-324", 5e-324},
        {manyDigits, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh Data for each case, built from a matrix with a c factor of -1, so no value can
        // remain from an earlier case.
        Data data(Matrix{{1}}, Names{});
        data.readCfactorLine(c.line);
        EXPECT_EQ(data.cFactor, c.value);
    }
    Data data(Matrix{{1}}, Names{});
    // A blank between "#" and "Cfactor" makes this an ordinary comment, and the c factor stays -1.
    data.readCfactorLine("# Cfactor 3"); // not a c factor line
    EXPECT_EQ(data.cFactor, -1.0);
    // A keyword with no separator and no value throws, and the c factor is left as it was.
    EXPECT_EQ(errorOf([&] { data.readCfactorLine("#Cfactor"); }),
              "Invalid c factor line \"#Cfactor\": the value must follow a blank, TAB or ','.");
    EXPECT_EQ(data.cFactor, -1.0);
}

TEST(DataTest, ReadsALargeSquareFile)
{
    // Values (r*50+c)/8 are exact in binary and have at most six significant digits, the largest
    // being 2498/8 = 312.25, so the default stream output writes them without rounding.
    const int n = 50;
    std::ostringstream text;
    text << "RECIPIENT";
    for (int c = 0; c < n; ++c) {
        text << ",ind" << c;
    }
    text << "\r\n";
    for (int r = 0; r < n; ++r) {
        text << "ind" << r;
        for (int c = 0; c < n; ++c) {
            // Each diagonal entry is 0, as in every matrix here; all other entries are positive.
            text << ',' << (r == c ? 0.0 : (r * n + c) / 8.0);
        }
        text << "\r\n";
    }
    writeText("large.txt", text.str());
    const Data data("large.txt", 0, false, false);
    ASSERT_EQ(data.numRows, n);
    expectFreshTotals(data);
    // Row 3, column 7 is (150+7)/8 = 19.625, compared exactly since both the text and the value
    // are exact.
    EXPECT_EQ(data.copyMatrix[3][7], (3 * n + 7) / 8.0);
    EXPECT_EQ(data.getName(49), "ind49");
    EXPECT_EQ(data.findRow("ind17"), 17);
}

// The reader takes the file in blocks of growing size: lines that cross block
// boundaries, a comment line longer than a block and CR LF pairs split
// between blocks must read like any other line, whichever line ends the file
// uses.
TEST(DataTest, LinesAcrossReadBlocks)
{
    // 700 rows of 700 items with CR LF, CR alone or LF, so line ends fall in every position
    // relative to the reader's blocks.
    const int n = 700; // about 5 MB of text
    for (const std::string lineEnd : {"\r\n", "\r", "\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : lineEnd == "\r" ? "CR" : "CR LF");
        std::string body = "#Cfactor 0.125" + lineEnd + "RECIPIENT";
        for (int c = 0; c < n; ++c) {
            body += ",n" + std::to_string(c);
        }
        body += lineEnd;
        for (int r = 0; r < n; ++r) {
            body += "n" + std::to_string(r);
            for (int c = 0; c < n; ++c) {
                // Each item has a whole part and one decimal digit; for row 1, column 2 that is
                // (7+26)%1000 = 33 and (1+2)%10 = 3, giving "33.3".
                body += "," + std::to_string((r * 7 + c * 13) % 1000) + "." + std::to_string((r + c) % 10);
            }
            // The file ends without a line end, so the last row must be read at end of file.
            body += r + 1 < n ? lineEnd : ""; // the last line has no line end
        }
        // A comment of 3<<20 = 3,145,728 characters, longer than a read block, which also shifts
        // every later block boundary when placed first.
        const std::string longComment = "# " + std::string(3u << 20, 'x') + lineEnd;
        for (const std::string& text : {body, longComment + body}) {
            SCOPED_TRACE(text.size());
            writeText("blocks.txt", text);
            const Data data("blocks.txt", 0, false, false);
            ASSERT_EQ(data.numRows, n);
            EXPECT_EQ(data.cFactor, 0.125);
            EXPECT_EQ(data.getName(n - 1), "n" + std::to_string(n - 1));
            for (int r = 0; r < n; ++r) {
                for (int c = 0; c < n; ++c) {
                    // Built as 33 + 0.3 rather than parsed from "33.3", which can differ in the
                    // last bit, hence the tolerance.
                    const double expected = (r * 7 + c * 13) % 1000 + ((r + c) % 10) / 10.0;
                    ASSERT_NEAR(data.copyMatrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)],
                                expected, 1e-9)
                        << r << "," << c;
                }
            }
            expectFreshTotals(data);
        }
    }
}

// Random files with items of every form the number rule allows (short plain
// decimals, long ones, signs, exponents, leading zeros, text after the
// number, quotes), mixed separators, trailing separators and CR LF line
// ends: every value must be the correctly rounded value of the item's
// decimal prefix, and each row sum the sum of the row in column order.
TEST(DataTest, ValuesOfRandomFilesAreExact)
{
    // A fixed seed makes every run produce the same files, so a failure repeats.
    std::mt19937 generator(20240611);
    std::uniform_int_distribution<int> digit(0, 9);
    // Forms 0 to 7 each come up one time in twenty; the other twelve in twenty use the default
    // plain decimal.
    std::uniform_int_distribution<int> form(0, 19);
    std::uniform_int_distribution<int> few(1, 9);
    const auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += static_cast<char>('0' + digit(generator));
        }
        return text;
    };
    // A number item and the decimal text that gives its value.
    const auto randomItem = [&](std::string& decimal) {
        switch (form(generator)) {
        case 0:
            decimal = digits(few(generator));
            return decimal;
        case 1:
            decimal = digits(few(generator)) + "." + digits(few(generator)) + "e-" +
                      std::to_string(digit(generator));
            return decimal;
        case 2:
            decimal = "0." + digits(70); // longer than a 64-character chunk
            return decimal;
        case 3:
            decimal = "+" + digits(2) + "." + digits(3);
            return decimal;
        case 4:
            // "-0" reads as negative zero, which compares equal to 0 and passes the not-negative
            // rule.
            decimal = "-0";
            return decimal;
        case 5:
            decimal = "0000" + digits(3) + "." + digits(2);
            return decimal;
        case 6:
            decimal = digits(1) + "." + digits(4);
            return decimal + "abc";
        case 7:
            decimal = digits(2) + "." + digits(3);
            return "\"" + decimal + "\"";
        default:
            decimal = digits(1 + digit(generator) % 4) + "." + digits(1 + digit(generator) % 7);
            return decimal;
        }
    };
    const char separators[] = {',', '\t', ' '};
    for (int trial = 0; trial < 12; ++trial) {
        // Sizes run 1, 8, 15 and so on up to 78, with named files on even trials.
        const int n = 1 + 7 * trial;
        const bool named = trial % 2 == 0;
        SCOPED_TRACE("n=" + std::to_string(n) + (named ? ", named" : ""));
        std::string text;
        if (named) {
            text += "RECIPIENT";
            for (int c = 0; c < n; ++c) {
                text += ",r" + std::to_string(c);
            }
            text += "\n";
        }
        Matrix expected(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            if (named) {
                text += "r" + std::to_string(r) + separators[digit(generator) % 3];
            }
            for (int c = 0; c < n; ++c) {
                std::string decimal;
                // An unnamed row starting with anything but a digit would be read as a row name
                // before any header and refused.
                if (!named && c == 0) {
                    // A row without a name must begin with a digit.
                    decimal = digits(1) + "." + digits(3);
                    text += decimal;
                } else {
                    text += randomItem(decimal);
                }
                // strtod gives the correctly rounded value of the decimal text, which the reader
                // must reproduce exactly.
                expected[static_cast<std::size_t>(r)].push_back(std::strtod(decimal.c_str(), nullptr));
                // Every item but the last is followed by a separator; the last gets a trailing one
                // one time in ten.
                if (c + 1 < n || digit(generator) == 0) {
                    text += separators[digit(generator) % 3];
                }
            }
            // Each row ends with CR LF or LF with even odds.
            text += digit(generator) < 5 ? "\r\n" : "\n";
        }
        writeText("random.txt", text);
        const Data data("random.txt", 0, false, false);
        ASSERT_EQ(data.copyMatrix.size(), expected.size());
        for (std::size_t r = 0; r < expected.size(); ++r) {
            ASSERT_EQ(data.copyMatrix[r].size(), expected[r].size()) << "row " << r;
            double sum = 0.0;
            for (std::size_t c = 0; c < expected[r].size(); ++c) {
                // Values are compared for exact equality, not within a tolerance.
                EXPECT_EQ(data.copyMatrix[r][c], expected[r][c]) << r << "," << c;
                sum += expected[r][c];
            }
            // The sum is built in column order from the expected values and must equal the
            // reader's row sum exactly, so the reader must add each row left to right.
            EXPECT_EQ(data.rowSums[r], sum) << "row " << r;
        }
        expectFreshTotals(data);
    }
}

} // namespace
