/*
 * Implements the PCA panel: draw clears to white, then shows the empty note unless xValues is
 * non-empty and yValues matches its length. Otherwise every position comes from pcaGeometry:
 * crossing axes with ticks, range labels and captions, then population-coloured points, an
 * optional cross overlay, and a legend placed by legendLayout. Colours come from colour_ramp
 * through toColour. Painting and image export share draw, and any resize repaints everything.
 */
#include "plot_space_pca.h"

#include <wx/dc.h>
#include <wx/dcbuffer.h>
#include <wx/font.h>

#include "colour_ramp.h"
#include "pca_geometry.h"
#include "pixel_math.h"
#include "plot_image.h"
#include "plot_note.h"

namespace {

// A coordinate handed to the device context: truncated toward zero.
int pixelOf(double v)
{
    return pixel::trunc(v);
}

wxColour toColour(const RgbColour& c)
{
    return wxColour(c.red, c.green, c.blue);
}

void usePenAndBrush(wxDC& dc, const wxColour& colour)
{
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
}

// A filled circle of radius r centred at (x, y), drawn as the ellipse in
// the box from (x - r, y - r) of size 2r x 2r.
void drawCircle(wxDC& dc, double x, double y, int r)
{
    const double d = 2.0 * r;
    // Corner and size are truncated separately: r = 3 at x = 10.5 gives a box starting at 7 with
    // width 6.
    dc.DrawEllipse(pixelOf(x - r), pixelOf(y - r), pixelOf(d), pixelOf(d));
}

wxFont plotFont(int points)
{
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                  wxFONTENCODING_DEFAULT);
}

} // namespace

PlotSpacePCA::PlotSpacePCA(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    Bind(wxEVT_PAINT, &PlotSpacePCA::onPaint, this);
    Bind(wxEVT_SIZE, &PlotSpacePCA::onSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &PlotSpacePCA::onEraseBackground, this);
}

PlotSpacePCA::~PlotSpacePCA() = default;

wxColour PlotSpacePCA::popColour(int i) const
{
    // numPops is read at call time, so a colour follows the population count in force at that
    // moment.
    return toColour(::popColour(i, numPops));
}

wxColour PlotSpacePCA::rampColour(double x)
{
    return toColour(::rampColour(x));
}

