#pragma once
// Tiny data sets read into documents for the display tests: a matrix file,
// an optional super-individual file and an optional tree file written in the
// working directory and read the way the file manager reads them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "document_test_util.h"
#include "input_data.h"

namespace displaytest {

using Matrix = std::vector<std::vector<double>>;

// A tree file holding one state (its population string) and a newick tree.
inline std::string treeFileText(const std::string& pops, const std::string& newick)
{
    return "<outputFile>\n<Iteration>\n<Pop>" + pops + "</Pop>\n</Iteration>\n<Tree>" + newick +
           "</Tree>\n</outputFile>\n";
}

struct DataSetFiles {
    std::string stem; // file names are the running test's own, ending in stem
    std::vector<std::string> names;
    Matrix rows;
    std::string superIndividuals; // empty: none
    std::string pops;             // empty: no tree
    std::string newick;
    double contsize = 1.0;
};

// Reads the files into `doc` quietly; fails the test when a read fails.
inline void load(InputData& doc, const DataSetFiles& files)
{
    using documenttest::testFile;
    documenttest::writeText(testFile(files.stem + ".csv"), documenttest::matrixText(files.names, files.rows));
    doc.copyfile = testFile(files.stem + ".csv");
    if (!files.superIndividuals.empty()) {
        documenttest::writeText(testFile(files.stem + ".super"), files.superIndividuals);
        doc.fixedfile = testFile(files.stem + ".super");
        doc.usefixed = true;
    }
    doc.contsize = files.contsize;
    testsupport::ConsoleCapture console;
    bool ok = doc.readCopyData();
    if (ok && !files.pops.empty()) {
        documenttest::writeText(testFile(files.stem + ".tree"), treeFileText(files.pops, files.newick));
        ok = doc.readTree(testFile(files.stem + ".tree"));
    }
    ASSERT_TRUE(ok) << console.errText();
}

// Six individuals A..F in three populations {A,B}, {C,D}, {E,F}; every copy
// count differs, so every cell can be told apart. The tree shows (E,F) first
// and (C,D) before (A,B): display order E F C D A B.
inline DataSetFiles sixInThree(double scale = 1.0)
{
    DataSetFiles f;
    f.stem = "six";
    f.names = {"A", "B", "C", "D", "E", "F"};
    for (int r = 0; r < 6; ++r) {
        std::vector<double> row;
        for (int c = 0; c < 6; ++c) {
            row.push_back(r == c ? 0.0 : scale * (1 + 6 * r + c + (r / 2 == c / 2 ? 40 : 0)));
        }
        f.rows.push_back(row);
    }
    f.pops = "(A,B)(C,D)(E,F)";
    f.newick = "((E:1e-05,F:1e-05):1,((C:1e-05,D:1e-05):0.5,(A:1e-05,B:1e-05):0.5):0.5);";
    return f;
}

// The second data set of the display tests: sixInThree with every count
// three times as large, in files of its own.
inline DataSetFiles sixInThreeTripled()
{
    DataSetFiles f = sixInThree(3.0);
    f.stem = "six2";
    return f;
}

// The same individuals with their rows in another order: row k of the
// result is row order[k] of `f`, the columns moved with the rows; the tree,
// which names the individuals, stays as it is. Files end in `stem`.
inline DataSetFiles reordered(const DataSetFiles& f, const std::vector<int>& order, const std::string& stem)
{
    DataSetFiles out = f;
    out.stem = stem;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t from = static_cast<std::size_t>(order[k]);
        out.names[k] = f.names[from];
        for (std::size_t m = 0; m < order.size(); ++m) {
            out.rows[k][m] = f.rows[from][static_cast<std::size_t>(order[m])];
        }
    }
    return out;
}

// Seven rows U, V, W, X, A, B, D; U and V form the continent C1, W and X the
// continent C2 (both marked '*'), and the tree joins {A,B} with {D}.
inline DataSetFiles continents()
{
    DataSetFiles f;
    f.stem = "cont";
    f.names = {"U", "V", "W", "X", "A", "B", "D"};
    f.rows = {{0, 1, 2, 3, 4, 5, 6}, {1, 0, 2, 3, 4, 5, 6}, {2, 2, 0, 3, 4, 5, 6}, {2, 2, 3, 0, 4, 5, 6},
              {1, 2, 3, 4, 0, 5, 6}, {1, 2, 3, 4, 5, 0, 6}, {1, 2, 3, 4, 5, 6, 0}};
    f.superIndividuals = "*C1(U,V)\n*C2(W,X)\n";
    f.pops = "(C1)(C2)(A,B)(D)";
    f.newick = "((A:1e-05,B:1e-05):1,D:1);";
    f.contsize = 2.0;
    return f;
}

} // namespace displaytest
