#include "simulate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "data.h"
#include "text_error.h"
#include "text_items.h"
#include "text_test_support.h"

namespace {

using testsupport::readText;
using testsupport::shellQuoted;

double scaleOf(int decimals)
{
    double s = 1.0;
    for (int i = 0; i < decimals; ++i) {
        s *= 10.0;
    }
    return s;
}

SimParams paramsOf(int n, int k, int c, double copies, std::uint64_t seed)
{
    SimParams p;
    p.individuals = n;
    p.populations = k;
    p.continents = c;
    p.copiesPerIndividual = copies;
    p.seed = seed;
    return p;
}

struct Case {
    const char* label;
    SimParams params;
};

std::vector<Case> shapeCases()
{
    std::vector<Case> cases;
    cases.push_back({"default", SimParams{}});
    cases.push_back({"uneven sizes", paramsOf(23, 4, 3, 250.5, 7)});
    SimParams shuffled = paramsOf(40, 6, 2, 1000, 11);
    shuffled.assignment = SimAssignment::Shuffled;
    shuffled.nameStyle = SimNameStyle::Population;
    cases.push_back({"shuffled, population names", shuffled});
    SimParams integers = paramsOf(30, 3, 1, 977, 5);
    integers.decimals = 0;
    cases.push_back({"integers, one continent", integers});
    SimParams six = paramsOf(12, 12, 4, 3.25, 9); // every population of size one
    six.decimals = 6;
    cases.push_back({"singleton populations, six decimals", six});
    SimParams noNoise = paramsOf(10, 2, 2, 100, 3);
    noNoise.noise = 0.0;
    cases.push_back({"no noise", noNoise});
    SimParams ownOnly = paramsOf(9, 9, 1, 50, 4); // no own-population donor: even fallback
    ownOnly.continentWeight = 0.0;
    ownOnly.otherWeight = 0.0;
    cases.push_back({"only an empty group weighted", ownOnly});
    cases.push_back({"one individual", paramsOf(1, 1, 1, 10, 1)});
    return cases;
}

} // namespace

TEST(Simulate, SameSeedGivesSameTextOtherSeedsDiffer)
{
    for (SimAssignment assignment : {SimAssignment::Contiguous, SimAssignment::Shuffled}) {
        SCOPED_TRACE(assignment == SimAssignment::Shuffled ? "shuffled" : "contiguous");
        SimParams p = paramsOf(30, 4, 2, 500, 42);
        p.assignment = assignment;
        const std::string first = matrixFileText(simulateCopyMatrix(p));
        EXPECT_EQ(first, matrixFileText(simulateCopyMatrix(p)));
        p.seed = 43;
        EXPECT_NE(first, matrixFileText(simulateCopyMatrix(p)));
    }
}

TEST(Simulate, ShapeDiagonalRowSumsAndRounding)
{
    for (const Case& c : shapeCases()) {
        SCOPED_TRACE(c.label);
        const SimParams& p = c.params;
        const SimResult r = simulateCopyMatrix(p);
        const auto n = static_cast<std::size_t>(p.individuals);
        ASSERT_EQ(r.matrix.size(), n);
        ASSERT_EQ(r.names.size(), n);
        ASSERT_EQ(r.population.size(), n);
        ASSERT_EQ(r.continent.size(), n);
        const double scale = scaleOf(p.decimals);
        const double rowUnits = std::floor(p.copiesPerIndividual * scale + 0.5);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(r.matrix[i].size(), n);
            EXPECT_EQ(r.matrix[i][i], 0.0) << "row " << i;
            double units = 0.0;
            for (double v : r.matrix[i]) {
                EXPECT_GE(v, 0.0);
                // Every value is a whole number of 10^-decimals units.
                EXPECT_NEAR(v * scale, std::round(v * scale), 1e-6);
                units += std::round(v * scale);
            }
            // A lone individual has no donor to copy from.
            EXPECT_EQ(units, n == 1 ? 0.0 : rowUnits) << "row " << i;
        }
    }
}

