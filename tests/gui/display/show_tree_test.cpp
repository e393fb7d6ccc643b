// The tree strips: what they draw in each view and what a click does to the
// tree, the orders and the editors' hook.
#include "show_tree.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "console_capture.h"
#include "display_settings.h"
#include "display_window_test.h"
#include "document_test_util.h"
#include "heatmap.h"
#include "pop_tree_node.h"
#include "strip_geometry.h"
#include "tree_builder.h"
#include "tree_geometry.h"

using displaytest::DisplayWindowTest;
using displaytest::rgbAt;

namespace {

class TreeStrip : public DisplayWindowTest {
  protected:
    void SetUp() override
    {
        open(displaytest::sixInThree(), displaytest::sixInThreeTripled());
        display->topTree->Show();
        display->leftTree->Show();
        display->layout(false);
        strip = display->topTree;
        strip->onReorderRequest = [this](const ReorderRequest& r) { requests.push_back(r); };
    }

    TreeGeometry geometry() const
    {
        const wxSize size = strip->GetSize();
        return TreeGeometry(size.x, size.y, true, axisExtent(display->settings->xBounds),
                            display->settings->treePenWidth, first.tree->getRoot()->height);
    }

    TreePoint pointOf(int id) const
    {
        const PopTreeNode* n = first.getNodeList().at(static_cast<std::size_t>(id));
        return geometry().point(strip->nodePosition(n), n->height);
    }

    // Columns of the strip holding a grey stub pixel between the leaves'
    // depth and the inner edge.
    std::set<int> stubColumns()
    {
        const wxImage image = displaytest::drawPanel(strip);
        const int depth = geometry().usableDepth();
        std::set<int> columns;
        for (int x = 0; x < image.GetWidth(); ++x) {
            for (int y = depth + 2; y < depth + 9; ++y) {
                if (rgbAt(image, x, y) == "155,155,155") {
                    columns.insert(x);
                }
            }
        }
        return columns;
    }

