#include "karv_display.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "data.h"
#include "display_layout.h"
#include "display_settings.h"
#include "heatmap.h"
#include "image_export.h"
#include "input_data.h"
#include "pixel_math.h"
#include "scale.h"
#include "show_labels.h"
#include "show_tree.h"
#include "view_mode.h"

namespace {

// Minimum size across a strip, no minimum along it; then a forced resize to
// the thickness across, the length unchanged.
void fitAcross(wxWindow* strip, bool top, int thickness)
{
    const wxSize size = strip->GetSize();
    if (top) {
        strip->SetMinSize(wxSize(-1, thickness));
        strip->SetSize(0, 0, size.x, thickness, wxSIZE_FORCE);
    } else {
        strip->SetMinSize(wxSize(thickness, -1));
        strip->SetSize(0, 0, thickness, size.y, wxSIZE_FORCE);
    }
}

} // namespace

KarvDisplay::KarvDisplay(InputData* primary, InputData* secondary, wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER), primaryData(primary),
      secondaryData(secondary), settings(new DisplaySettings(1, 1, 1))
{
    scale = new Scale(settings, this, wxID_ANY);
    heatmap = new Heatmap(primary, secondary, settings, this, wxID_ANY);
    scale->heatmap = heatmap;
    leftLabels = new ShowLabels(primary, settings, false, this, wxID_ANY);
    topLabels = new ShowLabels(primary, settings, true, this, wxID_ANY);
    leftTree = new ShowTree(primary, settings, false, this, wxID_ANY);
    topTree = new ShowTree(primary, settings, true, this, wxID_ANY);
    leftTree->refreshGrid = [this] { updateGrid(); };
    topTree->refreshGrid = [this] { updateGrid(); };

    Bind(wxEVT_PAINT, &KarvDisplay::onPaint, this);
    Bind(wxEVT_SIZE, &KarvDisplay::onSize, this);
    SetBackgroundColour(*wxWHITE);
    SetMinSize(wxSize(wholeWidth, wholeHeight));
    leftTree->Hide();
    topTree->Hide();
    const wxString treeTip =
        "Click internal nodes to swap their order.  Click population nodes to open the reorder window.";
    leftTree->SetToolTip(treeTip);
    topTree->SetToolTip(treeTip);
    const wxString labelTip = "When displaying population labels, click a label to hide/show it.";
    leftLabels->SetToolTip(labelTip);
    topLabels->SetToolTip(labelTip);
}

KarvDisplay::~KarvDisplay()
{
    // The panels keep pointers to the settings: they go first.
    DestroyChildren();
    delete settings;
}

DisplayLayoutInput KarvDisplay::layoutInput() const
{
    DisplayLayoutInput in;
    in.wholeWidth = wholeWidth;
    in.wholeHeight = wholeHeight;
    in.leftTree = StripState{leftTree->thickness, leftTree->IsShown()};
    in.topTree = StripState{topTree->thickness, topTree->IsShown()};
    in.leftLabels = StripState{leftLabels->thickness, leftLabels->IsShown()};
    in.topLabels = StripState{topLabels->thickness, topLabels->IsShown()};
    in.scale = StripState{scaleWidth(), scale->IsShown()};
    return in;
}

int KarvDisplay::scaleWidth() const
{
    return scaleStripWidth(scale->thickness, scale->labelledWidth(), wholeWidth);
}

bool KarvDisplay::scaleWidthStale()
{
    heatmap->updateRange();
    const int wanted = scaleWidth();
    return wanted != laidOutScaleWidth_ &&
           (wanted > scale->thickness || laidOutScaleWidth_ > scale->thickness);
}

void KarvDisplay::updateGrid()
{
    InputData& d = *primaryData;
    DisplaySettings& s = *settings;
    const int k = d.tree ? pixel::trunc(d.contsize) : 1;

    // The population-size power of the tree layout follows the view.
    bool changed = false;
    if (s.mainView == ViewMode::Populations) {
        if (!(d.popSizePower == s.popsizescale && d.popSizeScaling)) {
            d.popSizeScaling = true;
            d.popSizePower = s.popsizescale;
            changed = true;
        }
    } else if (!(d.popSizePower == 1.0 && !d.popSizeScaling)) {
        d.popSizeScaling = false;
        d.popSizePower = 1.0;
        changed = true;
    }
    if (changed && d.tree) {
        d.updateTreeLayout();
    }

    const int c = d.copyData ? d.copyData->numStarGroups : 0;
    const int w = heatmap->width > 0 ? heatmap->width : 0;
    const int h = heatmap->height > 0 ? heatmap->height : 0;
    const int n = d.getCountForMode(viewCode(s.mainView));
    const unsigned cells = static_cast<unsigned>(n > 0 ? n : 0);
    if (s.mainView == ViewMode::Populations) {
        s.setGrid(cells, d.getPopSizes(s.popsizescale), w, h, c, k);
    } else {
        s.setGridUniform(cells, static_cast<unsigned>(w), static_cast<unsigned>(h), c, k);
    }
    leftLabels->updateLabels();
    topLabels->updateLabels();
}