TEST(Simulate, PopulationsAndContinentsAreBalanced)
{
    for (const Case& c : shapeCases()) {
        SCOPED_TRACE(c.label);
        const SimParams& p = c.params;
        const SimResult r = simulateCopyMatrix(p);
        ASSERT_EQ(r.populationContinent.size(), static_cast<std::size_t>(p.populations));
        std::vector<int> popSize(p.populations, 0);
        for (std::size_t i = 0; i < r.population.size(); ++i) {
            ASSERT_GE(r.population[i], 0);
            ASSERT_LT(r.population[i], p.populations);
            ++popSize[r.population[i]];
            EXPECT_EQ(r.continent[i], r.populationContinent[r.population[i]]);
        }
        const auto popRange = std::minmax_element(popSize.begin(), popSize.end());
        EXPECT_GE(*popRange.first, 1);
        EXPECT_LE(*popRange.second - *popRange.first, 1);
        std::vector<int> popsPerContinent(p.continents, 0);
        for (int cont : r.populationContinent) {
            ASSERT_GE(cont, 0);
            ASSERT_LT(cont, p.continents);
            ++popsPerContinent[cont];
        }
        const auto contRange = std::minmax_element(popsPerContinent.begin(), popsPerContinent.end());
        EXPECT_GE(*contRange.first, 1);
        EXPECT_LE(*contRange.second - *contRange.first, 1);
    }
}

TEST(Simulate, NamesFollowTheirStyle)
{
    SimParams p = paramsOf(25, 4, 2, 100, 8);
    p.assignment = SimAssignment::Shuffled;
    const SimResult plain = simulateCopyMatrix(p);
    for (std::size_t i = 0; i < plain.names.size(); ++i) {
        EXPECT_EQ(plain.names[i], "IND" + std::to_string(i + 1));
    }
    p.nameStyle = SimNameStyle::Population;
    const SimResult byPop = simulateCopyMatrix(p);
    EXPECT_EQ(plain.population, byPop.population) << "the name style must not change the draws";
    std::vector<int> seen(p.populations, 0);
    for (std::size_t i = 0; i < byPop.names.size(); ++i) {
        const int k = byPop.population[i];
        ++seen[k];
        EXPECT_EQ(byPop.names[i], "P" + std::to_string(k + 1) + "_" + std::to_string(seen[k]));
    }
}