    ShowTree* strip = nullptr;
    std::vector<ReorderRequest> requests;
};

// Node list: leaves A..F are 0..5, then (E,F) 6, (C,D) 7, (A,B) 8,
// ((C,D),(A,B)) 9 and the root 10.
constexpr int kRoot = 10;
constexpr int kInner = 9;
constexpr int kLeafA = 0;

TEST_F(TreeStrip, ClickingTheRootSwapsItsSubtrees)
{
    ASSERT_EQ(first.treeIndOrder, (std::vector<int>{4, 5, 2, 3, 0, 1}));
    const TreePoint p = pointOf(kRoot);
    EXPECT_TRUE(strip->clickAt(p.x, p.y));
    EXPECT_EQ(first.treeIndOrder, (std::vector<int>{2, 3, 0, 1, 4, 5}));
    EXPECT_TRUE(requests.empty());
    // The populations follow: (E,F) is now shown last.
    EXPECT_EQ(first.getPopName(2, true),
              first.getPopName(first.getPopFromNode(first.getNodeList()[4]), false));
}

TEST_F(TreeStrip, ClickingWithinNinePixelsOfAnInnerNodeSwapsIt)
{
    const TreePoint p = pointOf(kInner);
    EXPECT_TRUE(strip->clickAt(p.x + 6, p.y - 6)); // 72 < 100
    EXPECT_EQ(first.treeIndOrder, (std::vector<int>{4, 5, 0, 1, 2, 3}));
}

TEST_F(TreeStrip, AClickFarFromEveryNodeChangesNothingButStillRecomputes)
{
    const TreePoint p = pointOf(kInner);
    first.treeIndOrder.clear();                 // the recompute restores it
    EXPECT_TRUE(strip->clickAt(p.x + 10, p.y)); // exactly 100: too far
    EXPECT_EQ(first.treeIndOrder, (std::vector<int>{4, 5, 2, 3, 0, 1}));
    EXPECT_TRUE(requests.empty());
}

TEST_F(TreeStrip, ClickingInsideAPopulationAsksForItsEditor)
{
    const TreePoint p = pointOf(kLeafA);
    EXPECT_TRUE(strip->clickAt(p.x, p.y));
    ASSERT_EQ(requests.size(), 1u);
    const int pop = first.getPopFromNode(first.getNodeList()[kLeafA]);
    EXPECT_FALSE(requests[0].continents);
    EXPECT_EQ(requests[0].population, pop);
    EXPECT_EQ(requests[0].title, "Edit population: " + first.getPopName(pop, false));
    EXPECT_EQ(requests[0].refreshTarget, display);
    EXPECT_EQ(first.treeIndOrder, (std::vector<int>{4, 5, 2, 3, 0, 1}));

    // Without a hook the click opens nothing and still recomputes.
    strip->onReorderRequest = nullptr;
    EXPECT_TRUE(strip->clickAt(p.x, p.y));
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(TreeStrip, ClicksOnTheLeftStripUseTheVerticalPosition)
{
    strip = display->leftTree;
    const wxSize size = strip->GetSize();
    const PopTreeNode* root = first.tree->getRoot();
    const TreeGeometry g(size.x, size.y, false, axisExtent(display->settings->yBounds), 1, root->height);
    const TreePoint p = g.point(strip->nodePosition(root), root->height);
    EXPECT_TRUE(strip->clickAt(p.x, p.y));
    EXPECT_EQ(first.treeIndOrder, (std::vector<int>{2, 3, 0, 1, 4, 5}));
}

TEST_F(TreeStrip, AClickInView104RefreshesTheGrid)
{
    display->settings->mainView = ViewMode::Populations;
    display->layout(false);
    int refreshed = 0;
    strip->refreshGrid = [&] {
        ++refreshed;
        display->updateGrid();
    };
    const TreePoint p = pointOf(kRoot);
    EXPECT_TRUE(strip->clickAt(p.x, p.y));
    EXPECT_EQ(refreshed, 1);
    display->settings->mainView = ViewMode::Raw;
    EXPECT_TRUE(strip->clickAt(p.x, p.y));
    EXPECT_EQ(refreshed, 1);
}

TEST_F(TreeStrip, StubsReachEveryLeafOutsideView104AndOnlyPopulationsInIt)
{
    EXPECT_EQ(stubColumns().size(), 6u);
    display->settings->mainView = ViewMode::Populations;
    display->layout(false);
    EXPECT_EQ(stubColumns().size(), 3u);
}

TEST_F(TreeStrip, NoTreeOrARootWithoutHeightDrawsOnlyTheBackground)
{
    EXPECT_GT(displaytest::nonWhitePixels(displaytest::drawPanel(strip), 0, 0, strip->GetSize().x, 50), 0);
    first.tree->getRoot()->height = 0.0;
    EXPECT_EQ(displaytest::nonWhitePixels(displaytest::drawPanel(strip), 0, 0, strip->GetSize().x, 50), 0);
    // A click then hits no node, but the data set still lays its tree out.
    const TreePoint p = pointOf(kLeafA);
    EXPECT_TRUE(strip->clickAt(p.x, p.y));
    EXPECT_TRUE(requests.empty());

    first.clearTree();
    EXPECT_EQ(displaytest::nonWhitePixels(displaytest::drawPanel(strip), 0, 0, strip->GetSize().x, 50), 0);
    EXPECT_FALSE(strip->clickAt(p.x, p.y));
}

class ContinentStrip : public DisplayWindowTest {
  protected:
    void SetUp() override
    {
        displaytest::DataSetFiles other = displaytest::continents();
        other.stem = "cont2";
        open(displaytest::continents(), other);
        display->topTree->Show();
        display->layout(false);
        display->topTree->onReorderRequest = [this](const ReorderRequest& r) { requests.push_back(r); };
    }

    std::vector<ReorderRequest> requests;
};

TEST_F(ContinentStrip, AClickBeforeTheLastContinentAsksForTheOrderOfContinents)
{
    ASSERT_EQ(first.continentPops.size(), 2u);
    const std::vector<int> order = first.treeIndOrder;
    EXPECT_FALSE(display->topTree->clickAt(1, 10));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].continents);
    EXPECT_EQ(requests[0].title, "Reorder Continents / PCA order");
    EXPECT_EQ(requests[0].refreshTarget, display->topTree);
    EXPECT_EQ(first.treeIndOrder, order);
    // Past the continents the click goes to the tree.
    EXPECT_TRUE(display->topTree->clickAt(display->heatmap->width - 1, 10));
    EXPECT_EQ(requests.size(), 1u);
}

// Where a strip's picture is taken from: the strip drawn into a memory
// bitmap, the strip's window on the screen after a repaint, or the display's
// exported picture.
enum class Drawn { memory, screen, exported };

const char* nameOf(Drawn drawn)
{
    switch (drawn) {
    case Drawn::memory:
        return "memory bitmap";
    case Drawn::screen:
        return "screen";
    case Drawn::exported:
        return "export";
    }
    return "";
}

// Counts the paint events one window receives.
class PaintCount : public wxEventFilter {
  public:
    explicit PaintCount(const wxWindow* window) : window_(window) { wxEvtHandler::AddFilter(this); }
    ~PaintCount() override { wxEvtHandler::RemoveFilter(this); }
    PaintCount(const PaintCount&) = delete;
    PaintCount& operator=(const PaintCount&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == window_) {
            ++count;
        }
        return Event_Skip;
    }

    int count = 0;

  private:
    const wxWindow* window_;
};

class TreePen : public TreeStrip {
  protected:
    void SetUp() override
    {
        TreeStrip::SetUp();
        // Deep enough for the widest pen checked halfway up a stem.
        strip->thickness = 150;
        display->layout(false);
    }

