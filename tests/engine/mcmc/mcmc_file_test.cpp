// The MCMC file: header, records, footer, number formats, reproducibility,
// write failures, the header readers and the record loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "data.h"
#include "error_of.h"
#include "file_text_rules.h"
#include "iteration_record.h"
#include "mcmc_file.h"
#include "mcmc_sampler.h"
#include "mcmc_test_files.h"
#include "mcmc_test_support.h"
#include "rng.h"
#include "run_model.h"
#include "small_states.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_test_support.h"

namespace {

using enginetest::documentRun;
using enginetest::fileLines;
using enginetest::makeData;
using enginetest::printedPop;
using enginetest::randomState;
using enginetest::stateFromText;
using enginetest::writeMcmcFile;
using enginetest::writeText;
using testsupport::ConsoleCapture;
using testsupport::errorOf;
using testsupport::linesOf;
using testsupport::readText;

// Five rows and five columns with a zero diagonal; writeMatrix labels them A to E, and makeData
// builds data from the same numbers without a file.
const std::vector<std::vector<double>> kFive = {
    {0, 5, 4, 1, 0}, {6, 0, 5, 0, 1}, {4, 6, 0, 1, 1}, {1, 0, 1, 0, 5}, {0, 1, 1, 6, 0},
};
// Used when a state is rebuilt from a stored record, so that reading does not depend on the prior
// the sample was written with.
const std::vector<double> kDefaultPrior = runmodel::defaultHyperprior();
// The record tests expect F 0.3 and delta 0.5 from the two negative leading entries, so a sampler
// over this prior writes those fixed values.
const std::vector<double> kFixedPrior = {-0.3, -0.5, 1.0, 1.0};

// Builds the expected text with the same printf pattern the record line is expected to use; text
// longer than the 128-byte buffer would be cut short by snprintf.
std::string format(const char* pattern, double value)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// A matrix file on disk, so that the data carry a file name.
std::string writeMatrix(const std::string& path)
{
    // A relative path, so the file lands in the test's working directory beside the samples.
    std::ofstream out(path);
    // The first cell of the header row names the recipient column; the five donor names follow.
    out << "RECIPIENT,A,B,C,D,E\n";
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (std::size_t i = 0; i < kFive.size(); ++i) {
        out << names[i];
        for (const double v : kFive[i])
            out << ',' << v;
        out << '\n';
    }
    // Returns the path so the call can be handed straight to a Data constructor or readText.
    return path;
}

// ------------------------------------------------------------------ header

struct HeaderCase {
    // A negative value in any of these four fields means the writer leaves its line out, as the
    // third to fifth cases show.
    double inflation;
    int burnin, mcmclength, skip;
    // Only the optional value lines differ between cases; the fixed lines around them are added in
    // the loop.
    std::vector<std::string> valueLines; // the lines between "<runtype>" and "<datafilename>"
};

TEST(McmcFile, HeaderLinesAndOmittedValues)
{
    // The generator is seeded before randomState, which draws the starting partition.
    initRng(false);
    const std::string matrix = writeMatrix("header_matrix.csv");
    const Data data(matrix, 0, false, false);
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, false);
    // The second case shows inflation 1/3 written with 12 significant digits as 0.333333333333;
    // the last case leaves out every optional line, so runtype is followed straight by
    // datafilename.
    const std::vector<HeaderCase> cases = {
        {runmodel::kDefaultCFactor,
         runmodel::kDefaultBurnin,
         runmodel::kDefaultRunLength,
         runmodel::kDefaultSkip,
         {"<inflation>1</inflation>", "<burnin>10000</burnin>", "<mcmclength>10000</mcmclength>",
          "<skip>100</skip>"}},
        {1.0 / 3.0,
         0,
         5,
         0,
         {"<inflation>0.333333333333</inflation>", "<burnin>0</burnin>", "<mcmclength>5</mcmclength>",
          "<skip>0</skip>"}},
        {-1.0, 10, 20, 1, {"<burnin>10</burnin>", "<mcmclength>20</mcmclength>", "<skip>1</skip>"}},
        {2.5, -1, 20, -5, {"<inflation>2.5</inflation>", "<mcmclength>20</mcmclength>"}},
        {-0.5, -1, -1, -1, {}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.inflation) + " " + std::to_string(c.burnin));
        std::ostringstream out;
        sampler.writeHeader(out, c.inflation, c.burnin, c.mcmclength, c.skip);
        // Every header opens with the XML declaration, the outputFile root, the header element and
        // the run type, whatever the values.
        std::vector<std::string> expected = {"<?xml version = '1.0' encoding = 'UTF-8'?>", "<outputFile>",
                                             "<header>", "<runtype>MCMC</runtype>"};
        expected.insert(expected.end(), c.valueLines.begin(), c.valueLines.end());
        // The data file name is written as the path was given to Data, here a bare relative name.
        expected.push_back("<datafilename>" + matrix + "</datafilename>");
        expected.push_back("<copymodel>1</copymodel>");
        expected.push_back("</header>");
        EXPECT_EQ(linesOf(out.str()), expected);
        // The header ends with a line end, so the next element starts on a line of its own.
        EXPECT_EQ(out.str().back(), '\n');
        // writeHeader leaves the stream at 12 significant digits; the record test sets the same
        // precision to stand for a stream that has just had its header written.
        EXPECT_EQ(out.precision(), 12);
    }
    // The footer is written on its own stream, so it is checked apart from the header lines.
    std::ostringstream footer;
    sampler.writeFooter(footer);
    EXPECT_EQ(footer.str(), "</outputFile>\n");
}

