// Matrix storage kept over a reload: what is kept and freed, and a document
// that rebuilds its matrices over the storage of other data's shows exactly
// what a fresh document shows.
#include "spare_matrices.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "document_test_util.h"
#include "fake_progress.h"
#include "input_data.h"
#include "simulate.h"

using documenttest::testFile;
using testsupport::ConsoleCapture;
using testsupport::FakeProgress;

namespace {

SpareMatrices::Matrix square(std::size_t n, double value)
{
    return SpareMatrices::Matrix(n, std::vector<double>(n, value));
}

TEST(SpareMatrices, KeepsOnlyWhileKeepingAndHandsBackTheSameStorage)
{
    SpareMatrices spares;
    SpareMatrices::Matrix m = square(5, 1.0);
    spares.release(m);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(spares.keptCount(), 0u);
    EXPECT_TRUE(spares.take(5).empty());

    spares.setKeeping(true);
    SpareMatrices::Matrix a = square(5, 1.0);
    SpareMatrices::Matrix b = square(5, 2.0);
    SpareMatrices::Matrix empty;
    const double* rowOfA = a[3].data();
    spares.release(a);
    spares.release(b);
    spares.release(empty);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(spares.keptCount(), 2u);

    SpareMatrices::Matrix taken = spares.take(5);
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_EQ(taken[3].data(), rowOfA);
    EXPECT_EQ(spares.keptCount(), 1u);

    // A matrix of another size frees what is kept: none of it would serve.
    EXPECT_TRUE(spares.take(4).empty());
    EXPECT_EQ(spares.keptCount(), 0u);

    SpareMatrices::Matrix c = square(3, 0.0);
    spares.release(c);
    spares.setKeeping(false);
    EXPECT_EQ(spares.keptCount(), 0u);
    EXPECT_TRUE(spares.take(3).empty());
}

TEST(SpareMatrices, RowsOfAnotherLengthAreNotSquare)
{
    SpareMatrices spares;
    spares.setKeeping(true);
    SpareMatrices::Matrix ragged = square(4, 1.0);
    ragged[2].resize(3);
    spares.release(ragged);
    EXPECT_TRUE(spares.take(4).empty());
}

// Two data sets of the same size with a sample and a tree each.
class ReloadOverKeptStorage : public ::testing::Test {
  protected:
    static constexpr int kIndividuals = 30;

    void SetUp() override
    {
        for (const std::string name : {"first", "second"}) {
            SimParams params;
            params.individuals = kIndividuals;
            params.populations = 3;
            params.continents = 1;
            params.copiesPerIndividual = 200.0;
            params.decimals = 0;
            params.assignment = SimAssignment::Shuffled;
            params.seed = name == "first" ? 3 : 11;
            writeMatrixFile(simulateCopyMatrix(params), testFile(name + ".csv"));
            InputData doc;
            pointAt(doc, name);
            ConsoleCapture quiet;
            FakeProgress progress;
            ASSERT_TRUE(doc.readCopyData());
            ASSERT_TRUE(doc.generateMcmc(progress));
            ASSERT_TRUE(doc.readMcmcFile());
            ASSERT_TRUE(doc.generateTree(progress));
        }
    }

    static void pointAt(InputData& doc, const std::string& name)
    {
        doc.copyfile = testFile(name + ".csv");
        doc.mcmcfile = testFile(name + ".mcmc.xml");
        doc.treefile = testFile(name + ".tree");
        doc.mcmcburnin = 100;
        doc.mcmcrunlength = 200;
        doc.mcmcskip = 10;
        doc.treehillclimbsteps = 30;
    }

    // Copy data, sample and tree of `name` read into `doc`.
    static void readAll(InputData& doc, const std::string& name)
    {
        pointAt(doc, name);
        ConsoleCapture quiet;
        ASSERT_TRUE(doc.readCopyData());
        ASSERT_TRUE(doc.readMcmcFile());
        ASSERT_TRUE(doc.readTreeFile());
    }

    static std::set<const double*> rowsOf(const InputData& doc)
    {
        std::set<const double*> rows;
        for (const auto* m : {&doc.indMatrix, &doc.popMatrix, &doc.pairwiseCoincidence}) {
            for (const std::vector<double>& row : *m) {
                rows.insert(row.data());
            }
        }
        return rows;
    }
};

TEST_F(ReloadOverKeptStorage, MatricesAreThoseOfAFreshDocument)
{
    InputData fresh;
    readAll(fresh, "second");

    InputData reloaded;
    readAll(reloaded, "first");
    ASSERT_FALSE(reloaded.popMatrix.empty());
    const std::set<const double*> before = rowsOf(reloaded);

    // What a session load does: let go of everything, then read anew.
    reloaded.keepMatrixStorage(true);
    reloaded.clearTree();
    reloaded.clearPairwiseCoincidence();
    reloaded.clearCopyData();
    EXPECT_TRUE(reloaded.indMatrix.empty());
    EXPECT_TRUE(reloaded.popMatrix.empty());
    EXPECT_TRUE(reloaded.pairwiseCoincidence.empty());
    readAll(reloaded, "second");
    reloaded.keepMatrixStorage(false);

    // Every cell was written again: none of the first data's values remain.
    EXPECT_EQ(reloaded.indMatrix, fresh.indMatrix);
    EXPECT_EQ(reloaded.popMatrix, fresh.popMatrix);
    EXPECT_EQ(reloaded.pairwiseCoincidence, fresh.pairwiseCoincidence);
    EXPECT_EQ(reloaded.indColMax, fresh.indColMax);
    EXPECT_EQ(reloaded.popRowMin, fresh.popRowMin);

    // And the three were built over the storage let go of.
    const std::set<const double*> after = rowsOf(reloaded);
    EXPECT_EQ(before, after);
}

TEST_F(ReloadOverKeptStorage, WithoutKeepingTheStorageGoes)
{
    InputData doc;
    readAll(doc, "first");
    doc.clearPairwiseCoincidence();
    doc.clearCopyData();
    EXPECT_EQ(doc.pairwiseCoincidence.capacity(), 0u);
    EXPECT_EQ(doc.indMatrix.capacity(), 0u);
    EXPECT_EQ(doc.popMatrix.capacity(), 0u);
    readAll(doc, "second");
    InputData fresh;
    readAll(fresh, "second");
    EXPECT_EQ(doc.indMatrix, fresh.indMatrix);
    EXPECT_EQ(doc.popMatrix, fresh.popMatrix);
}

} // namespace
