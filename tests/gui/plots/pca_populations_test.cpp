// The population of every individual in the PCA plot, from the document's
// tree and population order map.
#include "pca_populations.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "display_test_data.h"
#include "input_data.h"
#include "text_error.h"

namespace {

using documenttest::populationOf;

// Individual rows 0 to 5 are A to F, two to a population. The order map puts C's population at
// position 0, E's at 1 and A's at 2, so rows 0 and 1 become 2, rows 2 and 3 become 0, and rows 4
// and 5 become 1. Names follow the same positions.
TEST(PcaPopulations, IndividualsTakeThePositionOfTheirPopulationInTheOrderMap)
{
    InputData doc;
    displaytest::load(doc, displaytest::sixInThree());
    ASSERT_EQ(doc.popnames.size(), 3u);
    // populationOf gives the population index the document's tree holds for a row. The three
    // checks below ensure every pair found one before the order map refers to them.
    const int popA = populationOf(doc, 0); // A and B
    const int popC = populationOf(doc, 2); // C and D
    const int popE = populationOf(doc, 4); // E and F
    ASSERT_GE(popA, 0);
    ASSERT_GE(popC, 0);
    ASSERT_GE(popE, 0);

    // Positions 0, 1, 2 list the populations of C, E and A.
    doc.poporder = {popC, popE, popA};
    const PcaPopulations result = pcaPopulations(doc, 6);
    EXPECT_EQ(result.popOfIndividual, (std::vector<int>{2, 2, 0, 0, 1, 1}));
    ASSERT_EQ(result.popNames.size(), 3u);
    EXPECT_EQ(result.popNames[0], doc.popnames[static_cast<std::size_t>(popC)]);
    EXPECT_EQ(result.popNames[1], doc.popnames[static_cast<std::size_t>(popE)]);
    EXPECT_EQ(result.popNames[2], doc.popnames[static_cast<std::size_t>(popA)]);
}

// With an empty order map, each population keeps its own index. Every row then equals populationOf
// for that row, and the names stay in the document's order.
TEST(PcaPopulations, PositionsBeyondTheOrderMapNameThemselves)
{
    InputData doc;
    displaytest::load(doc, displaytest::sixInThree());
    doc.poporder.clear();
    const PcaPopulations result = pcaPopulations(doc, 6);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(result.popOfIndividual[static_cast<std::size_t>(row)], populationOf(doc, row));
    }
    EXPECT_EQ(result.popNames, doc.popnames);
}

// With a row count of 3, only rows 0 to 2 (A, B and C) get an entry. The name list still holds all
// three populations, although only two have members here.
TEST(PcaPopulations, MembersAtOrBeyondTheRowCountAreLeftOut)
{
    InputData doc;
    displaytest::load(doc, displaytest::sixInThree());
    const PcaPopulations result = pcaPopulations(doc, 3);
    ASSERT_EQ(result.popOfIndividual.size(), 3u);
    EXPECT_EQ(result.popOfIndividual[0], result.popOfIndividual[1]);
    EXPECT_EQ(result.popNames.size(), 3u);
}

// Clearing the population file loads the data with no tree. Every row then falls into population
// 0, whatever names the document still carries.
TEST(PcaPopulations, WithoutATreeEveryoneIsInPopulationZeroAndNoNameIsListed)
{
    InputData doc;
    displaytest::DataSetFiles files = displaytest::sixInThree();
    files.pops.clear();
    displaytest::load(doc, files);
    // Names kept from an earlier session do not make populations.
    doc.popnames = {"kept", "names"};
    const PcaPopulations result = pcaPopulations(doc, 6);
    EXPECT_EQ(result.popOfIndividual, (std::vector<int>(6, 0)));
    EXPECT_TRUE(result.popNames.empty());
}

// Seven is no population among the three, so the document's TextError passes through. The console
// capture keeps the error text off standard error for the length of the test.
TEST(PcaPopulations, AnOrderMapNamingNoPopulationPassesTheDocumentsError)
{
    InputData doc;
    displaytest::load(doc, displaytest::sixInThree());
    doc.poporder = {0, 7, 1};
    testsupport::ConsoleCapture quiet(testsupport::ConsoleCapture::Streams::errOnly);
    EXPECT_THROW(pcaPopulations(doc, 6), TextError);
}

} // namespace
