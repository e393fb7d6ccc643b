#include "plot_image.h"

#include <iostream>

#include <wx/window.h>

#include "image_export.h"

ExportOutcome savePlotImage(const wxWindow& panel, const std::function<void(wxDC&)>& draw,
                            const wxString& path)
{
    const ImageTarget target = imageTarget(path, ImageTarget::PostScript::LikeAnyOther);
    announceImageExport(path, target);
    const wxSize size = panel.GetSize();
    if (size.x <= 0 || size.y <= 0) {
        std::cerr << "The plot has no area to export: nothing written to " << target.file.utf8_string()
                  << std::endl;
        return ExportOutcome();
    }
    return writeImage(target, size, draw);
}