// The data file is named as UTF-8 text whatever the bytes of its name: a
// byte that is not UTF-8 as the private-use character that gives it back
// (fileNameText), as the program's windows and sessions name it.
TEST(McmcFile, TheHeaderNamesTheDataFileInUtf8WhateverItsBytes)
{
    initRng(false);
    Data data = makeData(kFive);
    // The name is set after construction, so the raw bytes reach the header without passing
    // through a file open.
    data.fileName = "gen\xe9/M\xfcller.csv";
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, false);
    std::ostringstream out;
    sampler.writeHeader(out, 1.0, 10, 20, 1);
    // The whole header must be valid UTF-8 even though the name holds bytes that are not.
    EXPECT_TRUE(isUtf8Text(out.str()));
    // Each stray byte is expected as one four-byte sequence, while the ASCII bytes of the name
    // stay exactly as they were.
    EXPECT_NE(
        out.str().find("\n<datafilename>gen\xf4\x80\x83\xa9/M\xf4\x80\x83\xbcller.csv</datafilename>\n"),
        std::string::npos)
        << out.str();
}

// ------------------------------------------------------------------ record

TEST(McmcFile, RecordLinesAndNumberFormats)
{
    initRng(false);
    const Data data = makeData(kFive);
    // Two populations given as text, so K, Pop and the per-population values in the record are
    // known beforehand.
    McmcSampler sampler(&data, stateFromText(data, "(I0,I1,I2)(I3,I4)", kFixedPrior), nullptr, -1, 0.0,
                        false);
    std::ostringstream out;
    // 12 digits, so the test can see that writeIteration sets its own precision and does not
    // inherit the stream's.
    out.precision(12); // as the header leaves it
    // The second argument is the step number that appears in the Number line.
    sampler.writeIteration(out, 0);
    const std::vector<std::string> lines = linesOf(out.str());
    // Fourteen lines: the opening tag, twelve values and the closing tag.
    ASSERT_EQ(lines.size(), 14u);
    const double posterior = sampler.getLogPosterior();
    // Beta model 4: the between-population prior weight summed over donors,
    // T/(T+1) * (1 - F)/F * M/(M - 1) with T the matrix total and M rows.
    const double total = data.totalCopies;
    // With F 0.3, (1 - F)/F is 0.7/0.3, about 2.3333; with five rows M/(M - 1) is 5/4 = 1.25; T/(T
    // + 1) is just under 1 for any positive total, so beta lies just under 2.9167.
    const double beta = total / (total + 1) * (0.7 / 0.3) * (5.0 / 4.0);
    const std::vector<std::string> expected = {"<Iteration>",
                                               "<Pop>(I0,I1,I2)(I3,I4)</Pop>",
                                               "<Posterior>" + format("%.32g", posterior) + "</Posterior>",
                                               "<K>2</K>",
                                               "<alpha>1</alpha>",
                                               "<beta>" + format("%.6g", beta) + "</beta>",
                                               "<delta>0.5</delta>",
                                               "<F>0.3</F>",
                                               "<AccSAMS>0</AccSAMS>",
                                               "<AccMS>0</AccMS>",
                                               "<AccIndiv>0</AccIndiv>",
                                               "<AccHyper>0</AccHyper>",
                                               "<Number>0</Number>",
                                               "</Iteration>"};
    EXPECT_EQ(lines, expected);
    // Writing a record leaves the stream at 6 digits, not at the 12 set before it.
    EXPECT_EQ(out.precision(), 6);
    // 32 significant digits give the double back exactly.
    EXPECT_EQ(std::strtod(lines[2].substr(11).c_str(), nullptr), posterior);

    // Rates after some steps: quotients with 6 significant digits.
    initRng(false);
    for (int i = 0; i < 300; ++i)
        sampler.step(i, 1, nullptr);
    std::ostringstream later;
    sampler.writeIteration(later, 300);
    const std::vector<std::string> rates = linesOf(later.str());
    // A move never tried gives 0 rather than a division by zero; otherwise accepted over tried,
    // printed to 6 significant digits.
    const auto rate = [](int a, int t) { return format("%.6g", t < 1 ? 0.0 : static_cast<double>(a) / t); };
    EXPECT_EQ(rates[8], "<AccSAMS>" + rate(sampler.acceptedSAMS, sampler.triesSAMS) + "</AccSAMS>");
    EXPECT_EQ(rates[9], "<AccMS>" + rate(sampler.acceptedMS, sampler.triesMS) + "</AccMS>");
    EXPECT_EQ(rates[10], "<AccIndiv>" + rate(sampler.acceptedIndiv, sampler.triesIndiv) + "</AccIndiv>");
    // The hyperparameter rate stays 0 over these steps, as the test expects for this fixed prior.
    EXPECT_EQ(rates[11], "<AccHyper>0</AccHyper>");
    EXPECT_EQ(rates[12], "<Number>300</Number>");
    // K follows the number of populations in the chain's current state, which the steps may have
    // changed.
    EXPECT_EQ(rates[3], "<K>" + std::to_string(sampler.getState().numPops()) + "</K>");
}

TEST(McmcFile, PerPopulationParametersAreCommaSeparated)
{
    initRng(false);
    const Data data = makeData(kFive);
    // Three populations, so each per-population value is written once for each of them.
    McmcSampler sampler(&data,
                        State::StateFromText(&data, "(I0,I1)(I2)(I3,I4)", {-0.2, -0.1, 1, 1}, 1.0, 3, false,
                                             1.0, nullptr, -1, 1),
                        nullptr, -1, 0.0, false);
    std::ostringstream out;
    sampler.writeIteration(out, 5);
    const std::vector<std::string> lines = linesOf(out.str());
    // The values are joined by commas with no spaces, in population order; 0.1 and 0.2 come from
    // the two negative leading prior entries.
    EXPECT_EQ(lines[6], "<delta>0.1,0.1,0.1</delta>");
    EXPECT_EQ(lines[7], "<F>0.2,0.2,0.2</F>");
}

