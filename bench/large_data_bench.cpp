// One large data set taken through the program the way a user takes it, one
// step at a time, in a shown main window with the display on: N = 4000
// simulated individuals (20 planted populations on 4 continents) read
// through the file manager, a sample generated with the file manager's
// default burn-in, run length and skip, a tree generated from it with the
// default tree type and sizes, each of the four views chosen from the View
// menu and repainted, the display exported as a PNG image through the File
// menu, and the session saved and loaded again through the file manager.
//
// For every step it prints the wall time, the peak resident memory during the
// step (VmHWM, reset before the step by writing "5" to /proc/self/clear_refs;
// where that is refused the peak is the process's own so far and only its
// rise says something), the resident memory and the heap in use after it,
// and the bytes of the documents' own N x N matrices (copy matrix, pairwise
// coincidence, individual and population display matrices), which is what
// the program must hold at that point. The rest of the resident memory is the
// toolkit, the window and the O(N) lists.
//
// At N = 4000 the default sample takes one and a half to three minutes on a
// shared machine, but it ends with some 3700 populations (from about 3900),
// and the tree's merge run over that many takes hours. --sample=both times
// the generated sample and then reads a sample of the planted partition
// (what a converged run gives) through "Read MCMC file", and builds the tree
// from that; --sample=planted skips the run. The sizes are flags too:
//   --n=4000 --burnin=10000 --runlength=10000 --skip=100
//   --treetestmax=10000 --hillclimb=10000 --sample=generate|planted|both
//   --keep (keep the work folder)
//   --export-views (also export view101.png .. view104.png, each right after
//   its view step and outside its timing, to compare the pictures of two
//   builds; with --keep the folder is named on standard output)
// Run it under xvfb-run, e.g.
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/bench/large_data_bench --sample=both
// It works in a fresh folder under /tmp and removes it at the end. Without a
// session bus in the environment it runs as without one on a desktop (see
// main()).
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "data.h"
#include "data_window.h"
#include "display_settings.h"
#include "file_chooser_driver.h"
#include "heatmap.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "run_model.h"
#include "settings_metafile.h"
#include "simulate.h"

namespace {

// ---- Options -------------------------------------------------------------------

struct Options {
    int individuals = 4000;
    int burnin = runmodel::kDefaultBurnin;
    int runLength = runmodel::kDefaultRunLength;
    int skip = runmodel::kDefaultSkip;
    int treeTestMax = runmodel::kDefaultTreeTestMax;
    int hillClimb = runmodel::kDefaultHillClimbSteps;
    bool keep = false;
    bool exportViews = false;
    // generate: the sampler's run, which the tree is built from; planted:
    // a sample of the planted partition read through "Read MCMC file"
    // instead; both: the run is made and timed, then the planted sample is
    // read and the tree built from it.
    std::string sample = "generate";
};

bool intFlag(const std::string& arg, const std::string& name, int& value)
{
    const std::string prefix = "--" + name + "=";
    if (arg.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    value = std::stoi(arg.substr(prefix.size()));
    return true;
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--keep") {
            o.keep = true;
        } else if (arg == "--export-views") {
            o.exportViews = true;
        } else if (arg.compare(0, 9, "--sample=") == 0) {
            o.sample = arg.substr(9);
            if (o.sample != "generate" && o.sample != "planted" && o.sample != "both") {
                throw std::runtime_error("--sample= takes generate, planted or both");
            }
        } else if (!(intFlag(arg, "n", o.individuals) || intFlag(arg, "burnin", o.burnin) ||
                     intFlag(arg, "runlength", o.runLength) || intFlag(arg, "skip", o.skip) ||
                     intFlag(arg, "treetestmax", o.treeTestMax) || intFlag(arg, "hillclimb", o.hillClimb))) {
            throw std::runtime_error(
                "unknown argument " + arg +
                " (--n= --burnin= --runlength= --skip= --treetestmax= --hillclimb= --sample= --keep"
                " --export-views)");
        }
    }
    if (o.individuals < 40) {
        throw std::runtime_error("--n must be at least 40");
    }
    return o;
}

// ---- Memory --------------------------------------------------------------------

