/*
 * Draws the name strip beside the main view: below it when `axis` is true (50 pixels high), to its
 * side otherwise (50 pixels wide). updateLabels derives the font size and each row's centre pixel
 * from the settings' bounds. It runs at construction, on resize and again before each paint. draw
 * paints white, then optional classification bands, then either population names at tree nodes or
 * individual names at the centres. A left click in population mode flips the nearest population's
 * display flag and repaints the parent.
 */
#include "show_labels.h"

#include <cstdint>

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "data.h"
#include "display_settings.h"
#include "input_data.h"
#include "pixel_math.h"
#include "pop_tree_node.h"
#include "strip_geometry.h"
#include "view_mode.h"

namespace {

wxFont labelFont(int pointSize)
{
    // A size of 0 or less becomes 1 point.
    return wxFont(pointSize > 0 ? pointSize : 1, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                  false);
}

void useColour(wxDC& dc, const wxColour& colour)
{
    // Pen and brush share the colour, so a rectangle's outline and fill match.
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
}

} // namespace

ShowLabels::ShowLabels(InputData* data, DisplaySettings* settings, bool axis, wxWindow* parent, int id)
    : wxVirtualPanel(parent, id, wxDefaultPosition, wxSize(-1, -1), wxNO_BORDER, "panel"), parent(parent),
      data(data), settings(settings), axis(axis)
{
    // The -1 leaves the strip free along the view and fixes only its thickness.
    SetMinSize(axis ? wxSize(-1, 50) : wxSize(50, -1));
    const wxSize size = GetSize();
    if (axis) {
        SetSize(0, 0, size.x, 50, wxSIZE_FORCE);
    } else {
        SetSize(0, 0, 50, size.y, wxSIZE_FORCE);
    }
    thickness = 50;
    updateLabels();
    Bind(wxEVT_PAINT, &ShowLabels::onPaint, this);
    Bind(wxEVT_SIZE, &ShowLabels::onSize, this);
    Bind(wxEVT_LEFT_DOWN, &ShowLabels::onLeftDown, this);
}

ShowLabels::~ShowLabels() = default;

int ShowLabels::fontSize(int extent) const
{
    return ::labelFontSize(settings->fontSize, extent, static_cast<int>(labelCentres.size()));
}

double ShowLabels::nodePosition(const PopTreeNode* node) const
{
    return settings->remapPosition(node->x, axis);
}

const std::vector<int>& ShowLabels::individualOrder() const
{
    return data->tree ? data->treeIndOrder : data->naturalOrder;
}

void ShowLabels::updateLabels()
{
    // With no copy data there are no rows, and the centres are emptied.
    const std::size_t n = data->copyData ? data->copyData->copyMatrix.size() : 0;
    // The centres are reallocated only when the row count changes, and stay invalid until
    // labelCentres succeeds.
    if (labelCentres.size() != n) {
        labelCentres.assign(n, 0);
        centresValid_ = false;
    }
    if (n == 0) {
        return;
    }
    const std::vector<int>& bounds = axis ? settings->xBounds : settings->yBounds;
    const int extent = axisExtent(bounds);
    labelFontSize = fontSize(extent);
    // In the populations view the font size is still updated, but the individual centres are left
    // as they were.
    if (settings->mainView == ViewMode::Populations) {
        return;
    }
    centresValid_ = ::labelCentres(bounds, static_cast<int>(n), extent, settings->continentCells,
                                   settings->contsizeFactor, this->labelCentres);
}

void ShowLabels::draw(wxDC& dc)
{
    // Recomputing here keeps a paint current even when no size event preceded it.
    updateLabels();
    const wxSize size = dc.GetSize();
    const int w = size.x;
    const int h = size.y;
    paintWhite(dc);

    const wxFont font = labelFont(labelFontSize);
    // The smaller font, two thirds of the size, is used for the range texts under continent names.
    const wxFont small = labelFont(pixel::trunc(0.66 * labelFontSize));
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    useColour(dc, *wxBLACK);

    const int band = settings->classificationSize;
    const std::size_t count = labelCentres.size();
    // Bands are drawn only when xBounds holds one edge more than there are labels. The loop also
    // stops at the last edge of this strip's own bounds.
    if (settings->showClassification && settings->xBounds.size() == count + 1) {
        const std::vector<int>& b = axis ? settings->xBounds : settings->yBounds;
        const std::vector<int>& order = individualOrder();
        for (std::size_t i = 0; i < count && i + 1 < b.size(); ++i) {
            // A negative index, meaning no colour for this row, draws black.
            const int index = classificationColourIndex(i, settings->classificationColours.size(), order);
            useColour(dc, index < 0 ? *wxBLACK
                                    : settings->classificationColours[static_cast<std::size_t>(index)]);
            // Each band covers the middle 80% of its cell, inset 2 pixels within the band. For
            // edges 100 and 120 it starts at 102 and is 16 wide.
            const double d = static_cast<double>(b[i + 1]) - b[i];
            if (axis) {
                dc.DrawRectangle(pixel::trunc(b[i] + 0.1 * d), h - band + 2, pixel::trunc(0.8 * d), band - 4);
            } else {
                dc.DrawRectangle(w - band + 2, pixel::trunc(b[i] + 0.1 * d), band - 4, pixel::trunc(0.8 * d));
            }
        }
    }
    // Text and tick lines are drawn in black, whatever colour the last band used.
    useColour(dc, *wxBLACK);

    // Population labels take precedence. Individual names are never drawn in the populations view.
    if (settings->usePopLabels) {
        drawPopulationLabels(dc, w, h, axisExtent(axis ? settings->xBounds : settings->yBounds), font, small);
    } else if (settings->mainView != ViewMode::Populations) {
        drawIndividualLabels(dc, w, h, font, small);
    }
}