TEST(Simulate, ShuffledRowsAreNotGroupedContiguously)
{
    SimParams p = paramsOf(60, 5, 2, 100, 1);
    const SimResult contiguous = simulateCopyMatrix(p);
    p.assignment = SimAssignment::Shuffled;
    const SimResult shuffled = simulateCopyMatrix(p);
    auto changes = [](const std::vector<int>& pop) {
        int count = 0;
        for (std::size_t i = 1; i < pop.size(); ++i) {
            count += pop[i] != pop[i - 1] ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(changes(contiguous.population), 4);
    // A random order of 60 rows in 5 groups changes group about 48 times;
    // 20 or fewer would be astronomically unlikely.
    EXPECT_GT(changes(shuffled.population), 20);
}

// The share of a recipient's copies from its own population, the rest of its
// continent and other continents follows the weights: noise has mean one, so
// averaged over all recipients the shares come close to the normalised weights.
TEST(Simulate, CopyingFollowsOwnContinentOtherWeights)
{
    struct WeightCase {
        double own, cont, other;
    };
    for (const WeightCase& w :
         {WeightCase{0.7, 0.2, 0.1}, WeightCase{0.5, 0.3, 0.2}, WeightCase{2.0, 1.0, 1.0}}) {
        SCOPED_TRACE(testing::Message() << w.own << "/" << w.cont << "/" << w.other);
        SimParams p = paramsOf(90, 6, 3, 1000, 17);
        p.ownWeight = w.own;
        p.continentWeight = w.cont;
        p.otherWeight = w.other;
        p.assignment = SimAssignment::Shuffled;
        const SimResult r = simulateCopyMatrix(p);
        double sumOwn = 0, sumCont = 0, sumOther = 0;
        double donorsOwn = 0, donorsCont = 0, donorsOther = 0;
        for (std::size_t i = 0; i < r.matrix.size(); ++i) {
            for (std::size_t j = 0; j < r.matrix.size(); ++j) {
                if (i == j) {
                    continue;
                }
                const double v = r.matrix[i][j];
                if (r.population[j] == r.population[i]) {
                    sumOwn += v;
                    donorsOwn += 1;
                } else if (r.continent[j] == r.continent[i]) {
                    sumCont += v;
                    donorsCont += 1;
                } else {
                    sumOther += v;
                    donorsOther += 1;
                }
            }
        }
        const double total = sumOwn + sumCont + sumOther;
        const double wSum = w.own + w.cont + w.other;
        // Each of 90 rows has at least 14 donors per group with a noise of
        // standard deviation 0.2; the averaged share is off by far less than 0.02.
        EXPECT_NEAR(sumOwn / total, w.own / wSum, 0.02);
        EXPECT_NEAR(sumCont / total, w.cont / wSum, 0.02);
        EXPECT_NEAR(sumOther / total, w.other / wSum, 0.02);
        // Per donor, the own population dominates the continent, which
        // dominates the other continents.
        EXPECT_GT(sumOwn / donorsOwn, sumCont / donorsCont);
        EXPECT_GT(sumCont / donorsCont, sumOther / donorsOther);
    }
}

TEST(Simulate, WithoutNoiseEveryDonorOfAGroupGetsTheSameShare)
{
    SimParams p = paramsOf(12, 3, 3, 600, 2);
    p.noise = 0.0;
    p.decimals = 6;
    const SimResult r = simulateCopyMatrix(p);
    // Populations of 4, one per continent: 3 own donors share 0.7 / 0.8 of
    // the copies (the empty continent group's share is dropped), 8 others the rest.
    for (std::size_t i = 0; i < r.matrix.size(); ++i) {
        for (std::size_t j = 0; j < r.matrix.size(); ++j) {
            if (i == j) {
                continue;
            }
            const double expected =
                r.population[i] == r.population[j] ? 600.0 * (0.7 / 0.8) / 3 : 600.0 * (0.1 / 0.8) / 8;
            EXPECT_NEAR(r.matrix[i][j], expected, 1.5e-6) << i << "," << j;
        }
    }
}

TEST(Simulate, InvalidParametersThrow)
{
    struct Bad {
        const char* label;
        void (*edit)(SimParams&);
    };
    const Bad cases[] = {
        {"no individuals", [](SimParams& p) { p.individuals = 0; }},
        {"no populations", [](SimParams& p) { p.populations = 0; }},
        {"more populations than individuals", [](SimParams& p) { p.populations = p.individuals + 1; }},
        {"no continents", [](SimParams& p) { p.continents = 0; }},
        {"more continents than populations", [](SimParams& p) { p.continents = p.populations + 1; }},
        {"zero copies", [](SimParams& p) { p.copiesPerIndividual = 0.0; }},
        {"infinite copies", [](SimParams& p) { p.copiesPerIndividual = INFINITY; }},
        {"NaN copies", [](SimParams& p) { p.copiesPerIndividual = NAN; }},
        {"negative weight", [](SimParams& p) { p.otherWeight = -0.1; }},
        {"NaN weight", [](SimParams& p) { p.ownWeight = NAN; }},
        {"all weights zero", [](SimParams& p) { p.ownWeight = p.continentWeight = p.otherWeight = 0; }},
        {"noise one", [](SimParams& p) { p.noise = 1.0; }},
        {"negative noise", [](SimParams& p) { p.noise = -0.1; }},
        {"too many decimals", [](SimParams& p) { p.decimals = 7; }},
        {"negative decimals", [](SimParams& p) { p.decimals = -1; }},
        {"copies too large for the decimals", [](SimParams& p) { p.copiesPerIndividual = 1e13; }},
        {"NaN c factor", [](SimParams& p) { p.cFactor = NAN; }},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.label);
        SimParams p;
        c.edit(p);
        EXPECT_THROW(simulateCopyMatrix(p), TextError);
    }
}

TEST(Simulate, WritersRefuseMalformedResults)
{
    const SimResult good = simulateCopyMatrix(paramsOf(4, 2, 1, 10, 1));
    struct Bad {
        const char* label;
        void (*edit)(SimResult&);
    };
    const Bad cases[] = {
        {"negative count", [](SimResult& r) { r.matrix[1][2] = -1.0; }},
        {"NaN count", [](SimResult& r) { r.matrix[1][2] = NAN; }},
        {"ragged row", [](SimResult& r) { r.matrix[2].pop_back(); }},
        {"missing name", [](SimResult& r) { r.names.pop_back(); }},
        {"name with a comma", [](SimResult& r) { r.names[0] = "a,b"; }},
        {"name with a parenthesis", [](SimResult& r) { r.names[0] = "a(b"; }},
        {"name with a blank", [](SimResult& r) { r.names[0] = "a b"; }},
        {"name with a control character", [](SimResult& r) { r.names[0] = "a\x01"; }},
        {"comment-like name", [](SimResult& r) { r.names[0] = "#a"; }},
        {"header-like name", [](SimResult& r) { r.names[0] = "Recipient1"; }},
        {"empty name", [](SimResult& r) { r.names[0] = ""; }},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.label);
        SimResult r = good;
        c.edit(r);
        EXPECT_THROW(matrixFileText(r), TextError);
        EXPECT_THROW(writeMatrixFile(r, "malformed.csv"), TextError);
        EXPECT_THROW(superIndividualText(r, SuperParams{{0}, 2, {}, 2}), TextError);
    }
}

