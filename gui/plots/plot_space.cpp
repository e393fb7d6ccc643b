/*
 * Implements the trace plot panel: draw paints a white background, then either the empty note or
 * the axes, four labels and both traces, taking every position from traceGeometry and truncating
 * it to int through px. The same draw serves the buffered paint handler and image export, and a
 * resize forces a full repaint because every position scales with the panel size.
 */
#include "plot_space.h"

#include <climits>

#include <wx/dc.h>
#include <wx/dcbuffer.h>
#include <wx/font.h>

#include "pixel_math.h"
#include "plot_image.h"
#include "plot_note.h"
#include "trace_geometry.h"

namespace {

// A coordinate handed to the device context: truncated toward zero.
int px(double v)
{
    return pixel::trunc(v);
}

// One trace as a line segment per pair of neighbouring samples; a segment
// with an end that is not a finite position is left out.
void drawTrace(wxDC& dc, const TraceGeometry& g, const std::vector<double>& trace)
{
    // Writing i + 1 < size avoids unsigned wrap on an empty trace; a single-sample trace draws no
    // segment.
    for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
        const double x1 = g.x(i);
        const double y1 = g.y(trace[i]);
        const double x2 = g.x(i + 1);
        const double y2 = g.y(trace[i + 1]);
        // Segments are skipped whole rather than clipped, so one non-finite sample removes both
        // segments that touch it.
        if (pixel::drawable(x1) && pixel::drawable(y1) && pixel::drawable(x2) && pixel::drawable(y2)) {
            dc.DrawLine(px(x1), px(y1), px(x2), px(y2));
        }
    }
}

int countAsInt(std::size_t n)
{
    // Saturates the sample count at INT_MAX so the %i label never receives a wrapped value.
    return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

} // namespace

PlotSpace::PlotSpace(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    Bind(wxEVT_PAINT, &PlotSpace::onPaint, this);
    Bind(wxEVT_SIZE, &PlotSpace::onSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &PlotSpace::onEraseBackground, this);
}

PlotSpace::~PlotSpace() = default;

int PlotSpace::axisDecimals(double range)
{
    return ::axisDecimals(range);
}

void PlotSpace::draw(wxDC& dc)
{
    const wxSize size = GetSize();
    // The toolkit's outlined rectangle leaves its last column and row out:
    // clearing first makes every pixel white.
    dc.SetBackground(wxBrush(wxColour(255, 255, 255), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(255, 255, 255), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxColour(255, 255, 255), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, size.x, size.y);

    // The range covers both traces, so the two lines share one vertical scale.
    const TraceRange range = traceRange(primaryTrace, secondaryTrace);
    // The axis spans the longer trace, so that either line ends inside it.
    const std::size_t n = traceSpan(primaryTrace, secondaryTrace);
    if (n == 0) {
        drawPlotNote(dc, emptyText);
        return;
    }
    const TraceGeometry g = traceGeometry(size.x, size.y, xMargin, yMargin, n, range);

    dc.SetPen(wxPen(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxColour(0, 0, 0), wxBRUSHSTYLE_SOLID));
    // The horizontal axis runs along yb out to the position of sample n; the vertical axis rises
    // from x0 to yt.
    dc.DrawLine(px(g.x0), px(g.yb), px(g.axisEnd(n)), px(g.yb));
    dc.DrawLine(px(g.x0), px(g.yb), px(g.x0), px(g.yt));

    dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                      wxFONTENCODING_DEFAULT));
    dc.SetTextForeground(wxColour(0, 0, 0));
    const wxString format = rangeLabelFormat(::axisDecimals(range.hi - range.lo));
    const wxString first = wxString::Format("%i", 0);
    // The last label is the count n, not n - 1: with 50 samples the axis reads 0 to 50.
    const wxString last = wxString::Format("%i", countAsInt(n));
    const wxString bottom = wxString::Format(format, range.lo);
    const wxString top = wxString::Format(format, range.hi);
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(first, &w, &h);
    // Index labels are centred on their axis ends, one text height below the axis; value labels
    // end at x0, centred vertically on yb and yt.
    dc.DrawText(first, px(g.x0 - w / 2.0), px(g.yb + h));
    dc.GetTextExtent(last, &w, &h);
    dc.DrawText(last, px(g.axisEnd(n) - w / 2.0), px(g.yb + h));
    dc.GetTextExtent(bottom, &w, &h);
    dc.DrawText(bottom, px(g.x0 - w), px(g.yb - h / 2.0));
    dc.GetTextExtent(top, &w, &h);
    dc.DrawText(top, px(g.x0 - w), px(g.yt - h / 2.0));

    dc.SetPen(wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxColour(255, 0, 0), wxBRUSHSTYLE_SOLID));
    drawTrace(dc, g, primaryTrace);

    dc.SetPen(wxPen(wxColour(0, 255, 0), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxColour(0, 255, 0), wxBRUSHSTYLE_SOLID));
    // Green is drawn after red, so it covers the red line wherever the two overlap.
    drawTrace(dc, g, secondaryTrace);
}

ExportOutcome PlotSpace::saveImage(const wxString& path)
{
    return savePlotImage(
        *this, [this](wxDC& dc) { draw(dc); }, path);
}

void PlotSpace::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    draw(dc);
}

void PlotSpace::onSize(wxSizeEvent&)
{
    // Repaints the whole panel, since every coordinate depends on the new size.
    Refresh(true);
}

// Left empty so the background is not erased before the buffered paint, which would flicker.
void PlotSpace::onEraseBackground(wxEraseEvent&) {}