TEST(McmcFile, ChunkLengthAndTotalLinesFollowTheDataType)
{
    initRng(false);
    const Data data = makeData(kFive);
    // Chunk lengths: the data double as their own length matrix.
    const std::vector<double> lengthPrior = {-0.3, -0.5, 1, 1, -1, -2, -3, -4, 1, 1, 1, 1};
    ConsoleCapture quiet; // building the length sums reports each pair
    // The data are passed a second time as the length matrix, so no separate matrix is needed.
    McmcSampler lengths(&data, State::StateRandom(&data, -1, lengthPrior, 1.0, 4, 1.0, &data, 1, 1), nullptr,
                        1, 0.0, false);
    std::ostringstream a;
    lengths.writeIteration(a, 0);
    const std::vector<std::string> la = linesOf(a.str());
    // Eighteen lines: the fourteen of a plain record plus the four length lines, placed after F
    // and before the acceptance rates.
    ASSERT_EQ(la.size(), 18u);
    EXPECT_EQ(la[8], "<lengthalpha0>1</lengthalpha0>");
    EXPECT_EQ(la[9], "<lengthbeta0>2</lengthbeta0>");
    EXPECT_EQ(la[10], "<lengthdeltaalpha>3</lengthdeltaalpha>");
    EXPECT_EQ(la[11], "<lengthdeltabeta>4</lengthdeltabeta>");
    // rfind with start 0 only matches at the first character, so this checks that the line begins
    // with the tag.
    EXPECT_EQ(la[12].rfind("<AccSAMS>", 0), 0u);

    // The negative entries -2, -3 and -4 are expected back as the three mean values 2, 3 and 4.
    const std::vector<double> totalPrior = {-0.3, -0.5, 1, 1, -2, -3, -4, 1, 1, 1};
    McmcSampler totals(&data, State::StateRandom(&data, -1, totalPrior, 1.0, 4, 1.0, nullptr, 4, 1), nullptr,
                       4, 0.0, false);
    std::ostringstream b;
    totals.writeIteration(b, 0);
    const std::vector<std::string> lb = linesOf(b.str());
    // Seventeen lines: the fourteen of a plain record plus the three mean lines.
    ASSERT_EQ(lb.size(), 17u);
    EXPECT_EQ(lb[8], "<meanmualpha>2</meanmualpha>");
    EXPECT_EQ(lb[9], "<meanmubeta>3</meanmubeta>");
    EXPECT_EQ(lb[10], "<meanmugamma>4</meanmugamma>");
}

TEST(McmcFile, RecordIsComputedBeforeItIsWritten)
{
    initRng(false);
    // A sampler for total chunks over a state without their parameters: the
    // record fails before its first line.
    const Data data = makeData(kFive);
    // The fourth argument selects total chunks while the state was built with the plain four-entry
    // prior.
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, 4, 0.0, false);
    std::ostringstream out;
    ConsoleCapture console;
    // errorOf returns the message of the thrown error, so the exact text is compared.
    EXPECT_EQ(errorOf([&] { sampler.writeIteration(out, 0); }), "Invalid parameter requested!");
    // The failing lookup also reports the index it was asked for on standard error.
    EXPECT_EQ(console.errText(), "i=0\n");
    // Nothing reaches the stream, so a failed record leaves no half-written lines in the file.
    EXPECT_EQ(out.str(), "");
}

TEST(McmcFile, FailedWritesAreReported)
{
    initRng(false);
    const Data data = makeData(kFive);
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, false);
    // A default-constructed ofstream has no file, so each write sets its fail state and each
    // writer must turn that into a TextError.
    std::ofstream closed; // never opened: every write fails
    EXPECT_THROW(sampler.writeHeader(closed, 1.0, 1, 1, 1), TextError);
    EXPECT_THROW(sampler.writeIteration(closed, 0), TextError);
    EXPECT_THROW(sampler.writeFooter(closed), TextError);
    EXPECT_THROW(writeMcmcComment(closed, ""), TextError);
    std::ostringstream bad;
    // badbit makes every later write fail, so step, given an output stream, reports the failure in
    // the same way.
    bad.setstate(std::ios::badbit);
    EXPECT_THROW(sampler.step(0, 1, &bad), TextError);
}

// ------------------------------------------------------------ whole runs

TEST(McmcFile, DefaultRunKeepsEveryHundredthStep)
{
    const Data data = makeData(kFive);
    initRng(false);
    // Default burn-in 10000, length 10000 and skip 100 keep 10000 / 100 = 100 records.
    documentRun(data, "default.mcmc", runmodel::kDefaultBurnin, runmodel::kDefaultRunLength,
                runmodel::kDefaultSkip);
    const std::vector<std::string> lines = fileLines("default.mcmc");
    ASSERT_GE(lines.size(), 13u);
    // Eleven header lines, indexes 0 to 10: declaration, root, header, run type, the four values,
    // data file, copy model and the closing header tag.
    EXPECT_EQ(lines[10], "</header>");
    // An empty comment is still written as its own element between header and records.
    EXPECT_EQ(lines[11], "<comment></comment>");
    EXPECT_EQ(lines.back(), "</outputFile>");
    const std::vector<enginetest::RecordLines> records = enginetest::readRecords("default.mcmc");
    ASSERT_EQ(records.size(), 100u);
    for (std::size_t r = 0; r < records.size(); ++r) {
        EXPECT_EQ(records[r].lines.size(), 14u);
        // Numbers run 0, 100, 200 up to 9900: each kept step counts from the end of burn-in.
        EXPECT_EQ(records[r].value("Number"), std::to_string(100 * r));
        for (const char* tag : {"AccSAMS", "AccMS", "AccIndiv", "AccHyper"}) {
            // Each rate is a fraction of accepted moves, so it must lie between 0 and 1.
            const double rate = std::stod(records[r].value(tag));
            EXPECT_GE(rate, 0.0);
            EXPECT_LE(rate, 1.0);
        }
    }
    // No blank line and no indentation anywhere.
    for (const std::string& line : lines) {
        // ASSERT stops at the first bad line rather than reporting every line of a long file.
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line[0], '<');
    }
    // 100 records of 14 lines, 11 header lines, the comment and the footer.
    EXPECT_EQ(lines.size(), 100u * 14u + 13u);
}

