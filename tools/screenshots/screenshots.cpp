// Makes the README's pictures of the program's windows, grabbed from the
// screen on a private X server:
//
// - file-manager.png: the file manager of the first data set as "Manage
//   Files" opens it on a fresh session, every section shown and every value
//   at its default; beside it file-manager-marks.txt, the rectangles of the
//   controls the help picture rings, one a line as "STEP X Y WIDTH HEIGHT"
//   in the picture's pixels (the input of tools/make-pictures.sh
//   --help-marks).
// - main-window.png: the program's own frame on the example data, brought to
//   the state a user reaches through "Manage Files" (data file read, a sample
//   generated, a tree built from it) and a few side-panel and menu choices,
//   with its menu bar, side panel and display.
//
// The main window shows the raw copy counts below the diagonal and the
// population averages above it ("Enable Alternative Diagonal View"), in the
// tree's order, with both trees and the population labels. The example's
// super-individual file is left out: its groups would add a continent row
// and column whose label the top strip cuts off.
//
//   karv_screenshots <out-dir> [<examples-dir>]
//
// Needs a display; tools/make-screenshots.sh runs it under xvfb-run. The
// sample and the tree are written to a temporary folder that is removed at
// the end. The document seeds the random generator itself, so every run
// shows the same clustering.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "data.h"
#include "data_window.h"
#include "heatmap.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "progress.h"
#include "scale.h"
#include "screen_grab.h"
#include "show_labels.h"
#include "show_tree.h"
#include "wx_virtual_panel.h"

namespace fs = std::filesystem;

namespace {

// The frame's size on the screen.
constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 860;

// Short runs: a few seconds for the 60 individuals of the example, enough
// for the sample to settle on the planted populations.
constexpr int kBurnin = 2000;
constexpr int kRunLength = 4000;
constexpr int kSkip = 40;
constexpr int kTreeType = 3; // "Full Hill Climb"
constexpr int kTreeTestMax = 200;
constexpr int kHillClimbSteps = 500;

// The runs in place of their progress dialog: the engine prints its own
// progress lines, and nothing cancels.
class QuietProgress : public Progress {
  public:
    bool update(int, const wxString& = wxString()) override { return true; }
    void pulse() override {}
};

// Counts the paint events each window receives, so that a grab waits until
// every part of the frame has been drawn.
class PaintWatch : public wxEventFilter {
  public:
    PaintWatch() { wxEvtHandler::AddFilter(this); }
    ~PaintWatch() override { wxEvtHandler::RemoveFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT)
            ++paints_[event.GetEventObject()];
        return Event_Skip;
    }

    void reset() { paints_.clear(); }
    bool painted(const wxWindow* window) const { return paints_.count(window) > 0; }

  private:
    std::map<const wxObject*, int> paints_;
};

// A click on a check box as the toolkit delivers it: the tick changes,
// then the handler runs.
void click(wxCheckBox* box, bool ticked)
{
    box->SetValue(ticked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(ticked ? 1 : 0);
    box->ProcessWindowEvent(event);
}

// Choosing a menu item: a check item's tick changes before the command
// arrives.
void choose(wxFrame& frame, int id)
{
    wxMenuItem* item = frame.GetMenuBar()->FindItem(id);
    if (item->IsCheckable())
        item->Check(!item->IsChecked());
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&frame);
    event.SetInt(item->IsCheckable() && item->IsChecked() ? 1 : 0);
    frame.ProcessWindowEvent(event);
}

// Typing a value into a side-panel box and pressing Enter.
void enter(wxTextCtrl* box, const wxString& text)
{
    box->ChangeValue(text);
    wxCommandEvent event(wxEVT_TEXT_ENTER, box->GetId());
    event.SetEventObject(box);
    event.SetString(text);
    box->ProcessWindowEvent(event);
}