void ShowLabels::drawPopulationLabels(wxDC& dc, int w, int h, int extent, const wxFont& font,
                                      const wxFont& small)
{
    // The node list is fetched anew on each paint and kept in `nodes` for clicks.
    nodes = data->getNodeList();
    if (nodes.empty()) {
        return; // population labels stand at tree nodes: none without a tree
    }
    const int band = settings->classificationSize;
    const std::size_t ncont = data->continentPops.size();
    const std::vector<int>& order = individualOrder();
    for (std::size_t p = 0; p < data->popnames.size(); ++p) {
        const int slot = static_cast<int>(p);
        // Populations whose node lies outside the tree get no label.
        const int q = data->getpoporder(slot);
        // Each index must fall within popNodes and popnames before it is used.
        if (p >= data->popNodes.size() || q < 0 || static_cast<std::size_t>(q) >= data->popNodes.size() ||
            static_cast<std::size_t>(q) >= data->popnames.size()) {
            continue;
        }
        const int nodeIndex = data->getPopNode(slot, true);
        if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= nodes.size() ||
            !nodes[static_cast<std::size_t>(nodeIndex)]) {
            continue;
        }
        const double position = nodePosition(nodes[static_cast<std::size_t>(nodeIndex)]);
        // Nodes outside 0 ... 1, or at a NaN position, are skipped; the negated test catches NaN.
        if (!(position >= 0 && position <= 1)) {
            continue;
        }
        const double p0 = position * extent;
        const wxString name = data->getPopName(slot, true);
        // A flag of 0 hides the name. A population beyond the flag list is shown.
        if (static_cast<std::size_t>(q) < data->displaylabels.size() &&
            data->displaylabels[static_cast<std::size_t>(q)] == 0) {
            continue;
        }
        wxCoord tw = 0;
        wxCoord th = 0;
        dc.GetTextExtent(name, &tw, &th); // the label font is selected
        // Empty names are skipped, since nothing can be centred on them.
        if (tw == 0 || th == 0) {
            continue;
        }
        // The first ncont populations are continents. Only with a separate continent scale do they
        // get a range text.
        const bool continent = p < ncont;
        const bool cont = continent && data->sepcontscale;
        const bool perpendicular = settings->perpPopLabels;
        // Perpendicular names are drawn upright on the horizontal strip and turned 90 degrees on
        // the vertical one, centred on the node.
        if (perpendicular) {
            if (axis) {
                dc.DrawRotatedText(name, pixel::trunc(p0 - tw / 2.0), h - band - th, 0);
            } else {
                const double at = continent ? p0 + th / 4.0 : p0;
                dc.DrawRotatedText(name, w - band - th, pixel::trunc(at + tw / 2.0), 90);
            }
            continue;
        }
        wxString range;
        wxCoord rw = 0;
        wxCoord rh = 0;
        if (cont) {
            // Without an order entry for p the range text stays empty, but it is still measured.
            if (p < order.size()) {
                range =
                    data->getRangeLabel(order[p], viewCode(settings->mainView), axis, settings->scaleFormat);
            }
            dc.GetTextExtent(range, &rw, &rh, nullptr, nullptr, &small);
        }
        if (axis) {
            // The offsets shift the name off the node's pixel so that a continent's range text can
            // sit beside it.
            const double at = cont ? p0 : (continent ? p0 - th / 4.0 : p0);
            dc.DrawRotatedText(name, pixel::trunc(at + th / 2.0), h - band - tw, 270);
            if (cont) {
                dc.SetFont(small);
                dc.DrawRotatedText(range, pixel::trunc(at - th / 2.0 + 0.3 * rh), h - band - rw, 270);
                dc.SetFont(font);
            }
        } else {
            const double at = cont ? p0 + th / 4.0 : p0 + th / 2.0;
            dc.DrawRotatedText(name, w - band - tw, pixel::trunc(at - th), 0);
            if (cont) {
                dc.SetFont(small);
                dc.DrawRotatedText(range, w - band - rw, pixel::trunc(at), 0);
                dc.SetFont(font);
            }
        }
    }
}

