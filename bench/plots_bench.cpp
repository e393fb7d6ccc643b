// The plot windows: the trace plot of a 10,000-record sample and the PCA
// plot of N = 2000 individuals with a population tree, each drawn into a
// bitmap of the panel's size and exported as PNG; the PCA window's opening
// (which runs the analysis) beside the engine's analysis alone; and the
// PCA CSV export. Run under xvfb-run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "bench_window_support.h"
#include "data.h"
#include "input_data.h"
#include "multi_plot.h"
#include "pca_analysis.h"
#include "pca_plot.h"
#include "plot_csv.h"
#include "plot_space.h"
#include "plot_space_pca.h"

namespace {

constexpr int kRecords = 10000;
constexpr int kIndividuals = 2000;

// A trace plot over a document whose five traces hold kRecords values of a
// wandering sample (the window reads nothing: the traces are there).
struct TraceSession {
    TraceSession()
    {
        double k = 12.0;
        double beta = 1.0;
        for (int i = 0; i < kRecords; ++i) {
            k = std::max(1.0, k + ((i * 7919) % 5 == 0 ? 1.0 : 0.0) - ((i * 104729) % 7 == 0 ? 1.0 : 0.0));
            beta = 0.9 * beta + 0.1 * (1.0 + std::sin(i * 0.01));
            first.traceK.push_back(k);
            first.traceAlpha.push_back(1.0 + 0.5 * std::cos(i * 0.003));
            first.traceBeta.push_back(beta);
            first.traceDelta.push_back(0.1 + 0.01 * std::sin(i * 0.02));
            first.traceF.push_back(0.02 + 0.001 * (i % 13));
        }
        second.traceK = first.traceK;
        for (double& v : second.traceK)
            v += 1.0;
        bench::QuietConsole quiet;
        window = new MultiPlot(&first, &second, "MCMC Trace plot");
    }
    ~TraceSession() { delete window; }
    TraceSession(const TraceSession&) = delete;
    TraceSession& operator=(const TraceSession&) = delete;

    InputData first;
    InputData second;
    MultiPlot* window = nullptr;
};

// A PCA plot of kIndividuals simulated individuals with a tree over their
// planted populations.
struct PcaSession {
    PcaSession()
    {
        bench::loadSimulatedWithTree(first, kIndividuals, matrixPath, treePath);
        bench::QuietConsole quiet;
        window = new PcaPlot(&first, &second, "PCA plot");
    }
    ~PcaSession()
    {
        delete window;
        std::remove(matrixPath.c_str());
        std::remove(treePath.c_str());
    }
    PcaSession(const PcaSession&) = delete;
    PcaSession& operator=(const PcaSession&) = delete;

    std::string matrixPath = "karv_plots_bench.csv";
    std::string treePath = "karv_plots_bench.tree";
    InputData first;
    InputData second;
    PcaPlot* window = nullptr;
};

std::unique_ptr<TraceSession>& traceSession()
{
    static std::unique_ptr<TraceSession> s;
    if (!s)
        s = std::make_unique<TraceSession>();
    return s;
}

std::unique_ptr<PcaSession>& pcaSession()
{
    static std::unique_ptr<PcaSession> s;
    if (!s)
        s = std::make_unique<PcaSession>();
    return s;
}

// Draws `panel` into a bitmap of its size, as a repaint or an export does.
template <class Panel> void drawInto(Panel& panel)
{
    const wxSize size = panel.GetSize();
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC dc(bitmap);
    panel.draw(dc);
}

void BM_TracePlotDraw(benchmark::State& state)
{
    PlotSpace& panel = *traceSession()->window->plotSpace;
    for (auto _ : state)
        drawInto(panel);
    state.counters["samples"] = static_cast<double>(panel.primaryTrace.size());
}
BENCHMARK(BM_TracePlotDraw)->Unit(benchmark::kMillisecond);

void BM_TracePlotExport(benchmark::State& state)
{
    PlotSpace& panel = *traceSession()->window->plotSpace;
    for (auto _ : state) {
        bench::QuietConsole quiet;
        panel.saveImage("karv_plots_bench_trace.png");
    }
    std::remove("karv_plots_bench_trace.png");
}
BENCHMARK(BM_TracePlotExport)->Unit(benchmark::kMillisecond);

void BM_PcaPlotDraw(benchmark::State& state)
{
    PlotSpacePCA& panel = *pcaSession()->window->plotSpace;
    for (auto _ : state)
        drawInto(panel);
    state.counters["N"] = static_cast<double>(panel.xValues.size());
    state.counters["pops"] = panel.numPops;
}
BENCHMARK(BM_PcaPlotDraw)->Unit(benchmark::kMillisecond);

void BM_PcaPlotExport(benchmark::State& state)
{
    PlotSpacePCA& panel = *pcaSession()->window->plotSpace;
    for (auto _ : state) {
        bench::QuietConsole quiet;
        panel.saveImage("karv_plots_bench_pca.png");
    }
    std::remove("karv_plots_bench_pca.png");
}
BENCHMARK(BM_PcaPlotExport)->Unit(benchmark::kMillisecond);

// The whole decomposition as CSV: N + 2 lines of N + 1 fields.
void BM_PcaCsvExport(benchmark::State& state)
{
    PcaPlot& window = *pcaSession()->window;
    std::vector<std::string> labels;
    for (const wxString& name : window.componentNames)
        labels.push_back(name.utf8_string());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < window.eigenvectors.size(); ++i)
        names.push_back(window.primaryData->getIndName(static_cast<int>(i)).utf8_string());
    for (auto _ : state) {
        writeCsvFile("karv_plots_bench_pca.csv", [&](std::ostream& out) {
            writePcaCsv(out, labels, window.eigenvalues, window.eigenvectors, names);
        });
    }
    std::remove("karv_plots_bench_pca.csv");
}
BENCHMARK(BM_PcaCsvExport)->Unit(benchmark::kMillisecond);

// The engine's analysis of the same matrix, alone.
void BM_EnginePca(benchmark::State& state)
{
    const InputData& doc = pcaSession()->first;
    for (auto _ : state) {
        PcaAnalysis pca(&doc.copyData->copyMatrix, true, false);
        benchmark::DoNotOptimize(pca.eigenvalues.data());
    }
}
BENCHMARK(BM_EnginePca)->Unit(benchmark::kMillisecond)->Iterations(2);

// Building the PCA window: controls, the analysis, the populations and the
// first axes; then its first repaint.
void BM_PcaWindowOpen(benchmark::State& state)
{
    PcaSession& s = *pcaSession();
    for (auto _ : state) {
        bench::QuietConsole quiet;
        auto* window = new PcaPlot(&s.first, &s.second, "PCA plot");
        window->Show();
        window->Update();
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PcaWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv, [] {
        traceSession().reset();
        pcaSession().reset();
    });
}