TEST(Simulate, FailedWritesThrow)
{
    const SimResult r = simulateCopyMatrix(paramsOf(5, 2, 1, 10, 1));
    EXPECT_THROW(writeMatrixFile(r, "no-such-directory/m.csv"), TextError);
    EXPECT_THROW(writeSuperIndividualFile(r, "no-such-directory/s.txt", SuperParams{{0}, 2, {}, 2}),
                 TextError);
    std::ifstream devFull("/dev/full");
    if (devFull) {
        // Opens fine but every write fails: only a checked stream notices.
        EXPECT_THROW(writeMatrixFile(r, "/dev/full"), TextError);
        EXPECT_THROW(writeSuperIndividualFile(r, "/dev/full", SuperParams{{0}, 2, {}, 2}), TextError);
    }
}

TEST(Simulate, MatrixFileTextLayout)
{
    SimParams p = paramsOf(3, 1, 1, 10, 1);
    p.noise = 0.0;
    p.decimals = 2;
    p.cFactor = 0.25;
    const SimResult r = simulateCopyMatrix(p);
    // Two donors with equal weight split 10 copies evenly; zeros and
    // trailing zeros of the decimals are not written.
    EXPECT_EQ(matrixFileText(r), "#Cfactor 0.25\n"
                                 "RECIPIENT,IND1,IND2,IND3\n"
                                 "IND1,0,5,5\n"
                                 "IND2,5,0,5\n"
                                 "IND3,5,5,0\n");
}

