/*
 * Tests InfExtract2, which reads the iteration records of an MCMC file and keeps the state whose
 * recomputed posterior is highest. scoreOf scores a record independently, so that tests can first
 * assert which record ought to win. writeMcmcFile and blockData build the small file and data each
 * case needs. The cases cover the choice itself, the carried-over parameters, ties, a file holding
 * only one plain population, and a record that is refused.
 */
#include "inf_extract2.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "mcmc_test_files.h"
#include "rng.h"
#include "run_model.h"
#include "small_states.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "zero_seeded_test.h"

using namespace enginetest;

namespace {

using enginetest::printedPop;
using testsupport::ConsoleCapture;

// A single default hyperprior is shared by every search in this file.
const std::vector<double> kPrior = runmodel::defaultHyperprior();

// The posterior of a record's partition and parameters, scored through a
// state built from its text.
double scoreOf(const Data& data, const Record& r)
{
    State s = State::StateFromText(&data, r.pops, {-r.F, -r.delta, 0.01, 0.01}, r.alpha, 4, false, 1.0,
                                   nullptr, -1, 1);
    return s.posterior();
}

using InfExtract2Test = testsupport::ZeroSeededTest;

TEST_F(InfExtract2Test, ChoosesTheRecordWithTheHighestRecomputedPosterior)
{
    // Rows a to c share label 0 and rows d to f share label 1, so the partition that follows the
    // labels should score highest.
    const Data data = blockData({0, 0, 0, 1, 1, 1}, 40, 2);
    // The posterior lines favour the wrong records; only the recomputed
    // posterior counts.
    const std::vector<Record> records = {
        {"(a)(b)(c)(d)(e)(f)", 100.0, 1.0, 0.5, 1.0},
        {"(a,b,c,d,e,f)", 50.0, 1.0, 0.5, 1.0},
        {"(a,b,c)(d,e,f)", -1000.0, 1.0, 0.5, 1.0},
        {"(a,b)(c)(d,e,f)", 10.0, 1.0, 0.5, 1.0},
    };
    std::vector<double> scores;
    for (const Record& r : records)
        scores.push_back(scoreOf(data, r));
    // These assertions check the premise: record 2 must truly win the recomputation, otherwise the
    // index check below would prove nothing.
    ASSERT_GT(scores[2], scores[0]);
    ASSERT_GT(scores[2], scores[1]);
    ASSERT_GT(scores[2], scores[3]);

    TagFileReader reader(writeMcmcFile("best.mcmc.xml", records));
    InfExtract2 search(&data, &reader, kPrior, 1.0, 4, 1.0, false, nullptr, -1, 1);
    EXPECT_EQ(search.getBestIndex(), 2);
    EXPECT_EQ(search.getRecordCount(), 4);
    // takeBestState hands the state over to the caller, after which getBestState returns null.
    std::unique_ptr<State> best = search.takeBestState();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(printedPop(*best), "<Pop>(a,b,c)(d,e,f)</Pop>\n");
    EXPECT_NEAR(best->posterior(), scores[2], 1e-9 * std::abs(scores[2]));
    EXPECT_EQ(search.getBestState(), nullptr); // handed over
}

TEST_F(InfExtract2Test, TheBestStateCarriesTheRecordsParameters)
{
    const Data data = blockData({0, 0, 1, 1}, 40, 2);
    const std::vector<Record> records = {
        {"(a,b)(c,d)", 0.0, 1.5, 0.3, 0.7},
        {"(a)(b)(c)(d)", 0.0, 1.0, 0.5, 1.0},
    };
    ASSERT_GT(scoreOf(data, records[0]), scoreOf(data, records[1]));
    TagFileReader reader(writeMcmcFile("params.mcmc.xml", records));
    InfExtract2 search(&data, &reader, kPrior, 1.0, 4, 1.0, false, nullptr, -1, 1);
    const State* best = search.getBestState();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(search.getBestIndex(), 0);
    // The record's fields after the partition and the posterior are alpha, F and delta. F and
    // delta each come back as a one-entry vector.
    EXPECT_DOUBLE_EQ(best->alpha, 1.5);
    ASSERT_EQ(best->F.size(), 1u);
    EXPECT_DOUBLE_EQ(best->F[0], 0.3);
    ASSERT_EQ(best->delta.size(), 1u);
    EXPECT_DOUBLE_EQ(best->delta[0], 0.7);
}

TEST_F(InfExtract2Test, TiesKeepTheEarlierRecord)
{
    const Data data = blockData({0, 0, 1, 1}, 40, 2);
    // The last two records differ only in their sixth field, so they recompute to the same
    // posterior, and the earlier one, index 1, must win.
    TagFileReader reader(
        writeMcmcFile("tie.mcmc.xml",
                      {{"(a)(b)(c)(d)"}, {"(a,b)(c,d)", 0, 1, 0.5, 1, 1}, {"(a,b)(c,d)", 0, 1, 0.5, 1, 2}}));
    ConsoleCapture console;
    InfExtract2 search(&data, &reader, kPrior, 1.0, 4, 1.0, true, nullptr, -1, 1);
    const std::string out = console.outText();
    EXPECT_EQ(search.getBestIndex(), 1);
    EXPECT_EQ(out.rfind("Creating highest posterior state...\n", 0), 0u);
    EXPECT_NE(out.find("Best state is 1 with posterior "), std::string::npos);
    EXPECT_NE(out.find("\ndone\n"), std::string::npos);
    // Puts std::cout back to precision 6, so that the precision the verbose run printed with does
    // not carry over into later tests.
    std::cout.precision(6);
}

TEST_F(InfExtract2Test, AFileWithoutRecordsGivesItsSingleState)
{
    const Data data = blockData({0, 0, 1, 1}, 40, 2);
    TagFileReader reader(writeText("single.txt", "<Pop>(a,b)(c,d)</Pop>\n"));
    ConsoleCapture console;
    InfExtract2 search(&data, &reader, kPrior, 1.0, 4, 1.0, true, nullptr, -1, 1);
    const std::string out = console.outText();
    // With no iteration records, the whole file is read as one population, which gets its own
    // verbose line, and the record count stays 0.
    EXPECT_EQ(out, "Creating highest posterior state...\nInfExtract2: Extracting single population\ndone\n");
    ASSERT_NE(search.getBestState(), nullptr);
    EXPECT_EQ(printedPop(*search.getBestState()), "<Pop>(a,b)(c,d)</Pop>\n");
    EXPECT_EQ(search.getRecordCount(), 0);
}

TEST_F(InfExtract2Test, RecordErrorsPassOut)
{
    const Data data = blockData({0, 0, 1, 1}, 40, 2);
    // A record whose F field is 1.5 makes the constructor throw TextError instead of skipping that
    // record.
    TagFileReader reader(writeMcmcFile("badf.mcmc.xml", {{"(a,b)(c,d)", 0, 1, 1.5, 1}}));
    EXPECT_THROW(InfExtract2(&data, &reader, kPrior, 1.0, 4, 1.0, false, nullptr, -1, 1), TextError);
}

} // namespace
