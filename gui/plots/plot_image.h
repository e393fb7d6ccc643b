#pragma once
// Image export of the plot panels: the panel's picture drawn into a bitmap
// of the panel's outer size and written to the file that the path's
// extension selects (image_export.h; "ps" is no exception here).
#include <functional>

#include <wx/string.h>

#include "file_bytes.h"

class wxDC;
class wxWindow;

// Writes "path:extension" on standard output, draws the picture with `draw`
// into a bitmap of the panel's outer size and saves it to the target of
// `path`. A panel of no area writes nothing; a failed write leaves an old
// file as it was. Either is reported on standard error, never by a message
// box here: the outcome's failure is for the window that ran the export to
// show. Written when the file was written.
ExportOutcome savePlotImage(const wxWindow& panel, const std::function<void(wxDC&)>& draw,
                            const wxString& path);
