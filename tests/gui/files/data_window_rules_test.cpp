// The file manager's rules: reading its number boxes, the texts of its
// values, the tree types, which sample runs start and when it asks about
// the data file of a sample.
#include "data_window_rules.h"

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "text_test_support.h"

namespace {

using namespace filemanager;

// The table pins down leadingInt: leading spaces or tabs and one sign are skipped, then decimal
// digits are read up to the first other character. With no digit right after the sign, as in "-
// 3", there is no value. "0x10" stops at the "x" and gives 0, "3.7" gives 3 and "1e3" gives 1.
// Values past the int range clamp to INT_MAX or INT_MIN instead of failing.
TEST(DataWindowRules, IntegerBoxesReadTheLeadingDecimalDigits)
{
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"10000", 10000},
        {"100abc", 100},
        {"  42", 42},
        {"+7", 7},
        {"-5", -5},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"- 3", std::nullopt},
        {"0x10", 0},
        {"3.7", 3},
        {"1e3", 1},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"\t5", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leadingInt(c.text), c.value);
    }
}

TEST(DataWindowRules, NumberBoxesReadTheLeadingDecimalNumber)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.75", 0.75},          {"2", 2.0},
        {" 0.5x", 0.5},          {"1e-2", 0.01},
        {"-1.5", -1.5},          {"abc", std::nullopt},
        {"", std::nullopt},      {"inf", std::nullopt},
        {"nan", std::nullopt},   {"0x1p3", 0.0},
        {"1e999", std::nullopt}, {"0.500000", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leadingNumber(c.text), c.value);
    }
}

// numberText drops trailing zeros and a bare point, so 2.0 shows as "2". sixDecimalsText always
// keeps six places, as in "2.000000".
TEST(DataWindowRules, ValuesShowInTheBoxesFormats)
{
    EXPECT_EQ(intText(10000), "10000");
    EXPECT_EQ(intText(-3), "-3");
    EXPECT_EQ(numberText(0.75), "0.75");
    EXPECT_EQ(numberText(2.0), "2");
    EXPECT_EQ(numberText(1.0), "1");
    EXPECT_EQ(sixDecimalsText(0.5), "0.500000");
    EXPECT_EQ(sixDecimalsText(2.0), "2.000000");
}

// treeTypeFromChoice needs an exact label, letter case and trailing blank included. Any other
// text, the empty one too, falls back to type 3. treeTypeChoice sends 1..3 to their labels and any
// other number, such as 0 or 7, to the same fallback label.
TEST(DataWindowRules, TreeTypesAndTheirChoices)
{
    const struct {
        const char* text;
        int type;
    } fromText[] = {
        {"Observed", 1}, {"Merge Climb", 2}, {"Full Hill Climb", 3},
        {"observed", 3}, {"Observed ", 3},   {"", 3},
    };
    for (const auto& c : fromText) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(treeTypeFromChoice(c.text), c.type);
    }
    const struct {
        int type;
        const char* text;
    } toText[] = {
        {1, "Observed"},        {2, "Merge Climb"},     {3, "Full Hill Climb"},
        {0, "Full Hill Climb"}, {7, "Full Hill Climb"},
    };
    for (const auto& c : toText) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(treeTypeChoice(c.type), c.text);
    }
    // For each valid type the two mappings undo each other, so a type put into the combo reads
    // back unchanged.
    for (int type = 1; type <= 3; ++type) {
        EXPECT_EQ(treeTypeFromChoice(treeTypeChoice(type)), type);
    }
}

// A run needs a burn-in of at least 0, a run length of at least 1 and a skip of at least 1. The
// skip may exceed the run length, as in {0, 5, 100}. Each refused row breaks at least one bound;
// for example, {10, 10, 0} fails on the skip alone.
TEST(DataWindowRules, SampleRunsNeedASkipAndARunLengthOfOneAndNoNegativeBurnIn)
{
    const struct {
        int burnin;
        int runLength;
        int skip;
        bool runnable;
    } cases[] = {
        {10000, 10000, 100, true}, {0, 1, 1, true},    {0, 1000, 1, true}, {0, 5, 100, true},
        {10, 0, 1, false},         {0, 0, 1, false},   {10, 10, 0, false}, {10, 10, -1, false},
        {-1, 10, 1, false},        {10, -1, 1, false}, {-5, -5, 0, false},
    };
    for (const auto& c : cases) {
        // testing::Message joins the three ints, so a failing row is named by its values.
        SCOPED_TRACE(testing::Message() << c.burnin << " " << c.runLength << " " << c.skip);
        EXPECT_EQ(sampleParametersRunnable(c.burnin, c.runLength, c.skip), c.runnable);
    }
}

// ask is false only when both names lead to the same file. An empty name on either side asks with
// the "cannot determine" text, and two names of different files ask with the "different data file"
// text.
TEST(DataWindowRules, SampleDataFileQuestion)
{
    const std::string cannotTell = "WARNING: Cannot determine if the MCMC was run on this data file.";
    const std::string different = "WARNING: The MCMC appears to have been run on a different data file.  If "
                                  "this is the case, you may experience strange clustering.";
    // Files that exist: a data file, a copy of it and a link to it.
    namespace fs = std::filesystem;
    // The folder is emptied first because create_symlink throws if link.csv is left from an
    // earlier run.
    const fs::path folder = fs::absolute(testsupport::testFile("data"));
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    testsupport::writeText((folder / "a.csv").string(), "RECIPIENT,a\na,0\n");
    testsupport::writeText((folder / "copy.csv").string(), "RECIPIENT,a\na,0\n");
    fs::create_symlink(folder / "a.csv", folder / "link.csv");
    const std::string data = (folder / "a.csv").string();
    // fs::relative is taken against the working folder, so this name is spelled unlike data but
    // leads to the same file.
    const std::string relative = fs::relative(data).string();
    const std::string dotted = (folder / "sub" / ".." / "a.csv").string();
    const std::string link = (folder / "link.csv").string();
    const std::string copy = (folder / "copy.csv").string();
    // The "/data" rows name files that need not exist: identical strings count as one file, while
    // a change of letter case or a relative name counts as different. In the real-file rows, a
    // relative path, a "sub/.." spelling and a link all reach a.csv. A copy with equal contents
    // still counts as different, so files are matched by identity, not content.
    const struct {
        const char* what;
        std::string sample;
        std::string loaded;
        bool ask;
        std::string message;
    } cases[] = {
        {"same file", "/data/a.csv", "/data/a.csv", false, ""},
        {"no sample read", "", "/data/a.csv", true, cannotTell},
        {"no data", "/data/a.csv", "", true, cannotTell},
        {"neither", "", "", true, cannotTell},
        {"another file", "/data/b.csv", "/data/a.csv", true, different},
        {"a relative and an absolute name of no file", "a.csv", "/data/a.csv", true, different},
        {"another letter case", "/data/A.csv", "/data/a.csv", true, different},
        {"the file read, by a relative path", relative, data, false, ""},
        {"the file read, by another spelling of its folder", dotted, data, false, ""},
        {"the file read, through a link", link, data, false, ""},
        {"a copy of the file read", copy, data, true, different},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ConsistencyQuestion q = consistencyQuestion(c.sample, c.loaded);
        EXPECT_EQ(q.ask, c.ask);
        // When ask is false the message must be empty.
        EXPECT_EQ(q.message.utf8_string(), c.message);
    }
}

} // namespace
