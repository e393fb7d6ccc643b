// The display at N = 1000 and N = 4000 individuals with a population tree,
// on a display of 1000 x 900 pixels with every panel shown: a repaint of the
// heat map (range pass and drawing), the combined paint of all panels, a PNG
// export, and, for comparison, the heat map drawn one rectangle per cell
// with its own pen and brush. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/pen.h>

#include "bench_support.h"
#include "bench_window_support.h"
#include "display_settings.h"
#include "heatmap.h"
#include "heatmap_cells.h"
#include "input_data.h"
#include "karv_display.h"
#include "scale.h"
#include "show_labels.h"
#include "show_tree.h"
#include "simulate.h"

namespace {

// A simulated data set of n individuals in 20 planted populations, read
// into a document with a tree over the planted populations, and a display
// on it with both trees shown, laid out at 1000 x 900.
class Session {
  public:
    explicit Session(int n)
        : matrixPath("karv_display_bench_" + std::to_string(n) + ".csv"),
          treePath("karv_display_bench_" + std::to_string(n) + ".tree")
    {
        bench::loadSimulatedWithTree(doc, n, matrixPath, treePath);
        frame = new wxFrame(nullptr, wxID_ANY, "display bench");
        display = new KarvDisplay(&doc, &second, frame, wxID_ANY);
        display->leftTree->Show();
        display->topTree->Show();
        display->layout(false);
    }

    ~Session()
    {
        delete frame;
        std::remove(matrixPath.c_str());
        std::remove(treePath.c_str());
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::string matrixPath;
    std::string treePath;
    InputData doc;
    InputData second;
    wxFrame* frame = nullptr;
    KarvDisplay* display = nullptr;
};

// The sessions close their windows before the toolkit shuts down.
std::map<int, std::unique_ptr<Session>>& sessions()
{
    static std::map<int, std::unique_ptr<Session>> open;
    return open;
}

Session& session(int n)
{
    std::unique_ptr<Session>& s = sessions()[n];
    if (!s) {
        s = std::make_unique<Session>(n);
    }
    return *s;
}

void setCounters(benchmark::State& state, const Session& s)
{
    state.counters["N"] = static_cast<double>(s.doc.naturalOrder.size());
    state.counters["peakMB"] = bench::peakRssMb();
}

// A repaint of the heat map: the range pass over every cell, the cells
// filled into one image and copied to the device context.
void BM_HeatmapRepaint(benchmark::State& state)
{
    Session& s = session(static_cast<int>(state.range(0)));
    Heatmap* heatmap = s.display->heatmap;
    const wxSize size = heatmap->GetSize();
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        heatmap->draw(dc);
    }
    setCounters(state, s);
}
BENCHMARK(BM_HeatmapRepaint)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The range pass alone.
void BM_RangePass(benchmark::State& state)
{
    Session& s = session(static_cast<int>(state.range(0)));
    const HeatmapCells cells(s.doc, &s.second, *s.display->settings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cells.range(-1, -1));
    }
    setCounters(state, s);
}
BENCHMARK(BM_RangePass)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The same repaint drawn one rectangle per cell, each with its own pen and
// brush: the range pass, then every cell in column order.
void BM_HeatmapOneRectanglePerCell(benchmark::State& state)
{
    Session& s = session(static_cast<int>(state.range(0)));
    Heatmap* heatmap = s.display->heatmap;
    const DisplaySettings& settings = *s.display->settings;
    const wxSize size = heatmap->GetSize();
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        const HeatmapCells cells(s.doc, &s.second, settings);
        const CellRange range = cells.range(settings.scaleMin, settings.scaleMax);
        heatmap->rangeMin = range.min;
        heatmap->rangeMax = range.max;
        dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(*wxWHITE, wxBRUSHSTYLE_SOLID));
        dc.DrawRectangle(0, 0, size.x, size.y);
        for (int i = 0; i < cells.columns(); ++i) {
            for (int j = 0; j < cells.rows(); ++j) {
                const wxColour c = heatmap->colourFor(cells.value(i, j));
                dc.SetPen(wxPen(c, 1, wxPENSTYLE_SOLID));
                dc.SetBrush(wxBrush(c, wxBRUSHSTYLE_SOLID));
                const std::size_t x = static_cast<std::size_t>(i);
                const std::size_t y = static_cast<std::size_t>(j);
                dc.DrawRectangle(settings.xBounds[x], settings.yBounds[y],
                                 settings.xBounds[x + 1] - settings.xBounds[x],
                                 settings.yBounds[y + 1] - settings.yBounds[y]);
            }
        }
    }
    setCounters(state, s);
}
BENCHMARK(BM_HeatmapOneRectanglePerCell)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One strip drawn on its own: the left labels (0), the left tree (1), the
// scale (2).
void BM_DrawStrip(benchmark::State& state)
{
    Session& s = session(static_cast<int>(state.range(0)));
    wxVirtualPanel* panels[] = {s.display->leftLabels, s.display->leftTree, s.display->scale};
    wxVirtualPanel* panel = panels[state.range(1)];
    const wxSize size = panel->GetSize();
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        panel->draw(dc);
    }
    setCounters(state, s);
}
BENCHMARK(BM_DrawStrip)->ArgsProduct({{1000, 4000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// The display's combined paint: every panel into its own bitmap, copied into
// one device context.
void BM_RenderAll(benchmark::State& state)
{
    Session& s = session(static_cast<int>(state.range(0)));
    wxBitmap bitmap(s.display->wholeWidth, s.display->wholeHeight);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        s.display->renderAll(dc);
    }
    setCounters(state, s);
}
BENCHMARK(BM_RenderAll)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// An export of the whole display as a PNG file.
void BM_SavePng(benchmark::State& state)
{
    Session& s = session(static_cast<int>(state.range(0)));
    const std::string path = "karv_display_bench.png";
    for (auto _ : state) {
        bench::QuietConsole quiet;
        if (!s.display->saveImage(path)) {
            state.SkipWithError("export failed");
        }
    }
    std::remove(path.c_str());
    setCounters(state, s);
}
BENCHMARK(BM_SavePng)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv, [] { sessions().clear(); });
}
