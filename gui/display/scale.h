#pragma once
// The colour legend right of the heat map: the heat map's colour scale as a
// bar of small colour steps from the bottom of the range in force to its
// top, with tick labels to its left (ScaleGeometry). A fixed positive scale
// minimum adds a white box marked "lower" under the bar (cells below the
// minimum are white), a fixed maximum (0 or above) a black box marked
// "higher" above it. Labels are measured and drawn by their visible text; a
// label wider than the room left of the bar is cut (fitLabel).
#include <vector>

#include "wx_virtual_panel.h"

class DisplaySettings;
class Heatmap;
class wxPaintEvent;
class wxSizeEvent;

class Scale : public wxVirtualPanel {
  public:
    Scale(DisplaySettings* settings, wxWindow* parent, int id);
    Scale(Heatmap* heatmap, DisplaySettings* settings, wxWindow* parent, int id);
    ~Scale() override;

    int thickness = 100; // width of the strip as the display lays it out
    DisplaySettings* settings;
    Heatmap* heatmap = nullptr; // the heat map whose scale is shown; not owned

    // Draws nothing until a heat map is attached.
    void draw(wxDC& dc) override;

    // The least width at which every label is drawn whole under the heat
    // map's range in force: the widest of the tick labels' visible texts
    // (and of "lower" and "higher" when their boxes are shown) ends 5 pixels
    // left of the bar, whose right edge is 10 pixels from the strip's. 0
    // without a heat map.
    int labelledWidth() const;

    // The tick labels ending 5 pixels left of the bar, each centred on the
    // pixel of its value and cut to the room left of it.
    void drawLabels(wxDC& dc, std::vector<wxString> labels, std::vector<double> values, int barRight,
                    int origin, int length);

  private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
};
