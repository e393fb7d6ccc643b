#include "show_tree.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <utility>

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/msgdlg.h>
#include <wx/pen.h>

#include "data.h"
#include "display_settings.h"
#include "file_text.h"
#include "input_data.h"
#include "pop_tree_node.h"
#include "strip_geometry.h"
#include "tree_builder.h"
#include "tree_geometry.h"
#include "view_mode.h"

namespace {

// Every line of the tree is horizontal or vertical. Square ends that reach
// half the width past each end, with mitred joins, make each line one
// rectangle, which the drawing library fills at the same cost at any width
// (round ends are drawn as polygons whose cost grows with the width); they
// also fill the outer corner where a bar meets its stems.
void usePen(wxDC& dc, const wxColour& colour, int width)
{
    wxPen pen(colour, width, wxPENSTYLE_SOLID);
    pen.SetCap(wxCAP_PROJECTING);
    pen.SetJoin(wxJOIN_MITER);
    dc.SetPen(pen);
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
}

// The tree's lines in one colour at a time: the lines drawn while a pen is
// in use are stroked as one path, so that where wide lines overlap each
// pixel is filled once rather than once per line. A device context that
// draws through no graphics context draws each line at once.
class TreeLines {
  public:
    TreeLines(wxDC& dc, int width) : dc_(dc), width_(width), gc_(dc.GetGraphicsContext()) {}
    ~TreeLines() { flush(); }
    TreeLines(const TreeLines&) = delete;
    TreeLines& operator=(const TreeLines&) = delete;

    // Draws the lines that follow in `colour` (a colour that lives as long
    // as this object).
    void use(const wxColour& colour)
    {
        if (inUse_ != &colour) {
            flush();
            usePen(dc_, colour, width_);
            inUse_ = &colour;
        }
    }

    void line(TreePoint a, TreePoint b)
    {
        if (!gc_) {
            dc_.DrawLine(a.x, a.y, b.x, b.y);
            return;
        }
        if (!pending_) {
            path_ = gc_->CreatePath();
            pending_ = true;
        }
        path_.MoveToPoint(a.x, a.y);
        path_.AddLineToPoint(b.x, b.y);
    }

    void flush()
    {
        if (pending_) {
            gc_->StrokePath(path_);
            pending_ = false;
        }
    }

  private:
    wxDC& dc_;
    int width_;
    wxGraphicsContext* gc_;
    const wxColour* inUse_ = nullptr;
    wxGraphicsPath path_;
    bool pending_ = false;
};

} // namespace

ShowTree::ShowTree(InputData* data, DisplaySettings* settings, bool axis, wxWindow* parent, int id)
    : wxVirtualPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxNO_BORDER, "panel"), parent(parent),
      settings(settings), data(data), axis(axis)
{
    Bind(wxEVT_PAINT, &ShowTree::onPaint, this);
    Bind(wxEVT_SIZE, &ShowTree::onSize, this);
    Bind(wxEVT_LEFT_DOWN, &ShowTree::onLeftDown, this);
    SetMinSize(axis ? wxSize(-1, 50) : wxSize(50, -1));
    const wxSize size = GetSize();
    if (axis) {
        SetSize(0, 0, size.x, 50, wxSIZE_FORCE);
    } else {
        SetSize(0, 0, 50, size.y, wxSIZE_FORCE);
    }
    thickness = 50;
}

ShowTree::~ShowTree() = default;

double ShowTree::nodePosition(const PopTreeNode* node) const
{
    return settings->remapPosition(node->x, axis);
}

