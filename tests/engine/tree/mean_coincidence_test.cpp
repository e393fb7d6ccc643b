/*
 * Tests MeanCoincidence, which reads the iteration records from the reader's position onward and
 * gives, for each pair of data rows, the fraction of records that put both rows in one population.
 * The matrix is checked against hand-worked fractions, against counts from random partitions and
 * against a matrix built from full states. Further tests cover reordering, CSV output, refusing
 * bad records exactly as State refuses them, and building a minimum-distance state. popString
 * turns group labels into the population text that writeMcmcFile stores.
 */
#include "mean_coincidence.h"

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "error_of.h"
#include "mcmc_file.h"
#include "mcmc_test_files.h"
#include "rng.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "zero_seeded_test.h"

using namespace enginetest;

namespace {

using testsupport::ConsoleCapture;
using testsupport::errorOf;

// Population string of a grouping of rows a, b, c, ... (groups in order of
// their first member).
std::string popString(const std::vector<int>& group)
{
    // Groups come out in order of their first member, and each row is named by the letter at its
    // index, so labels {0, 1, 0} give "(a,c)(b)". done marks rows already written so that each
    // group appears once. Only 26 rows have letter names.
    std::string text;
    std::vector<bool> done(group.size(), false);
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (done[i])
            continue;
        text += "(";
        bool first = true;
        for (std::size_t j = i; j < group.size(); ++j) {
            if (group[j] != group[i])
                continue;
            text += (first ? "" : ",") + std::string(1, static_cast<char>('a' + j));
            first = false;
            done[j] = true;
        }
        text += ")";
    }
    return text;
}

using MeanCoincidenceTest = testsupport::ZeroSeededTest;