TEST(McmcFile, RunIsReproducibleAndIgnoresGslRngSeed)
{
    const Data data = makeData(kFive);
    // The variable is removed first so that the first two runs cannot see a value left by the
    // environment.
    unsetenv("GSL_RNG_SEED");
    initRng(false);
    // 2000 burn-in steps, 3000 kept, every tenth written: 300 records.
    documentRun(data, "first.mcmc", 2000, 3000, 10);
    initRng(false);
    documentRun(data, "second.mcmc", 2000, 3000, 10);
    setenv("GSL_RNG_SEED", "123456", 1);
    initRng(false); // the library echoes the variable on the C stream
    documentRun(data, "seeded.mcmc", 2000, 3000, 10);
    unsetenv("GSL_RNG_SEED");
    // An explicit seed other than the default, used to show that the chain does depend on the
    // seed.
    seedRng(987654321UL, false);
    documentRun(data, "other.mcmc", 2000, 3000, 10);

    const std::string first = readText("first.mcmc");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, readText("second.mcmc"));
    // The seeded run must match the unseeded one, so initRng does not take its seed from the
    // variable.
    EXPECT_EQ(first, readText("seeded.mcmc"));
    // Another seed gives another chain, so the comparison above can fail.
    EXPECT_NE(first, readText("other.mcmc"));
}

TEST(McmcFile, RecordsReadBackIntoTheSameState)
{
    const Data data = makeData(kFive);
    initRng(false);
    // Burn-in 500, length 500 and skip 50 leave 500 / 50 = 10 records.
    documentRun(data, "readback.mcmc", 500, 500, 50);
    const std::vector<enginetest::RecordLines> records = enginetest::readRecords("readback.mcmc");
    TagFileReader reader("readback.mcmc");
    std::size_t index = 0;
    // findTag gives a negative position once no further record is found; the index bound also
    // stops the loop if the reader finds more records than readRecords did.
    for (long long pos = reader.findTag("<Iteration>"); pos >= 0 && index < records.size(); ++index) {
        const State state =
            State::StateFromIteration(&data, &reader, kDefaultPrior, 1.0, 4, 1.0, true, nullptr, -1, 1);
        // printedPop ends with a line end, while the stored Pop line has none.
        EXPECT_EQ(printedPop(state), records[index].lines[1] + "\n");
        // F is compared within 1e-12 because the stored text carries a rounded value.
        EXPECT_NEAR(state.F[0], std::stod(records[index].value("F")), 1e-12);
        // Reading one line moves the reader on, so the next search continues past this point
        // instead of looking again from the same place.
        reader.readLine();
        pos = reader.findTag("<Iteration>");
    }
    EXPECT_EQ(index, records.size());
    // Ten records, as the run length over the skip gives.
    EXPECT_EQ(index, 10u);
}

// The example sample as other tools write it (a byte-order mark; CR, CR LF or
// LF line ends) reads exactly as the file itself: the same header, the same
// records into the same states, the same thinned copy.
TEST(McmcFile, ExampleSampleReadsAlikeInEveryForm)
{
    // The example files are read from the source tree, not from the test's working directory.
    const std::string examples = KARV_SOURCE_DIR "/examples/";
    Data data(examples + "example_matrix.csv", 0, true, true);
    data.readSuperIndividualFile(examples + "example_super.txt");
    // Building a state from a record draws values, so the generator is seeded before any sample is
    // read.
    initRng(false); // a state from a record draws its parameters

    struct Read {
        McmcHeader header;
        std::vector<std::string> missing;
        std::vector<std::string> pops;
        // All values of a record are flattened into one list, so one comparison covers every value
        // of every record.
        std::vector<std::vector<double>> values; // alpha, beta, delta, F of each record
        std::string thinned;
    };
    const auto readSample = [&](const std::string& path) {
        Read read;
        TagFileReader reader(path);
        // The names of the header tags not found are returned, and the header fields for them keep
        // their old values.
        read.missing = readMcmcHeaderValues(reader, read.header);
        // The callback runs once for each complete record, with its index counted from 0.
        forEachIterationRecord(reader, [&](int) {
            const IterationRecord record = IterationRecord::read(&reader, true);
            std::vector<double> values = {record.alpha};
            for (const std::vector<double>* list : {&record.beta, &record.delta, &record.F})
                values.insert(values.end(), list->begin(), list->end());
            read.values.push_back(values);
            const State state =
                State::StateFromIteration(&data, &reader, kDefaultPrior, 1.0, 4, 1.0, false, nullptr, -1, 1);
            read.pops.push_back(printedPop(state));
        });
        // A new reader starts at the top of the file, since the first has been moved through every
        // record.
        TagFileReader whole(path);
        std::ostringstream thinned;
        whole.copyThinned(10, thinned);
        read.thinned = thinned.str();
        return read;
    };
    const Read plain = readSample(examples + "example_mcmc.xml");
    ASSERT_EQ(plain.pops.size(), 100u);
    // The example file itself has every header value.
    ASSERT_TRUE(plain.missing.empty());
    EXPECT_EQ(plain.header.burnin, 1000);

    for (const testsupport::TextForm& form :
         testsupport::otherToolForms(readText(examples + "example_mcmc.xml"))) {
        SCOPED_TRACE(form.what);
        writeText("example_form.mcmc.xml", form.text);
        // Captures anything printed while reading the altered forms, so it does not mix into the
        // test output.
        ConsoleCapture console;
        const Read read = readSample("example_form.mcmc.xml");
        EXPECT_EQ(read.missing, plain.missing);
        // Doubles are compared exactly: the same text must give the same bits whatever the line
        // ends.
        EXPECT_EQ(read.header.inflation, plain.header.inflation);
        EXPECT_EQ(read.header.burnin, plain.header.burnin);
        EXPECT_EQ(read.header.mcmclength, plain.header.mcmclength);
        EXPECT_EQ(read.header.skip, plain.header.skip);
        EXPECT_EQ(read.header.dataFileName, plain.header.dataFileName);
        EXPECT_EQ(read.pops, plain.pops);
        EXPECT_EQ(read.values, plain.values);
        EXPECT_EQ(read.thinned, plain.thinned);
    }
}

