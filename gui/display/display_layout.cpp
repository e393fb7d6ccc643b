#include "display_layout.h"

#include <algorithm>

namespace {

int shownThickness(const StripState& strip)
{
    return strip.shown ? strip.thickness : 0;
}

} // namespace

DisplayLayout computeDisplayLayout(const DisplayLayoutInput& in)
{
    DisplayLayout out;
    const int treeW = shownThickness(in.leftTree);
    const int treeH = shownThickness(in.topTree);
    out.x0 = treeW + shownThickness(in.leftLabels);
    out.y0 = treeH + shownThickness(in.topLabels);
    out.right = in.wholeWidth - shownThickness(in.scale);
    const int along = std::max(0, out.right - out.x0);
    const int down = std::max(0, in.wholeHeight - out.y0);
    out.heatmap = PanelRect{out.x0, out.y0, along, down};
    out.scale = PanelRect{out.right, out.y0, in.scale.thickness, down};
    out.leftLabels = PanelRect{treeW, out.y0, in.leftLabels.thickness, down};
    out.topLabels = PanelRect{out.x0, treeH, along, in.topLabels.thickness};
    out.leftTree = PanelRect{0, out.y0, in.leftTree.thickness, down};
    out.topTree = PanelRect{out.x0, 0, along, in.topTree.thickness};
    return out;
}

PanelRect exportImageSize(const DisplayLayoutInput& in, int heatmapWidth, int heatmapHeight)
{
    PanelRect size;
    size.width =
        shownThickness(in.leftTree) + shownThickness(in.leftLabels) + heatmapWidth + shownThickness(in.scale);
    size.height = shownThickness(in.topTree) + shownThickness(in.topLabels) + heatmapHeight;
    return size;
}

ImageTarget imageTarget(const wxString& path)
{
    ImageTarget target;
    const int dot = path.Find('.', true);
    target.extension = dot == wxNOT_FOUND ? path : path.Mid(static_cast<std::size_t>(dot) + 1);
    const wxString ext = target.extension.Lower();
    target.file = path;
    if (ext == "ps") {
        target.format = ImageTarget::Format::None;
    } else if (ext == "png") {
        target.format = ImageTarget::Format::Png;
    } else if (ext == "bmp") {
        target.format = ImageTarget::Format::Bmp;
    } else if (ext == "jpg" || ext == "jpeg") {
        target.format = ImageTarget::Format::Jpeg;
    } else {
        target.format = ImageTarget::Format::Jpeg;
        target.file = path + ".jpg";
    }
    return target;
}
