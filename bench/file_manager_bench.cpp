// Reading a simulated 2000 x 2000 copy-count matrix (20 planted populations
// on 4 continents, with a "#Cfactor" line so that no warning box opens) two
// ways: through the file manager's "Read data file" action, opened from a
// main window's File menu (the read, the c box and the main window's update
// after the load: grid, label strips, View menu; the display is off, as it
// is while a session is being set up), and through the document's own
// readCopyData. The difference is what the window adds. Run under xvfb-run.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <wx/button.h>
#include <wx/textctrl.h>

#include "bench_window_support.h"
#include "data.h"
#include "data_window.h"
#include "input_data.h"
#include "karv_main_window.h"
#include "simulate.h"

namespace {

constexpr int kIndividuals = 2000;
const char* const kMatrixPath = "karv_file_manager_bench.csv";

void writeMatrix()
{
    SimParams params;
    params.individuals = kIndividuals;
    params.populations = 20;
    params.continents = 4;
    params.seed = 2000;
    params.cFactor = 0.4;
    writeMatrixFile(simulateCopyMatrix(params), kMatrixPath);
}

// The main window with its file manager open on the first data set, and
// the matrix named in the data box.
class Session {
  public:
    Session()
    {
        bench::QuietConsole quiet;
        writeMatrix();
        window = new KarvMainWindow("Karvex GUI");
        wxCommandEvent manage(wxEVT_MENU, wxID_OPEN);
        window->ProcessWindowEvent(manage);
        files = window->dataWindow;
        if (!files) {
            throw std::runtime_error("the file manager did not open");
        }
        files->dataFileText->SetValue(wxString("Filename: ") + kMatrixPath);
    }
    ~Session()
    {
        delete window;
        std::remove(kMatrixPath);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void pressRead()
    {
        wxCommandEvent click(wxEVT_BUTTON, files->readDataButton->GetId());
        click.SetEventObject(files->readDataButton);
        files->readDataButton->ProcessWindowEvent(click);
    }

    KarvMainWindow* window = nullptr;
    DataWindow* files = nullptr;
};

std::unique_ptr<Session>& session()
{
    static std::unique_ptr<Session> open;
    if (!open) {
        open = std::make_unique<Session>();
    }
    return open;
}

void BM_ReadThroughFileManager(benchmark::State& state)
{
    Session& s = *session();
    bench::QuietConsole quiet;
    for (auto _ : state) {
        s.pressRead();
    }
    if (!s.window->primaryData->copyData ||
        s.window->primaryData->copyData->copyMatrix.size() != static_cast<std::size_t>(kIndividuals)) {
        state.SkipWithError("the read failed");
    }
    state.counters["N"] = kIndividuals;
    state.counters["peakMB"] = bench::peakRssMb();
}
BENCHMARK(BM_ReadThroughFileManager)->Unit(benchmark::kMillisecond)->MinTime(5.0);

void BM_ReadThroughDocument(benchmark::State& state)
{
    bench::QuietConsole quiet;
    writeMatrix();
    InputData doc;
    doc.copyfile = kMatrixPath;
    for (auto _ : state) {
        if (!doc.readCopyData()) {
            state.SkipWithError("the read failed");
            break;
        }
    }
    state.counters["N"] = kIndividuals;
    state.counters["peakMB"] = bench::peakRssMb();
}
BENCHMARK(BM_ReadThroughDocument)->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv, [] { session().reset(); });
}