void KarvDisplay::layout(bool refresh)
{
    fitAcross(leftTree, false, leftTree->thickness);
    fitAcross(topTree, true, topTree->thickness);
    const DisplayLayoutInput in = layoutInput();
    const DisplayLayout l = computeDisplayLayout(in);
    laidOutScaleWidth_ = in.scale.thickness;

    heatmap->width = l.heatmap.width;
    heatmap->height = l.heatmap.height;
    heatmap->SetSize(l.heatmap.width, l.heatmap.height);
    updateGrid();

    scale->SetMinSize(wxSize(l.scale.width, l.scale.height));
    scale->SetSize(0, 0, l.scale.width, l.scale.height, wxSIZE_FORCE);
    scale->Move(l.scale.x, l.scale.y);
    heatmap->Move(l.heatmap.x, l.heatmap.y);
    if (leftLabels->IsShown()) {
        leftLabels->Move(l.leftLabels.x, l.leftLabels.y);
    }
    if (topLabels->IsShown()) {
        topLabels->Move(l.topLabels.x, l.topLabels.y);
    }
    leftTree->Move(l.leftTree.x, l.leftTree.y);
    topTree->Move(l.topTree.x, l.topTree.y);
    if (topLabels->IsShown()) {
        topLabels->SetSize(l.topLabels.width, l.topLabels.height);
    }
    if (leftLabels->IsShown()) {
        leftLabels->SetSize(l.leftLabels.width, l.leftLabels.height);
    }
    if (topTree->IsShown()) {
        topTree->SetSize(l.topTree.width, l.topTree.height);
    }
    if (leftTree->IsShown()) {
        leftTree->SetSize(l.leftTree.width, l.leftTree.height);
    }
    if (refresh) {
        Update();
        Refresh(true);
    }
}

void KarvDisplay::renderPanel(wxDC& dc, wxVirtualPanel* panel, int ox, int oy)
{
    const wxSize size = panel->GetSize();
    if (size.x <= 0 || size.y <= 0) {
        return; // nothing to draw, and no bitmap can have that size
    }
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC memory(bitmap);
    panel->draw(memory);
    const wxPoint at = panel->GetPosition();
    dc.Blit(at.x - ox, at.y - oy, size.x, size.y, &memory, 0, 0, wxCOPY, false);
}

void KarvDisplay::renderAll(wxDC& dc)
{
    for (wxVirtualPanel* panel :
         {static_cast<wxVirtualPanel*>(leftTree), static_cast<wxVirtualPanel*>(topTree),
          static_cast<wxVirtualPanel*>(leftLabels), static_cast<wxVirtualPanel*>(topLabels),
          static_cast<wxVirtualPanel*>(heatmap), static_cast<wxVirtualPanel*>(scale)}) {
        if (panel->IsShown()) {
            renderPanel(dc, panel, 0, 0);
        }
    }
}

ExportOutcome KarvDisplay::saveImage(const wxString& path)
{
    const ImageTarget target = imageTarget(path, ImageTarget::PostScript::WritesNothing);
    if (target.format == ImageTarget::Format::None) {
        return exportFailure("PostScript export is not supported: nothing written to " + path.utf8_string());
    }
    // The range of the data as they stand may need a wider scale strip
    // than the last layout gave it.
    if (scaleWidthStale()) {
        layout(false);
    } else {
        updateGrid();
    }
    const PanelRect size = exportImageSize(layoutInput(), heatmap->width, heatmap->height);
    if (size.width <= 0 || size.height <= 0) {
        return exportFailure("The display has no area to export: nothing written to " + path.utf8_string());
    }
    announceImageExport(path, target);
    return writeImage(target, wxSize(size.width, size.height), [this](wxDC& dc) { renderAll(dc); });
}

void KarvDisplay::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // Every shown panel is a child window over its own place, painted by
    // its own handler right after this one: drawn here too it would never
    // be seen, and at thousands of rows it would double every repaint. What
    // the panels share is the heat map's range, which the scale shows and
    // may paint before the heat map: it is put in force here. When its
    // labels need another width of the scale strip, the panels are laid
    // out again once this paint is over.
    if (scaleWidthStale()) {
        CallAfter([this] { layout(true); });
    }
}

void KarvDisplay::onSize(wxSizeEvent&)
{
    layout(true);
}