void PlotSpacePCA::draw(wxDC& dc)
{
    const wxSize size = GetSize();
    // The toolkit's outlined rectangle leaves its last column and row out:
    // clearing first makes every pixel white.
    dc.SetBackground(wxBrush(wxColour(255, 255, 255), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    usePenAndBrush(dc, wxColour(255, 255, 255));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // Treating mismatched lengths as no data lets the loops below index yValues with every x
    // index.
    if (xValues.empty() || yValues.size() != xValues.size()) {
        drawPlotNote(dc, emptyText);
        return;
    }
    const PcaGeometry g = pcaGeometry(size.x, size.y, xMargin, yMargin, xValues, yValues);

    usePenAndBrush(dc, wxColour(0, 0, 0));
    const int cx = pixelOf(g.cx);
    const int cy = pixelOf(g.cy);
    const int xl = pixelOf(g.xl);
    const int xr = pixelOf(g.xr);
    const int yt = pixelOf(g.yt);
    const int yb = pixelOf(g.yb);
    dc.DrawLine(cx, cy, xr, cy);
    dc.DrawLine(cx, cy, xl, cy);
    dc.DrawLine(cx, cy, cx, yt);
    dc.DrawLine(cx, cy, cx, yb);
    // Five-pixel ticks hang below the horizontal axis ends and to the left of the vertical axis
    // ends.
    dc.DrawLine(xr, cy, xr, pixelOf(g.cy + 5.0));
    dc.DrawLine(xl, cy, xl, pixelOf(g.cy + 5.0));
    dc.DrawLine(cx, yt, pixelOf(g.cx - 5.0), yt);
    dc.DrawLine(cx, yb, pixelOf(g.cx - 5.0), yb);

    dc.SetFont(plotFont(10));
    dc.SetTextForeground(wxColour(0, 0, 0));
    wxCoord w = 0;
    wxCoord h = 0;
    auto text = [&dc](const wxString& s, double left, double top) {
        dc.DrawText(s, pixelOf(left), pixelOf(top));
    };
    auto measure = [&dc, &w, &h](const wxString& s) { dc.GetTextExtent(s, &w, &h); };

    const wxString zero = wxString::Format("%i", 0);
    measure(zero);
    // The 0 label sits 10 pixels left of the centre and half a text height below the horizontal
    // axis.
    text(zero, g.cx - w - 10.0, g.cy + h / 2.0);
    const wxString right = wxString::Format("%0.2f", g.xmax);
    measure(right);
    text(right, g.xr - w / 2.0, g.cy + h / 2.0);
    // Both ends are labelled with one magnitude plus a typed minus sign, so xmax 0.5 reads -0.50
    // and 0.50.
    const wxString left = wxString::Format("-%0.2f", g.xmax);
    measure(left);
    text(left, g.xl - w / 2.0, g.cy + h / 2.0);
    const wxString up = wxString::Format("%0.2f", g.ymax);
    measure(up);
    text(up, g.cx - w - 10.0, g.yt - h / 2.0);
    const wxString down = wxString::Format("-%0.2f", g.ymax);
    measure(down);
    text(down, g.cx - w - 10.0, g.yb - h / 2.0);
    measure(xCaption);
    // The horizontal caption, and under it the first eigenvalue in two-decimal exponent form such
    // as (1.23e+00), end 10 pixels from the panel's right edge above the axis.
    text(xCaption, size.x - w - 10.0, g.cy - 2.5 * h);
    if (!eigenValues.empty()) {
        const wxString value = wxString::Format("(%0.2e)", eigenValues[0]);
        measure(value);
        text(value, size.x - w - 10.0, g.cy - 1.5 * h);
    }
    // The second eigenvalue joins the vertical caption only when at least two eigenvalues are
    // present.
    const wxString yTitle =
        eigenValues.size() > 1 ? yCaption + wxString::Format(" (%0.2e)", eigenValues[1]) : yCaption;
    measure(yTitle);
    text(yTitle, g.cx - w / 2.0, g.yt - h - 10.0);

    for (std::size_t i = 0; i < xValues.size(); ++i) {
        const double px = g.px(xValues[i]);
        const double py = g.py(yValues[i]);
        if (!pixel::drawable(px) || !pixel::drawable(py)) {
            continue;
        }
        // A point beyond the end of popIndex takes population 0's colour.
        usePenAndBrush(dc, popColour(i < popIndex.size() ? popIndex[i] : 0));
        drawCircle(dc, px, py, pointSize);
    }
    // Crosses are drawn in a second pass, so no later circle can cover an earlier point's cross.
    if (pointOverlay == 1) {
        // A black cross over every point, its arms reaching two pixels past
        // the circle.
        usePenAndBrush(dc, wxColour(0, 0, 0));
        const double arm = pointSize + 2.0;
        for (std::size_t i = 0; i < xValues.size(); ++i) {
            const double px = g.px(xValues[i]);
            const double py = g.py(yValues[i]);
            if (pixel::drawable(px) && pixel::drawable(py)) {
                dc.DrawLine(pixelOf(px - arm), pixelOf(py), pixelOf(px + arm), pixelOf(py));
                dc.DrawLine(pixelOf(px), pixelOf(py - arm), pixelOf(px), pixelOf(py + arm));
            }
        }
    }

    dc.SetFont(plotFont(legendSize));
    dc.SetTextForeground(wxColour(0, 0, 0));
    if (numPops <= 0) {
        return;
    }
    std::vector<TextSize> sizes;
    std::vector<wxString> names;
    // Rows are measured in the legend font so legendLayout places them by their real sizes; a
    // missing name gives an empty row that still gets its circle.
    for (int j = 0; j < numPops; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        names.push_back(k < popNames.size() ? popNames[k] : wxString());
        measure(names.back());
        sizes.push_back(TextSize{w, h});
    }
    const LegendLayout legend = legendLayout(legendLocation, g, sizes);
    for (std::size_t j = 0; j < names.size(); ++j) {
        dc.DrawText(names[j], legend.nameLeft, legend.nameTop[j]);
        // Legend circle j uses population j's colour and the point radius, matching the plotted
        // points.
        usePenAndBrush(dc, popColour(static_cast<int>(j)));
        drawCircle(dc, legend.circleX, legend.circleY[j], pointSize);
    }
}

ExportOutcome PlotSpacePCA::saveImage(const wxString& path)
{
    return savePlotImage(
        *this, [this](wxDC& dc) { draw(dc); }, path);
}

void PlotSpacePCA::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    draw(dc);
}

void PlotSpacePCA::onSize(wxSizeEvent&)
{
    // Repaints everything, since every position scales with the panel size.
    Refresh(true);
}

// Swallowing the erase prevents a clear before the buffered paint.
void PlotSpacePCA::onEraseBackground(wxEraseEvent&) {}