constexpr double kMb = 1024.0 * 1024.0;

// A line of /proc/self/status ("VmRSS", "VmHWM"), in bytes; -1 when absent.
double statusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0) {
            return std::strtod(line.c_str() + key.size() + 1, nullptr) * 1024.0;
        }
    }
    return -1.0;
}

// Sets the peak resident size back to the resident size now.
bool resetPeak()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.close();
    return static_cast<bool>(refs);
}

// Bytes the allocator has handed out and not had back.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

double matrixBytes(const std::vector<std::vector<double>>& m)
{
    double bytes = static_cast<double>(m.capacity() * sizeof(std::vector<double>));
    for (const std::vector<double>& row : m) {
        bytes += static_cast<double>(row.capacity() * sizeof(double));
    }
    return bytes;
}

// The documents' own N x N matrices.
double documentMatrixBytes(const InputData& d)
{
    double bytes = matrixBytes(d.pairwiseCoincidence) + matrixBytes(d.indMatrix) + matrixBytes(d.popMatrix);
    if (d.copyData) {
        bytes += matrixBytes(d.copyData->copyMatrix);
    }
    return bytes;
}

// Standard output goes nowhere while it lives: the engine's progress lines
// would otherwise fill the terminal (and a string would weigh in the peak).
class NullConsole {
  public:
    NullConsole() : saved(std::cout.rdbuf(&sink)) {}
    ~NullConsole() { std::cout.rdbuf(saved); }
    NullConsole(const NullConsole&) = delete;
    NullConsole& operator=(const NullConsole&) = delete;