// Repaints the whole frame and runs the event loop until every shown
// window in `watched` has painted and no event is left. GTK paints on its
// frame clock, not at once, hence the short waits between rounds.
bool settle(wxFrame* frame, PaintWatch& watch, const std::vector<wxWindow*>& watched)
{
    watch.reset();
    frame->Refresh(true);
    frame->Update();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        bool done = !wxTheApp->Pending();
        for (const wxWindow* window : watched)
            done = done && (!window->IsShownOnScreen() || watch.painted(window));
        if (done)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The frame as it is on the screen, menu bar included; a null image when
// the screen cannot be read.
wxImage grab(const wxFrame* frame)
{
    const wxRect rect = frame->GetScreenRect();
    std::vector<unsigned char> rgb;
    if (!grabScreen(rect.x, rect.y, rect.width, rect.height, rgb))
        return wxImage();
    wxImage image(rect.width, rect.height, false);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    return image;
}

// Pixels of `panel` in the grab of `frame` that differ from the panel's own
// drawing into a bitmap; 0 when the screen shows all of it. Only the part
// inside the display's client area is compared, a few pixels clear of its
// sunken border, whose theme may round the corners.
long differingPixels(const wxImage& picture, const wxFrame* frame, const KarvDisplay* display,
                     wxVirtualPanel* panel)
{
    const wxSize size = panel->GetSize();
    if (!panel->IsShownOnScreen() || size.x <= 0 || size.y <= 0)
        return 0;
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        panel->draw(dc);
    }
    const wxImage drawn = bitmap.ConvertToImage();

    // In the panel's own coordinates.
    wxRect visible(wxPoint(0, 0), display->GetClientSize());
    visible.Deflate(4);
    visible.Offset(-panel->GetPosition());
    visible.Intersect(wxRect(wxPoint(0, 0), size));
    const wxPoint at = panel->GetScreenPosition() - frame->GetScreenPosition();

    long differing = 0;
    for (int y = visible.GetTop(); y <= visible.GetBottom(); ++y) {
        for (int x = visible.GetLeft(); x <= visible.GetRight(); ++x) {
            const int px = at.x + x;
            const int py = at.y + y;
            const bool inside = px >= 0 && py >= 0 && px < picture.GetWidth() && py < picture.GetHeight();
            if (!inside || picture.GetRed(px, py) != drawn.GetRed(x, y) ||
                picture.GetGreen(px, py) != drawn.GetGreen(x, y) ||
                picture.GetBlue(px, py) != drawn.GetBlue(x, y))
                ++differing;
        }
    }
    return differing;
}

// Moves the mouse pointer to the screen's bottom right corner, outside
// every window, so that no control is drawn as hovered and no tooltip opens.
void parkPointer(wxWindow* window)
{
    const wxSize screen = wxGetDisplaySize();
    const wxPoint corner = window->ScreenToClient(wxPoint(screen.x - 1, screen.y - 1));
    window->WarpPointer(corner.x, corner.y);
}

bool sameImage(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3) == 0;
}

// A grab of a window made of the toolkit's own controls, taken once its
// panels have painted and two grabs a little apart are the same: the
// controls draw in the toolkit's frame cycle, which no paint event reports.
wxImage grabSettled(wxFrame* frame, PaintWatch& watch, const std::vector<wxWindow*>& watched)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!settle(frame, watch, watched))
            continue;
        const wxImage first = grab(frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        wxTheApp->Yield(true);
        const wxImage second = grab(frame);
        if (sameImage(first, second))
            return second;
    }
    return wxImage();
}

// The controls the help picture rings, by step: choose and read the data
// (1), read a sample or generate one (2), read a tree or build and write
// one (3), and keep the session (4).
struct HelpMark {
    const char* step;
    wxWindow* control;
};

std::vector<HelpMark> helpMarks(const DataWindow& files)
{
    return {
        {"1a", files.changeDataButton},    {"1b", files.readDataButton},     {"2a", files.changeMcmcButton},
        {"2a", files.readMcmcButton},      {"2b", files.generateMcmcButton}, {"3a", files.changeTreeButton},
        {"3a", files.readTreeButton},      {"3b", files.generateTreeButton}, {"3b", files.writeTreeButton},
        {"4", files.changeSettingsButton}, {"4", files.writeSettingsButton},
    };
}

// Writes the marks of `files` in the pixels of its grab `picture`; false
// when a control lies outside the picture or the file cannot be written.
bool writeHelpMarks(const DataWindow& files, const wxImage& picture, const fs::path& file)
{
    const wxPoint origin = files.GetScreenRect().GetPosition();
    const wxRect bounds(wxPoint(0, 0), picture.GetSize());
    std::ofstream out(file);
    out << "# The controls the file manager's help picture rings, in the pixels of\n"
           "# file-manager.png: STEP X Y WIDTH HEIGHT. Written by karv_screenshots.\n";
    for (const HelpMark& mark : helpMarks(files)) {
        wxRect rect = mark.control->GetScreenRect();
        rect.Offset(-origin);
        if (!mark.control->IsShownOnScreen() || rect.IsEmpty() || !bounds.Contains(rect)) {
            std::cerr << "karv_screenshots: the control of step " << mark.step
                      << " is not inside the file manager's picture" << std::endl;
            return false;
        }
        out << mark.step << ' ' << rect.x << ' ' << rect.y << ' ' << rect.width << ' ' << rect.height << '\n';
    }
    out.close();
    if (!out) {
        std::cerr << "karv_screenshots: cannot write " << file.string() << std::endl;
        return false;
    }
    std::cout << "Wrote " << file.string() << std::endl;
    return true;
}

