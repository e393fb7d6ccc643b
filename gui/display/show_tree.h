#pragma once
// A tree strip of the display: the first data set's population tree as a
// rectangular dendrogram, left of the heat map (axis 0, leaves toward its
// rows) or above it (axis 1, leaves toward its columns), laid out with
// TreeGeometry. In view 104, whose cells are populations, the tree stops at
// the population nodes.
//
// A click edits the tree's order: near an internal node above the
// populations it swaps the node's two subtrees; near a node inside a
// population it asks for the editor of that population's individual order;
// before the last continent's leaf it asks for the editor of the order of
// continents and populations. The editors are separate windows that the
// owner opens through `onReorderRequest`.
#include <functional>
#include <vector>

#include "wx_virtual_panel.h"

class DisplaySettings;
class InputData;
class PopTreeNode;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;

// What a click on a tree strip asks to edit.
struct ReorderRequest {
    // true: the order of continents and populations; false: the order of the
    // individuals of `population`.
    bool continents = false;
    int population = -1;
    wxString title;                    // the editor window's title
    wxWindow* refreshTarget = nullptr; // the window the editor repaints
};

class ShowTree : public wxVirtualPanel {
  public:
    ShowTree(InputData* data, DisplaySettings* settings, bool axis, wxWindow* parent, int id);
    ~ShowTree() override;

    int thickness = 50; // size across the strip as the display lays it out
    wxWindow* parent;   // the display, repainted after a click
    DisplaySettings* settings;
    InputData* data;                 // the first data set
    bool axis;                       // false: left of the heat map (along y); true: above it (along x)
    std::vector<PopTreeNode*> nodes; // the tree's node list as last read

    // The hook through which a click opens a reorder editor. Until one is
    // set, such a click opens nothing (a population click still runs the
    // recompute that follows every click).
    std::function<void(const ReorderRequest&)> onReorderRequest;
    // Recomputes the display's cell grid and label positions; the display
    // sets it. Run after a click in view 104, where the grid follows the
    // population order.
    std::function<void()> refreshGrid;

    // A node's position along the heat map (0..1) on the grid in force.
    double nodePosition(const PopTreeNode* node) const;

    void draw(wxDC& dc) override;

    // The click rule at (x, y) in strip coordinates (see the class comment).
    // True when the display should repaint.
    bool clickAt(int x, int y);

  private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onLeftDown(wxMouseEvent& event);
};
