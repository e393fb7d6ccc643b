// The main window at N = 1000 and N = 4000 individuals with a population
// tree, display on, both trees and both label strips shown: applying every
// side-panel box in one pass (what "Refresh", ticking "Display" and the
// image export do), followed by the repaint it asks for; and a session
// reset with the display on. Run under xvfb-run.
#include <map>
#include <memory>
#include <string>

#include <wx/checkbox.h>

#include "bench_window_support.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"

namespace {

class Session {
  public:
    explicit Session(int n)
        : matrixPath("karv_window_bench_" + std::to_string(n) + ".csv"),
          treePath("karv_window_bench_" + std::to_string(n) + ".tree")
    {
        bench::QuietConsole quiet;
        window = new KarvMainWindow("Karvex GUI");
        window->SetSize(1400, 1000);
        load(n);
        window->Show();
        window->switchDisplay(true);
        window->Update();
    }

    ~Session()
    {
        delete window;
        std::remove(matrixPath.c_str());
        std::remove(treePath.c_str());
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The data set and tree, shown as a file manager shows them.
    void load(int n)
    {
        bench::loadSimulatedWithTree(*window->primaryData, n, matrixPath, treePath);
        window->viewLoaded(ViewMode::Raw);
        window->viewLoaded(ViewMode::Aggregated);
        for (wxCheckBox* box :
             {window->showXlabCheck, window->showYlabCheck, window->showXtreeCheck, window->showYtreeCheck}) {
            box->SetValue(true);
            wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
            click.SetInt(1);
            box->ProcessWindowEvent(click);
        }
    }

    std::string matrixPath;
    std::string treePath;
    KarvMainWindow* window = nullptr;
};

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

// Every box applied, then the repaint of the whole window.
void BM_ApplySettings(benchmark::State& state)
{
    Session& s = session(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.window->applySettings(true);
        s.window->Update();
    }
    state.counters["N"] = static_cast<double>(s.window->primaryData->naturalOrder.size());
    state.counters["peakMB"] = bench::peakRssMb();
}
BENCHMARK(BM_ApplySettings)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A session reset with the display on (it ends with one apply), then the
// data set read and shown again outside the timing.
void BM_NewSession(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Session& s = session(n);
    for (auto _ : state) {
        s.window->newSession();
        s.window->Update();
        state.PauseTiming();
        s.load(n);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewSession)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv, [] { sessions().clear(); });
}
