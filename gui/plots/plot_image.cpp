#include "plot_image.h"

#include <iostream>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/window.h>

PlotImageTarget plotImageTarget(const wxString& path)
{
    PlotImageTarget target;
    const int dot = path.Find('.', true);
    target.extension = dot == wxNOT_FOUND ? path : path.Mid(static_cast<std::size_t>(dot) + 1);
    const wxString ext = target.extension.Lower();
    target.file = path;
    if (ext == "png") {
        target.format = PlotImageTarget::Format::Png;
    } else if (ext == "bmp") {
        target.format = PlotImageTarget::Format::Bmp;
    } else if (ext == "jpg" || ext == "jpeg") {
        target.format = PlotImageTarget::Format::Jpeg;
    } else {
        target.format = PlotImageTarget::Format::Jpeg;
        target.file = path + ".jpg";
    }
    return target;
}

bool savePlotImage(const wxWindow& panel, const std::function<void(wxDC&)>& draw, const wxString& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG) || !wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) {
        wxInitAllImageHandlers();
    }
    const PlotImageTarget target = plotImageTarget(path);
    std::cout << path.utf8_string() << ":" << target.extension.utf8_string() << std::endl;

    const wxSize size = panel.GetSize();
    if (size.x <= 0 || size.y <= 0) {
        std::cerr << "The plot has no area to export: nothing written to " << target.file.utf8_string()
                  << std::endl;
        return false;
    }
    wxBitmap bitmap(size.x, size.y);
    {
        wxMemoryDC memory(bitmap);
        draw(memory);
    }
    wxBitmapType type = wxBITMAP_TYPE_JPEG;
    if (target.format == PlotImageTarget::Format::Png) {
        type = wxBITMAP_TYPE_PNG;
    } else if (target.format == PlotImageTarget::Format::Bmp) {
        type = wxBITMAP_TYPE_BMP;
    }
    bool saved = false;
    {
        // A failed save is reported once, here, not by a toolkit popup.
        wxLogNull quiet;
        saved = bitmap.SaveFile(target.file, type);
    }
    if (!saved) {
        std::cerr << "Could not write the image file " << target.file.utf8_string() << std::endl;
    }
    return saved;
}
