#pragma once
// The heat map: a square of coloured cells, one per pair of individuals
// (views 101 to 103) or pair of populations (view 104), in the order the
// tree gives. The values come from the first data set (HeatmapCells), the
// boundaries from the shared grid of DisplaySettings, the colours from the
// colour scale that this panel owns and the scale panel shows.
//
// Each drawing finds the range in force and fills the cells into one image
// that is copied to the device context in one piece (cell_image.h); on the
// screen only the part to repaint is filled.
#include <vector>

#include "colour_scale.h"
#include "wx_virtual_panel.h"

class DisplaySettings;
class HeatmapCells;
class InputData;
class wxEraseEvent;
class wxPaintEvent;
class wxRect;
class wxSizeEvent;

class Heatmap : public wxVirtualPanel {
  public:
    Heatmap(InputData* primary, InputData* secondary, DisplaySettings* settings, wxWindow* parent, int id);
    ~Heatmap() override;

    int width = 0;         // extent along x as the display last laid it out
    int height = 0;        // extent along y
    double rangeMin = 0.0; // value at the bottom of the scale, set at each drawing
    double rangeMax = 0.0; // value at the top of the scale
    DisplaySettings* settings;
    InputData* primaryData;
    InputData* secondaryData;

    void draw(wxDC& dc) override;
    // Draws the part of the heat map inside `area` (panel coordinates) at
    // its place; the rest of dc is left alone. draw is the whole panel.
    void drawArea(wxDC& dc, const wxRect& area);
    // Puts in force the range of the data and settings as they stand, the
    // first step of draw, for the scale panel to show without a drawing.
    void updateRange();

    // The colour of fraction x of the scale, and of a raw value under the
    // range in force (ColourScale).
    wxColour colourAt(double x) const;
    wxColour colourFor(double v) const;

    // Installs a new scale; false leaves the old one (ColourScale).
    bool setColours(const std::vector<ColourStop>& stops, const std::vector<double>& lengths);
    static std::vector<ColourStop> parseColours(const wxString& text);
    static std::vector<double> parseTimes(const wxString& text);
    static std::vector<ColourStop> defaultColourList();
    static std::vector<double> defaultTimes();
    // Installs the default scale; throws when it cannot.
    void defaultColours();

    const ColourScale& colourScale() const { return scale_; }
    const std::vector<ColourStop>& colourStops() const { return scale_.colourStops(); }
    const std::vector<double>& stopLengths() const { return scale_.stopLengths(); }
    double lengthSum() const { return scale_.lengthSum(); }

  private:
    ColourScale scale_;

    void setRange(const HeatmapCells& cells);

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onEraseBackground(wxEraseEvent& event);
};