  private:
    struct Sink : std::streambuf {
        int overflow(int c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    } sink;
    std::streambuf* saved;
};

// ---- A converged sample -------------------------------------------------------

// An MCMC file of `records` records of the planted partition, with one
// individual moved to its neighbour's population in every other record: what
// a sample that has converged on the planted structure looks like.
void writePlantedSample(const std::string& path, const std::vector<std::string>& names,
                        const std::vector<int>& population, const Options& o)
{
    std::ofstream out(path);
    out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n<runtype>MCMC</runtype>\n"
        << "<inflation>0.4</inflation>\n<burnin>" << o.burnin << "</burnin>\n<mcmclength>" << o.runLength
        << "</mcmclength>\n<skip>" << o.skip << "</skip>\n<datafilename>data.csv</datafilename>\n"
        << "<copymodel>1</copymodel>\n</header>\n<comment></comment>\n";
    const int n = static_cast<int>(population.size());
    const int records = o.skip > 0 ? std::max(1, o.runLength / o.skip) : 1;
    for (int r = 0; r < records; ++r) {
        std::vector<int> pops = population;
        if (r % 2 == 1) {
            pops[static_cast<std::size_t>(r % n)] = pops[static_cast<std::size_t>((r + 1) % n)];
        }
        std::vector<std::vector<int>> groups(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            groups[static_cast<std::size_t>(pops[static_cast<std::size_t>(i)])].push_back(i);
        }
        std::string text;
        int k = 0;
        for (const std::vector<int>& members : groups) {
            if (members.empty()) {
                continue;
            }
            ++k;
            text += "(";
            for (std::size_t m = 0; m < members.size(); ++m) {
                text += (m ? "," : "") + names[static_cast<std::size_t>(members[m])];
            }
            text += ")";
        }
        out << "<Iteration>\n<Pop>" << text << "</Pop>\n<Posterior>-1</Posterior>\n<K>" << k
            << "</K>\n<alpha>1</alpha>\n<beta>1</beta>\n<delta>1</delta>\n<F>0.5</F>\n<AccSAMS>0</AccSAMS>\n"
               "<AccMS>0</AccMS>\n<AccIndiv>0</AccIndiv>\n<AccHyper>0</AccHyper>\n<Number>"
            << r << "</Number>\n</Iteration>\n";
    }
    out << "</outputFile>\n";
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// ---- The window ----------------------------------------------------------------

class Run {
  public:
    explicit Run(const Options& options) : options(options) {}

    ~Run()
    {
        delete window; // closes the file manager with it
        if (!folder.empty() && !options.keep) {
            for (const char* name :
                 {"data.csv", "sample.xml", "planted.xml", "data.tree", "session.xml", "export.png",
                  "view101.png", "view102.png", "view103.png", "view104.png"}) {
                std::remove((folder + "/" + name).c_str());
            }
            if (chdir("/") == 0) {
                ::rmdir(folder.c_str());
            }
        }
    }

    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The data file in a fresh folder (the working folder from now on) and
    // a shown main window of 1400 x 1000 with the display on.
    void setUp()
    {
        char pattern[] = "/tmp/karv_large_data_XXXXXX";
        if (!mkdtemp(pattern)) {
            throw std::runtime_error("cannot make a work folder");
        }
        folder = pattern;
        if (chdir(folder.c_str()) != 0) {
            throw std::runtime_error("cannot enter " + folder);
        }
        {
            SimParams params;
            params.individuals = options.individuals;
            params.populations = 20;
            params.continents = 4;
            params.seed = static_cast<std::uint64_t>(options.individuals);
            // The file says its c factor, as the usual pipeline's files do,
            // so that no warning box opens.
            params.cFactor = 0.4;
            const SimResult sim = simulateCopyMatrix(params);
            writeMatrixFile(sim, "data.csv");
            if (options.sample != "generate") {
                writePlantedSample("planted.xml", sim.names, sim.population, options);
            }
        }
        // Questions (the c factor, the sample's data file) are answered OK.
        DataWindow::askUser = [](const wxString& message, const wxString&, long, wxWindow*) {
            std::cerr << "[answered OK] " << message.utf8_string() << std::endl;
            return wxOK;
        };
        NullConsole quiet;
        window = new KarvMainWindow("Karvex GUI");
        window->settingsMetafile = new SettingsMetafile(window);
        window->SetSize(1400, 1000);
        window->switchDisplay(true);
        window->Show(true);
        // Every paint of the heat map is counted, then drawn as always.
        window->display->heatmap->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        paint();
        // The file manager is open before the first step, as a user opens
        // it before reading anything.
        files().Show();
        // The server maps the windows in its own time: the steps start
        // once the heat map has been painted on the screen.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (paints == 0 && std::chrono::steady_clock::now() < limit) {
            paint();
            wxMilliSleep(10);
        }
        expect(paints > 0, "the heat map was never painted");
    }

    // Handles what is pending and repaints what is invalid, now: the
    // window's own repaint, then the toolkit's queue until it is empty.
    void paint()
    {
        wxTheApp->ProcessPendingEvents();
        window->Update();
        while (wxTheApp->Pending()) {
            wxTheApp->Dispatch();
        }
        window->Update();
    }

    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }

