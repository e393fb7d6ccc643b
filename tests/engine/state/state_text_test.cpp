// Population strings and iteration records of State: writing, reading both
// ways, the reader's tolerance, every refusal, and the two constructors built
// on them.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "data.h"
#include "iteration_record.h"
#include "rng.h"
#include "state.h"
#include "state_test_support.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_test_support.h"

using namespace enginetest;

namespace {

using testsupport::writeText;

// The negative F and delta entries fix F at 0.4 and delta at 0.3, so building a state draws
// neither of them.
const std::vector<double> kFixedPrior{-0.4, -0.3, 1.0, 1.0};

class PopulationString : public ::testing::Test {
  protected:
    PopulationString() : data(randomMatrix(4, 1), {"P", "Q", "R", "S"}) {}
    // Builds a state from a population string over the fixture's four rows P, Q, R and S.
    State fromText(const std::string& text) { return stateFromText(data, text, kFixedPrior); }
    Data data;
};

TEST_F(PopulationString, WritesGroupsInPopulationAndMemberOrder)
{
    // PrintPop writes groups in population order, with members in the order they were given, not
    // sorted.
    const State s = fromText("(P,R)(Q)(S)");
    EXPECT_EQ("<Pop>(P,R)(Q)(S)</Pop>\n", printedPop(s));
    const State t = fromText("(S,Q,P)(R)");
    EXPECT_EQ("<Pop>(S,Q,P)(R)</Pop>\n", printedPop(t));
}

TEST_F(PopulationString, ReadsBackWhatItWrote)
{
    Data big(randomMatrix(12, 2), names(12, "ind"));
    // Each pass reseeds and skips seed uniforms, so every pass starts from a different random
    // partition.
    for (unsigned seed = 0; seed < 5; ++seed) {
        seedQuietly();
        for (unsigned k = 0; k < seed; ++k)
            runifOpen();
        const State s = randomState(big, kFixedPrior, 4);
        std::ostringstream out;
        s.printPop(out);
        // Reading the printed text back must give the same partition, population map and
        // posterior.
        const State back = stateFromText(big, out.str(), kFixedPrior);
        EXPECT_EQ(s.indinp(), back.indinp());
        EXPECT_EQ(s.indPop(), back.indPop());
        EXPECT_EQ(s.posterior(), back.posterior());
    }
}

TEST_F(PopulationString, DataWithoutNamesReadBackTheirRowNumbers)
{
    Data unnamed(randomMatrix(5, 3), {});
    // Without names, each row's number serves as its name, both when writing and when reading.
    const State s = stateFromText(unnamed, "(0,3)(4,1)(2)", kFixedPrior);
    std::ostringstream out;
    s.printPop(out);
    EXPECT_EQ("<Pop>(0,3)(4,1)(2)</Pop>\n", out.str());
    const State back = stateFromText(unnamed, out.str(), kFixedPrior);
    EXPECT_EQ(s.indinp(), back.indinp());
}

TEST_F(PopulationString, TheReaderSkipsTextOutsideTheGroups)
{
    // Only the text inside parentheses is read. Tags, words, dashes and a trailing unclosed "("
    // are all ignored.
    const std::vector<std::vector<int>> expected{{0, 2}, {1}, {3}};
    for (const std::string text :
         {"(P,R)(Q)(S)", "<Pop>(P,R)(Q)(S)</Pop>", "x(P,R) and (Q)--(S)tail", "(P,R)(Q)(S)("}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(expected, fromText(text).indinp());
    }
}

// A name that names no row lists the first twenty rows' names and counts
// the rest, as the super-individual reader does.
TEST(PopulationStringOfManyRows, AnUnknownNameListsTwentyNamesAndCountsTheRest)
{
    const Data data(randomMatrix(300, 1), names(300, "ind"));
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += data.getName(i) + " ";
    ConsoleCapture err;
    EXPECT_EQ(errorOf([&] { stateFromText(data, "(" + data.getName(0) + ",zz)", kFixedPrior); }),
              "State creation error: name not found!");
    // The list holds the first twenty names, then the count of the other 280 rows.
    EXPECT_EQ(err.errText(), "Individual zz not recognised!\nOptions are: " + twenty + "and 280 more \n");
}

// Every refused string with the message thrown and, where checked, the
// line on standard error.
TEST_F(PopulationString, RefusesStringsThatDoNotPlaceEveryIndividualOnce)
{
    const std::string notFound = "State creation error: name not found!";
    // The error text names the unrecognised token and lists all four names.
    const auto unknown = [](const std::string& name) {
        return "Individual " + name + " not recognised!\nOptions are: P Q R S \n";
    };
    const std::string outside = "State creation error: name outside a population!";
    // Spaces are kept, so " R" is unknown, and an empty group yields an empty name. Names are case
    // sensitive, and a ":0.1" suffix stays part of the name. A missing S is reported by its row
    // number 3, a repeated P is refused, and text before the first group lies outside any
    // population.
    const struct {
        std::string text;
        std::string message;
        std::optional<std::string> errText;
    } cases[] = {
        {"(P, R)(Q)(S)", notFound, unknown(" R")},
        {"(P,R)()(Q)(S)", notFound, unknown("")},
        {"(p,R)(Q)(S)", notFound, unknown("p")},
        {"(P,R)(Q)(S:0.1)", notFound, unknown("S:0.1")},
        {"(P,R)(Q)", "State creation error",
         "Error: Individual 3 named S not found in state input string.\n"},
        {"(P,R)(Q,P)(S)", "State creation error: individual listed twice!",
         "Individual P is listed twice in the state input string!\n"},
        {"P,R(Q)(S)", outside, std::nullopt},
        {",P(R)(Q)(S)", outside, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture err;
        EXPECT_EQ(c.message, errorOf([&] { fromText(c.text); }));
        // Only the cases with an expected standard-error line check it.
        if (c.errText) {
            EXPECT_EQ(*c.errText, err.errText());
        }
    }
}

TEST_F(PopulationString, SetFromStringOnALiveStateIsAllOrNothing)
{
    State s = fromText("(P,R)(Q)(S)");
    const double before = s.posterior();
    {
        ConsoleCapture err;
        // The failed string lists R twice, and the state must keep its old partition and
        // posterior.
        EXPECT_THROW(s.setFromString("(P,R)(Q,R)(S)"), TextError);
    }
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 2}, {1}, {3}}), s.indinp());
    EXPECT_EQ(before, s.posterior());
    // A valid string with a different number of groups replaces the partition, and the caches must
    // stay consistent with it.
    s.setFromString("(Q,S)(R,P)");
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 3}, {2, 0}}), s.indinp());
    expectConsistent(s);
    expectSamePosterior(s.posteriorPlain(), s.posterior());
    expectRelNear(referencePosterior(s), s.posterior(), 1e-9, "after setFromString");
}