// A sample of data whose file names its rows in Latin-1 is UTF-8 throughout,
// as its declaration says; a sample written earlier with the raw Latin-1
// bytes still reads into the same states.
TEST(McmcFile, LatinNamesGiveAUtf8SampleAndOldSamplesStillFit)
{
    // Reading back the file writeMatrix just wrote gives its text for editing.
    std::string matrix = readText(writeMatrix("latin1.csv"));
    // Each search starts again from the beginning; the loop ends because the replacement holds no
    // 'A'.
    for (std::size_t at = matrix.find('A'); at != std::string::npos; at = matrix.find('A'))
        matrix.replace(at, 1, "M\xfcller");
    writeText("latin1.csv", matrix);
    const Data data("latin1.csv", 0, false, false);
    // The row name comes back in UTF-8 form, with the single raw byte of the file turned into two.
    ASSERT_EQ(data.getName(0), "M\xc3\xbcller");

    initRng(false);
    // 200 steps written every 20 give 10 records.
    documentRun(data, "latin1.mcmc.xml", 100, 200, 20);
    const std::string sample = readText("latin1.mcmc.xml");
    EXPECT_TRUE(isUtf8Text(sample));
    EXPECT_GT(testsupport::countOf(sample, "M\xc3\xbcller"), 0);

    std::string old = sample;
    // Each seven-byte UTF-8 name is put back in its one-byte raw form, making a sample holding raw
    // bytes.
    for (std::size_t at = old.find("M\xc3\xbcller"); at != std::string::npos; at = old.find("M\xc3\xbcller"))
        old.replace(at, 7, "M\xfcller");
    // Checks that the altered sample really is no longer UTF-8, so the comparison below tests the
    // raw form.
    ASSERT_FALSE(isUtf8Text(old));
    writeText("old.mcmc.xml", old);
    const auto statesOf = [&](const std::string& path) {
        std::vector<std::string> pops;
        TagFileReader reader(path);
        forEachIterationRecord(reader, [&](int) {
            pops.push_back(printedPop(
                State::StateFromIteration(&data, &reader, kDefaultPrior, 1.0, 4, 1.0, true, nullptr, -1, 1)));
        });
        return pops;
    };
    const std::vector<std::string> written = statesOf("latin1.mcmc.xml");
    EXPECT_EQ(written.size(), 10u);
    ConsoleCapture console;
    // A throw from reading would otherwise end the test; catching it reports the message with
    // whatever was printed on standard error.
    try {
        EXPECT_EQ(statesOf("old.mcmc.xml"), written);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << console.errText();
    }
}

// Names and the data file's name may hold '&', and the data file's name '<'
// and '>' too: the sample is XML that other tools read, and its readers give
// every text back; a sample written before, with each '&' raw, still reads
// into the same states.
TEST(McmcFile, AmpersandsAndTagBoundsAreWrittenAsXmlAndReadBack)
{
    // "D&amp" looks like an entity but for its ';'.
    const std::vector<std::string> names = {"A&B", "B&", "&C", "D&amp", "E"};
    std::ostringstream matrix;
    matrix << "RECIPIENT";
    for (const std::string& name : names)
        matrix << ',' << name;
    matrix << '\n';
    for (std::size_t i = 0; i < kFive.size(); ++i) {
        matrix << names[i];
        for (const double v : kFive[i])
            matrix << ',' << v;
        matrix << '\n';
    }
    // A data file's name holding the closing tag of its own key: the file
    // "datafilename>.csv" in the folder "r&d<".
    const std::string dataFile = "r&d</datafilename>.csv";
    // The folder must exist before the data file can be written into it.
    std::filesystem::create_directories("r&d<");
    // writeText returns the path, so the data carry the name with its '&', '<' and '>'.
    const Data data(writeText(dataFile, matrix.str()), 0, false, false);
    ASSERT_EQ(data.getName(0), "A&B");

    initRng(false);
    documentRun(data, "amp.mcmc.xml", 100, 200, 20);
    const std::string sample = readText("amp.mcmc.xml");
    // A standard XML parser must accept the whole sample.
    EXPECT_TRUE(testsupport::xmlParserReads({"amp.mcmc.xml"}));
    // '&' becomes "&amp;", '<' becomes "&lt;" and '>' becomes "&gt;", so the name cannot close its
    // own element.
    EXPECT_NE(sample.find("<datafilename>r&amp;d&lt;/datafilename&gt;.csv</datafilename>"), std::string::npos)
        << sample;
    // Every '&' is escaped, even one already followed by "amp".
    EXPECT_NE(sample.find("D&amp;amp"), std::string::npos) << sample;

    std::string old = sample;
    // Searching from at + 1 keeps a replacement from being matched again: "&amp;amp;" becomes
    // "&amp;", which the next search no longer sees.
    for (std::size_t at = old.find("&amp;"); at != std::string::npos; at = old.find("&amp;", at + 1))
        old.replace(at, 5, "&");
    // Only raw '&' remain; "&lt;" and "&gt;" are left as they were.
    ASSERT_EQ(testsupport::countOf(old, "&amp;"), 0);
    ASSERT_GT(testsupport::countOf(old, "A&B"), 0);
    writeText("old.mcmc.xml", old);

    struct Read {
        std::string dataFileName;
        std::vector<std::string> pops;
    };
    const auto readSample = [&](const std::string& path) {
        Read read;
        double inflation = 0;
        int burnin = 0, length = 0, skip = 0;
        // readMcmcHeader returns true when every needed header value is found.
        EXPECT_TRUE(readMcmcHeader(path, inflation, burnin, length, skip, read.dataFileName));
        TagFileReader reader(path);
        forEachIterationRecord(reader, [&](int) {
            read.pops.push_back(printedPop(
                State::StateFromIteration(&data, &reader, kDefaultPrior, 1.0, 4, 1.0, true, nullptr, -1, 1)));
        });
        return read;
    };
    ConsoleCapture console;
    for (const char* path : {"amp.mcmc.xml", "old.mcmc.xml"}) {
        SCOPED_TRACE(path);
        try {
            const Read read = readSample(path);
            // The reader must give back the exact path, with each entity turned back into its
            // character.
            EXPECT_EQ(read.dataFileName, dataFile);
            EXPECT_EQ(read.pops.size(), 10u);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << console.errText();
        }
    }
    try {
        // The raw and the escaped samples must give the same states record for record.
        EXPECT_EQ(readSample("old.mcmc.xml").pops, readSample("amp.mcmc.xml").pops);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << console.errText();
    }

    std::ostringstream comment;
    writeMcmcComment(comment, "R&D <run>");
    // A comment is escaped in the same way as names and the data file name.
    EXPECT_EQ(comment.str(), "<comment>R&amp;D &lt;run&gt;</comment>\n");
}