    void press(wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    void type(wxTextCtrl* box, const wxString& text)
    {
        box->SetValue(text); // raises the box's own text event
    }

    DataWindow& files()
    {
        if (!window->dataWindow) {
            menu(mainids::kManageFiles);
        }
        if (!window->dataWindow) {
            throw std::runtime_error("the file manager did not open");
        }
        return *window->dataWindow;
    }

    void expect(bool ok, const std::string& what)
    {
        if (!ok) {
            throw std::runtime_error(what);
        }
    }

    // ---- The steps ----

    void readData()
    {
        DataWindow& f = files();
        type(f.dataFileText, "Filename: data.csv");
        press(f.readDataButton);
        paint();
        const InputData& d = *window->primaryData;
        expect(d.copyData && static_cast<int>(d.copyData->copyMatrix.size()) == options.individuals,
               "the data file was not read");
    }

    void sample()
    {
        DataWindow& f = files();
        type(f.mcmcFileText, "Filename: sample.xml");
        f.burninText->SetValue(std::to_string(options.burnin));
        f.runtimeText->SetValue(std::to_string(options.runLength));
        f.skipText->SetValue(std::to_string(options.skip));
        press(f.generateMcmcButton);
        paint();
        expect(!window->primaryData->pairwiseCoincidence.empty(), "no sample was generated and read");
    }

    void readPlantedSample()
    {
        DataWindow& f = files();
        type(f.mcmcFileText, "Filename: planted.xml");
        press(f.readMcmcButton);
        paint();
        expect(!window->primaryData->pairwiseCoincidence.empty(), "the planted sample was not read");
    }

    void tree()
    {
        DataWindow& f = files();
        type(f.treeFileText, "Filename: data.tree");
        f.maxStatesText->SetValue(std::to_string(options.treeTestMax));
        f.hillClimbText->SetValue(std::to_string(options.hillClimb));
        press(f.generateTreeButton);
        paint();
        expect(window->primaryData->tree != nullptr, "no tree was generated");
    }

    void view(int menuId, int code)
    {
        menu(menuId);
        paint();
        expect(window->display->settings->mainView == viewModeOf(code), "the view was not chosen");
    }

    void exportImage(const std::string& name = "export.png")
    {
        std::remove(name.c_str());
        {
            // The real chooser, with the path typed: the window reads the
            // path back from a chooser that was shown.
            windowtest::FileChooserAnswer answer(wxString::FromUTF8(folder + "/" + name));
            menu(mainids::kExportImage);
        }
        paint();
        expect(wxFileName::FileExists(name), "no image was written");
    }

    void saveSession()
    {
        DataWindow& f = files();
        type(f.settingsFileText, "Filename: session.xml");
        press(f.writeSettingsButton);
        paint();
        expect(wxFileName::FileExists("session.xml"), "no session file was written");
    }

    void loadSession()
    {
        press(files().readSettingsButton);
        paint();
        const InputData& d = *window->primaryData;
        expect(d.copyData && d.tree && !d.pairwiseCoincidence.empty(), "the session did not load whole");
    }

    double budget() const
    {
        return documentMatrixBytes(*window->primaryData) + documentMatrixBytes(*window->secondaryData);
    }

    Options options;
    std::string folder;
    KarvMainWindow* window = nullptr;
    long paints = 0;
};

// ---- Measuring -----------------------------------------------------------------

struct Row {
    std::string step;
    double seconds = 0.0;
    double peak = 0.0;      // VmHWM during the step
    double rssAfter = 0.0;  // VmRSS after the step, unused heap given back
    double heapAfter = 0.0; // heap in use after the step
    double budgetAfter = 0.0;
    double budgetBefore = 0.0;
    long paints = 0;
};

std::string mb(double bytes)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(0) << bytes / kMb;
    return text.str();
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 2;
    }

    // The file chooser keeps its settings in memory: no settings daemon is
    // needed, and the user's own are left alone.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // A desktop session has a message bus. Without one (bare Xvfb) the
    // toolkit's first file chooser forks a process to start one, which
    // leaves every page of this process copy-on-write: each N x N matrix
    // written after the export then pays a page fault per page, well over
    // a second of the session load at N = 4000 that no desktop user pays.
    // An address that names no bus makes the toolkit go without.
    const bool noBus = getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr;
    if (noBus) {
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
    wxApp::SetInstance(new wxApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::cerr << "cannot start the toolkit (no display? run under xvfb-run)" << std::endl;
        return 1;
    }
    std::setlocale(LC_NUMERIC, "C");
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();

    int status = 0;
    {
        // An event loop of our own, active while the steps run: it delivers
        // the server's events (mapping, exposure) and the repaints.
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        Run run(options);
        std::vector<Row> rows;
        const bool peakResets = resetPeak();
        try {
            run.setUp();
            const int n = options.individuals;
            const double square = static_cast<double>(n) * n * sizeof(double);
            std::cout << "N = " << n << "; one N x N matrix of doubles = " << mb(square) << " MB; sample "
                      << options.burnin << "/" << options.runLength << "/" << options.skip << "; tree "
                      << options.treeTestMax << "/" << options.hillClimb << " (sample: " << options.sample
                      << "); load average " << loadAverage() << std::endl;
            if (noBus) {
                std::cout << "(no session bus: DBUS_SESSION_BUS_ADDRESS set to \"disabled:\")" << std::endl;
            }
            if (!peakResets) {
                std::cout << "(/proc/self/clear_refs refused: the peak column is the process's peak so far)"
                          << std::endl;
            }
            malloc_trim(0);
            const double baseRss = statusBytes("VmRSS");
            const double baseHeap = heapInUse();
            std::cout << "baseline (toolkit, shown window, no data): RSS " << mb(baseRss) << " MB, heap "
                      << mb(baseHeap) << " MB" << std::endl;

            std::vector<std::pair<std::string, std::function<void()>>> steps = {
                {"read data file", [&] { run.readData(); }}};
            if (options.sample != "planted") {
                steps.emplace_back("generate sample", [&] { run.sample(); });
            }
            if (options.sample != "generate") {
                steps.emplace_back("read planted sample", [&] { run.readPlantedSample(); });
            }
            const std::vector<std::pair<std::string, std::function<void()>>> rest = {
                {"generate tree", [&] { run.tree(); }},
                {"view 101 raw", [&] { run.view(mainids::kViewRaw, 101); }},
                {"view 102 coincidence", [&] { run.view(mainids::kViewPairwise, 102); }},
                {"view 103 aggregated", [&] { run.view(mainids::kViewAggregated, 103); }},
                {"view 104 populations", [&] { run.view(mainids::kViewAggregatedAlt, 104); }},
                {"export PNG", [&] { run.exportImage(); }},
                {"save session", [&] { run.saveSession(); }},
                {"load session", [&] { run.loadSession(); }},
            };
            steps.insert(steps.end(), rest.begin(), rest.end());
            std::cout << std::left << std::setw(22) << "step" << std::right << std::setw(10) << "time s"
                      << std::setw(10) << "peak MB" << std::setw(10) << "+base" << std::setw(10) << "RSS MB"
                      << std::setw(10) << "heap MB" << std::setw(10) << "NxN MB" << std::setw(10) << "extra"
                      << std::setw(8) << "paints" << std::endl;
            for (const auto& [name, step] : steps) {
                Row row;
                row.step = name;
                row.budgetBefore = run.budget();
                malloc_trim(0);
                resetPeak();
                const long paintsBefore = run.paints;
                const auto start = std::chrono::steady_clock::now();
                {
                    NullConsole quiet;
                    step();
                }
                const auto end = std::chrono::steady_clock::now();
                row.seconds = std::chrono::duration<double>(end - start).count();
                row.peak = statusBytes("VmHWM");
                row.heapAfter = heapInUse();
                malloc_trim(0);
                row.rssAfter = statusBytes("VmRSS");
                row.budgetAfter = run.budget();
                row.paints = run.paints - paintsBefore;
                rows.push_back(row);
                // What the peak holds beyond the baseline and the larger of
                // the matrices before and after the step.
                const double budget = std::max(row.budgetBefore, row.budgetAfter);
                std::cout << std::left << std::setw(22) << row.step << std::right << std::setw(10)
                          << std::fixed << std::setprecision(2) << row.seconds << std::setw(10)
                          << mb(row.peak) << std::setw(10) << mb(row.peak - baseRss) << std::setw(10)
                          << mb(row.rssAfter) << std::setw(10) << mb(row.heapAfter) << std::setw(10)
                          << mb(row.budgetAfter) << std::setw(10) << mb(row.peak - baseRss - budget)
                          << std::setw(8) << row.paints << std::endl;
                if (options.exportViews && name.compare(0, 5, "view ") == 0) {
                    NullConsole quiet;
                    run.exportImage("view" + name.substr(5, 3) + ".png");
                }
            }
            if (options.keep) {
                std::cout << "work folder kept: " << run.folder << std::endl;
            }
            std::cout
                << "peak MB: VmHWM during the step; +base: above the baseline RSS; RSS MB: after the step,"
                   " free heap trimmed; heap MB: heap in use after the step; NxN MB: the documents' own"
                   " N x N matrices after the step; extra: peak above the baseline and the larger NxN of"
                   " before and after the step. Load average at the end "
                << loadAverage() << std::endl;
        } catch (const std::exception& e) {
            std::cerr << "large data run failed: " << e.what() << std::endl;
            status = 1;
        }
    }
    wxEntryCleanup();
    return status;
}