// Reading through the engine's reader gives back the simulated names and
// values, with or without the label switches.
TEST(Simulate, MatrixFileReadsBackThroughData)
{
    struct ReadCase {
        bool header, nameColumn;
    };
    for (const Case& c : shapeCases()) {
        for (const ReadCase& rc : {ReadCase{false, false}, ReadCase{true, true}}) {
            SCOPED_TRACE(testing::Message() << c.label << (rc.header ? ", with switches" : ""));
            SimParams p = c.params;
            p.cFactor = 0.5;
            const SimResult r = simulateCopyMatrix(p);
            writeMatrixFile(r, "sim_matrix.csv");
            const Data data("sim_matrix.csv", 0, rc.header, rc.nameColumn);
            ASSERT_EQ(data.numRows, p.individuals);
            EXPECT_EQ(data.names, r.names);
            EXPECT_NEAR(data.cFactor, 0.5, 1e-12);
            ASSERT_EQ(data.copyMatrix.size(), r.matrix.size());
            double total = 0.0;
            for (std::size_t i = 0; i < r.matrix.size(); ++i) {
                ASSERT_EQ(data.copyMatrix[i].size(), r.matrix.size());
                for (std::size_t j = 0; j < r.matrix.size(); ++j) {
                    // The decimal text reads back as the nearest double to
                    // the same value: the same double.
                    EXPECT_EQ(data.copyMatrix[i][j], r.matrix[i][j]) << i << "," << j;
                }
                const double expected = p.individuals == 1 ? 0.0 : p.copiesPerIndividual;
                EXPECT_NEAR(data.rowSums[i], expected,
                            1e-9 * p.copiesPerIndividual + 0.5 / scaleOf(p.decimals));
                total += data.rowSums[i];
            }
            EXPECT_NEAR(data.totalCopies, total, 1e-9 * std::max(total, 1.0));
        }
    }
}

TEST(Simulate, SuperIndividualFileAppliesToTheData)
{
    SimParams p = paramsOf(40, 5, 3, 1000, 13);
    p.assignment = SimAssignment::Shuffled;
    const SimResult r = simulateCopyMatrix(p);
    writeMatrixFile(r, "sim_super_matrix.csv");

    struct SuperCase {
        const char* label;
        SuperParams params;
    };
    const SuperCase cases[] = {
        {"every continent, three members", SuperParams{{0, 1, 2}, 3, {}, 2}},
        {"a whole continent", SuperParams{{1}, 0, {}, 2}},
        {"fixed and plain groups", SuperParams{{2, 0}, 4, {0, 3, 4}, 3}},
        {"plain groups only", SuperParams{{}, 3, {1, 2}, 5}},
        {"single-member groups", SuperParams{{0}, 1, {4}, 1}},
    };
    for (const SuperCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Expected groups, computed independently of the writer: members are
        // the first individuals in row order, plain groups skip fixed members.
        std::vector<std::vector<std::size_t>> groups;
        std::vector<std::string> groupNames;
        std::vector<bool> used(r.names.size(), false);
        for (int cont : c.params.fixedContinents) {
            std::vector<std::size_t> m;
            for (std::size_t i = 0; i < r.names.size(); ++i) {
                if (r.continent[i] == cont &&
                    (c.params.fixedSize <= 0 || m.size() < std::size_t(c.params.fixedSize))) {
                    m.push_back(i);
                    used[i] = true;
                }
            }
            groups.push_back(m);
            groupNames.push_back("Continent" + std::to_string(cont + 1));
        }
        const std::size_t numFixed = groups.size();
        for (int pop : c.params.groupedPopulations) {
            std::vector<std::size_t> m;
            for (std::size_t i = 0; i < r.names.size(); ++i) {
                if (r.population[i] == pop && !used[i] && m.size() < std::size_t(c.params.groupSize)) {
                    m.push_back(i);
                    used[i] = true;
                }
            }
            groups.push_back(m);
            groupNames.push_back("Pop" + std::to_string(pop + 1));
        }

        writeSuperIndividualFile(r, "sim_super.txt", c.params);
        Data data("sim_super_matrix.csv", 0, false, false);
        const double total = data.totalCopies;
        data.readSuperIndividualFile("sim_super.txt");

        std::size_t absorbed = 0;
        for (const auto& g : groups) {
            absorbed += g.size() - 1;
        }
        ASSERT_EQ(data.copyMatrix.size(), r.names.size() - absorbed);
        EXPECT_EQ(data.numRows, p.individuals);
        EXPECT_EQ(data.numStarGroups, static_cast<int>(numFixed));
        int counted = 0;
        double entries = 0.0;
        for (std::size_t row = 0; row < data.copyMatrix.size(); ++row) {
            counted += data.getCount(static_cast<int>(row));
            for (double v : data.copyMatrix[row]) {
                entries += v;
            }
        }
        EXPECT_EQ(counted, p.individuals);
        EXPECT_NEAR(entries, total, 1e-9 * total);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            SCOPED_TRACE(groupNames[g]);
            // The merged row stands where its first member stood, shifted by
            // the rows absorbed before it.
            const auto it = std::find(data.names.begin(), data.names.end(), groupNames[g]);
            ASSERT_NE(it, data.names.end());
            const auto row = static_cast<int>(it - data.names.begin());
            EXPECT_EQ(data.getCount(row), static_cast<int>(groups[g].size()));
            EXPECT_EQ(data.isSet(row), g < numFixed);
            double rowSum = 0.0;
            for (std::size_t m : groups[g]) {
                for (double v : r.matrix[m]) {
                    rowSum += v;
                }
            }
            EXPECT_NEAR(data.rowSums[row], rowSum, 1e-9 * rowSum);
        }
    }
}

