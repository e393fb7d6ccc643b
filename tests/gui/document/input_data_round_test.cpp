// A whole round on simulated data: read the matrix, generate a sample under
// a recording progress fake, read it back, generate a tree, write and read
// the tree file, and compare what the documents installed.
#include "input_data.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "document_test_util.h"
#include "document_util.h"
#include "engine_drivers.h"
#include "fake_progress.h"
#include "file_name_edges.h"
#include "file_size_limit.h"
#include "file_text_rules.h"
#include "mcmc_trace.h"
#include "replacing_progress.h"
#include "run_model.h"
#include "simulate.h"
#include "small_states.h"
#include "state.h"
#include "tag_file_reader.h"
#include "tree_builder.h"
#include "view_mode.h"

using documenttest::countOf;
using documenttest::readCopyDataQuietly;
using documenttest::readText;
using documenttest::testFile;
using documenttest::writeText;
using enginetest::printedPop;
using testsupport::ConsoleCapture;

namespace {

using testsupport::FakeProgress;
using testsupport::ReplacesTheFileBeingWritten;

constexpr int kIndividuals = 24;

void writeSimulatedMatrix(const std::string& path)
{
    SimParams params;
    params.individuals = kIndividuals;
    params.populations = 3;
    params.continents = 1;
    params.ownWeight = 0.9;
    params.continentWeight = 0.1;
    params.otherWeight = 0.0;
    params.copiesPerIndividual = 200.0;
    params.decimals = 0;
    params.assignment = SimAssignment::Shuffled;
    params.seed = 7;
    writeMatrixFile(simulateCopyMatrix(params), path);
}

const std::string kEarlierSample = "an earlier sample, kept byte for byte\n";

bool fileExists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file) {
        std::fclose(file);
    }
    return file != nullptr;
}

// Temporary files left beside `path` (a name in the working directory).
int temporaryFilesOf(const std::string& path)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        count += entry.path().filename().string().rfind("." + path + ".tmp-", 0) == 0;
    }
    return count;
}

bool isPermutation(std::vector<int> values, int n)
{
    std::vector<int> expected(static_cast<std::size_t>(n));
    std::iota(expected.begin(), expected.end(), 0);
    std::sort(values.begin(), values.end());
    return values == expected;
}

// Everything a document shows about its tree, in a comparable form.
struct Shown {
    std::vector<int> treeIndOrder;
    std::vector<int> poporder;
    std::vector<int> popDisplayOrder;
    std::vector<wxString> popnames;
    std::vector<std::vector<int>> members;
    std::vector<double> sizes;
    std::string pops;
};

Shown shownBy(const InputData& doc)
{
    Shown s;
    s.treeIndOrder = doc.treeIndOrder;
    s.poporder = doc.poporder;
    s.popDisplayOrder = doc.popDisplayOrder;
    s.popnames = doc.popnames;
    for (std::size_t p = 0; p < doc.popnames.size(); ++p) {
        s.members.push_back(doc.getPopMembers(static_cast<int>(p), false));
    }
    s.sizes = doc.getPopSizes(1.0);
    s.pops = printedPop(*doc.state);
    return s;
}

// The trace points of the sample file `path` as the engine's trace reader
// scores them with c factor `c`, over the document's data.
std::vector<McmcTracePoint> tracePointsAt(const InputData& doc, const std::string& path, double c)
{
    std::vector<McmcTracePoint> points;
    TagFileReader reader(path);
    std::vector<double> params;
    const std::vector<double> hyperprior =
        makeBetaModelParameters(runmodel::kBetaModel, runmodel::kDataType, c, params, "", 0, true, true);
    forEachTracePoint(reader, doc.copyData.get(), hyperprior, runmodel::kAlpha, runmodel::kBetaModel, c,
                      nullptr, runmodel::kDataType, runmodel::kCopyModel,
                      [&points](const McmcTracePoint& p) { points.push_back(p); });
    return points;
}

// A generated sample on show, and its file's bytes.
struct SampleShown {
    std::string file;
    std::vector<std::vector<double>> coincidence;
    std::vector<double> traceK;
    std::optional<FileSource> source;
};

SampleShown sampleShownBy(const InputData& doc, const std::string& path)
{
    return SampleShown{readText(path), doc.pairwiseCoincidence, doc.traceK, doc.mcmcSource};
}

// The sample on show and its file are still `shown`.
void expectSampleStays(const InputData& doc, const std::string& path, const SampleShown& shown)
{
    EXPECT_EQ(readText(path), shown.file);
    EXPECT_EQ(doc.pairwiseCoincidence, shown.coincidence);
    EXPECT_EQ(doc.traceK, shown.traceK);
    ASSERT_TRUE(doc.mcmcSource);
    ASSERT_TRUE(shown.source);
    EXPECT_EQ(doc.mcmcSource->read, shown.source->read);
}

void expectSameShown(const Shown& a, const Shown& b)
{
    EXPECT_EQ(a.treeIndOrder, b.treeIndOrder);
    EXPECT_EQ(a.poporder, b.poporder);
    EXPECT_EQ(a.popDisplayOrder, b.popDisplayOrder);
    EXPECT_EQ(a.popnames, b.popnames);
    EXPECT_EQ(a.members, b.members);
    EXPECT_EQ(a.sizes, b.sizes);
    EXPECT_EQ(a.pops, b.pops);
}

class SimulatedRound : public ::testing::Test {
  protected:
    void SetUp() override
    {
        writeSimulatedMatrix(testFile("sim.csv"));
        setUpDocument(doc);
    }

