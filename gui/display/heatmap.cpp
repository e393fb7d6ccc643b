#include "heatmap.h"

#include <iostream>
#include <memory>

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/image.h>

#include "cell_image.h"
#include "display_settings.h"
#include "heatmap_cells.h"
#include "input_data.h"
#include "text_error.h"

Heatmap::Heatmap(InputData* primary, InputData* secondary, DisplaySettings* settings, wxWindow* parent,
                 int id)
    : wxVirtualPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxNO_BORDER, "panel"), settings(settings),
      primaryData(primary), secondaryData(secondary)
{
    Bind(wxEVT_PAINT, &Heatmap::onPaint, this);
    Bind(wxEVT_SIZE, &Heatmap::onSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &Heatmap::onEraseBackground, this);
    SetMinSize(wxSize(400, 400));
    defaultColours();
}

Heatmap::~Heatmap() = default;

void Heatmap::draw(wxDC& dc)
{
    drawArea(dc, wxRect(wxPoint(0, 0), GetSize()));
}

void Heatmap::drawArea(wxDC& dc, const wxRect& wanted)
{
    const wxSize size = GetSize();
    if (!primaryData) {
        paintWhite(dc);
        return;
    }
    const HeatmapCells cells(*primaryData, secondaryData, *settings);
    setRange(cells);
    const wxRect area = wanted.Intersect(wxRect(wxPoint(0, 0), size));
    if (size.x <= 0 || size.y <= 0 || area.width <= 0 || area.height <= 0) {
        return;
    }
    // The cell boundaries as seen from the area's corner.
    std::vector<int> xBounds = settings->xBounds;
    std::vector<int> yBounds = settings->yBounds;
    for (int& x : xBounds) {
        x -= area.x;
    }
    for (int& y : yBounds) {
        y -= area.y;
    }
    // White, then every visible cell in its colour, copied in one piece.
    // Every byte is written by paintCellImage: no need to clear it first.
    const std::unique_ptr<unsigned char[]> rgb(
        new unsigned char[static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 3]);
    paintCellImage(rgb.get(), area.width, area.height, xBounds, yBounds, cells.columns(), cells.rows(),
                   [&](int i, int j) { return scale_.colourFor(cells.value(i, j), rangeMin, rangeMax); });
    const wxImage image(area.width, area.height, rgb.get(), true);
    dc.DrawBitmap(wxBitmap(image), area.x, area.y, false);
}

void Heatmap::updateRange()
{
    if (primaryData) {
        setRange(HeatmapCells(*primaryData, secondaryData, *settings));
    }
}

void Heatmap::setRange(const HeatmapCells& cells)
{
    const CellRange range = cells.range(settings->scaleMin, settings->scaleMax);
    rangeMin = range.min;
    rangeMax = range.max;
}

wxColour Heatmap::colourAt(double x) const
{
    const RgbColour c = scale_.colourAt(x);
    return wxColour(c.red, c.green, c.blue);
}

wxColour Heatmap::colourFor(double v) const
{
    const RgbColour c = scale_.colourFor(v, rangeMin, rangeMax);
    return wxColour(c.red, c.green, c.blue);
}

bool Heatmap::setColours(const std::vector<ColourStop>& stops, const std::vector<double>& lengths)
{
    return scale_.setColours(stops, lengths);
}

std::vector<ColourStop> Heatmap::parseColours(const wxString& text)
{
    return ColourScale::parseColours(text);
}

std::vector<double> Heatmap::parseTimes(const wxString& text)
{
    return ColourScale::parseTimes(text);
}

std::vector<ColourStop> Heatmap::defaultColourList()
{
    return ColourScale::defaultColourList();
}

std::vector<double> Heatmap::defaultTimes()
{
    return ColourScale::defaultTimes();
}

void Heatmap::defaultColours()
{
    if (!setColours(defaultColourList(), defaultTimes())) {
        std::cerr << "Error: Default colours are failing to initialise!" << std::endl;
        throw TextError(" Heatmap::defaultColours() failure");
    }
}

void Heatmap::onPaint(wxPaintEvent&)
{
    // Only the part to repaint is drawn, straight onto the window: a large
    // heat map in a scrolled area costs no more than its visible part, and
    // no buffer of the whole panel is kept from one paint to the next (a
    // buffer the toolkit could not make would keep every later paint white).
    wxPaintDC dc(this);
    drawArea(dc, GetUpdateRegion().GetBox());
}

void Heatmap::onSize(wxSizeEvent&)
{
    Refresh(true);
}

void Heatmap::onEraseBackground(wxEraseEvent&)
{
    // draw paints every pixel; erasing first would only flicker.
}