// A count is written only when the program's reader takes it: its whole
// part at most the reader's largest. Two individuals give each row's copies
// to the one donor.
TEST(Simulate, WritesOnlyCountsTheReaderTakes)
{
    const double largest = static_cast<double>(textitems::kLargestWholePart);
    const struct {
        const char* name;
        double copies;
        bool written;
    } cases[] = {
        {"the largest whole part, with decimals", largest + 0.999, true},
        {"one more", largest + 1.0, false},
        {"far more", 2e11, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SimResult r = simulateCopyMatrix(paramsOf(2, 1, 1, c.copies, 1));
        std::remove("largest.csv");
        if (!c.written) {
            EXPECT_THROW(matrixFileText(r), TextError);
            EXPECT_THROW(writeMatrixFile(r, "largest.csv"), TextError);
            EXPECT_FALSE(std::filesystem::exists("largest.csv"));
            continue;
        }
        writeMatrixFile(r, "largest.csv");
        const Data data("largest.csv", 0, true, true);
        ASSERT_EQ(data.copyMatrix.size(), 2u);
        EXPECT_EQ(std::floor(r.matrix[0][1]), largest);
        EXPECT_EQ(data.copyMatrix[0][1], r.matrix[0][1]);
        EXPECT_EQ(data.copyMatrix[1][0], r.matrix[1][0]);
    }
}

TEST(Simulate, SuperIndividualChoicesOutOfRangeThrow)
{
    const SimResult r = simulateCopyMatrix(paramsOf(20, 4, 2, 100, 1));
    const SuperParams cases[] = {
        SuperParams{{2}, 3, {}, 2},                                      // only continents 0 and 1
        SuperParams{{-1}, 3, {}, 2},      SuperParams{{0, 0}, 3, {}, 2}, // chosen twice
        SuperParams{{}, 3, {4}, 2},                                      // only populations 0 to 3
        SuperParams{{}, 3, {1, 2, 1}, 2},
    };
    for (const SuperParams& s : cases) {
        EXPECT_THROW(superIndividualText(r, s), TextError);
    }
}

// The example data set is regenerated bit for bit by the command its README
// gives, on any machine.
TEST(Simulate, ExampleDataSetIsReproducible)
{
    SimParams p = paramsOf(60, 5, 2, 1000, 2024);
    p.assignment = SimAssignment::Shuffled;
    p.nameStyle = SimNameStyle::Population;
    p.decimals = 2;
    p.cFactor = 1.0;
    const SimResult r = simulateCopyMatrix(p);
    const std::string dir = std::string(KARV_SOURCE_DIR) + "/examples/";
    EXPECT_EQ(readText(dir + "example_matrix.csv"), matrixFileText(r));
    EXPECT_EQ(readText(dir + "example_super.txt"), superIndividualText(r, SuperParams{{1}, 4, {0, 1, 2}, 2}));
}

namespace {

// The tool run as a program in `folder` with `args`, after the shell
// commands `before` (a limit, say): its exit status (-1 when it did not end
// by itself) and its standard error.
int runSimulate(const std::filesystem::path& folder, const std::string& args, std::string& err,
                const std::string& before = "")
{
    const std::string command = "cd " + shellQuoted(folder.string()) + " && " + before +
                                shellQuoted(KARV_BINARY_DIR "/tools/karv_simulate") + " " + args +
                                " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    err = readText((folder / "err.txt").string());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The ordinary files in `folder` but the tool's console, sorted; each must
// hold `kept`, as it did before the tool ran.
std::vector<std::string> filesKeptIn(const std::filesystem::path& folder, const std::string& kept)
{
    std::vector<std::string> there;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "out.txt" && name != "err.txt") {
            there.push_back(name);
            EXPECT_EQ(readText(entry.path().string()), kept) << name;
        }
    }
    std::sort(there.begin(), there.end());
    return there;
}

} // namespace

