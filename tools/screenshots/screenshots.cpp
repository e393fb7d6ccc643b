// Makes the README's picture of the main window: the program's own frame on
// the example data, brought to the state a user reaches through "Manage
// Files" (data file read, a sample generated, a tree built from it) and a
// few side-panel and menu choices, grabbed from the screen with its menu
// bar, side panel and display, and saved as main-window.png.
//
// The picture shows the raw copy counts below the diagonal and the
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

#include <chrono>
#include <clocale>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

#include "heatmap.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "progress.h"
#include "scale.h"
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

// The frame as it is on the screen, menu bar included.
wxBitmap grab(const wxFrame* frame)
{
    const wxRect rect = frame->GetScreenRect();
    wxBitmap bitmap(rect.width, rect.height, 24);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    memory.SelectObject(wxNullBitmap);
    return bitmap;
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

// Reads the example data as "Read data file" does after the files were
// chosen, and updates the main window as the file manager does after a load
// into the first data set.
bool loadData(KarvMainWindow& window, const fs::path& examples)
{
    InputData& doc = *window.primaryData;
    window.setDataFile(wxString::FromUTF8((examples / "example_matrix.csv").string()));
    if (!doc.readCopyData())
        return false;
    window.viewLoaded(101);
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
    window.viewLoaded(102);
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
    window.viewLoaded(103);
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

    PaintWatch watch;
    auto* window = new KarvMainWindow("Karvex GUI");
    wxTheApp->SetTopWindow(window);
    window->switchDisplay(true);
    window->SetSize(kFrameWidth, kFrameHeight);
    window->Move(0, 0);
    window->Show(true);
    settle(window, watch, {window->sidePanel});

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
        picture = grab(window).ConvertToImage();
        complete = true;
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
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: karv_screenshots <out-dir> [<examples-dir>]" << std::endl;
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
