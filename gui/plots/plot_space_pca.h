#pragma once
// The drawing panel of the principal-components plot: one point per
// individual at its coordinates on two components, coloured by its
// population, two axes crossing at the centre with their ranges and
// captions (each with its component's eigenvalue), and a legend of the
// population names in a chosen corner. See pca_geometry.h for the geometry
// and colour_ramp.h for the colours.
//
// The PCA plot window owns the panel, writes its fields directly and asks
// it to repaint; the panel caches nothing between repaints. It paints
// through a buffered device context and swallows the erase event.
#include <vector>

#include <wx/colour.h>
#include <wx/panel.h>

#include "file_bytes.h"

class wxDC;
class wxEraseEvent;
class wxPaintEvent;
class wxSizeEvent;

class PlotSpacePCA : public wxPanel {
  public:
    PlotSpacePCA(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                 const wxString& name);
    ~PlotSpacePCA() override;

    // Draws the whole picture over the panel's outer size: a white
    // background and, when xValues is not empty and yValues has as many
    // entries, the axes, their texts, the points and the legend; otherwise
    // emptyText at the top left.
    void draw(wxDC& dc);
    // Writes the picture to `path` in the format that its extension
    // selects (see plot_image.h): the outcome of savePlotImage.
    ExportOutcome saveImage(const wxString& path);
    // The colour of population i under numPops (see popColour in
    // colour_ramp.h).
    wxColour popColour(int i) const;
    // The colour ramp at x (see rampColour in colour_ramp.h).
    static wxColour rampColour(double x);

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onEraseBackground(wxEraseEvent& event);

    int numPops = 0;                 // populations: colours and legend rows
    std::vector<double> xValues;     // horizontal coordinate of every point
    std::vector<double> yValues;     // vertical coordinate of every point
    std::vector<double> eigenValues; // of the horizontal, then of the vertical component
    std::vector<int> popIndex;       // population of every point (0 where missing)
    wxString xCaption;               // caption of the horizontal axis
    wxString yCaption;               // caption of the vertical axis
    double xMargin = 0.1;            // fraction of the width left free on either side
    double yMargin = 0.1;            // fraction of the height left free above and below
    std::vector<wxString> popNames;  // legend names in population order
    wxString emptyText;              // shown while there are no points
    int pointSize = 3;               // radius of every point and legend circle
    int legendSize = 10;             // legend font size in points
    int legendLocation = 0;          // 0 BottomRight, 1 BottomLeft, 2 TopRight, 3 TopLeft
    int pointOverlay = 0;            // 0 none, 1 a black cross over every point
};
