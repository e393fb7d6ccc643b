#pragma once
// The one record of display options shared by the display panel and its
// strips: the colour scale's range and labels, the label and tree options,
// the two views in force and the cell grid of the heat map.
//
// The grid holds the pixel boundaries of the heat map's cells along x
// (columns) and y (rows): cell i spans [xBounds[i], xBounds[i+1]). The first
// `continentCells` cells of each axis are continents; a shown continent cell
// is `contsizeFactor` ordinary cells wide, a hidden one has width 0. The
// label and tree strips map tree positions onto the same grid.
//
// The display owns the only instance; its strips keep plain pointers to it.
// Fields are public: the main window's handlers, the session file and the
// editors read and write them directly. The grid changes only through
// setGridUniform and setGrid.
#include <cstdint>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

#include "view_mode.h"

class DisplaySettings {
  public:
    // Every field at its default, then a uniform grid of n cells over
    // width x height without continents (continent size 1).
    DisplaySettings(int n, int width, int height);

    wxString scaleFormat = "%0.1f"; // format of the scale and range labels
    double scaleMin = -1.0;         // lower end of the colour scale; negative = automatic
    double scaleMax = -1.0;         // upper end of the colour scale; negative = automatic
    int scaleBarSize = 10;          // width of the scale bar in pixels
    int scaleSteps = 200;           // colour steps of the scale bar
    int scaleLabelStep = 10;        // a scale label every this many steps
    int scaleTextSize = 10;         // point size of the scale labels
    bool usesecondata = false;      // second data set in the upper triangle
    double fontSize = -0.9;         // label font size; negative = share of a cell's length
    int treePenWidth = 1;           // line width of the trees in pixels
    int gridCells = -1;             // cell count of the last grid; -1 before the first
    bool usePopLabels = false;      // label populations instead of individuals
    bool perpPopLabels = false;     // population labels along the strip
    bool showClassification = false;
    int continentCells = 0;      // leading continent cells of the grid
    int contsizeFactor = 1;      // width of a shown continent cell, in ordinary cells
    int classificationSize = 10; // band of classification boxes, in pixels
    bool showContinentCols = true;
    bool showContinentRows = true;
    ViewMode mainView = ViewMode::Raw;         // view of the heat map
    ViewMode secondView = ViewMode::SecondOff; // view of the upper triangle
    std::vector<int> xBounds;                  // n + 1 boundaries along x, the first 0
    std::vector<int> yBounds;                  // n + 1 boundaries along y, the first 0
    // The classification colour of each row of the first data set, in row
    // order: every strip and the editor find an individual's colour through
    // its row, whatever order is shown.
    std::vector<wxColour> classificationColours;
    double popsizescale = 1.0; // power of the population sizes, population view

    // Equal cells: n cells over width x height, each ordinary cell
    // L / (D - 0.5) pixels with D = n + 1 + c(sk - 1) (s = 1 when the axis
    // shows continents), so that half a cell stays empty at each end.
    // continents < 0 or contsize < 0 keep the stored value.
    void setGridUniform(unsigned n, unsigned width, unsigned height, int continents, int contsize);

    // Cells as wide as their weights (population sizes in view 104); a shown
    // continent cell takes contsize weight units. Truncation errors carry
    // along the axis. Falls back to the uniform grid when the weight count is
    // not n or a weight is not finite, and on an axis whose total weight is
    // not above 0.
    void setGrid(unsigned n, const std::vector<double>& weights, int width, int height, int continents,
                 int contsize);

    // Maps a position along an axis (0 at the start, 1 at the end, laid out
    // as if continents were shown) onto the grid in force; axis true is x.
    // Positions inside hidden continents map to 0 or below.
    double remapPosition(double x, bool axis) const;

  private:
    void prepareGrid(unsigned n, int continents, int contsize);
    void uniformAxis(std::vector<int>& bounds, unsigned n, std::int64_t length, bool shown) const;
};
