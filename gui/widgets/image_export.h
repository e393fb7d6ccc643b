#pragma once
// Image export, shared by the display and the plots: which file and format
// a path asks for, and the picture drawn, encoded and written.
//
// The picture is encoded into memory and written through the checked path
// of file_bytes.h: the toolkit's own file save does not report the
// encoder's write errors, so a full disk would leave a cut picture in place
// of the old one and no word of it. Here a failed write keeps the old file
// byte for byte, prints one line on standard error and hands that line back
// for the window to show.
#include <functional>

#include <wx/string.h>

#include "file_bytes.h"

class wxDC;
class wxSize;

// The file an export writes and its format, from the path's extension: the
// text after the last ".", or the whole path when it holds none; compared
// ignoring case. "png", "bmp", "jpg" and "jpeg" write that format to the
// path itself; anything else writes JPEG to the path followed by ".jpg"
// (so "plot.tif" gives "plot.tif.jpg"). Under PostScript::WritesNothing,
// "ps" has the format None: nothing is written.
struct ImageTarget {
    enum class Format { None, Png, Bmp, Jpeg };
    enum class PostScript { WritesNothing, LikeAnyOther };
    Format format = Format::None;
    wxString extension;
    wxString file;
};
ImageTarget imageTarget(const wxString& path, ImageTarget::PostScript postScript);

// Registers the toolkit's image handlers unless the PNG and JPEG ones are
// there, and writes the export's console line: `path`, ":" and the
// extension, on standard output.
void announceImageExport(const wxString& path, const ImageTarget& target);

// Draws the picture with `draw` onto a white bitmap of `size`, encodes it
// in the target's format and writes it to target.file. A failure (the
// format None included) prints "Could not write the image file <file>" on
// standard error, gives that text as the outcome's failure and leaves any
// old file as it was; a file in use is not replaced (file_bytes.h), and the
// guard has told why. Written when the whole file was written.
ExportOutcome writeImage(const ImageTarget& target, const wxSize& size,
                         const std::function<void(wxDC&)>& draw);
