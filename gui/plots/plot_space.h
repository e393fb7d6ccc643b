#pragma once
// The drawing panel of the MCMC trace plot: the first data set's trace in
// red and the second data set's in green, each when the window has given it
// one, against the sample index, with a horizontal and a vertical axis and
// four labels (the first and last sample index, the bottom and top of the
// value range). The horizontal axis spans the longer trace. See
// trace_geometry.h for the geometry.
//
// The trace plot window owns the panel, writes its fields directly and asks
// it to repaint; the panel caches nothing between repaints. It paints
// through a buffered device context and swallows the erase event, so a
// repaint never flickers.
#include <string>
#include <vector>

#include <wx/panel.h>

#include "file_bytes.h"

class wxDC;
class wxEraseEvent;
class wxPaintEvent;
class wxSizeEvent;

class PlotSpace : public wxPanel {
  public:
    PlotSpace(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);
    ~PlotSpace() override;

    // Draws the whole picture over the panel's outer size: a white
    // background and, when either trace has samples, the axes, the labels
    // and the lines; without samples, emptyText at the top left. Used for
    // the screen and for image export.
    void draw(wxDC& dc);
    // Decimals of the vertical-axis labels for a range (see axisDecimals in
    // trace_geometry.h).
    static int axisDecimals(double range);
    // Writes the picture to `path` in the format that its extension
    // selects (see plot_image.h): the outcome of savePlotImage.
    ExportOutcome saveImage(const wxString& path);

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onEraseBackground(wxEraseEvent& event);

    std::vector<double> primaryTrace;   // first data set, red
    std::vector<double> secondaryTrace; // second data set, green
    std::string traceName;              // the plotted quantity; not drawn
    wxString emptyText;                 // shown while both traces are empty
    double xMargin = 0.1;               // fraction of the width left free on either side
    double yMargin = 0.1;               // fraction of the height left free below and above
};