// ---------------------------------------------------------- header reader

struct ReaderCase {
    const char* name;
    std::string text;
    // The header expected after reading, starting from before and changed only for tags that are
    // found.
    McmcHeader expected;
    // The names of the tags the reader must report as not found, in this order.
    std::vector<std::string> missing;
};

TEST(McmcFile, HeaderReaderTakesEveryTagThatIsThere)
{
    // The values that must survive for each tag that is absent or cannot be read.
    const McmcHeader before{9.5, 7, 8, 9, "previous"};
    const std::string head = "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
                             "<runtype>MCMC</runtype>\n";
    const std::string tail = "<copymodel>1</copymodel>\n</header>\n<comment></comment>\n<Iteration>\n"
                             "<Pop>(A)</Pop>\n</Iteration>\n</outputFile>\n";
    // The atoi and atof case shows leading spaces and trailing text ignored and an empty value
    // read as 0; the out-of-range case shows a value too large for its type treated as missing;
    // the no-header case shows a tag outside the header ignored.
    const std::vector<ReaderCase> cases = {
        {"complete",
         head +
             "<inflation>0.25</inflation>\n<burnin>100</burnin>\n<mcmclength>200</mcmclength>\n"
             "<skip>10</skip>\n<datafilename>d.csv</datafilename>\n" +
             tail,
         {0.25, 100, 200, 10, "d.csv"},
         {}},
        {"no inflation",
         head +
             "<burnin>100</burnin>\n<mcmclength>200</mcmclength>\n<skip>10</skip>\n"
             "<datafilename>d.csv</datafilename>\n" +
             tail,
         {9.5, 100, 200, 10, "d.csv"},
         {"inflation"}},
        {"no skip",
         head +
             "<inflation>2</inflation>\n<burnin>100</burnin>\n<mcmclength>200</mcmclength>\n"
             "<datafilename>d.csv</datafilename>\n" +
             tail,
         {2.0, 100, 200, 9, "d.csv"},
         {"skip"}},
        {"no burnin, no file name",
         head + "<inflation>2</inflation>\n<mcmclength>200</mcmclength>\n<skip>3</skip>\n" + tail,
         {2.0, 7, 200, 3, "previous"},
         {"burnin", "datafilename"}},
        {"atoi and atof forms",
         head +
             "<inflation>  1.5e1xyz</inflation>\n<burnin>12abc</burnin>\n<mcmclength></mcmclength>\n"
             "<skip>-4</skip>\n<datafilename></datafilename>\n" +
             tail,
         {15.0, 12, 0, -4, ""},
         {}},
        {"numbers out of range",
         head +
             "<inflation>1e999</inflation>\n<burnin>99999999999</burnin>\n<mcmclength>5</mcmclength>\n"
             "<skip>1</skip>\n<datafilename>x</datafilename>\n" +
             tail,
         {9.5, 7, 5, 1, "x"},
         {"inflation", "burnin"}},
        {"no header",
         "<outputFile>\n<inflation>3</inflation>\n</outputFile>\n",
         before,
         {"inflation", "burnin", "mcmclength", "skip", "datafilename"}},
        {"CR LF line ends",
         "<header>\r\n<inflation>4</inflation>\r\n<burnin>1</burnin>\r\n<mcmclength>2</mcmclength>\r\n"
         "<skip>3</skip>\r\n<datafilename>f</datafilename>\r\n</header>\r\n",
         {4.0, 1, 2, 3, "f"},
         {}},
        // A value on the last line without a line end is read like any other,
        // and the values looked up after it are still found.
        {"first value on the last line, no line end",
         "<header>\n<burnin>1</burnin>\n<mcmclength>2</mcmclength>\n<skip>3</skip>\n"
         "<datafilename>f</datafilename>\n<inflation>4</inflation>",
         {4.0, 1, 2, 3, "f"},
         {}},
        {"middle value on the last line, no line end",
         "<header>\r\n<inflation>4</inflation>\r\n<skip>3</skip>\r\n<datafilename>f</datafilename>\r\n"
         "<burnin>1</burnin>\r\n<mcmclength>2</mcmclength>",
         {4.0, 1, 2, 3, "f"},
         {}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "header_case.mcmc";
        {
            // Binary mode writes the CR LF and missing line ends exactly as given; the block
            // closes the file before it is read.
            std::ofstream out(path, std::ios::binary);
            out << c.text;
        }
        TagFileReader reader(path);
        McmcHeader header = before;
        ConsoleCapture console; // "Tag <name> not found in ..." lines
        // The reader is reused across lookups, so later tags must still be found after earlier
        // ones.
        const std::vector<std::string> missing = readMcmcHeaderValues(reader, header);
        const std::string printed = console.outText();
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(header.inflation, c.expected.inflation);
        EXPECT_EQ(header.burnin, c.expected.burnin);
        EXPECT_EQ(header.mcmclength, c.expected.mcmclength);
        EXPECT_EQ(header.skip, c.expected.skip);
        EXPECT_EQ(header.dataFileName, c.expected.dataFileName);
        // No lookup leaves the reader in a failed state, even one that reached the end of the
        // file.
        EXPECT_TRUE(reader.good());
        // Only cases with a single missing tag have their printed message checked.
        if (c.missing.size() == 1 && std::string(c.name) != "numbers out of range") {
            EXPECT_EQ(printed, "Tag <" + c.missing[0] + "> not found in " + path + "\n");
        }
    }
}

TEST(McmcFile, HeaderReaderReadsWhatTheWriterWrote)
{
    initRng(false);
    const std::string matrix = writeMatrix("roundtrip_matrix.csv");
    const Data data(matrix, 0, false, false);
    McmcSampler sampler(&data, randomState(data, kFixedPrior), nullptr, -1, 0.0, false);
    {
        std::ofstream out("roundtrip.mcmc");
        // 0.125 is exact in binary, so the value read back can be compared with ==.
        sampler.writeHeader(out, 0.125, 300, 400, 20);
        writeMcmcComment(out, "");
        sampler.writeIteration(out, 0);
        sampler.writeFooter(out);
    }
    TagFileReader reader("roundtrip.mcmc");
    McmcHeader header;
    // An empty list means every header tag was found.
    EXPECT_TRUE(readMcmcHeaderValues(reader, header).empty());
    EXPECT_EQ(header.inflation, 0.125);
    EXPECT_EQ(header.burnin, 300);
    EXPECT_EQ(header.mcmclength, 400);
    EXPECT_EQ(header.skip, 20);
    EXPECT_EQ(header.dataFileName, matrix);
    // The reader stands at the header line.
    EXPECT_EQ(reader.readLine(), "<header>");
}

// ------------------------------------------------- header reader on a file name

TEST(ReadMcmcHeader, ReadsEveryValue)
{
    // The helper writes a sample with its own header values and one record for each list of
    // populations.
    const std::string path = writeMcmcFile("header.mcmc.xml", {{"(a)"}});
    double inflation = 0;
    int burnin = 0, length = 0, skip = 0;
    std::string name;
    EXPECT_TRUE(readMcmcHeader(path, inflation, burnin, length, skip, name));
    EXPECT_DOUBLE_EQ(inflation, 1.0);
    EXPECT_EQ(burnin, 10);
    EXPECT_EQ(length, 30);
    EXPECT_EQ(skip, 10);
    EXPECT_EQ(name, "data.csv");
}

TEST(ReadMcmcHeader, AMissingValueKeepsItsOldValueAndTheOthersAreTaken)
{
    const std::string path = writeText(
        "nobrn.mcmc.xml", "<outputFile>\n<header>\n<inflation>0.5</inflation>\n<mcmclength>30</mcmclength>\n"
                          "<skip>3</skip>\n<datafilename>d.csv</datafilename>\n</header>\n</outputFile>\n");
    double inflation = 0;
    int burnin = -7, length = 0, skip = 0;
    std::string name;
    ConsoleCapture console;
    // A missing burn-in makes the call return false and print one error line.
    EXPECT_FALSE(readMcmcHeader(path, inflation, burnin, length, skip, name));
    EXPECT_EQ(console.errText(), "Headers missing from output file.\n");
    EXPECT_DOUBLE_EQ(inflation, 0.5);
    // The missing value keeps what it held before the call, while the values after it in the file
    // are still read.
    EXPECT_EQ(burnin, -7);
    EXPECT_EQ(length, 30);
    EXPECT_EQ(skip, 3);
    EXPECT_EQ(name, "d.csv");
}

TEST(ReadMcmcHeader, AMissingFileNameOnlyWarns)
{
    const std::string path =
        writeText("noname.mcmc.xml",
                  "<header>\n<inflation>2</inflation>\n<burnin>1</burnin>\n<mcmclength>30</mcmclength>\n"
                  "<skip>3</skip>\n</header>\n");
    double inflation = 0;
    int burnin = 0, length = 0, skip = 0;
    std::string name = "kept";
    ConsoleCapture console;
    // A missing file name alone does not make the call return false.
    EXPECT_TRUE(readMcmcHeader(path, inflation, burnin, length, skip, name));
    EXPECT_EQ(console.errText(), "WARNING: No data file name stored in the output file.\n");
    // The name passed in is left as it was.
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(burnin, 1);
}

TEST(ReadMcmcHeader, AnUnopenableFileThrows)
{
    double inflation = 0;
    int burnin = 0, length = 0, skip = 0;
    std::string name;
    ConsoleCapture console;
    // A file that cannot be opened is an error, not a false return.
    EXPECT_THROW(readMcmcHeader("no-such.mcmc.xml", inflation, burnin, length, skip, name), TextError);
}

// ------------------------------------------------------------- record loop

TEST(McmcFile, RecordLoopVisitsEveryRecordInFileOrder)
{
    using enginetest::Record;
    using enginetest::recordText;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> numbers; // the "<Number>" of each record visited
        // The exact text expected on standard error, empty when every record is complete.
        std::string warning;              // on standard error
    };
    // The record number counts from 1 and includes records that are left out.
    const std::string cut = "WARNING: record 2 of loop.mcmc is incomplete (the file ends before its "
                            "</Iteration>) and is left out.\n";
    // A complete record numbered 2 whose text is cut at different places in the cases below.
    const std::string full = recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 2});
    const std::string head = enginetest::headerText();
    // The first two cut cases show that the loop checks for a closing tag, not only for a later
    // tag; a closing line with no line end still counts as complete.
    const std::vector<Case> cases = {
        {"no record", head + "</outputFile>\n", {}, ""},
        {"one record", head + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 7}) + "</outputFile>\n", {"7"}, ""},
        {"three records",
         head + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 0}) + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 10}) +
             recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 20}) + "</outputFile>\n",
         {"0", "10", "20"},
         ""},
        {"blank lines and text before the tags",
         head + "\n\n  " + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 3}) + "\nx " +
             recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 4}),
         {"3", "4"},
         ""},
        {"a last record cut short",
         head + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 1}) + "<Iteration>\n<Pop>(a)",
         {"1"},
         cut},
        {"a last record cut after its <K> line",
         head + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 1}) + full.substr(0, full.find("<alpha>")),
         {"1"},
         cut},
        {"a last record cut inside its </Iteration> line",
         head + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 1}) + full.substr(0, full.size() - 3),
         {"1"},
         cut},
        {"a last record whose closing line has no line end",
         head + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 1}) + full.substr(0, full.size() - 1),
         {"1", "2"},
         ""},
        // A record cut before the next one would take the next record's
        // values for its own.
        {"a record cut in the middle of the file",
         head + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 1}) + full.substr(0, full.find("<alpha>")) +
             recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 3}) + "</outputFile>\n",
         {"1", "3"},
         "WARNING: record 2 of loop.mcmc is incomplete (the next record begins before its </Iteration>) "
         "and is left out.\n"},
        {"the first record cut after its <Number> line, and the last cut short",
         head + full.substr(0, full.find("</Iteration>")) + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 3}) +
             recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 4}) + "<Iteration>\n<Pop>(a)\n",
         {"3", "4"},
         "WARNING: record 1 of loop.mcmc is incomplete (the next record begins before its </Iteration>) "
         "and is left out.\nWARNING: record 4 of loop.mcmc is incomplete (the file ends before its "
         "</Iteration>) and is left out.\n"},
        {"a file of one record cut short",
         head + full.substr(0, full.find("</Number>")),
         {},
         "WARNING: record 1 of loop.mcmc is incomplete (the file ends before its </Iteration>) and is "
         "left out.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeText("loop.mcmc", c.text);
        TagFileReader reader(path);
        std::vector<std::string> numbers;
        std::vector<int> indexes;
        ConsoleCapture console;
        // The return value is the number of records the callback was given.
        const int count = forEachIterationRecord(reader, [&](int i) {
            indexes.push_back(i);
            // The reader stands on the record's own "<Iteration>" line.
            const long long at = reader.position();
            const std::string line = reader.readLine();
            EXPECT_NE(line.find("<Iteration>"), std::string::npos) << line;
            // Going back makes the lookup below start from the record's own first line.
            reader.moveTo(at);
            std::string number;
            try {
                // A record whose Number cannot be found yields an empty string, so the list shows
                // which record was visited.
                number = reader.getTagValue("Number", at);
            } catch (const TextError&) {
            }
            numbers.push_back(number);
        });
        EXPECT_EQ(count, static_cast<int>(c.numbers.size()));
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(console.errText(), c.warning);
        std::vector<int> expectedIndexes(c.numbers.size());
        for (std::size_t i = 0; i < expectedIndexes.size(); ++i)
            expectedIndexes[i] = static_cast<int>(i);
        // Indexes run from 0 without gaps even when records are left out, so they count visited
        // records, not records in the file.
        EXPECT_EQ(indexes, expectedIndexes);
    }

    // The loop starts where the reader stands: past the first record, the
    // others are visited and numbered from 0.
    const std::string path =
        writeText("start.mcmc", enginetest::headerText() + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 0}) +
                                    recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 10}) +
                                    recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 20}) + "</outputFile>\n");
    TagFileReader reader(path);
    // Finding the first record's tag and reading past its line leaves the reader inside that
    // record.
    reader.findTag("<Iteration>");
    reader.readLine();
    std::vector<std::string> numbers;
    const int count = forEachIterationRecord(reader, [&](int i) {
        numbers.push_back(std::to_string(i) + ":" + reader.getTagValue("Number", reader.position()));
    });
    EXPECT_EQ(count, 2);
    // The loop starts from the reader's position, so the first record is skipped and numbering
    // starts again at 0.
    EXPECT_EQ(numbers, (std::vector<std::string>{"0:10", "1:20"}));
}

