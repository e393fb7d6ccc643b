#include "scale.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "display_settings.h"
#include "heatmap.h"
#include "pixel_math.h"
#include "scale_geometry.h"

namespace {

wxFont scaleFont(int pointSize)
{
    return wxFont(pointSize > 0 ? pointSize : 1, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                  false);
}

// The box marked "higher" stands above the bar while the maximum is fixed
// (not negative), 0 included: every cell above it is drawn black. The box
// marked "lower" stands below the bar while a positive minimum is fixed.
bool showsHigherBox(const DisplaySettings& s)
{
    return !(s.scaleMax < 0);
}

bool showsLowerBox(const DisplaySettings& s)
{
    return s.scaleMin > 0;
}

// The size of `text` drawn in dc's font.
wxSize drawnSize(wxDC& dc, const wxString& text)
{
    wxCoord tw = 0;
    wxCoord th = 0;
    dc.GetTextExtent(text, &tw, &th);
    return wxSize(tw, th);
}

int drawnWidth(wxDC& dc, const wxString& text)
{
    return drawnSize(dc, text).x;
}

int drawnHeight(wxDC& dc, const wxString& text)
{
    return drawnSize(dc, text).y;
}

// Draws `text` so that it ends 5 pixels left of x = `left`, its top at y,
// cut to the room left of it there.
void drawEndingAt(wxDC& dc, const wxString& text, int left, int y)
{
    const wxString shown = fitLabel(text, left - 5, [&dc](const wxString& t) { return drawnWidth(dc, t); });
    dc.DrawText(shown, left - drawnWidth(dc, shown) - 5, y);
}

void fillRectangle(wxDC& dc, const wxColour& colour, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0) {
        return; // a strip too small for its bar
    }
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(x, y, w, h);
}

} // namespace

Scale::Scale(DisplaySettings* settings, wxWindow* parent, int id) : Scale(nullptr, settings, parent, id) {}

Scale::Scale(Heatmap* heatmap, DisplaySettings* settings, wxWindow* parent, int id)
    : wxVirtualPanel(parent, id, wxDefaultPosition, wxSize(100, -1), wxNO_BORDER, "panel"),
      settings(settings), heatmap(heatmap)
{
    Bind(wxEVT_PAINT, &Scale::onPaint, this);
    Bind(wxEVT_SIZE, &Scale::onSize, this);
    SetMinSize(wxSize(100, -1));
    SetSize(0, 0, 100, GetSize().y, wxSIZE_FORCE);
}

Scale::~Scale() = default;

void Scale::draw(wxDC& dc)
{
    if (!heatmap) {
        return;
    }
    const wxSize size = GetSize();
    const wxFont font = scaleFont(settings->scaleTextSize);
    dc.SetFont(font);
    paintWhite(dc);

    const ScaleGeometry g(size.x, size.y, settings->scaleBarSize, settings->scaleSteps,
                          settings->scaleLabelStep);
    const int left = g.barRight() - g.barWidth();
    const int s = g.stepHeight();
    if (showsLowerBox(*settings)) {
        fillRectangle(dc, wxColour(155, 155, 155), left, g.origin(), g.barWidth(), s + 20);
        fillRectangle(dc, *wxWHITE, left + 1, g.origin() - 2, g.barWidth() - 2, s + 19);
        const int th = drawnHeight(dc, "lower");
        drawEndingAt(dc, "lower", left, pixel::trunc(g.origin() + 1.5 * s + th / 2.0));
    }
    if (showsHigherBox(*settings)) {
        fillRectangle(dc, *wxBLACK, left, s + 20, g.barWidth(), s + 20);
        const int th = drawnHeight(dc, "higher");
        drawEndingAt(dc, "higher", left, pixel::trunc(0.1 * (s + 20) + 20 - th / 2.0));
    }

    const double min = heatmap->rangeMin;
    const double max = heatmap->rangeMax;
    for (int i = 0; i <= g.steps(); ++i) {
        fillRectangle(dc, heatmap->colourFor(g.stepValue(i, min, max)), left, g.stepTop(i), g.barWidth(), s);
    }
    std::vector<wxString> labels;
    std::vector<double> values;
    g.collectLabels(min, max, settings->scaleFormat, labels, values);
    if (labels.empty()) {
        return;
    }
    dedupScaleLabels(labels, values, settings->scaleFormat);
    drawLabels(dc, labels, values, g.barRight(), g.origin(), g.length());
}

int Scale::labelledWidth() const
{
    if (!heatmap) {
        return 0;
    }
    std::vector<wxString> texts;
    std::vector<double> values;
    const double min = heatmap->rangeMin;
    const double max = heatmap->rangeMax;
    // The labels of the steps do not depend on the strip's size; without a
    // range none is drawn.
    if (max > min) {
        const ScaleGeometry g(0, 0, settings->scaleBarSize, settings->scaleSteps, settings->scaleLabelStep);
        g.collectLabels(min, max, settings->scaleFormat, texts, values);
    }
    if (showsLowerBox(*settings)) {
        texts.push_back("lower");
    }
    if (showsHigherBox(*settings)) {
        texts.push_back("higher");
    }
    if (texts.empty()) {
        return 0;
    }
    // Measured as drawn: a memory picture in the scale's font.
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(scaleFont(settings->scaleTextSize));
    int widest = 0;
    for (const wxString& text : texts) {
        widest = std::max(widest, drawnWidth(dc, text));
    }
    return widest + 5 + settings->scaleBarSize + 10;
}

void Scale::drawLabels(wxDC& dc, std::vector<wxString> labels, std::vector<double> values, int barRight,
                       int origin, int length)
{
    const double min = heatmap ? heatmap->rangeMin : 0.0;
    const double max = heatmap ? heatmap->rangeMax : 0.0;
    const int left = barRight - settings->scaleBarSize;
    for (std::size_t k = 0; k < labels.size() && k < values.size(); ++k) {
        const std::optional<int> y = scaleValueToPixel(values[k], min, max, origin, -length);
        if (!y) {
            continue;
        }
        // dc holds the scale's font.
        drawEndingAt(dc, labels[k], left, pixel::trunc(*y - drawnHeight(dc, labels[k]) / 2.0));
    }
}

void Scale::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    draw(dc);
}

void Scale::onSize(wxSizeEvent&)
{
    Refresh(true);
}
