#pragma once
// Image export of the plot panels: the file that a path names and its
// format, and the export itself (the panel's picture drawn into a bitmap of
// the panel's outer size and saved).
#include <functional>

#include <wx/string.h>

class wxDC;
class wxWindow;

// The extension is the text after the path's last '.', or the whole path
// when it holds none. Compared ignoring case: "png", "bmp", "jpg" and
// "jpeg" write that format under the path itself; anything else writes
// JPEG under the path followed by ".jpg" (so "plot.tif" gives
// "plot.tif.jpg").
struct PlotImageTarget {
    enum class Format { Png, Bmp, Jpeg };
    Format format = Format::Jpeg;
    wxString extension;
    wxString file;
};
PlotImageTarget plotImageTarget(const wxString& path);

// Writes "path:extension" on standard output, draws the picture with `draw`
// into a bitmap of the panel's outer size and saves it to the target of
// `path`. A panel of no area writes nothing; a failed write is reported on
// standard error, never by a message box. True when the file was written.
bool savePlotImage(const wxWindow& panel, const std::function<void(wxDC&)>& draw, const wxString& path);