TEST_F(MeanCoincidenceTest, FractionOfRecordsSharingAPopulation)
{
    const Data data = blockData({0, 0, 1, 1, 1}, 20, 3);
    const std::string path =
        writeMcmcFile("three.mcmc.xml", {{"(a,b)(c)(d,e)"}, {"(a,b,c)(d,e)"}, {"(a)(b)(c)(d)(e)"}});
    TagFileReader reader(path);
    const MeanCoincidence mc(&data, &reader, false);
    const std::vector<std::vector<double>>& m = mc.getMeanX();
    ASSERT_EQ(m.size(), 5u);
    const double third = 1.0 / 3.0;
    // a and b share a population in two of the three records, giving 2/3. a and c share one only
    // in the second record, giving 1/3. d and e share one in the first two records, giving 2/3.
    // Rows a to c never meet d or e. The diagonal is 1 because each row always sits with itself.
    const std::vector<std::vector<double>> expected = {
        {1, 2 * third, third, 0, 0}, {2 * third, 1, third, 0, 0}, {third, third, 1, 0, 0},
        {0, 0, 0, 1, 2 * third},     {0, 0, 0, 2 * third, 1},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t j = 0; j < 5; ++j)
            EXPECT_NEAR(m[i][j], expected[i][j], 1e-15) << i << "," << j;
    }
    EXPECT_EQ(mc.getRecordCount(), 3);
    EXPECT_EQ(mc.getOrder(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(MeanCoincidenceTest, RandomSamplesGiveASymmetricMatrixOfMultiplesOfOneOverR)
{
    const int n = 26;
    const int records = 17;
    std::vector<int> group(n);
    for (int i = 0; i < n; ++i)
        group[static_cast<std::size_t>(i)] = i % 4;
    const Data data = blockData(group, 20, 3);

    std::mt19937 gen(5);
    std::vector<Record> file;
    std::vector<std::vector<int>> counts(n, std::vector<int>(n, 0));
    for (int r = 0; r < records; ++r) {
        std::vector<int> g(n);
        // Each record draws between 1 and 6 labels and hands them out at random, so some labels
        // can stay unused. popString writes only the groups that occur.
        const int k = 1 + static_cast<int>(gen() % 6);
        for (int& v : g)
            v = static_cast<int>(gen() % static_cast<unsigned>(k));
        // counts holds, for each pair, how many records put both rows in one group, which is the
        // numerator the mean must reach.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                counts[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] +=
                    g[static_cast<std::size_t>(i)] == g[static_cast<std::size_t>(j)];
        file.push_back({popString(g)});
    }
    TagFileReader reader(writeMcmcFile("random.mcmc.xml", file));
    const MeanCoincidence mc(&data, &reader, false);
    const std::vector<std::vector<double>>& m = mc.getMeanX();
    for (int i = 0; i < n; ++i) {
        EXPECT_DOUBLE_EQ(m[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)], 1.0);
        for (int j = 0; j < n; ++j) {
            const double v = m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            // Each entry must be exactly symmetric, a whole multiple of 1/17, and equal to its
            // count divided by 17.
            EXPECT_EQ(v, m[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]);
            EXPECT_NEAR(v * records, std::round(v * records), 1e-9);
            EXPECT_NEAR(
                v,
                static_cast<double>(counts[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) /
                    records,
                1e-15);
        }
    }
}

TEST_F(MeanCoincidenceTest, OneRecordWithOnePopulationGivesOnes)
{
    const Data data = blockData({0, 0, 1}, 20, 3);
    // Member order inside a population does not matter: listing c first still gives ones
    // everywhere.
    TagFileReader reader(writeMcmcFile("one.mcmc.xml", {{"(c,a,b)"}}));
    const MeanCoincidence mc(&data, &reader, false);
    for (const std::vector<double>& row : mc.getMeanX())
        for (double v : row)
            EXPECT_EQ(v, 1.0);
}

TEST_F(MeanCoincidenceTest, RecordsBeforeTheReadersPositionAreNotCounted)
{
    const Data data = blockData({0, 0, 1}, 20, 3);
    TagFileReader reader(writeMcmcFile("skip.mcmc.xml", {{"(a,b,c)"}, {"(a)(b)(c)"}}));
    // Moving the reader past the first <Iteration> line makes the constructor start at the second
    // record. Only (a)(b)(c) is then counted, so a and b never coincide.
    reader.findTag("<Iteration>");
    reader.readLine();
    const MeanCoincidence mc(&data, &reader, false);
    EXPECT_EQ(mc.getRecordCount(), 1);
    EXPECT_EQ(mc.getMeanX()[0][1], 0.0);
}

TEST_F(MeanCoincidenceTest, AFileWithoutRecordsIsRefused)
{
    const Data data = blockData({0, 0, 1}, 20, 3);
    TagFileReader reader(writeMcmcFile("none.mcmc.xml", {}));
    EXPECT_EQ(errorOf([&] { MeanCoincidence mc(&data, &reader, false); }), "No iterations found in file!");
}

TEST_F(MeanCoincidenceTest, ARecordNamingAnUnknownIndividualFails)
{
    const Data data = blockData({0, 0, 1}, 20, 3);
    TagFileReader reader(writeMcmcFile("bad.mcmc.xml", {{"(a,b)(c)"}, {"(a,x)(c)"}}));
    // The capture keeps the error lines printed for the refused record out of the test log.
    ConsoleCapture console;
    EXPECT_THROW(MeanCoincidence(&data, &reader, false), TextError);
}

TEST_F(MeanCoincidenceTest, VerboseLinesFrameTheRun)
{
    const Data data = blockData({0, 0, 1}, 20, 3);
    TagFileReader reader(writeMcmcFile("verbose.mcmc.xml", {{"(a,b)(c)"}}));
    ConsoleCapture console;
    const MeanCoincidence mc(&data, &reader, true);
    EXPECT_EQ(console.outText(),
              "Creating average coincidence...\nFinished creating mean distance matrix.\n");
}

TEST_F(MeanCoincidenceTest, ReorderPermutesRowsAndColumnsAlike)
{
    const Data data = blockData({0, 0, 1, 1}, 20, 3);
    TagFileReader reader(writeMcmcFile("reorder.mcmc.xml", {{"(a,c)(b)(d)"}, {"(a,b)(c,d)"}}));
    MeanCoincidence mc(&data, &reader, false);
    const std::vector<std::vector<double>> before = mc.getMeanX();
    // After reorder, entry (i, j) is the old entry (perm[i], perm[j]). With perm {2, 0, 3, 1}, the
    // new first row is the old row c.
    const std::vector<int> perm = {2, 0, 3, 1};
    mc.reorder(perm);
    const std::vector<std::vector<double>>& after = mc.getMeanX();
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(after[i][j],
                      before[static_cast<std::size_t>(perm[i])][static_cast<std::size_t>(perm[j])]);
            EXPECT_EQ(after[i][j], after[j][i]);
        }
    }
    EXPECT_EQ(mc.getOrder(), perm);

    ConsoleCapture console;
    // A permutation of the wrong size prints both sizes and throws. An index out of range, whether
    // 4 or negative, also throws, and none of these refused calls changes the order.
    EXPECT_THROW(mc.reorder({0, 1, 2}), TextError);
    EXPECT_EQ(console.outText(), "allvec.size=3 meanX.size=4\n");
    EXPECT_THROW(mc.reorder({0, 1, 2, 4}), TextError);
    EXPECT_THROW(mc.reorder({0, -1, 2, 3}), TextError);
    EXPECT_EQ(mc.getOrder(), perm); // unchanged by the refused calls
}