TEST(McmcFile, RecordLoopNamesTheRecordThatIsRefused)
{
    using enginetest::recordText;
    const std::string path =
        writeText("named.mcmc", enginetest::headerText() + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 0}) +
                                    recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 10}) +
                                    recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 20}) + "</outputFile>\n");
    TagFileReader reader(path);
    ConsoleCapture console;
    int visited = 0;
    const std::string error = testsupport::errorOf([&] {
        forEachIterationRecord(reader, [&](int i) {
            ++visited;
            // The second record visited, index 1, throws; the error must leave the loop.
            if (i == 1)
                throw TextError("refused");
        });
    });
    EXPECT_EQ(error, "refused");
    // The loop stops at the throw, so the third record is never visited.
    EXPECT_EQ(visited, 2);
    // The record is named on standard error by its place in the file, counting from 1.
    EXPECT_EQ(console.errText(), "Error in record 2 of named.mcmc\n");

    // Records left out still count: the refused record is named by its
    // place in the file.
    const std::string full = recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 10});
    // The middle record is cut before its K line, so the next record begins before its closing
    // tag.
    const std::string cut =
        writeText("cut.mcmc", enginetest::headerText() + recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 0}) +
                                  full.substr(0, full.find("<K>")) +
                                  recordText({"(a)", -1.0, 1.0, 0.5, 1.0, 20}) + "</outputFile>\n");
    TagFileReader cutReader(cut);
    console.clear();
    EXPECT_EQ(testsupport::errorOf([&] {
                  forEachIterationRecord(cutReader, [&](int i) {
                      if (i == 1)
                          throw TextError("refused");
                  });
              }),
              "refused");
    // The record refused at index 1 is the third in the file, because the cut record before it is
    // counted in the name.
    EXPECT_EQ(console.errText(), "WARNING: record 2 of cut.mcmc is incomplete (the next record begins before "
                                 "its </Iteration>) and is left out.\nError in record 3 of cut.mcmc\n");
}

// A record whose population line nests 200,000 levels deep is refused as a
// record naming no known individual, read in one pass like any other.
TEST(McmcFile, ADeeplyNestedPopulationLineIsRefusedCleanly)
{
    const Data data = makeData(kFive);
    constexpr std::size_t kLevels = 200000;
    // 200,000 opening and closing brackets around one name, 400,001 characters on one line.
    const std::string pops = std::string(kLevels, '(') + "a" + std::string(kLevels, ')');
    const std::string path = writeMcmcFile("deep.mcmc", {{pops}});
    TagFileReader reader(path);
    ConsoleCapture console;
    EXPECT_EQ(errorOf([&] {
                  forEachIterationRecord(reader, [&](int) {
                      State::StateFromIteration(&data, &reader, kDefaultPrior, 1.0, 4, 1.0, true, nullptr, -1,
                                                1);
                  });
              }),
              "State creation error: name not found!");
    // The message is expected to begin the error text, with nothing between the two spaces where a
    // name would stand.
    EXPECT_EQ(console.errText().rfind("Individual  not recognised!\n", 0), 0u);
    // The record is named after the message, as for any other refused record.
    EXPECT_NE(console.errText().find("Error in record 1 of deep.mcmc\n"), std::string::npos);
}

} // namespace
