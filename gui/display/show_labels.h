#pragma once
// A label strip of the display: left of the heat map (axis 0, naming its
// rows) or above it (axis 1, naming its columns). It writes one label per
// individual at the individual's cell, or, with population labels on, one
// per population of the first data set's tree at the population's node. A
// band of classification boxes can run along its inner edge, the edge that
// touches the heat map. With population labels on, a click hides or shows
// the population of the nearest individual.
#include <vector>

#include "wx_virtual_panel.h"

class DisplaySettings;
class InputData;
class PopTreeNode;
class wxFont;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;

class ShowLabels : public wxVirtualPanel {
  public:
    ShowLabels(InputData* data, DisplaySettings* settings, bool axis, wxWindow* parent, int id);
    ~ShowLabels() override;

    int thickness = 50; // size across the strip as the display lays it out
    wxWindow* parent;   // the display, repainted after a click
    InputData* data;    // the first data set
    DisplaySettings* settings;
    std::vector<int> labelCentres; // per display position, where its label is placed
    int labelFontSize = 1;
    bool axis;                       // false: left of the heat map (along y); true: above it (along x)
    std::vector<PopTreeNode*> nodes; // the tree's node list as last read

    // Label centres and font size from the current grid. Without a grid for
    // the current data no individual label is drawn.
    void updateLabels();
    int fontSize(int extent) const;
    // A node's position along the heat map (0..1) on the grid in force.
    double nodePosition(const PopTreeNode* node) const;

    void draw(wxDC& dc) override;

    // The click rule at (x, y) in strip coordinates: with population labels
    // on, flips the label flag of the population of the individual whose
    // leaf lies within 9 pixels along the strip (the nearest one). True when
    // the display should repaint.
    bool toggleLabelAt(int x, int y);

  private:
    bool centresValid_ = false; // labelCentres match the grid

    void drawPopulationLabels(wxDC& dc, int w, int h, int extent, const wxFont& labelFont,
                              const wxFont& smallFont);
    void drawIndividualLabels(wxDC& dc, int w, int h, const wxFont& labelFont, const wxFont& smallFont);
    const std::vector<int>& individualOrder() const;

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onLeftDown(wxMouseEvent& event);
};