    static void setUpDocument(InputData& d)
    {
        d.copyfile = testFile("sim.csv");
        d.mcmcfile = testFile("sim.mcmc.xml");
        d.treefile = testFile("sim.tree");
        d.mcmcburnin = 200;
        d.mcmcrunlength = 300;
        d.mcmcskip = 10;
        d.treehillclimbsteps = 50;
        ASSERT_TRUE(readCopyDataQuietly(d));
    }

    // Runs a step of the document with the console captured and keeps what
    // it printed in lastOut and lastErr.
    template <typename F> bool quietly(F&& step)
    {
        ConsoleCapture console;
        const bool result = step();
        lastOut = console.outText();
        lastErr = console.errText();
        return result;
    }

    bool generateSample(Progress& progress)
    {
        return quietly([&] { return doc.generateMcmc(progress); });
    }

    // A sample generated, a copy of it whose header states c 0.3
    // (c03.mcmc.xml) and the tree built from that copy (c03.tree); the tree
    // file's text.
    std::string treeOfC03Sample();

    InputData doc;
    std::string lastOut;
    std::string lastErr;
};

TEST_F(SimulatedRound, FullRound)
{
    FakeProgress sampleProgress;
    ASSERT_TRUE(generateSample(sampleProgress)) << lastErr;
    EXPECT_EQ(lastOut.rfind("generating mcmc: " + testFile("sim.mcmc.xml") + "\n", 0), 0u);
    EXPECT_NE(lastOut.find("success!\n"), std::string::npos);

    // One report to open, one per step; 0..49 in burn-in, 50..99 sampling.
    ASSERT_EQ(sampleProgress.values.size(), 1u + 200u + 300u);
    EXPECT_EQ(sampleProgress.values.front(), 0);
    EXPECT_EQ(sampleProgress.values[200], 49);
    EXPECT_EQ(sampleProgress.values[201], 50);
    EXPECT_EQ(sampleProgress.values.back(), 99);
    EXPECT_TRUE(std::is_sorted(sampleProgress.values.begin(), sampleProgress.values.end()));

    const std::string sample = readText(testFile("sim.mcmc.xml"));
    EXPECT_EQ(countOf(sample, "<Iteration>"), 30);
    EXPECT_NE(sample.find("<burnin>200</burnin>\n<mcmclength>300</mcmclength>\n<skip>10</skip>\n"),
              std::string::npos);
    EXPECT_NE(sample.find("</header>\n<comment></comment>\n<Iteration>"), std::string::npos);
    EXPECT_EQ(sample.substr(sample.size() - 14), "</outputFile>\n");

    // Reading it back restores the run parameters from the header.
    doc.mcmcburnin = 1;
    doc.mcmcrunlength = 2;
    doc.mcmcskip = 3;
    doc.inflation = 2.5;
    doc.traceK = {9.0};
    ASSERT_TRUE(quietly([&] { return doc.readMcmcFile(); })) << lastErr;
    EXPECT_EQ(lastOut.rfind("reading MCMC data: " + testFile("sim.mcmc.xml") + "\n", 0), 0u);
    EXPECT_EQ(doc.mcmcburnin, 200);
    EXPECT_EQ(doc.mcmcrunlength, 300);
    EXPECT_EQ(doc.mcmcskip, 10);
    EXPECT_EQ(doc.inflation, runmodel::kDefaultCFactor);
    // The data lie beside the sample: named from its folder.
    EXPECT_EQ(doc.mcmcDataFileName, "./" + testFile("sim.csv"));
    ASSERT_EQ(doc.pairwiseCoincidence.size(), static_cast<std::size_t>(kIndividuals));
    for (int i = 0; i < kIndividuals; ++i) {
        EXPECT_NEAR(doc.getM(i, i, viewCode(ViewMode::Coincidence), doc.naturalOrder), 1.0, 1e-12);
        for (int j = 0; j < kIndividuals; ++j) {
            const double v =
                doc.pairwiseCoincidence[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
            EXPECT_EQ(v, doc.pairwiseCoincidence[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]);
        }
    }

    // The traces are read with the sample, one value per record.
    for (const std::vector<double>* trace :
         {&doc.traceK, &doc.traceAlpha, &doc.traceBeta, &doc.traceDelta, &doc.traceF}) {
        EXPECT_EQ(trace->size(), 30u);
    }
    for (std::size_t r = 0; r < doc.traceK.size(); ++r) {
        EXPECT_GE(doc.traceK[r], 1.0);
        EXPECT_LE(doc.traceK[r], kIndividuals);
        EXPECT_EQ(doc.traceAlpha[r], 1.0);
        EXPECT_GT(doc.traceF[r], 0.0);
        EXPECT_LT(doc.traceF[r], 1.0);
        EXPECT_GT(doc.traceBeta[r], 0.0);
    }

    // The tree: progress at its three stages, then installed and written.
    FakeProgress treeProgress;
    ASSERT_TRUE(quietly([&] { return doc.generateTree(treeProgress); })) << lastErr;
    EXPECT_EQ(treeProgress.values, (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(lastOut.rfind("generating tree from " + testFile("sim.mcmc.xml") + "\n", 0), 0u);
    EXPECT_NE(lastOut.find("success!\n<Tree>("), std::string::npos);
    ASSERT_NE(doc.tree, nullptr);
    ASSERT_NE(doc.state, nullptr);
    const int k = doc.state->numPops();
    EXPECT_EQ(doc.popnames.size(), static_cast<std::size_t>(k));
    EXPECT_EQ(doc.displaylabels, std::vector<int>(static_cast<std::size_t>(k), 1));
    EXPECT_TRUE(isPermutation(doc.poporder, k));
    EXPECT_TRUE(isPermutation(doc.popDisplayOrder, k));
    EXPECT_TRUE(isPermutation(doc.treeIndOrder, kIndividuals));
    EXPECT_EQ(doc.popAverages.size(), static_cast<std::size_t>(k));
    EXPECT_EQ(doc.tree->getData(), doc.copyData.get());
    EXPECT_EQ(doc.state->getData(), doc.copyData.get());
    EXPECT_EQ(doc.tree->getState()->getData(), doc.copyData.get());

    const std::string treeText = readText(testFile("sim.tree"));
    EXPECT_NE(treeText.find("<runtype>MergeTree</runtype>"), std::string::npos);
    EXPECT_NE(treeText.find("<burnin>50</burnin>"), std::string::npos);
    EXPECT_NE(treeText.find("<datafilename>" + testFile("sim.csv") + "</datafilename>"), std::string::npos);
    EXPECT_NE(treeText.find("<mcmcfilename>" + testFile("sim.mcmc.xml") + "</mcmcfilename>"),
              std::string::npos);
    EXPECT_NE(treeText.find("<Iteration>\n" + printedPop(*doc.state) + "</Iteration>\n<Tree>"),
              std::string::npos);

    // Another document reading the tree file shows the same tree.
    const Shown generated = shownBy(doc);
    InputData reader;
    setUpDocument(reader);
    ASSERT_TRUE(quietly([&] { return reader.readTreeFile(); })) << lastErr;
    expectSameShown(shownBy(reader), generated);

    // Written again and read again, nothing changes.
    reader.treefile = testFile("sim2.tree");
    ASSERT_TRUE(reader.writeTreeFile());
    InputData again;
    setUpDocument(again);
    again.treefile = testFile("sim2.tree");
    ASSERT_TRUE(quietly([&] { return again.readTreeFile(); })) << lastErr;
    expectSameShown(shownBy(again), generated);
    const int aggregated = viewCode(ViewMode::Aggregated);
    for (int i = 0; i < kIndividuals; ++i) {
        for (int j = 0; j < kIndividuals; ++j) {
            EXPECT_EQ(again.getM(i, j, aggregated, again.treeIndOrder),
                      doc.getM(i, j, aggregated, doc.treeIndOrder));
        }
    }
}

// The run stops at the first report answered with stop and asks nothing
// more; every report is a bare value, without a message or a pulse. A
// cancelled run is no sample: the file it names stays as it was.
TEST_F(SimulatedRound, CancelDuringBurnInLeavesTheEarlierFile)
{
    const struct {
        int cancelAt; // the report (from 0: the opening one) that says stop
        std::vector<int> values;
    } cases[] = {
        {2, {0, 0, 0}}, {5, {0, 0, 0, 0, 0, 1}}, // the fifth burn-in step's report says stop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancelAt);
        writeText(testFile("sim.mcmc.xml"), kEarlierSample);
        FakeProgress progress(c.cancelAt);
        EXPECT_FALSE(generateSample(progress));
        EXPECT_EQ(progress.values, c.values);
        EXPECT_EQ(progress.messages, std::vector<wxString>(c.values.size(), wxString()));
        EXPECT_EQ(progress.pulses, 0);
        EXPECT_EQ(readText(testFile("sim.mcmc.xml")), kEarlierSample);
        EXPECT_EQ(temporaryFilesOf(testFile("sim.mcmc.xml")), 0);
    }
}

TEST_F(SimulatedRound, TreeGenerationRunsToTheEndWhateverTheProgressAnswers)
{
    FakeProgress sampling;
    ASSERT_TRUE(generateSample(sampling));
    FakeProgress progress(0); // every report is answered "stop"
    ASSERT_TRUE(quietly([&] { return doc.generateTree(progress); })) << lastErr;
    EXPECT_EQ(progress.values, (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(progress.messages, std::vector<wxString>(3, wxString()));
    EXPECT_EQ(progress.pulses, 0);
    EXPECT_NE(doc.tree, nullptr);
    EXPECT_NE(doc.state, nullptr);
}

TEST_F(SimulatedRound, CancelDuringSamplingLeavesTheEarlierFileOrNone)
{
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "an earlier sample" : "no earlier file");
        const std::string path = testFile("sim.mcmc.xml");
        std::remove(path.c_str());
        if (earlier) {
            writeText(path, kEarlierSample);
        }
        FakeProgress progress(1 + 200 + 25); // stop after sampling step 25
        EXPECT_FALSE(generateSample(progress));
        EXPECT_EQ(progress.values.size(), 1u + 200u + 26u);
        EXPECT_EQ(fileExists(path), earlier);
        if (earlier) {
            EXPECT_EQ(readText(path), kEarlierSample);
        }
        EXPECT_EQ(temporaryFilesOf(path), 0);
    }
}

// A run that cannot start (a c factor that is no number above 0, data
// without copies) or whose file cannot be written to the end fails and
// leaves the file it names byte for byte; the next run that works replaces
// it.
TEST_F(SimulatedRound, AFailedRunLeavesTheEarlierFile)
{
    const std::string path = testFile("sim.mcmc.xml");
    writeText(testFile("zeros.csv"),
              documenttest::matrixText({"a", "b", "c"}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    const struct {
        const char* label;
        std::function<bool(InputData&, Progress&)> run;
    } cases[] = {
        {"c factor 0",
         [](InputData& d, Progress& p) {
             d.inflation = 0.0;
             return d.generateMcmc(p);
         }},
        {"c factor -1",
         [](InputData& d, Progress& p) {
             d.inflation = -1.0;
             return d.generateMcmc(p);
         }},
        {"all-zero matrix",
         [this](InputData& d, Progress& p) {
             d.copyfile = testFile("zeros.csv");
             EXPECT_TRUE(readCopyDataQuietly(d));
             return d.generateMcmc(p);
         }},
        {"disk full",
         [](InputData& d, Progress& p) {
             testsupport::FileSizeLimit full(256);
             EXPECT_TRUE(full.ok());
             return d.generateMcmc(p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        InputData d;
        setUpDocument(d);
        writeText(path, kEarlierSample);
        FakeProgress progress;
        EXPECT_FALSE(quietly([&] { return c.run(d, progress); }));
        EXPECT_FALSE(lastErr.empty());
        EXPECT_EQ(readText(path), kEarlierSample);
        EXPECT_EQ(temporaryFilesOf(path), 0);
    }
    FakeProgress progress;
    ASSERT_TRUE(generateSample(progress)) << lastErr;
    EXPECT_EQ(countOf(readText(path), "<Iteration>"), 30);
    EXPECT_EQ(temporaryFilesOf(path), 0);
}

TEST_F(SimulatedRound, SkipBelowOneIsRefusedBeforeTheFileIsOpened)
{
    std::remove(testFile("sim.mcmc.xml").c_str());
    for (int skip : {0, -3}) {
        SCOPED_TRACE(skip);
        doc.mcmcskip = skip;
        FakeProgress progress;
        EXPECT_FALSE(generateSample(progress));
        EXPECT_FALSE(lastErr.empty());
        EXPECT_TRUE(progress.values.empty());
        std::FILE* file = std::fopen(testFile("sim.mcmc.xml").c_str(), "r");
        EXPECT_EQ(file, nullptr);
        if (file) {
            std::fclose(file);
        }
    }
}

// A run without sampling steps would write no record: it is refused before
// the file is opened, and the sample on show and its file stay.
TEST_F(SimulatedRound, ARunOfNoRecordIsRefusedAndShortRunsWork)
{
    FakeProgress first;
    ASSERT_TRUE(generateSample(first)) << lastErr;
    const std::string path = testFile("sim.mcmc.xml");
    const SampleShown shown = sampleShownBy(doc, path);

    doc.mcmcburnin = 10;
    doc.mcmcrunlength = 0;
    FakeProgress progress;
    EXPECT_FALSE(generateSample(progress));
    EXPECT_EQ(lastErr,
              "Invalid run length 0: a run without sampling steps writes no record, so it must be at "
              "least 1\n");
    EXPECT_EQ(lastOut.find("success"), std::string::npos) << lastOut;
    EXPECT_TRUE(progress.values.empty());
    expectSampleStays(doc, path, shown);
    EXPECT_EQ(temporaryFilesOf(path), 0);

    doc.mcmcburnin = 0;
    doc.mcmcrunlength = 250;
    doc.mcmcskip = 100;
    FakeProgress sampling;
    ASSERT_TRUE(generateSample(sampling));
    EXPECT_EQ(sampling.values[1], 50);                    // no burn-in: sampling starts at 50
    EXPECT_EQ(countOf(readText(path), "<Iteration>"), 3); // steps 0, 100, 200
    EXPECT_EQ(doc.traceK.size(), 3u);

    // One step, one record.
    doc.mcmcrunlength = 1;
    FakeProgress one;
    ASSERT_TRUE(generateSample(one));
    EXPECT_EQ(countOf(readText(path), "<Iteration>"), 1);
    EXPECT_EQ(doc.traceK.size(), 1u);
}

// What a run wrote replaces the file it names only when it reads back as a
// sample: otherwise the earlier file, the sample on show, its run settings
// and its traces stay, and no temporary file is left.
TEST_F(SimulatedRound, ARunWhoseSampleCannotBeReadBackReplacesNothing)
{
    FakeProgress first;
    ASSERT_TRUE(generateSample(first)) << lastErr;
    const std::string path = testFile("sim.mcmc.xml");
    const SampleShown shown = sampleShownBy(doc, path);

    ReplacesTheFileBeingWritten progress(path, 1 + 200 + 299);
    EXPECT_FALSE(generateSample(progress));
    ASSERT_TRUE(progress.replaced());
    EXPECT_NE(lastErr.find("No iterations found in file!"), std::string::npos) << lastErr;
    EXPECT_NE(lastOut.find("MCMC generation failed: the sample written cannot be read back, so " + path +
                           " is kept as it was.\n"),
              std::string::npos)
        << lastOut;
    expectSampleStays(doc, path, shown);
    EXPECT_EQ(temporaryFilesOf(path), 1); // the file moved aside by the test, removed with it
}

// A matrix file's text with the count of its first row in its second column
// replaced by `count`, written as given.
std::string withFirstCount(const std::string& text, const std::string& count)
{
    const std::size_t row = text.find('\n', text.find("RECIPIENT")) + 1;
    const std::size_t from = text.find(',', text.find(',', row) + 1) + 1;
    return text.substr(0, from) + count + text.substr(text.find(',', from));
}

// Every "<Posterior>" value of a sample's text replaced by `value`.
std::string withPosteriors(std::string text, const std::string& value)
{
    const std::string open = "<Posterior>";
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const std::size_t from = at + open.size();
        text.replace(from, text.find('<', from) - from, value);
    }
    return text;
}

// Data whose count is too large for the model read as they are, but a run
// over them fails at its start with the cause named: the sample on show and
// its file stay, and no temporary file is left. A sample whose records hold
// "-nan" posteriors, as such runs once wrote, still reads.
TEST_F(SimulatedRound, ARunWhosePosteriorIsNotANumberFailsAndKeepsTheSample)
{
    FakeProgress first;
    ASSERT_TRUE(generateSample(first)) << lastErr;
    const std::string path = testFile("sim.mcmc.xml");
    const SampleShown shown = sampleShownBy(doc, path);

    writeText(testFile("huge.csv"), withFirstCount(readText(testFile("sim.csv")), "1e308"));
    doc.copyfile = testFile("huge.csv");
    ASSERT_TRUE(readCopyDataQuietly(doc));
    ASSERT_EQ(doc.copyData->copyMatrix[0][1], 1e308);
    ASSERT_EQ(doc.pairwiseCoincidence, shown.coincidence); // the same rows keep the sample

    doc.mcmcburnin = 100;
    doc.mcmcrunlength = 100;
    FakeProgress progress;
    EXPECT_FALSE(generateSample(progress));
    EXPECT_EQ(lastErr, "The log posterior is not a finite number: a count in the data is too large for the "
                       "model.\n");
    EXPECT_EQ(lastOut.find("success"), std::string::npos) << lastOut;
    expectSampleStays(doc, path, shown);
    EXPECT_EQ(temporaryFilesOf(path), 0);

    const std::string nanSample = testFile("nan.mcmc.xml");
    writeText(nanSample, withPosteriors(shown.file, "-nan"));
    doc.mcmcfile = nanSample;
    doc.pairwiseCoincidence.clear();
    doc.traceK.clear();
    ASSERT_TRUE(quietly([&] { return doc.readMcmcFile(); })) << lastErr;
    EXPECT_EQ(doc.pairwiseCoincidence, shown.coincidence);
    EXPECT_EQ(doc.traceK, shown.traceK);
}

TEST_F(SimulatedRound, MissingHeaderValuesKeepTheDocumentsValues)
{
    FakeProgress progress;
    ASSERT_TRUE(generateSample(progress));
    std::string sample = readText(testFile("sim.mcmc.xml"));
    const std::string skipLine = "<skip>10</skip>\n";
    sample.erase(sample.find(skipLine), skipLine.size());
    writeText(testFile("noskip.mcmc.xml"), sample);
    doc.mcmcfile = testFile("noskip.mcmc.xml");
    doc.mcmcskip = 77;
    doc.mcmcburnin = 1;
    ASSERT_TRUE(quietly([&] { return doc.readMcmcFile(); })) << lastErr;
    EXPECT_NE(lastOut.find("Headers missing from output file.\n"), std::string::npos);
    EXPECT_EQ(doc.mcmcskip, 77);
    EXPECT_EQ(doc.mcmcburnin, 200);
    EXPECT_EQ(doc.pairwiseCoincidence.size(), static_cast<std::size_t>(kIndividuals));
}

// The header names the data file as the files the program writes name a
// file (UTF-8, each byte that is not UTF-8 as its private-use character),
// and a header written with the name's bytes as they are (an older run, or
// another tool) names the file of those bytes: whatever its bytes, the name
// read leads to that file and is Unicode text.
TEST_F(SimulatedRound, TheHeadersDataFileNameIsKeptWhateverItsBytes)
{
    FakeProgress progress;
    ASSERT_TRUE(generateSample(progress));
    const std::string generated = readText(testFile("sim.mcmc.xml"));
    const std::size_t from = generated.find("<datafilename>");
    ASSERT_NE(from, std::string::npos);
    for (const testnames::AwkwardName& name : testnames::awkwardFileNames()) {
        const std::string file = name.bytes + ".csv";
        // A header holds text: bytes that are valid UTF-8 are read as their
        // text (for plain UTF-8, the name itself), so a name's bytes stand
        // as they are only where they are not UTF-8.
        std::vector<std::string> forms = {fileNameText(file)};
        if (!isUtf8Text(file))
            forms.push_back(file);
        for (const std::string& stated : forms) {
            SCOPED_TRACE(std::string(name.label) + (stated == file ? ", as its bytes" : ", as text"));
            std::string sample = generated;
            sample.replace(from, sample.find('\n', from) - from,
                           "<datafilename>" + stated + "</datafilename>");
            writeText(testFile("named.mcmc.xml"), sample);
            doc.mcmcfile = testFile("named.mcmc.xml");
            ASSERT_TRUE(quietly([&] { return doc.readMcmcFile(); })) << lastErr;
            EXPECT_EQ(toFileName(doc.mcmcDataFileName), file);
            EXPECT_EQ(doc.mcmcDataFileName.utf8_string(), fileNameText(file));
        }
    }
}

TEST_F(SimulatedRound, UnreadableSampleIsReported)
{
    doc.mcmcfile = testFile("absent.mcmc.xml");
    doc.pairwiseCoincidence = {{1.0}};
    EXPECT_FALSE(quietly([&] { return doc.readMcmcFile(); }));
    EXPECT_NE(lastErr.find("Can't open input file " + testFile("absent.mcmc.xml") + "\n"), std::string::npos);
    EXPECT_NE(lastErr.find("Unable to open file\n"), std::string::npos);
    EXPECT_EQ(doc.pairwiseCoincidence.size(), 1u);
}

TEST_F(SimulatedRound, AFailedTreeGenerationKeepsThePreviousTreeAndState)
{
    FakeProgress progress;
    ASSERT_TRUE(generateSample(progress));
    FakeProgress first;
    ASSERT_TRUE(quietly([&] { return doc.generateTree(first); })) << lastErr;
    const TreeBuilder* tree = doc.tree.get();
    const State* state = doc.state.get();
    const std::vector<wxString> names = doc.popnames;

    struct Case {
        const char* name;
        std::string mcmcfile;
        int treetype;
    };
    const Case cases[] = {{"missing sample", testFile("absent.mcmc.xml"), runmodel::kTreeFullHillClimb},
                          {"invalid type", testFile("sim.mcmc.xml"), 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.mcmcfile = c.mcmcfile;
        doc.treetype = c.treetype;
        FakeProgress again;
        EXPECT_FALSE(quietly([&] { return doc.generateTree(again); }));
        EXPECT_FALSE(lastErr.empty());
        EXPECT_EQ(doc.tree.get(), tree);
        EXPECT_EQ(doc.state.get(), state);
        EXPECT_EQ(doc.popnames, names);
    }
}

// The traces are read with the sample they belong to, scored with its
// header's c: they stay those of the sample on show whatever happens to its
// file or the box's name later, a refused sample leaves them, and they go
// with the sample.
TEST_F(SimulatedRound, TracesAreReadWithTheirSample)
{
    FakeProgress progress;
    ASSERT_TRUE(generateSample(progress)) << lastErr;
    const std::vector<double> k = doc.traceK;
    const std::vector<double> f = doc.traceF;
    ASSERT_EQ(k.size(), 30u);
    ASSERT_EQ(f.size(), 30u);
    EXPECT_EQ(doc.traceAlpha.size(), 30u);
    EXPECT_EQ(doc.traceBeta.size(), 30u);
    EXPECT_EQ(doc.traceDelta.size(), 30u);

    // Read again: the same traces.
    doc.traceK.clear();
    ASSERT_TRUE(quietly([&] { return doc.readMcmcFile(); })) << lastErr;
    EXPECT_EQ(doc.traceK, k);
    EXPECT_EQ(doc.traceF, f);

    // The file is replaced by a shorter sample at another c: the traces on
    // show are still those of the sample read.
    const std::string sample = readText(testFile("sim.mcmc.xml"));
    const std::size_t third =
        sample.find("<Iteration>", sample.find("<Iteration>", sample.find("<Iteration>") + 1) + 1);
    ASSERT_NE(third, std::string::npos);
    std::string shorter = sample.substr(0, third) + "</outputFile>\n";
    const std::size_t c = shorter.find("<inflation>");
    ASSERT_NE(c, std::string::npos);
    shorter.replace(c, shorter.find("</inflation>") - c, "<inflation>0.5");
    writeText(testFile("sim.mcmc.xml"), shorter);
    EXPECT_EQ(doc.traceK, k);

    // A sample that is refused leaves the traces on show.
    doc.mcmcfile = testFile("no such sample.xml");
    EXPECT_FALSE(quietly([&] { return doc.readMcmcFile(); }));
    EXPECT_EQ(doc.traceK, k);
    EXPECT_EQ(doc.traceF, f);

    // The shorter file read: its two records, scored with its own c and not
    // with the c on show when it was read, which would give other betas.
    const double onShow = doc.inflation;
    ASSERT_NE(onShow, 0.5);
    const std::vector<McmcTracePoint> own = tracePointsAt(doc, testFile("sim.mcmc.xml"), 0.5);
    ASSERT_EQ(own.size(), 2u);
    std::vector<double> betaAtOnShow;
    for (const McmcTracePoint& p : tracePointsAt(doc, testFile("sim.mcmc.xml"), onShow))
        betaAtOnShow.push_back(p.beta);
    doc.mcmcfile = testFile("sim.mcmc.xml");
    ASSERT_TRUE(quietly([&] { return doc.readMcmcFile(); })) << lastErr;
    EXPECT_EQ(doc.inflation, 0.5);
    ASSERT_EQ(doc.traceK.size(), 2u);
    EXPECT_EQ(doc.traceK[0], k[0]);
    for (std::size_t i = 0; i < own.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc.traceK[i], own[i].K);
        EXPECT_EQ(doc.traceAlpha[i], own[i].alpha);
        EXPECT_EQ(doc.traceBeta[i], own[i].beta);
        EXPECT_EQ(doc.traceDelta[i], own[i].delta);
        EXPECT_EQ(doc.traceF[i], own[i].F);
    }
    EXPECT_NE(doc.traceBeta, betaAtOnShow);

    // The sample dropped, its traces go and no data file is known.
    doc.clearPairwiseCoincidence();
    EXPECT_TRUE(doc.traceK.empty());
    EXPECT_TRUE(doc.traceF.empty());
    EXPECT_EQ(doc.mcmcDataFileName, "");
}

// A tree no file holds is not installed: a session saved next would name a
// tree file that was never written.
TEST_F(SimulatedRound, AnUnwritableTreeFileInstallsNothing)
{
    FakeProgress progress;
    ASSERT_TRUE(generateSample(progress));
    const wxString good = doc.treefile;
    doc.treefile = "no/such/directory/sim.tree";
    FakeProgress treeProgress;
    EXPECT_FALSE(quietly([&] { return doc.generateTree(treeProgress); }));
    EXPECT_EQ(lastErr, "Error opening file!\n");
    EXPECT_NE(lastOut.find("Tree generation failed: the tree on show is kept.\n"), std::string::npos)
        << lastOut;
    EXPECT_EQ(lastOut.find("success!"), std::string::npos) << lastOut;
    EXPECT_EQ(doc.tree, nullptr);
    EXPECT_EQ(doc.state, nullptr);
    EXPECT_TRUE(doc.popnames.empty());
    EXPECT_FALSE(doc.treeSource);

    // Over a tree on show, that tree stays with everything shown of it.
    doc.treefile = good;
    FakeProgress first;
    ASSERT_TRUE(quietly([&] { return doc.generateTree(first); })) << lastErr;
    const TreeBuilder* tree = doc.tree.get();
    std::ostringstream shown;
    doc.printStateAndTree(shown);
    const std::vector<wxString> names = doc.popnames;
    const std::vector<int> order = doc.treeIndOrder;
    const std::optional<FileSource> source = doc.treeSource;
    ASSERT_TRUE(source);
    doc.treefile = "no/such/directory/sim.tree";
    FakeProgress again;
    EXPECT_FALSE(quietly([&] { return doc.generateTree(again); }));
    EXPECT_EQ(doc.tree.get(), tree);
    std::ostringstream after;
    doc.printStateAndTree(after);
    EXPECT_EQ(after.str(), shown.str());
    EXPECT_EQ(doc.popnames, names);
    EXPECT_EQ(doc.treeIndOrder, order);
    ASSERT_TRUE(doc.treeSource);
    EXPECT_EQ(doc.treeSource->read, source->read);
}

// `text` with the value of its line of `tag` set to `value`, or that whole
// line left out when there is no value.
std::string withTagLine(const std::string& text, const std::string& tag,
                        const std::optional<std::string>& value)
{
    const std::size_t line = text.find("<" + tag + ">");
    const std::size_t from = line + tag.size() + 2;
    const std::size_t to = text.find("</" + tag + ">\n", from);
    EXPECT_NE(line, std::string::npos) << tag;
    EXPECT_NE(to, std::string::npos) << tag;
    if (!value) {
        return text.substr(0, line) + text.substr(to + tag.size() + 4);
    }
    return text.substr(0, from) + *value + text.substr(to);
}

// `file`'s text with the c its header states set to `c`.
std::string withHeaderC(const std::string& file, const std::string& c)
{
    return withTagLine(readText(file), "inflation", c);
}

std::string SimulatedRound::treeOfC03Sample()
{
    FakeProgress progress;
    EXPECT_TRUE(generateSample(progress));
    writeText(testFile("c03.mcmc.xml"), withHeaderC(testFile("sim.mcmc.xml"), "0.3"));
    doc.mcmcfile = testFile("c03.mcmc.xml");
    doc.treefile = testFile("c03.tree");
    FakeProgress build;
    EXPECT_TRUE(quietly([&] { return doc.generateTree(build); })) << lastErr;
    return readText(testFile("c03.tree"));
}

// A build that fails puts back what the tree on show was made from, so a
// tree file written of it states its own sample file and c, not the failed
// build's.
TEST_F(SimulatedRound, AFailedTreeBuildLeavesWhatTheTreeOnShowWasMadeFrom)
{
    FakeProgress progress;
    ASSERT_TRUE(generateSample(progress));
    FakeProgress first;
    ASSERT_TRUE(quietly([&] { return doc.generateTree(first); })) << lastErr;
    const std::string built = readText(testFile("sim.tree"));
    ASSERT_NE(built.find("<inflation>1</inflation>"), std::string::npos) << built;

    writeText(testFile("other.mcmc.xml"), withHeaderC(testFile("sim.mcmc.xml"), "0.5"));
    doc.mcmcfile = testFile("other.mcmc.xml");
    doc.treefile = "no/such/directory/sim.tree";
    FakeProgress failed;
    EXPECT_FALSE(quietly([&] { return doc.generateTree(failed); }));

    doc.treefile = testFile("again.tree");
    ASSERT_TRUE(quietly([&] { return doc.writeTreeFile(); })) << lastErr;
    EXPECT_EQ(readText(testFile("again.tree")), built);
}

// A tree read is scored with the c its file states, whatever the c of the
// sample on show, and a tree file written of it states that c again, with
// the sample and hill-climbing steps it states, whatever the boxes hold.
TEST_F(SimulatedRound, ATreeReadTakesTheCItsFileStates)
{
    const std::string built = treeOfC03Sample();
    ASSERT_EQ(doc.inflation, 1.0);
    ASSERT_NE(built.find("<inflation>0.3</inflation>"), std::string::npos) << built;

    // Read back with the sample at c 1 on show and in the box and other
    // steps in force, and written again.
    doc.clearTree();
    doc.mcmcfile = testFile("sim.mcmc.xml");
    doc.treehillclimbsteps = 7;
    ASSERT_TRUE(quietly([&] { return doc.readTreeFile(); })) << lastErr;
    EXPECT_EQ(doc.inflation, 1.0);
    ASSERT_TRUE(doc.state);
    EXPECT_EQ(doc.state->cFactor(), 0.3);
    doc.treefile = testFile("again.tree");
    ASSERT_TRUE(quietly([&] { return doc.writeTreeFile(); })) << lastErr;
    EXPECT_EQ(readText(testFile("again.tree")), built);

    // A file that states no c is scored with the c in force, and a file
    // written of it states none either.
    writeText(testFile("no-c.tree"), withHeaderC(testFile("c03.tree"), "none"));
    doc.treefile = testFile("no-c.tree");
    ASSERT_TRUE(quietly([&] { return doc.readTreeFile(); })) << lastErr;
    ASSERT_TRUE(doc.state);
    EXPECT_EQ(doc.state->cFactor(), 1.0);
    doc.treefile = testFile("no-c again.tree");
    ASSERT_TRUE(quietly([&] { return doc.writeTreeFile(); })) << lastErr;
    EXPECT_EQ(readText(testFile("no-c again.tree")),
              withTagLine(readText(testFile("c03.tree")), "inflation", std::nullopt));
}

// A tree file that cannot be written to the end (a full disk) is reported
// and the earlier tree file stays whole; a device is written in place.
TEST_F(SimulatedRound, AFailedTreeWriteLeavesTheEarlierTreeFile)
{
    FakeProgress progress;
    ASSERT_TRUE(generateSample(progress));
    FakeProgress treeProgress;
    ASSERT_TRUE(quietly([&] { return doc.generateTree(treeProgress); })) << lastErr;
    const std::string path = testFile("sim.tree");
    const std::string earlier = readText(path);
    ASSERT_GT(earlier.size(), 64u);
    {
        testsupport::FileSizeLimit full(64);
        ASSERT_TRUE(full.ok());
        EXPECT_FALSE(quietly([&] { return doc.writeTreeFile(); }));
    }
    EXPECT_EQ(lastErr, "Error writing file " + path + "\n");
    EXPECT_EQ(readText(path), earlier);
    EXPECT_EQ(temporaryFilesOf(path), 0);

    doc.treefile = "/dev/full";
    EXPECT_FALSE(quietly([&] { return doc.writeTreeFile(); }));
    EXPECT_EQ(lastErr, "Error writing file /dev/full\n");
}

TEST(InputDataRuns, NothingRunsWithoutData)
{
    InputData doc;
    FakeProgress progress;
    ConsoleCapture console;
    EXPECT_FALSE(doc.generateMcmc(progress));
    EXPECT_FALSE(doc.readMcmcFile());
    EXPECT_FALSE(doc.generateTree(progress));
    EXPECT_EQ(console.outText(), "");
    EXPECT_EQ(console.errText(), "");
    EXPECT_TRUE(progress.values.empty());
}

// A tree file written of a tree read states the sample name, c and
// hill-climbing steps the file read states, as written (a sample name given
// by bytes that are not UTF-8 as their text), and leaves out each it does not
// state, whatever the boxes hold: the program's own tree file is written
// again byte for byte.
TEST_F(SimulatedRound, ATreeFileWrittenAgainStatesWhatItsHeaderStates)
{
    const std::string built = treeOfC03Sample();
    ASSERT_NE(built.find("<burnin>50</burnin>"), std::string::npos) << built;
    ASSERT_NE(built.find("<mcmcfilename>" + testFile("c03.mcmc.xml") + "</mcmcfilename>"), std::string::npos)
        << built;

    struct Case {
        const char* name;
        // Header lines changed in the file read: a new value, or the line
        // left out.
        std::vector<std::pair<std::string, std::optional<std::string>>> lines;
        double scoredWith; // the c the tree read is scored with
    };
    const std::vector<Case> cases = {
        {"as built", {}, 0.3},
        {"other values",
         {{"mcmcfilename", "elsewhere/r&amp;d.mcmc.xml"}, {"inflation", "0.25"}, {"burnin", "0"}},
         0.25},
        {"an empty sample name", {{"mcmcfilename", ""}}, 0.3},
        {"no sample name", {{"mcmcfilename", std::nullopt}}, 0.3},
        {"no c", {{"inflation", std::nullopt}}, 1.0},
        {"no hill-climbing steps", {{"burnin", std::nullopt}}, 0.3},
        {"none of them",
         {{"mcmcfilename", std::nullopt}, {"inflation", std::nullopt}, {"burnin", std::nullopt}},
         1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = built;
        for (const auto& [tag, value] : c.lines) {
            text = withTagLine(text, tag, value);
        }
        writeText(testFile("read.tree"), text);
        // The boxes name another sample, c and steps than the file.
        doc.mcmcfile = testFile("sim.mcmc.xml");
        doc.inflation = 1.0;
        doc.treehillclimbsteps = 7;
        doc.treefile = testFile("read.tree");
        ASSERT_TRUE(quietly([&] { return doc.readTreeFile(); })) << lastErr;
        ASSERT_TRUE(doc.state);
        EXPECT_EQ(doc.state->cFactor(), c.scoredWith);
        doc.treefile = testFile("written.tree");
        ASSERT_TRUE(quietly([&] { return doc.writeTreeFile(); })) << lastErr;
        EXPECT_EQ(readText(testFile("written.tree")), text);
    }

    // A sample name given by bytes that are not UTF-8 (a file an older run
    // or another tool wrote): written again as the text of those bytes, so
    // that the file written is UTF-8 and names the same sample.
    for (const testnames::AwkwardName& name : testnames::awkwardFileNames()) {
        const std::string sample = "runs/" + name.bytes + ".mcmc.xml";
        if (isUtf8Text(sample)) {
            continue;
        }
        SCOPED_TRACE(name.label);
        writeText(testFile("read.tree"), withTagLine(built, "mcmcfilename", sample));
        doc.treefile = testFile("read.tree");
        ASSERT_TRUE(quietly([&] { return doc.readTreeFile(); })) << lastErr;
        doc.treefile = testFile("written.tree");
        ASSERT_TRUE(quietly([&] { return doc.writeTreeFile(); })) << lastErr;
        const std::string written = readText(testFile("written.tree"));
        EXPECT_TRUE(isUtf8Text(written));
        EXPECT_EQ(written, withTagLine(built, "mcmcfilename", fileNameText(sample)));
    }

    // A file without a header states nothing it was made from: written
    // again, it states none of the boxes' values either.
    const std::size_t from = built.find("<header>");
    const std::size_t to = built.find("</header>\n");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    std::string bare = built;
    bare.erase(from, to + 10 - from);
    writeText(testFile("bare.tree"), bare);
    doc.treefile = testFile("bare.tree");
    ASSERT_TRUE(quietly([&] { return doc.readTreeFile(); })) << lastErr;
    EXPECT_EQ(doc.state->cFactor(), 1.0);
    doc.treefile = testFile("written.tree");
    ASSERT_TRUE(quietly([&] { return doc.writeTreeFile(); })) << lastErr;
    const std::string written = readText(testFile("written.tree"));
    for (const char* tag : {"<mcmcfilename>", "<inflation>", "<burnin>"}) {
        EXPECT_EQ(written.find(tag), std::string::npos) << tag << "\n" << written;
    }
}

} // namespace