// "Manage Files" on the fresh session: the file manager of the first data
// set with the document's default values and every section shown, grabbed
// to file-manager.png, with its help marks beside it. The window is closed
// afterwards.
bool grabFileManager(KarvMainWindow& window, PaintWatch& watch, const fs::path& outDir)
{
    choose(window, mainids::kManageFiles);
    DataWindow* files = window.dataWindow;
    if (!files) {
        std::cerr << "karv_screenshots: \"Manage Files\" opened no window" << std::endl;
        return false;
    }
    files->Move(0, 0);
    // Each section shows when its box is ticked; a click ticks a box that
    // is not.
    for (wxCheckBox* box : {files->settingsCheck, files->dataCheck, files->mcmcCheck, files->treeCheck}) {
        if (!box->GetValue())
            click(box, true);
    }

    const wxImage picture = grabSettled(
        files, watch,
        {files->mainPanel, files->settingsPanel, files->dataPanel, files->mcmcPanel, files->treePanel});
    bool ok = picture.IsOk();
    if (!ok)
        std::cerr << "karv_screenshots: the file manager did not finish painting" << std::endl;
    const fs::path file = outDir / "file-manager.png";
    if (ok && !picture.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG)) {
        std::cerr << "karv_screenshots: cannot write " << file.string() << std::endl;
        ok = false;
    }
    if (ok) {
        std::cout << "Wrote " << file.string() << std::endl;
        ok = writeHelpMarks(*files, picture, outDir / "file-manager-marks.txt");
    }
    files->Destroy();
    window.dataWindow = nullptr;
    return ok;
}

// The example data set's matrix file in `examples`.
fs::path exampleMatrix(const fs::path& examples)
{
    return examples / "example_matrix.csv";
}

// Whether the example data read as the document `doc` reads them; says why
// not on standard error. Asked before anything is written, so that a folder
// without them writes nothing.
bool exampleDataReads(const InputData& doc, const fs::path& examples)
{
    const fs::path matrix = exampleMatrix(examples);
    try {
        const Data data(matrix.string(), doc.copyskip, doc.copyyhead, doc.copyxhead);
        return true;
    } catch (const std::exception& e) {
        std::cerr << "karv_screenshots: cannot read the example data " << matrix.string() << ": " << e.what()
                  << std::endl;
        return false;
    }
}

// Reads the example data as "Read data file" does after the files were
// chosen, and updates the main window as the file manager does after a load
// into the first data set.
bool loadData(KarvMainWindow& window, const fs::path& examples)
{
    InputData& doc = *window.primaryData;
    window.setDataFile(wxString::FromUTF8(exampleMatrix(examples).string()));
    if (!doc.readCopyData())
        return false;
    window.viewLoaded(ViewMode::Raw);
    click(window.showXlabCheck, true);
    click(window.showYlabCheck, true);
    window.Refresh(true);
    return true;
}

// "Generate sample": a short run, read back, then the sample's view.
bool generateSample(KarvMainWindow& window, const fs::path& work)
{
    InputData& doc = *window.primaryData;
    window.setMcmcFile(wxString::FromUTF8((work / "example.mcmc.xml").string()));
    doc.mcmcburnin = kBurnin;
    doc.mcmcrunlength = kRunLength;
    doc.mcmcskip = kSkip;
    QuietProgress progress;
    const bool ran = doc.generateMcmc(progress);
    if (!ran || !doc.readMcmcFile())
        return false;
    window.viewLoaded(ViewMode::Coincidence);
    window.Refresh(true);
    return true;
}

// "Generate tree" from the sample, then the aggregated view with its trees.
bool generateTree(KarvMainWindow& window, const fs::path& work)
{
    InputData& doc = *window.primaryData;
    window.setTreeFile(wxString::FromUTF8((work / "example.tree").string()));
    doc.treetype = kTreeType;
    doc.treetestmax = kTreeTestMax;
    doc.treehillclimbsteps = kHillClimbSteps;
    QuietProgress progress;
    const bool built = doc.generateTree(progress);
    if (!built)
        return false;
    window.viewLoaded(ViewMode::Aggregated);
    click(window.showXtreeCheck, true);
    click(window.showYtreeCheck, true);
    window.Refresh(true);
    return true;
}