TEST_F(MeanCoincidenceTest, CsvHasNamesInTheCurrentOrder)
{
    const Data data = blockData({0, 0, 1}, 20, 3);
    TagFileReader reader(writeMcmcFile("csv.mcmc.xml", {{"(a,b)(c)"}, {"(a)(b,c)"}}));
    MeanCoincidence mc(&data, &reader, false);
    // Records (a,b)(c) and (a)(b,c) give a–b 0.5, b–c 0.5 and a–c 0. After reorder {2, 0, 1}, the
    // names and rows come in order c, a, b, so c's row reads 1, 0, 0.5. Each name is followed by
    // ", " and values are joined by bare commas.
    mc.reorder({2, 0, 1});
    std::ostringstream out;
    mc.printCsv(out);
    EXPECT_EQ(out.str(), "coincidence,c, a, b\nc, 1,0,0.5\na, 0,1,0.5\nb, 0.5,0.5,1\n");
}

TEST_F(MeanCoincidenceTest, MinDistanceStateNeedsAState)
{
    const Data data = blockData({0, 0, 1, 1}, 20, 3);
    TagFileReader reader(writeMcmcFile("mindist.mcmc.xml", {{"(a,b)(c,d)"}, {"(a,b)(c,d)"}}));
    MeanCoincidence mc(&data, &reader, false);
    EXPECT_THROW(mc.makeMinDistanceState(1.0, nullptr), TextError);
    // The start puts every row alone, so the moves must merge a with b and c with d to match both
    // records.
    const State start =
        State::StateFromText(&data, "(a)(b)(c)(d)", {1.0}, 1.0, 2, false, 2.0, nullptr, -1, 1);
    mc.makeMinDistanceState(1.0, &start);
    ASSERT_NE(mc.getState(), nullptr);
    // Every pair coincides in every record or in none: the moves reach the
    // recorded partition.
    const State& s = *mc.getState();
    EXPECT_EQ(s.getPop(0), s.getPop(1));
    EXPECT_EQ(s.getPop(2), s.getPop(3));
    EXPECT_NE(s.getPop(0), s.getPop(2));
}