void ShowLabels::drawIndividualLabels(wxDC& dc, int w, int h, const wxFont& font, const wxFont& small)
{
    // Centres computed for a different row count, or rejected by labelCentres, draw nothing.
    if (!centresValid_) {
        return; // the grid was made for other data
    }
    const int band = settings->classificationSize;
    const std::size_t ncont = data->continentPops.size();
    const std::vector<int>& order = individualOrder();
    const double fs = labelFontSize;
    for (std::size_t i = 0; i < labelCentres.size() && i < order.size(); ++i) {
        // The skip test comes first: most labels of a large data set share
        // their pixel with a neighbour and are never measured.
        if (!individualLabelShown(labelCentres, i)) {
            continue;
        }
        // c is the row's centre pixel along the strip, and j the individual shown there after
        // ordering.
        const int c = labelCentres[i];
        const int j = order[i];
        const wxString name = data->getIndName(j);
        wxCoord tw = 0;
        wxCoord th = 0;
        dc.GetTextExtent(name, &tw, &th); // the label font is selected
        const bool cont = i < ncont && data->sepcontscale;
        wxString range;
        wxCoord rw = 0;
        wxCoord rh = 0;
        if (cont) {
            range = data->getRangeLabel(j, viewCode(settings->mainView), axis, settings->scaleFormat);
            dc.GetTextExtent(range, &rw, &rh, nullptr, nullptr, &small);
        }
        if (!axis) {
            // On the vertical strip each name ends at the band and starts 1.3 font sizes above the
            // centre; its range text follows below it.
            dc.DrawRotatedText(name, w - band - tw, pixel::trunc(c - 1.3 * fs), 0);
            if (cont) {
                dc.SetFont(small);
                dc.DrawRotatedText(range, w - band - rw, pixel::trunc(c - 1.3 * fs + th - 0.3 * rh), 0);
                dc.SetFont(font);
            }
            // Without classification bands, a tick runs from the band's edge to the panel's edge
            // instead.
            if (!settings->showClassification) {
                const int y = pixel::trunc(c - fs / 2);
                dc.DrawLine(w - band + 2, y, w, y);
            }
        } else {
            // On the horizontal strip names read downward. A continent name moves further right to
            // leave room for its range text.
            if (!cont) {
                dc.DrawRotatedText(name, pixel::trunc(c + 0.2 * th), h - band - tw, 270);
            } else {
                dc.DrawRotatedText(name, pixel::trunc(c + 0.5 * th), h - band - tw, 270);
                dc.SetFont(small);
                dc.DrawRotatedText(range, pixel::trunc(c - 0.5 * th + 0.3 * rh), h - band - rw, 270);
                dc.SetFont(font);
            }
            if (!settings->showClassification) {
                const int x = pixel::trunc(c - fs / 2);
                dc.DrawLine(x, h - band + 2, x, h);
            }
        }
    }
}

bool ShowLabels::toggleLabelAt(int x, int y)
{
    // Outside population mode a click does nothing, and false spares the parent a repaint.
    if (!settings->usePopLabels) {
        return false;
    }
    const int extent = axisExtent(axis ? settings->xBounds : settings->yBounds);
    const int a = axis ? x : y;
    nodes = data->getNodeList();
    if (nodes.empty()) {
        return false;
    }
    // Only the first n nodes, one per matrix row, are candidates.
    const std::size_t n = data->copyData ? data->copyData->copyMatrix.size() : 0;
    std::vector<std::int64_t> distances;
    for (std::size_t i = 0; i < n && i < nodes.size(); ++i) {
        if (!nodes[i]) {
            // A missing node gets the largest distance, so it is never the nearest.
            distances.push_back(INT64_MAX);
            continue;
        }
        // The distance is measured along the strip only; the cross coordinate is 0 on both sides.
        distances.push_back(squaredDistance(pixel::trunc(nodePosition(nodes[i]) * extent), 0, a, 0));
    }
    const Nearest nearest = nearestOf(distances);
    if (nearest.index >= 0 && nearest.distance < kClickReach) {
        const int pop = data->getPopFromNode(nodes[static_cast<std::size_t>(nearest.index)]);
        if (pop >= 0 && static_cast<std::size_t>(pop) < data->displaylabels.size()) {
            int& flag = data->displaylabels[static_cast<std::size_t>(pop)];
            // The flag flips: 0 becomes 1, and any other value becomes 0.
            flag = flag == 0 ? 1 : 0;
        }
    }
    // True even when no node was in reach, so every click in population mode repaints the parent.
    return true;
}

void ShowLabels::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    draw(dc);
}

void ShowLabels::onSize(wxSizeEvent&)
{
    updateLabels();
    // The strip is repainted with its background erased after the centres follow the new size.
    Refresh(true);
}

void ShowLabels::onLeftDown(wxMouseEvent& event)
{
    if (toggleLabelAt(event.GetX(), event.GetY())) {
        parent->Refresh(true);
    }
}
