/*
 * Turns an export path into a target file and format, then draws the picture onto a white memory
 * bitmap, encodes it into a memory stream and hands the bytes to writeFileBytes. imageTarget comes
 * first; announceImageExport registers the PNG and JPEG handlers that encoding needs; writeImage
 * turns every failure except the guard's refusal into one exportFailure line.
 */
#include "image_export.h"

#include <iostream>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "file_bytes.h"

namespace {

wxBitmapType bitmapType(ImageTarget::Format format)
{
    switch (format) {
    case ImageTarget::Format::Png:
        return wxBITMAP_TYPE_PNG;
    case ImageTarget::Format::Bmp:
        return wxBITMAP_TYPE_BMP;
    default:
        // Jpeg, and any other value, encodes as JPEG; writeImage stops None before encoding.
        return wxBITMAP_TYPE_JPEG;
    }
}

// The picture encoded in `format`; false when the encoder failed.
bool encode(const wxBitmap& bitmap, ImageTarget::Format format, wxMemoryOutputStream& out)
{
    wxImage image = bitmap.ConvertToImage();
    if (format == ImageTarget::Format::Bmp) {
        // A BMP picture states no resolution (0 pixels per metre), as the
        // toolkit's bitmap save writes it; the encoder would claim 72 dpi.
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_CM);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 0);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 0);
    }
    // A failure is reported once, by the caller, not by a toolkit popup.
    wxLogNull quiet;
    // out.IsOk also checks the memory stream, so a broken stream fails even when SaveFile reported
    // success.
    return image.IsOk() && image.SaveFile(out, bitmapType(format)) && out.IsOk();
}

} // namespace

ImageTarget imageTarget(const wxString& path, ImageTarget::PostScript postScript)
{
    ImageTarget target;
    // The last dot counts, so "a.b.png" gives "png"; "dir.x/plot" gives "x/plot", which falls to
    // the JPEG default.
    const int dot = path.Find('.', true);
    target.extension = dot == wxNOT_FOUND ? path : path.Mid(static_cast<std::size_t>(dot) + 1);
    const wxString ext = target.extension.Lower();
    target.file = path;
    // The ps test comes first; under LikeAnyOther, "ps" falls through to the default and writes
    // "name.ps.jpg".
    if (ext == "ps" && postScript == ImageTarget::PostScript::WritesNothing) {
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

void announceImageExport(const wxString& path, const ImageTarget& target)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG) || !wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) {
        wxInitAllImageHandlers();
    }
    std::cout << path.utf8_string() << ":" << target.extension.utf8_string() << std::endl;
}

ExportOutcome writeImage(const ImageTarget& target, const wxSize& size,
                         const std::function<void(wxDC&)>& draw)
{
    // A None format or an empty size skips drawing and goes straight to the failure line.
    if (target.format != ImageTarget::Format::None && size.x > 0 && size.y > 0) {
        wxBitmap bitmap(size.x, size.y);
        {
            // The memory DC ends with this block, which releases the bitmap before it is converted
            // and encoded.
            wxMemoryDC memory(bitmap);
            // White where nothing is drawn.
            memory.SetBackground(wxBrush(*wxWHITE, wxBRUSHSTYLE_SOLID));
            memory.Clear();
            draw(memory);
        }
        wxMemoryOutputStream encoded;
        if (encode(bitmap, target.format, encoded)) {
            const wxStreamBuffer* bytes = encoded.GetOutputStreamBuffer();
            switch (writeFileBytes(target.file, bytes->GetBufferStart(),
                                   static_cast<std::size_t>(encoded.GetLength()))) {
            case FileBytesWrite::Written: {
                ExportOutcome outcome;
                outcome.written = true;
                return outcome;
            }
            case FileBytesWrite::Refused:
                return ExportOutcome{};
            default:
                break;
            }
        }
    }
    // Reached on None, an empty size, an encoder failure, NotOpened or NotWritten.
    return exportFailure("Could not write the image file " + target.file.utf8_string());
}