// The matrix as a full state built from every record gives it (the way the
// summary once read its records): the partition-only reading agrees bit for
// bit, on data with a continent and a plain super-individual row.
TEST_F(MeanCoincidenceTest, EqualsTheMatrixOfAStateBuiltFromEachRecord)
{
    std::mt19937 gen(11);
    const Data data = superIndividualData(14);
    const std::string path = writeMcmcFile("reference.mcmc.xml", randomRecords(data, 12, gen));

    // The matrix has one row and one column for each row of data.copyMatrix.
    const std::size_t n = data.copyMatrix.size();
    std::vector<std::vector<double>> expected(n, std::vector<double>(n, 0.0));
    TagFileReader stateReader(path);
    // Each record is read as a full state. Every ordered pair of members within one of its
    // populations, including each member with itself, adds one, and dividing by the record count
    // gives the mean.
    const int count = forEachIterationRecord(stateReader, [&](int) {
        const State s =
            State::StateFromIteration(&data, &stateReader, {1.0}, 1.0, 2, 2.0, false, nullptr, -1, 1);
        for (const std::vector<int>& members : s.indinp()) {
            for (int j : members)
                for (int k : members)
                    expected[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] += 1.0;
        }
    });
    ASSERT_EQ(count, 12);
    for (std::vector<double>& row : expected)
        for (double& v : row)
            v /= count;

    TagFileReader reader(path);
    const MeanCoincidence mc(&data, &reader, false);
    EXPECT_EQ(mc.getRecordCount(), count);
    // Whole matrices are compared with exact equality, with no tolerance.
    EXPECT_EQ(mc.getMeanX(), expected);
}

// A record that a state refuses is refused with the same message and the
// same lines on standard error, which name the record.
TEST_F(MeanCoincidenceTest, RefusesTheRecordsThatAStateRefuses)
{
    const Data data = superIndividualData(8); // rows Cont, Grp, f, g, h
    struct Case {
        Record record;
        std::string error; // a part of the message
    };
    const std::vector<Case> bad = {
        {{"(Cont,Grp)(x)(f,g,h)"}, "name not found"},    // an unknown name
        {{"(Cont,Grp)(f,g,h,Grp)"}, "listed twice"},     // a row listed twice
        {{"(Cont,Grp)(f,g)"}, "State creation error"},   // a row listed nowhere
        {{"f,(Cont,Grp)(g,h)"}, "outside a population"}, // a name before the first population
        {{"(Cont,Grp,f,g,h,f)"}, "listed twice"},        // twice in the same population
        {{"(Grp,f,g,Cont,h)"}, "the continent Cont"},    // the continent among the others
        {{"(Cont,f)(Grp)(g,h)"}, "the continent Cont"},  // the continent with one other row
        {{"(Cont)(Grp)(f,g,h)", -1.0, 1.0, 0.5, 1.0, 0, 2}, "<K> is \"2\""}, // <K> below the populations
        {{"(Cont)(Grp,f,g,h)", -1.0, 1.0, 0.5, 1.0, 0, 3}, "<K> is \"3\""},  // <K> above them
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.record.pops);
        // A valid record comes before each bad one, so the error must name record 2. The same file
        // name is rewritten for every case.
        const std::string path = writeMcmcFile("refused.mcmc.xml", {{"(Cont)(Grp,f,g,h)"}, c.record});
        ConsoleCapture stateConsole;
        TagFileReader stateReader(path);
        // The refusal seen through State::StateFromIteration serves as the reference for both the
        // message and the standard error text.
        const std::string stateError = errorOf([&] {
            forEachIterationRecord(stateReader, [&](int) {
                State::StateFromIteration(&data, &stateReader, {1.0}, 1.0, 2, 2.0, false, nullptr, -1, 1);
            });
        });
        ConsoleCapture console;
        TagFileReader reader(path);
        // MeanCoincidence must throw the same message and print the same standard error lines as
        // the State path.
        EXPECT_EQ(errorOf([&] { MeanCoincidence mc(&data, &reader, false); }), stateError);
        EXPECT_NE(stateError.find(c.error), std::string::npos) << stateError;
        EXPECT_EQ(console.errText(), stateConsole.errText());
        EXPECT_NE(console.errText().find("Error in record 2 of refused.mcmc.xml\n"), std::string::npos)
            << console.errText();
    }
}

} // namespace