// The tool run as a program: two of its outputs that are one file are
// refused before anything is written, whether the file exists or not and
// however the names reach it; outputs of their own are both written.
TEST(SimulateTool, RefusesTwoOutputsThatAreOneFileAndWritesNothing)
{
    namespace fs = std::filesystem;
    const std::string kept = "made before\n";
    const struct {
        const char* name;
        std::function<void()> prepare; // run in the row's own folder
        const char* args;
        std::vector<std::string> before; // the files there beforehand, each holding `kept`
        int status;
    } cases[] = {
        {"one name spelled twice, not written yet", [] {}, "--out m.csv --super ./m.csv", {}, 2},
        {"one name spelled twice, written before",
         [&] { std::ofstream("m.csv") << kept; },
         "--out m.csv --super ./m.csv",
         {"m.csv"},
         2},
        {"the same folder by another path",
         [] { fs::create_directory("sub"); },
         "--out sub/m.csv --super sub/../sub/m.csv",
         {},
         2},
        {"a linked folder",
         [] {
             fs::create_directory("sub");
             fs::create_directory_symlink("sub", "link");
         },
         "--out sub/m.csv --super link/m.csv",
         {},
         2},
        {"a hard link",
         [&] {
             std::ofstream("m.csv") << kept;
             fs::create_hard_link("m.csv", "other.csv");
         },
         "--out m.csv --super other.csv",
         {"m.csv", "other.csv"},
         2},
        {"a dangling link to the other output",
         [] { fs::create_symlink("m.csv", "out.csv"); },
         "--out out.csv --super m.csv",
         {},
         2},
        {"the other output a dangling link to the first",
         [] { fs::create_symlink("m.csv", "out.csv"); },
         "--out m.csv --super out.csv",
         {},
         2},
        {"a file of its own each", [] {}, "--out m.csv --super m.txt", {}, 0},
    };
    const fs::path home = fs::current_path();
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = home / ("tool-" + std::to_string(row++));
        fs::remove_all(folder);
        fs::create_directory(folder);
        fs::current_path(folder);
        c.prepare();
        fs::current_path(home);
        std::string err;
        EXPECT_EQ(runSimulate(folder, c.args, err), c.status) << err;
        if (c.status == 0) {
            EXPECT_EQ(readText((folder / "m.csv").string()).rfind("RECIPIENT,", 0), 0u);
            EXPECT_EQ(readText((folder / "m.txt").string()).rfind("# Super individuals", 0), 0u);
            continue;
        }
        EXPECT_NE(err.find("--out and --super name one file"), std::string::npos) << err;
        // Nothing written: the files there before are there as they were,
        // and no other has come.
        EXPECT_EQ(filesKeptIn(folder, kept), c.before);
    }
}