TEST(StateTagValues, ParsesCommaSeparatedNumbers)
{
    // Values between the tags are split at commas. An empty body gives one 0, an unparsed item
    // such as "x", "nan" or "0x10" gives 0, and trailing junk after a number is dropped. A missing
    // closing tag is still read.
    EXPECT_EQ((std::vector<double>{1, 2, 3}), State::parseTagValues("<F>1,2,3</F>"));
    EXPECT_EQ((std::vector<double>{0.0}), State::parseTagValues("<delta></delta>"));
    EXPECT_EQ((std::vector<double>{0.5, 0.0, -2e-3}), State::parseTagValues("<F> 0.5,x,-2e-3</F>"));
    EXPECT_EQ((std::vector<double>{0.125}), State::parseTagValues("  <alpha>0.125abc</alpha>"));
    EXPECT_EQ((std::vector<double>{0.0, 0.0}), State::parseTagValues("<F>nan,0x10</F>"));
    EXPECT_EQ((std::vector<double>{7.0}), State::parseTagValues("<K>7"));
}

// ----- Iteration records

class IterationRecord : public ::testing::Test {
  protected:
    IterationRecord() : data(randomMatrix(4, 4), {"P", "Q", "R", "S"}) {}

    // A file with a header line and one record with the given value lines.
    std::string recordFile(const std::string& name, const std::string& values,
                           const std::string& pop = "<Pop>(P,R)(Q)(S)</Pop>")
    {
        // Each record has a header, then the <Iteration> line, the population line, the posterior,
        // K, the given value lines, Number, and the closing tag.
        writeText(name, "<header>\n</header>\n<Iteration>\n" + pop +
                            "\n<Posterior>-12.5</Posterior>\n<K>3</K>\n" + values +
                            "<Number>0</Number>\n</Iteration>\n");
        return name;
    }
    // Positions the reader at the first record and builds from it with alpha 2.0 and the fixed
    // prior. The parameters are read only when readParams is set.
    State fromRecord(const std::string& file, bool readParams, int model = 4)
    {
        TagFileReader reader(file);
        reader.findTag("<Iteration>");
        return State::StateFromIteration(&data, &reader, kFixedPrior, 2.0, model, 1.0, readParams, nullptr,
                                         -1, 1);
    }
    Data data;
};