// A fresh folder for the run's files.
fs::path makeWorkFolder()
{
    std::string pattern = (fs::temp_directory_path() / "karv_screenshots.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

int run(const fs::path& outDir, const fs::path& examples)
{
    PaintWatch watch;
    auto* window = new KarvMainWindow("Karvex GUI");
    if (!exampleDataReads(*window->primaryData, examples)) {
        window->Destroy();
        return 1;
    }

    fs::create_directories(outDir);
    const fs::path work = makeWorkFolder();
    struct RemoveWork {
        fs::path path;
        ~RemoveWork()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removeWork{work};

    wxTheApp->SetTopWindow(window);
    window->switchDisplay(true);
    window->SetSize(kFrameWidth, kFrameHeight);
    window->Move(0, 0);
    window->Show(true);
    settle(window, watch, {window->sidePanel});
    // The pointer stays in the screen's corner for every grab.
    parkPointer(window);

    if (!grabFileManager(*window, watch, outDir)) {
        window->Destroy();
        return 1;
    }

    const bool ok =
        loadData(*window, examples) && generateSample(*window, work) && generateTree(*window, work);
    if (!ok) {
        std::cerr << "karv_screenshots: the example data could not be loaded" << std::endl;
        window->Destroy();
        return 1;
    }

    // Population labels, roomier trees, the raw copy counts with the
    // population averages on the other side of the diagonal, and a display
    // a little smaller than the area it scrolls in, so that it fills the
    // frame without scroll bars.
    click(window->usePopLabelsCheck, true);
    enter(window->labelXsizeText, "60");
    enter(window->labelYsizeText, "60");
    enter(window->treeXsizeText, "80");
    enter(window->treeYsizeText, "80");
    enter(window->treePenWidthText, "2");
    choose(*window, mainids::kViewRaw);
    choose(*window, mainids::kAltDiagonal);
    choose(*window, mainids::kSecondAggregated);
    const wxSize area = window->displayArea->GetClientSize();
    enter(window->wholeXsizeText, wxString::Format("%d", area.x - 4));
    enter(window->wholeYsizeText, wxString::Format("%d", area.y - 4));

    // The grab is taken once every part has painted, and kept only when
    // the drawings without text (the heat map and the trees) are on the
    // screen pixel for pixel as the panels draw them.
    KarvDisplay* display = window->display;
    const std::vector<wxWindow*> watched = {window->sidePanel,   display,           display->heatmap,
                                            display->scale,      display->leftTree, display->topTree,
                                            display->leftLabels, display->topLabels};
    const std::vector<wxVirtualPanel*> checked = {display->heatmap, display->leftTree, display->topTree};
    wxImage picture;
    bool complete = false;
    for (int attempt = 0; attempt < 5 && !complete; ++attempt) {
        if (!settle(window, watch, watched))
            continue;
        picture = grab(window);
        complete = picture.IsOk();
        for (wxVirtualPanel* panel : checked) {
            const long differing = differingPixels(picture, window, display, panel);
            if (differing > 0) {
                std::cerr << "karv_screenshots: " << differing
                          << " pixels of a panel not yet on the screen; trying again" << std::endl;
                complete = false;
            }
        }
    }
    if (!complete) {
        std::cerr << "karv_screenshots: the main window did not finish painting" << std::endl;
        window->Destroy();
        return 1;
    }

    const fs::path file = outDir / "main-window.png";
    const bool saved = picture.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG);
    window->Destroy();
    if (!saved) {
        std::cerr << "karv_screenshots: cannot write " << file.string() << std::endl;
        return 1;
    }
    std::cout << "Wrote " << file.string() << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* const usage = "usage: karv_screenshots <out-dir> [<examples-dir>]";
    // Help prints the usage and writes nothing.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::cout << usage << "\n"
                      << "  Writes main-window.png, file-manager.png and file-manager-marks.txt into\n"
                      << "  <out-dir> (made when missing) from the example data in <examples-dir>\n"
                      << "  (default: the repository's examples/). Needs a display:\n"
                      << "  tools/make-screenshots.sh runs it under xvfb-run.\n"
                      << "  -h, --help  print this text\n";
            return 0;
        }
    }
    // Any other option is refused before anything is made: taken for a
    // folder's name, it would become the folder the pictures go to.
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            std::cerr << "karv_screenshots: unknown option '" << argv[i] << "'" << std::endl;
            return 1;
        }
    }
    if (argc < 2 || argc > 3) {
        std::cerr << usage << std::endl;
        return 2;
    }
    const fs::path outDir = argv[1];
    const fs::path examples = argc > 2 ? fs::path(argv[2]) : fs::path(KARV_EXAMPLES_DIR);

    wxApp::SetInstance(new wxApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::cerr << "karv_screenshots: cannot start the toolkit (no display? run under xvfb-run)"
                  << std::endl;
        return 1;
    }
    std::setlocale(LC_NUMERIC, "C");
    wxInitAllImageHandlers();
    wxLog::SetActiveTarget(new wxLogStderr());
    wxTheApp->CallOnInit();

    int status = 1;
    try {
        status = run(outDir, examples);
    } catch (const std::exception& e) {
        std::cerr << "karv_screenshots: " << e.what() << std::endl;
    }
    // Destroyed windows go away in idle time.
    wxTheApp->ProcessIdle();
    wxEntryCleanup();
    return status;
}