    // Shows the display and repaints the strip on the screen, waiting until
    // its paint handler has run.
    void repaintOnScreen()
    {
        if (!frame->IsShown()) {
            frame->SetClientSize(display->wholeWidth, display->wholeHeight);
            frame->Show();
        }
        const PaintCount paints(strip);
        strip->Refresh();
        for (int tries = 0; paints.count == 0 && tries < 400; ++tries) {
            strip->Update();
            wxTheApp->Yield(true);
            if (paints.count == 0) {
                wxMilliSleep(5);
            }
        }
        ASSERT_GT(paints.count, 0) << "the strip was not repainted";
    }

    wxImage picture(Drawn drawn)
    {
        switch (drawn) {
        case Drawn::memory:
            return displaytest::drawPanel(strip);
        case Drawn::screen: {
            repaintOnScreen();
            const wxSize size = strip->GetSize();
            wxBitmap shot(size.x, size.y);
            {
                // What the strip's window holds on the X server.
                wxClientDC screen(strip);
                wxMemoryDC dc(shot);
                dc.Blit(0, 0, size.x, size.y, &screen, 0, 0);
            }
            return shot.ConvertToImage();
        }
        case Drawn::exported: {
            const std::string path = documenttest::testFile("tree_pen.png");
            {
                testsupport::ConsoleCapture quiet;
                EXPECT_TRUE(display->saveImage(path).written);
            }
            wxImage whole;
            EXPECT_TRUE(whole.LoadFile(path, wxBITMAP_TYPE_PNG));
            return whole.GetSubImage(wxRect(strip->GetPosition(), strip->GetSize()));
        }
        }
        return wxImage();
    }
};

// Node (A,B), whose stem rises to the bar of ((C,D),(A,B)) and meets it at
// the bar's right end.
constexpr int kPairAB = 8;

// What a picture of the strip at pen width `w` gets wrong, one line each:
// a stem must cover as many pixels across as the pen is wide, about the
// stem's own position, and the outer corner where the stem meets its bar
// must be filled: the square of the pen's width about the corner point is
// black. Ends drawn round would leave that square's outer pixels white.
std::string penFaults(const wxImage& image, TreePoint stemFoot, TreePoint bar, int w)
{
    std::string faults;
    // The stem runs up from (A,B) at x to the bar at y; the bar's middle
    // lies left of the stem, so the corner's outer side is above and right.
    const int x = stemFoot.x;
    const int y = bar.y;
    // Halfway up the stem, clear of the lines at its two ends.
    const int mid = (stemFoot.y + y) / 2;
    const int from = x - w / 2; // the stem's first column
    for (int c = from - 3; c < from + w + 3; ++c) {
        const bool inStem = c >= from && c < from + w;
        const std::string want = inStem ? "0,0,0" : "255,255,255";
        if (rgbAt(image, c, mid) != want) {
            faults += "column " + std::to_string(c) + ": " + rgbAt(image, c, mid) + ", not " + want + "\n";
        }
    }
    for (int r = y - w / 2; r < y - w / 2 + w; ++r) {
        for (int c = from; c < from + w; ++c) {
            if (rgbAt(image, c, r) != "0,0,0") {
                faults += "corner pixel " + std::to_string(c) + "," + std::to_string(r) + ": " +
                          rgbAt(image, c, r) + "\n";
            }
        }
    }
    return faults;
}

TEST_F(TreePen, AStemIsAsWideAsThePenAndMeetsItsBarInASquareCorner)
{
    for (const Drawn drawn : {Drawn::memory, Drawn::screen, Drawn::exported}) {
        for (const int w : {1, 2, 3, 7, 10, 12}) {
            SCOPED_TRACE(std::string(nameOf(drawn)) + ", width " + std::to_string(w));
            display->settings->treePenWidth = w;
            wxImage image = picture(drawn);
            ASSERT_EQ(image.GetSize(), strip->GetSize());
            const TreePoint stemFoot = pointOf(kPairAB);
            const TreePoint bar = pointOf(kInner);
            ASSERT_LT(bar.x, stemFoot.x);
            ASSERT_GT((stemFoot.y - bar.y) / 2, w / 2 + 1);
            std::string faults = penFaults(image, stemFoot, bar, w);
            // The test windows share one display: a window of another test
            // may lie over the strip while it is read back. It is raised and
            // read again; a drawing that is wrong stays wrong every time.
            for (int tries = 0; drawn == Drawn::screen && !faults.empty() && tries < 20; ++tries) {
                frame->Raise();
                wxMilliSleep(50);
                image = picture(drawn);
                faults = penFaults(image, stemFoot, bar, w);
            }
            EXPECT_EQ(faults, "");
        }
    }
}

} // namespace
