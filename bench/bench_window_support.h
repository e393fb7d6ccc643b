#pragma once
// Shared by the window benchmarks: a simulated data set with a tree over
// its planted populations read into a document, and a main() that starts
// the toolkit (run them under xvfb-run).
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "bench_support.h"
#include "input_data.h"
#include "simulate.h"

namespace bench {

// A comb of the given leaves, ((a,b),c),..., without a length of its own.
inline std::string comb(const std::vector<std::string>& leaves)
{
    std::string text = leaves.front();
    for (std::size_t k = 1; k < leaves.size(); ++k) {
        text = "(" + text + ":1e-05," + leaves[k] + ":1e-05)";
    }
    return text;
}

// Reads n simulated individuals in 20 planted populations on 4 continents
// into `doc`, with a tree over the planted populations. The two files are
// written at the given paths. With a third path, a super-individual file
// written there makes the first four individuals of the first continent the
// fixed group (continent) "Continent1", a population of its own outside the
// tree.
inline void loadSimulatedWithTree(InputData& doc, int n, const std::string& matrixPath,
                                  const std::string& treePath, const std::string& superPath = "")
{
    QuietConsole quiet;
    SimParams params;
    params.individuals = n;
    params.populations = 20;
    params.continents = 4;
    params.seed = static_cast<std::uint64_t>(n);
    const SimResult sim = simulateCopyMatrix(params);
    writeMatrixFile(sim, matrixPath);
    doc.copyfile = matrixPath;
    SuperParams groups;
    groups.fixedContinents = {0};
    groups.fixedSize = 4;
    if (!superPath.empty()) {
        writeSuperIndividualFile(sim, superPath, groups);
        doc.fixedfile = superPath;
        doc.usefixed = true;
    }
    if (!doc.readCopyData()) {
        throw std::runtime_error("cannot read the simulated data");
    }
    std::vector<std::vector<std::string>> members(20);
    int grouped = superPath.empty() ? 0 : groups.fixedSize;
    for (std::size_t i = 0; i < sim.names.size(); ++i) {
        if (grouped > 0 && sim.continent[i] == 0) {
            --grouped;
            continue;
        }
        members[static_cast<std::size_t>(sim.population[i])].push_back(sim.names[i]);
    }
    std::string pops = superPath.empty() ? "" : "(Continent1)";
    std::string newick;
    for (const std::vector<std::string>& m : members) {
        std::string group = "(" + m.front();
        for (std::size_t k = 1; k < m.size(); ++k) {
            group += "," + m[k];
        }
        pops += group + ")";
        newick = newick.empty() ? comb(m) : "(" + newick + ":1," + comb(m) + ":1)";
    }
    std::FILE* tree = std::fopen(treePath.c_str(), "w");
    if (!tree) {
        throw std::runtime_error("cannot write the tree");
    }
    std::fprintf(tree, "<Iteration>\n<Pop>%s</Pop>\n</Iteration>\n<Tree>%s;</Tree>\n", pops.c_str(),
                 newick.c_str());
    std::fclose(tree);
    if (!doc.readTree(treePath)) {
        throw std::runtime_error("cannot read the tree");
    }
}

// The body of main(): starts the toolkit, runs the benchmarks, then calls
// `closeWindows` before the toolkit shuts down.
inline int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& closeWindows)
{
    wxApp::SetInstance(new wxApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::cerr << "cannot start the toolkit (no display? run under xvfb-run)" << std::endl;
        return 1;
    }
    std::setlocale(LC_NUMERIC, "C");
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        wxEntryCleanup();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeWindows();
    wxEntryCleanup();
    return 0;
}

} // namespace bench
