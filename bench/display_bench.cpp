// The display at N = 1000 and N = 4000 individuals with a population tree,
// on a display of 1000 x 900 pixels with every panel shown: a repaint of the
// heat map (range pass and drawing), the combined paint of all panels, a PNG
// export, and, for comparison, the heat map drawn one rectangle per cell
// with its own pen and brush. Then the whole display repainted at the
// largest value each size of the side panel takes, and the tree pen at
// widths 1, 50 and 2000, for the example session (read as
// "-f examples/example_session.xml" reads it) and for N = 4000; and the
// display exported with the tree pen at widths 1 and 2000. Run under
// xvfb-run.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <climits>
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
#include <wx/utils.h>

#ifdef KARV_BENCH_X11
#include <X11/Xlib.h>
#endif

#include "bench_support.h"
#include "bench_window_support.h"
#include "display_settings.h"
#include "heatmap.h"
#include "heatmap_cells.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "scale.h"
#include "settings_metafile.h"
#include "show_labels.h"
#include "show_tree.h"
#include "side_panel_options.h"
#include "simulate.h"

namespace {

// A simulated data set of n individuals in 20 planted populations, read
// into a document with a tree over the planted populations, and a display
// on it with both trees shown, laid out at 1000 x 900; with `continent`, the
// first four individuals are a continent.
class Session {
  public:
    static std::string stem(int n, bool continent)
    {
        return "karv_display_bench_" + std::to_string(n) + (continent ? "_continent" : "");
    }

