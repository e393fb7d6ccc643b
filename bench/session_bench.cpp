// The session file at N = 2000 and 4000 individuals: a session naming a data file, an
// MCMC sample of 100 records and a tree, with both trees and label strips
// shown. Loading it into a shown main window (display off while it reads,
// on at the end, then painted) and saving it. Run under xvfb-run.
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/checkbox.h>

#include "bench_window_support.h"
#include "data.h"
#include "input_data.h"
#include "karv_main_window.h"
#include "settings_metafile.h"
#include "simulate.h"

namespace {

// An MCMC file of `records` records of the planted partition, with one
// individual moved to its neighbour's population in every other record.
void writeSample(const std::string& path, const Data& data, const std::vector<int>& population, int records)
{
    std::ofstream out(path);
    out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n<runtype>MCMC</runtype>\n"
           "<inflation>1</inflation>\n<burnin>1000</burnin>\n<mcmclength>10000</mcmclength>\n<skip>100</"
           "skip>\n"
           "<datafilename>data.csv</datafilename>\n<copymodel>1</copymodel>\n</header>\n<comment></"
           "comment>\n";
    const int n = static_cast<int>(population.size());
    for (int r = 0; r < records; ++r) {
        std::vector<int> pops = population;
        if (r % 2 == 1) {
            pops[static_cast<std::size_t>(r % n)] = pops[static_cast<std::size_t>((r + 1) % n)];
        }
        std::map<int, std::vector<int>> groups;
        for (int i = 0; i < n; ++i) {
            groups[pops[static_cast<std::size_t>(i)]].push_back(i);
        }
        std::string text;
        for (const auto& [pop, members] : groups) {
            text += "(";
            for (std::size_t k = 0; k < members.size(); ++k) {
                text += (k ? "," : "") + data.getName(members[k]);
            }
            text += ")";
        }
        out << "<Iteration>\n<Pop>" << text << "</Pop>\n<Posterior>-1</Posterior>\n<K>" << groups.size()
            << "</K>\n<alpha>1</alpha>\n<beta>1</beta>\n<delta>1</delta>\n<F>0.5</F>\n<AccSAMS>0</AccSAMS>\n"
               "<AccMS>0</AccMS>\n<AccIndiv>0</AccIndiv>\n<AccHyper>0</AccHyper>\n<Number>"
            << r << "</Number>\n</Iteration>\n";
    }
    out << "</outputFile>\n";
}

void tick(wxCheckBox* box)
{
    box->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetInt(1);
    box->ProcessWindowEvent(click);
}

// A saved session of n individuals, and a shown main window to load it into.
class Session {
  public:
    explicit Session(int n)
        : stem("karv_session_bench_" + std::to_string(n)), matrix(stem + ".csv"), tree(stem + ".tree"),
          sample(stem + ".mcmc.xml"), file(stem + ".xml")
    {
        bench::QuietConsole quiet;
        {
            // The session is made by one window and saved.
            std::unique_ptr<KarvMainWindow> maker(newWindow());
            InputData& d = *maker->primaryData;
            bench::loadSimulatedWithTree(d, n, matrix, tree);
            d.treefile = tree;
            SimParams params;
            params.individuals = n;
            params.populations = 20;
            params.continents = 4;
            params.seed = static_cast<std::uint64_t>(n);
            writeSample(sample, *d.copyData, simulateCopyMatrix(params).population, 100);
            d.mcmcfile = sample;
            if (!d.readMcmcFile()) {
                throw std::runtime_error("cannot read the sample");
            }
            maker->viewLoaded(ViewMode::Raw);
            maker->viewLoaded(ViewMode::Coincidence);
            maker->viewLoaded(ViewMode::Aggregated);
            for (wxCheckBox* box :
                 {maker->showXlabCheck, maker->showYlabCheck, maker->showXtreeCheck, maker->showYtreeCheck}) {
                tick(box);
            }
            if (!maker->saveSession()) {
                throw std::runtime_error("cannot save the session");
            }
        }
        window = newWindow();
        window->SetSize(1400, 1000);
        window->Show();
        window->switchDisplay(true);
        window->Update();
    }

    ~Session()
    {
        delete window;
        for (const std::string& path : {matrix, tree, sample, file}) {
            std::remove(path.c_str());
        }
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    KarvMainWindow* newWindow()
    {
        auto* w = new KarvMainWindow("Karvex GUI");
        w->settingsMetafile = new SettingsMetafile(w);
        w->setSessionFile(file);
        return w;
    }

    std::string stem, matrix, tree, sample, file;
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

// The whole load as the file manager runs it, then the first paint.
void BM_LoadSession(benchmark::State& state)
{
    Session& s = session(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench::QuietConsole quiet;
        if (s.window->loadSession(nullptr, {}).result != SessionLoadResult::loaded) {
            state.SkipWithError("the session did not load");
            break;
        }
        s.window->Update();
    }
    state.counters["N"] = static_cast<double>(s.window->primaryData->naturalOrder.size());
    state.counters["peakMB"] = bench::peakRssMb();
}
BENCHMARK(BM_LoadSession)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveSession(benchmark::State& state)
{
    Session& s = session(static_cast<int>(state.range(0)));
    bench::QuietConsole quiet;
    for (auto _ : state) {
        if (!s.window->saveSession()) {
            state.SkipWithError("the session was not saved");
            break;
        }
    }
}
BENCHMARK(BM_SaveSession)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv, [] { sessions().clear(); });
}