TEST_F(IterationRecord, ReadsThePartitionAndOnRequestTheParameters)
{
    const std::string file =
        recordFile("rec.txt", "<alpha>1.5</alpha>\n<beta>0.7</beta>\n<delta>0.25</delta>\n<F>0.125</F>\n");
    // Without readParams, alpha stays 2.0 and F comes from kFixedPrior as 0.4. With it, alpha, F
    // and delta come from the record, and the record's beta is not used.
    const State plain = fromRecord(file, false);
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 2}, {1}, {3}}), plain.indinp());
    EXPECT_EQ(2.0, plain.alpha);
    EXPECT_EQ((std::vector<double>{0.4}), plain.F);
    const State withParams = fromRecord(file, true);
    EXPECT_EQ(1.5, withParams.alpha);
    EXPECT_EQ((std::vector<double>{0.125}), withParams.F);
    EXPECT_EQ((std::vector<double>{0.25}), withParams.delta);
    EXPECT_TRUE(withParams.beta.empty()); // rebuilt from the hyperprior
    expectSamePosterior(withParams.posteriorPlain(), withParams.posterior());
}

// A state and the bare record are read from the record at the reader's
// position and leave the reader there, so the same record reads again.
TEST_F(IterationRecord, LeavesTheReaderWhereItWas)
{
    const std::string file = recordFile("rec2.txt", "<alpha>1.5</alpha>\n");
    for (const bool readParams : {false, true}) {
        SCOPED_TRACE(readParams);
        TagFileReader reader(file);
        reader.findTag("<Iteration>");
        const State s =
            State::StateFromIteration(&data, &reader, kFixedPrior, 2.0, 4, 1.0, readParams, nullptr, -1, 1);
        EXPECT_EQ((std::vector<std::vector<int>>{{0, 2}, {1}, {3}}), s.indinp());
        EXPECT_EQ(readParams ? 1.5 : 2.0, s.alpha);
        // The bare record read after building still starts at the population line, and the next
        // line read is <Iteration> again.
        const ::IterationRecord record = ::IterationRecord::read(&reader, readParams);
        EXPECT_EQ("<Pop>(P,R)(Q)(S)</Pop>", record.popLine);
        EXPECT_EQ(readParams, record.haveAlpha);
        EXPECT_EQ("<Iteration>", reader.readLine());
    }
}

TEST_F(IterationRecord, ModelThreeKeepsTheRecordsListsWithoutDrawing)
{
    const std::string file = recordFile("rec3.txt", "<delta>0.5,0.25,0.125</delta>\n<F>0.1,0.2,0.3</F>\n");
    seedQuietly();
    // Model 3 keeps the record's three-entry lists as they are. The uniform after building matches
    // a fresh seed, so nothing was drawn.
    const State s = fromRecord(file, true, 3);
    const double next = runifOpen();
    seedQuietly();
    EXPECT_EQ(next, runifOpen());
    EXPECT_EQ((std::vector<double>{0.1, 0.2, 0.3}), s.F);
    EXPECT_EQ((std::vector<double>{0.5, 0.25, 0.125}), s.delta);
}

