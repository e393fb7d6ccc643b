/*
 * Exports a plot panel as an image: the path selects the target file and format, the target is
 * announced, and a panel with area is drawn into a bitmap of its size by writeImage.
 */
#include "plot_image.h"

#include <wx/window.h>

#include "image_export.h"

ExportOutcome savePlotImage(const wxWindow& panel, const std::function<void(wxDC&)>& draw,
                            const wxString& path)
{
    const ImageTarget target = imageTarget(path, ImageTarget::PostScript::LikeAnyOther);
    announceImageExport(path, target);
    const wxSize size = panel.GetSize();
    // The check comes after the announcement, so even a zero-area export is announced before it
    // fails.
    if (size.x <= 0 || size.y <= 0) {
        return exportFailure("The plot has no area to export: nothing written to " +
                             target.file.utf8_string());
    }
    return writeImage(target, size, draw);
}