// A choice the simulated data cannot meet (a continent or a population they
// do not have, one chosen twice, counts above what the program reads) is
// refused before the first write, with --super or without: both outputs stay
// as they were.
TEST(SimulateTool, RefusesAChoiceTheDataCannotMeetAndWritesNothing)
{
    namespace fs = std::filesystem;
    const std::string kept = "made before\n";
    const struct {
        const char* name;
        const char* args;
        const char* why; // in the refusal
    } cases[] = {
        {"a continent of two that is not there", "--fixed-continents 3", "no continent 3"},
        {"a population chosen twice", "--group-populations 1,1", "population 1 is chosen twice"},
        {"a population of five that is not there", "--group-populations 9", "no population 9"},
        {"counts above the reader's largest", "--copies 2e11", "whole part is above 2147483647"},
    };
    const fs::path home = fs::current_path();
    int row = 0;
    for (const std::string outputs : {"--out m.csv --super s.txt", "--out m.csv"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + (", " + outputs));
            const fs::path folder = home / ("choice-" + std::to_string(row++));
            fs::remove_all(folder);
            fs::create_directory(folder);
            for (const char* name : {"m.csv", "s.txt"}) {
                std::ofstream((folder / name).string()) << kept;
            }
            std::string err;
            EXPECT_EQ(runSimulate(folder, outputs + " " + c.args, err), 1) << err;
            EXPECT_NE(err.find(c.why), std::string::npos) << err;
            EXPECT_EQ(filesKeptIn(folder, kept), (std::vector<std::string>{"m.csv", "s.txt"}));
        }
    }
}

// An output that cannot be written (its folder missing, a folder of its
// name, a write cut off by the file size limit) is found before either
// output replaces anything: the tool ends with status 1 and a line naming
// it, and both files are there as they were, byte for byte, with no
// temporary file left beside them.
TEST(SimulateTool, AnOutputThatCannotBeWrittenLeavesBothAsTheyWere)
{
    namespace fs = std::filesystem;
    const std::string kept = "made before\n";
    const struct {
        const char* name;
        const char* before; // shell commands run before the tool
        const char* args;
        const char* why; // in the refusal
    } cases[] = {
        {"the second output in a missing folder", "", "--out m.csv --super nofolder/s.txt",
         "Cannot open super-individual file for writing: nofolder/s.txt"},
        {"the second output a folder", "mkdir folder && ", "--out m.csv --super folder",
         "Cannot open super-individual file for writing: folder"},
        {"the first output in a missing folder", "", "--out nofolder/m.csv --super s.txt",
         "Cannot open matrix file for writing: nofolder/m.csv"},
        // 8 blocks of 512 bytes: the default matrix takes about 30 kB.
        {"a matrix cut off by the size limit", "ulimit -f 8 && ", "--out m.csv --super s.txt",
         "Failed to write matrix file: m.csv"},
        {"a matrix cut off by the size limit, no second output", "ulimit -f 8 && ", "--out m.csv",
         "Failed to write matrix file: m.csv"},
    };
    const fs::path home = fs::current_path();
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = home / ("unwritable-" + std::to_string(row++));
        fs::remove_all(folder);
        fs::create_directory(folder);
        for (const char* name : {"m.csv", "s.txt"}) {
            std::ofstream((folder / name).string()) << kept;
        }
        std::string err;
        EXPECT_EQ(runSimulate(folder, c.args, err, c.before), 1) << err;
        EXPECT_EQ(err, "karv_simulate: " + std::string(c.why) + "\n");
        EXPECT_EQ(filesKeptIn(folder, kept), (std::vector<std::string>{"m.csv", "s.txt"}));
    }
}