    explicit Session(int n, bool continent = false)
        : matrixPath(stem(n, continent) + ".csv"), treePath(stem(n, continent) + ".tree"),
          superPath(continent ? stem(n, continent) + ".super" : "")
    {
        bench::loadSimulatedWithTree(doc, n, matrixPath, treePath, superPath);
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
        if (!superPath.empty()) {
            std::remove(superPath.c_str());
        }
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::string matrixPath;
    std::string treePath;
    std::string superPath;
    InputData doc;
    InputData second;
    wxFrame* frame = nullptr;
    KarvDisplay* display = nullptr;
};

// The sessions close their windows before the toolkit shuts down.
std::map<std::pair<int, bool>, std::unique_ptr<Session>>& sessions()
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Session>> open;
    return open;
}

Session& session(int n, bool continent = false)
{
    std::unique_ptr<Session>& s = sessions()[{n, continent}];
    if (!s) {
        s = std::make_unique<Session>(n, continent);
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

// The example session as the program reads it when started with "-f": a
// shown main window, display on, the session loaded from the examples
// folder with the display on throughout.
class ExampleSession {
  public:
    ExampleSession()
    {
        bench::QuietConsole quiet;
        window = new KarvMainWindow("Karvex GUI");
        window->settingsMetafile = new SettingsMetafile(window);
        window->switchDisplay(true);
        window->Show(true);
        window->setSessionFile(KARV_SOURCE_DIR "/examples/example_session.xml");
        if (window->loadSession(nullptr, {}, false, true).result != SessionLoadResult::loaded) {
            throw std::runtime_error("cannot read the example session");
        }
        window->Update();
    }

    ~ExampleSession() { delete window; }

    ExampleSession(const ExampleSession&) = delete;
    ExampleSession& operator=(const ExampleSession&) = delete;

    KarvMainWindow* window = nullptr;
};

std::unique_ptr<ExampleSession>& exampleSession()
{
    static std::unique_ptr<ExampleSession> open;
    if (!open) {
        open = std::make_unique<ExampleSession>();
    }
    return open;
}

// The sizes of the side panel measured here, and what makes each take
// effect: a tree pen width draws the trees; a label box size, the
// classification boxes; a continent size, rescaled continents; a population
// scale, the view "Aggregated (alternative)".
enum class Size { treePenWidth, classificationSize, contsize, popsizescale };

int sizeId(Size size)
{
    switch (size) {
    case Size::treePenWidth:
        return mainids::kTreePenWidth;
    case Size::classificationSize:
        return mainids::kClassificationSize;
    case Size::contsize:
        return mainids::kContSize;
    case Size::popsizescale:
        return mainids::kPopSizeScale;
    }
    return 0;
}

// The largest value a box takes, from a session or where typed: its highest,
// or for a box without one the largest whole number or number it reads.
double largestValue(Size size)
{
    const sidepanel::Option& option = *sidepanel::optionById(sizeId(size));
    if (sidepanel::isRanged(option)) {
        return option.highest;
    }
    return option.kind == sidepanel::Kind::intBox ? static_cast<double>(INT_MAX) : DBL_MAX;
}

// Puts a size in force on a display of `doc`, with what makes it take
// effect, and puts everything back when it goes.
class SizeInForce {
  public:
    SizeInForce(KarvDisplay& display, InputData& doc, Size size, double value)
        : display_(display), doc_(doc), settings_(*display.settings), doc0_{doc.contsize, doc.sepcontscale}
    {
        DisplaySettings& s = *display.settings;
        switch (size) {
        case Size::treePenWidth:
            s.treePenWidth = static_cast<int>(value);
            break;
        case Size::classificationSize:
            s.showClassification = true;
            s.classificationSize = static_cast<int>(value);
            break;
        case Size::contsize:
            doc.sepcontscale = true;
            doc.contsize = static_cast<int>(value);
            doc.updateTreeLayout();
            break;
        case Size::popsizescale:
            s.mainView = ViewMode::Populations;
            s.usePopLabels = true;
            s.popsizescale = value;
            break;
        }
        display.layout(false);
    }

    ~SizeInForce()
    {
        *display_.settings = settings_;
        doc_.contsize = doc0_.contsize;
        doc_.sepcontscale = doc0_.sepcontscale;
        doc_.updateTreeLayout();
        display_.layout(false);
    }

    SizeInForce(const SizeInForce&) = delete;
    SizeInForce& operator=(const SizeInForce&) = delete;

  private:
    KarvDisplay& display_;
    InputData& doc_;
    DisplaySettings settings_;
    struct {
        double contsize;
        bool sepcontscale;
    } doc0_;
};

// The display a repaint at a size is measured on: the example session's
// (n = 0) or N = n's, shown in a window of its size. A continent size
// takes effect only on a display with continents.
struct Target {
    KarvDisplay* display;
    InputData* doc;
};

Target target(int n, Size size)
{
    if (n == 0) {
        KarvMainWindow* window = exampleSession()->window;
        return {window->display, window->primaryData};
    }
    Session& s = session(n, size == Size::contsize);
    if (!s.frame->IsShown()) {
        s.frame->SetClientSize(s.display->wholeWidth, s.display->wholeHeight);
        s.frame->Show();
        wxTheApp->Yield(true);
    }
    return {s.display, &s.doc};
}

// The value a benchmark at a size measures: argument 1, or for 0 the
// largest the box takes.
double valueOf(const benchmark::State& state, Size size)
{
    return state.range(1) == 0 ? largestValue(size) : static_cast<double>(state.range(1));
}

// The whole display repainted on screen at a size, as after Return in its
// box: laid out again (where a continent size and a population scale take
// effect), refreshed and painted at once, every panel by its own paint
// handler, until the X server has drawn it. Argument 0 picks the display: 0
// the example session, otherwise N; argument 1 the value, 0 for the largest
// the box takes.
void BM_RepaintAtSize(benchmark::State& state, Size size)
{
    const int n = static_cast<int>(state.range(0));
    const Target t = target(n, size);
    const double value = valueOf(state, size);
    const SizeInForce inForce(*t.display, *t.doc, size, value);
    for (auto _ : state) {
        t.display->layout(false);
        t.display->Refresh();
        t.display->Update();
        wxTheApp->Yield(true);
#ifdef KARV_BENCH_X11
        XSync(wxGetX11Display(), False);
#endif
    }
    state.counters["N"] = static_cast<double>(t.doc->naturalOrder.size());
    state.counters["value"] = value;
    state.counters["cells"] = static_cast<double>(t.display->settings->xBounds.size()) - 1;
}
BENCHMARK_CAPTURE(BM_RepaintAtSize, treePenWidth, Size::treePenWidth)
    ->ArgsProduct({{0, 4000}, {1, 50, 2000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintAtSize, classificationSize, Size::classificationSize)
    ->ArgsProduct({{0, 4000}, {0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintAtSize, contsize, Size::contsize)
    ->ArgsProduct({{0, 4000}, {0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintAtSize, popsizescale, Size::popsizescale)
    ->ArgsProduct({{0, 4000}, {0}})
    ->Unit(benchmark::kMillisecond);

// The whole display exported as a PNG file at a size, as *Export to image*
// writes it: every panel drawn into a bitmap of its own, copied into one
// picture, and the picture written. Arguments as BM_RepaintAtSize's.
void BM_ExportAtSize(benchmark::State& state, Size size)
{
    const int n = static_cast<int>(state.range(0));
    const Target t = target(n, size);
    const double value = valueOf(state, size);
    const SizeInForce inForce(*t.display, *t.doc, size, value);
    const std::string path = "karv_display_bench_at_size.png";
    for (auto _ : state) {
        bench::QuietConsole quiet;
        if (!t.display->saveImage(path)) {
            state.SkipWithError("export failed");
        }
    }
    std::remove(path.c_str());
    state.counters["N"] = static_cast<double>(t.doc->naturalOrder.size());
    state.counters["value"] = value;
}
BENCHMARK_CAPTURE(BM_ExportAtSize, treePenWidth, Size::treePenWidth)
    ->ArgsProduct({{0, 4000}, {1, 2000}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv, [] {
        exampleSession().reset();
        sessions().clear();
    });
}
