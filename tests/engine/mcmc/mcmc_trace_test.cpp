// The traced values of the records: every value equals, bit for bit, what a
// full state built from the record gives, and records are refused alike.
#include "mcmc_trace.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "error_of.h"
#include "mcmc_file.h"
#include "mcmc_test_files.h"
#include "rng.h"
#include "run_model.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "zero_seeded_test.h"

namespace {

using namespace enginetest;
using testsupport::ConsoleCapture;
using testsupport::errorOf;

struct Model {
    std::vector<double> hyperprior;
    int betaModel;
    double c;
};

// The records read the way the traces were once read: a full state per
// record with its own parameters, and the sum of getBeta(-1, b). Stops at
// the first refused record; its message goes to *error.
std::vector<McmcTracePoint> statePoints(const Data& data, const std::string& path, const Model& m,
                                        std::string* error)
{
    std::vector<McmcTracePoint> points;
    TagFileReader reader(path);
    *error = errorOf([&] {
        forEachIterationRecord(reader, [&](int) {
            const State s = State::StateFromIteration(&data, &reader, m.hyperprior, runmodel::kAlpha,
                                                      m.betaModel, m.c, true, nullptr, -1, 1);
            McmcTracePoint p;
            for (int b = 0; b < s.numPops(); ++b)
                p.beta += s.getBeta(-1, b);
            p.K = s.numPops();
            p.alpha = s.alpha;
            p.delta = s.delta.empty() ? -1.0 : s.delta.front();
            p.F = s.F.empty() ? -1.0 : s.F.front();
            points.push_back(p);
        });
    });
    return points;
}

std::vector<McmcTracePoint> tracePoints(const Data& data, const std::string& path, const Model& m,
                                        std::string* error)
{
    std::vector<McmcTracePoint> points;
    TagFileReader reader(path);
    *error = errorOf([&] {
        forEachTracePoint(reader, &data, m.hyperprior, runmodel::kAlpha, m.betaModel, m.c, nullptr, -1, 1,
                          [&](const McmcTracePoint& p) { points.push_back(p); });
    });
    return points;
}

// Both readings from the same seed: the same points, the same error and the
// same console lines. Returns the error (kNothingThrown without one).
std::string expectSameAsState(const Data& data, const std::string& path, const Model& m)
{
    std::string stateError;
    std::string traceError;
    ConsoleCapture stateConsole;
    initRng(true);
    const std::vector<McmcTracePoint> expected = statePoints(data, path, m, &stateError);
    ConsoleCapture console;
    initRng(true);
    const std::vector<McmcTracePoint> points = tracePoints(data, path, m, &traceError);
    EXPECT_EQ(traceError, stateError);
    EXPECT_EQ(console.outText(), stateConsole.outText());
    EXPECT_EQ(console.errText(), stateConsole.errText());
    EXPECT_EQ(points.size(), expected.size());
    for (std::size_t r = 0; r < points.size() && r < expected.size(); ++r) {
        SCOPED_TRACE("record " + std::to_string(r));
        EXPECT_EQ(points[r].K, expected[r].K);
        EXPECT_EQ(points[r].alpha, expected[r].alpha);
        EXPECT_EQ(points[r].beta, expected[r].beta);
        EXPECT_EQ(points[r].delta, expected[r].delta);
        EXPECT_EQ(points[r].F, expected[r].F);
    }
    return stateError;
}

// The record text with every line holding `tag` left out.
std::string withoutLines(const std::string& text, const std::string& tag)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start + 1);
        if (line.find(tag) == std::string::npos)
            out += line;
        start = end + 1;
    }
    return out;
}

// A file of random records over data with super-individual rows, some of
// them edited by `edit(index, record text)`.
template <typename Edit> std::string sampleFile(const Data& data, int count, unsigned seed, Edit edit)
{
    std::mt19937 gen(seed);
    std::string text = headerText();
    const std::vector<Record> records = randomRecords(data, count, gen);
    for (std::size_t r = 0; r < records.size(); ++r)
        text += edit(r, recordText(records[r]));
    return writeText("trace.mcmc.xml", text + "</outputFile>\n");
}

using McmcTraceTest = testsupport::ZeroSeededTest;