TEST_F(IterationRecord, RefusesMissingOrOutOfRangeValues)
{
    struct Case {
        const char* values;
        int model;
        const char* message;
    };
    // Only one alpha is allowed, and it must be finite and above 0. F must lie strictly inside
    // (0,1), and delta must be finite and at least 0. F and delta must come together, with an
    // empty delta counting as absent. Two values each is the wrong count for both models here.
    const std::vector<Case> cases = {
        {"<alpha>1.5,2</alpha>\n", 4, "Error: too many alphas specified!"},
        {"<alpha>0</alpha>\n", 4, "Error: alpha in the record must be a finite number above 0!"},
        {"<alpha></alpha>\n", 4, "Error: alpha in the record must be a finite number above 0!"},
        {"<alpha>-2</alpha>\n", 4, "Error: alpha in the record must be a finite number above 0!"},
        {"<delta>0.2</delta>\n<F>0</F>\n", 4, "Error: F in the record must lie in (0,1)!"},
        {"<delta>0.2</delta>\n<F>1</F>\n", 4, "Error: F in the record must lie in (0,1)!"},
        {"<delta>0.2</delta>\n<F>1.5</F>\n", 4, "Error: F in the record must lie in (0,1)!"},
        {"<alpha>3</alpha>\n<delta>0.2</delta>\n<F>2</F>\n", 4, "Error: F in the record must lie in (0,1)!"},
        {"<delta>-1</delta>\n<F>0.5</F>\n", 4,
         "Error: delta in the record must be a finite number of at least 0!"},
        {"<delta>0.2</delta>\n", 4, "Error: the record gives F or delta but not both!"},
        {"<F>0.5</F>\n", 4, "Error: the record gives F or delta but not both!"},
        {"<delta></delta>\n<F>0.5</F>\n", 4, "Error: the record gives F or delta but not both!"},
        {"<delta>0.2,0.3</delta>\n<F>0.5,0.6</F>\n", 4,
         "Error: the record holds the wrong number of F or delta values!"},
        {"<delta>0.2,0.3</delta>\n<F>0.5,0.6</F>\n", 3,
         "Error: the record holds the wrong number of F or delta values!"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        const std::string file = recordFile("bad" + std::to_string(k++) + ".txt", c.values);
        TagFileReader reader(file);
        reader.findTag("<Iteration>");
        EXPECT_EQ(c.message, errorOf([&] {
                      State::StateFromIteration(&data, &reader, kFixedPrior, 2.0, c.model, 1.0, true, nullptr,
                                                -1, 1);
                  }));
        // The reader is rewound to the record start even when building fails.
        EXPECT_EQ("<Iteration>", reader.readLine()) << "the reader is rewound";
    }
}

TEST_F(IterationRecord, ARecordWithoutPopulationStringFailsAtRowZero)
{
    // The population line is replaced by a second K line, so no groups are found and the first
    // row, P, is reported missing.
    const std::string file = recordFile("nopop.txt", "<alpha>1</alpha>\n", "<K>3</K>");
    ConsoleCapture err;
    EXPECT_EQ("State creation error", errorOf([&] { fromRecord(file, false); }));
    EXPECT_EQ("Error: Individual 0 named P not found in state input string.\n", err.errText());
}

TEST_F(IterationRecord, StateFromTextReadsTheLastLineWithAParenthesis)
{
    // The last line holding a parenthesis is the <Pop> line. Its trailing carriage return does not
    // stop it from being read.
    writeText("pops.txt", "first (P)(Q)(R)(S)\nnothing here\r\n<Pop>(P,Q)(R,S)</Pop>\r\ntrailer\n");
    const State s = State::StateFromText(&data, "pops.txt", kFixedPrior, 1.0, 4, true, 1.0, nullptr, -1, 1);
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 1}, {2, 3}}), s.indinp());

    // Here the last parenthesised line is the tree, whose names carry ":0.1" suffixes, so they are
    // refused as unknown.
    writeText("tree.txt", "<Pop>(P,Q)(R,S)</Pop>\n<Tree>((P:0.1,Q:0.1):1,(R:0.1,S:0.1):1);</Tree>\n");
    {
        ConsoleCapture err;
        EXPECT_EQ("State creation error: name not found!", errorOf([&] {
                      State::StateFromText(&data, "tree.txt", kFixedPrior, 1.0, 4, true, 1.0, nullptr, -1, 1);
                  }));
    }
    EXPECT_EQ("Invalid file!", errorOf([&] {
                  State::StateFromText(&data, "no_such_file.txt", kFixedPrior, 1.0, 4, true, 1.0, nullptr, -1,
                                       1);
              }));
    // A file with no parenthesis on any line has no population string.
    writeText("flat.txt", "no groups\nat all\n");
    EXPECT_EQ("Population tag not found!", errorOf([&] {
                  State::StateFromText(&data, "flat.txt", kFixedPrior, 1.0, 4, true, 1.0, nullptr, -1, 1);
              }));
}

} // namespace