void ShowTree::draw(wxDC& dc)
{
    const wxSize size = dc.GetSize();
    paintWhite(dc);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (!data->tree || !data->tree->getRoot()) {
        return;
    }
    nodes = data->getNodeList();
    const PopTreeNode* root = data->tree->getRoot();
    const int pw = settings->treePenWidth;
    const TreeGeometry g(size.x, size.y, axis, axisExtent(axis ? settings->xBounds : settings->yBounds), pw,
                         root->height);
    if (!g.drawable()) {
        return; // no depth for the tree, or a root without height
    }
    const bool populations = settings->mainView == ViewMode::Populations;
    // Pens change only between grey and black; a large tree selects each
    // anew only when the colour changes.
    const wxColour grey(155, 155, 155);
    const wxColour black(0, 0, 0);
    TreeLines lines(dc, pw);
    const auto pointOf = [&](const PopTreeNode* n) { return g.point(nodePosition(n), n->height); };
    const auto stub = [&](const PopTreeNode* n) {
        lines.line(pointOf(n), g.pointAtDepth(nodePosition(n), g.innerEdge()));
    };

    lines.use(grey);
    if (!populations) {
        for (const PopTreeNode* n : nodes) {
            if (n && !n->left && !n->right && n->parent) {
                stub(n);
            }
        }
    }
    for (const PopTreeNode* n : nodes) {
        if (!n) {
            continue;
        }
        const bool popNode = n->popNodeId == n->id;
        if (n->left && n->right) {
            if (n->popNodeId < 1 || !populations) {
                lines.use(black);
                const double at = n->height;
                lines.line(pointOf(n->left), g.point(nodePosition(n->left), at));
                lines.line(pointOf(n->right), g.point(nodePosition(n->right), at));
                lines.line(g.point(nodePosition(n->left), at), g.point(nodePosition(n->right), at));
            } else if (popNode) {
                lines.use(grey);
                stub(n);
            }
        } else if (populations && popNode && n->parent) {
            lines.use(grey);
            stub(n);
        }
    }
    // The root's stem runs to the outer edge, in the pen the node pass chose
    // for the root.
    lines.line(pointOf(root), g.pointAtDepth(nodePosition(root), 0));
}

bool ShowTree::clickAt(int x, int y)
{
    nodes = data->getNodeList();
    if (nodes.empty() || !data->tree || !data->tree->getRoot()) {
        return false;
    }
    const wxSize size = GetSize();
    const int extent = axisExtent(axis ? settings->xBounds : settings->yBounds);
    const TreeGeometry g(size.x, size.y, axis, extent, settings->treePenWidth, data->tree->getRoot()->height);
    const int a = axis ? x : y;

    // Clicks before the last continent's leaf edit the continents' order.
    const std::size_t ncont = data->continentPops.size();
    for (std::size_t i = 0; i < ncont; ++i) {
        const int leaf = data->getorder(static_cast<int>(i));
        if (leaf < 0 || static_cast<std::size_t>(leaf) >= nodes.size() ||
            !nodes[static_cast<std::size_t>(leaf)]) {
            continue;
        }
        if (nodePosition(nodes[static_cast<std::size_t>(leaf)]) * extent > a) {
            if (onReorderRequest) {
                onReorderRequest(ReorderRequest{true, -1, "Reorder Continents / PCA order", this});
            }
            return false;
        }
    }

    if (g.drawable()) {
        std::vector<std::int64_t> distances;
        distances.reserve(nodes.size());
        for (const PopTreeNode* n : nodes) {
            if (!n) {
                distances.push_back(INT64_MAX);
                continue;
            }
            const TreePoint p = g.point(nodePosition(n), n->height);
            distances.push_back(squaredDistance(p.x, p.y, x, y));
        }
        const Nearest nearest = nearestOf(distances);
        if (nearest.index >= 0 && nearest.distance < kClickReach) {
            PopTreeNode* hit = nodes[static_cast<std::size_t>(nearest.index)];
            const int pop = data->getPopFromNode(hit);
            if (pop < 0) {
                std::swap(hit->left, hit->right);
            } else if (onReorderRequest) {
                onReorderRequest(
                    ReorderRequest{false, pop, "Edit population: " + data->getPopName(pop, false), parent});
            }
        }
    }

    data->updateTreeLayout();
    data->setPopOrderFromTree();
    if (settings->mainView == ViewMode::Populations && refreshGrid) {
        refreshGrid();
    }
    return true;
}

void ShowTree::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    draw(dc);
}

void ShowTree::onSize(wxSizeEvent&)
{
    Refresh(true);
}

void ShowTree::onLeftDown(wxMouseEvent& event)
{
    try {
        if (clickAt(event.GetX(), event.GetY())) {
            parent->Refresh(true);
        }
    } catch (const std::exception& e) {
        // The data set refused the new order; the window stays as it is.
        std::cerr << e.what() << std::endl;
        wxMessageBox(fromFileText(e.what()), "Error", wxOK | wxICON_ERROR, this);
    }
}