TEST_F(McmcTraceTest, EveryValueIsThatOfAStateBuiltFromTheRecord)
{
    const Data data = superIndividualData(15);
    const auto same = [](std::size_t, const std::string& text) { return text; };
    struct Case {
        const char* name;
        Model model;
    };
    const std::vector<Case> cases = {
        {"the program's model", {runmodel::defaultHyperprior(), 4, 1.0}},
        {"an inflated c", {runmodel::defaultHyperprior(), 4, 2.5}},
        {"F and delta fixed by the prior", {{-0.2, -0.5, 1.0, 1.0}, 4, 0.7}},
        {"beta model 2 (read through states)", {{1.0}, 2, 2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expectSameAsState(data, sampleFile(data, 12, 5, same), c.model),
                  testsupport::kNothingThrown);
    }
}

// Records without an alpha line keep the argument; records without F and
// delta make the state draw them, so they are read through a state, and the
// draws happen in the same order.
TEST_F(McmcTraceTest, RecordsWithoutSomeValuesAgreeToo)
{
    const Data data = superIndividualData(12);
    const std::string path = sampleFile(data, 10, 9, [](std::size_t r, const std::string& text) {
        if (r % 3 == 1)
            return withoutLines(withoutLines(text, "<F>"), "<delta>");
        if (r % 3 == 2)
            return withoutLines(text, "<alpha>");
        return text;
    });
    EXPECT_EQ(expectSameAsState(data, path, {runmodel::defaultHyperprior(), 4, 1.0}),
              testsupport::kNothingThrown);
}

// The record text with its "<K>" line giving the number of populations of
// its "<Pop>" line, so that an edit of the populations is refused by no
// other rule than its own.
std::string withKOfItsPopulations(const std::string& text)
{
    const std::size_t popStart = text.find("<Pop>");
    const std::size_t popEnd = text.find("</Pop>", popStart);
    const auto pops = std::count(text.begin() + static_cast<std::ptrdiff_t>(popStart),
                                 text.begin() + static_cast<std::ptrdiff_t>(popEnd), '(');
    const std::size_t kStart = text.find("<K>") + 3;
    const std::size_t kEnd = text.find("</K>", kStart);
    return text.substr(0, kStart) + std::to_string(pops) + text.substr(kEnd);
}

// A refused record ends both readings with the same message after the same
// records; a refused model is refused at the first record. Each edited
// record breaks one rule only, and is refused with that rule's message.
TEST_F(McmcTraceTest, RefusedRecordsAndModelsAreRefusedAlike)
{
    const Data data = superIndividualData(10);
    struct Case {
        const char* name;
        std::string from; // replaced in the fifth record
        std::string to;
        std::string message; // the start of the refusal's message
    };
    const std::vector<Case> cases = {
        {"F outside (0,1)", "<F>", "<F>1.5", "Error: F in the record must lie in (0,1)!"},
        {"delta without F", "<F>", "<Fx>", "Error: the record gives F or delta but not both!"},
        {"two alphas", "<alpha>", "<alpha>1,", "Error: too many alphas specified!"},
        {"alpha of 0", "<alpha>", "<alpha>0<", "Error: alpha in the record must be a finite number above 0!"},
        {"an unknown name", "<Pop>(", "<Pop>(nobody)(", "State creation error: name not found!"},
        {"a row listed twice", "<Pop>(", "<Pop>(Grp)(", "State creation error: individual listed twice!"},
        {"<K> not the number of populations", "<K>", "<K>9", "Error: the record's <K> is \"9"},
        {"the continent in another population", ")(Cont)</Pop>", ",Cont)</Pop>",
         "Error: the record puts the continent Cont in one population with other rows!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = sampleFile(data, 8, 3, [&](std::size_t r, std::string text) {
            if (r != 4)
                return text;
            text.replace(text.find(c.from), c.from.size(), c.to);
            return c.from == "<K>" ? text : withKOfItsPopulations(text);
        });
        const std::string error = expectSameAsState(data, path, {runmodel::defaultHyperprior(), 4, 1.0});
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    const std::string path =
        sampleFile(data, 3, 3, [](std::size_t, const std::string& text) { return text; });
    expectSameAsState(data, path, {{0.0, 2.0, 0.01, 0.01}, 4, 1.0});        // a zero hyperprior entry
    expectSameAsState(data, path, {runmodel::defaultHyperprior(), 4, 0.0}); // c of 0
}

TEST_F(McmcTraceTest, AFileWithoutRecordsGivesNoPoint)
{
    const Data data = superIndividualData(6);
    TagFileReader reader(writeMcmcFile("none.mcmc.xml", {}));
    int calls = 0;
    EXPECT_EQ(forEachTracePoint(reader, &data, {0.0}, 1.0, 4, 0.0, nullptr, -1, 1,
                                [&](const McmcTracePoint&) { ++calls; }),
              0);
    EXPECT_EQ(calls, 0);
}

} // namespace
