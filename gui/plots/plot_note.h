#pragma once
// The line a plot panel shows in place of a picture while it has nothing to
// draw, so that an empty plot reads as empty rather than as broken.
#include <wx/string.h>

class wxDC;
class wxSize;

// Draws `text` in black, centred on a picture of `size`; nothing for an
// empty text.
void drawPlotNote(wxDC& dc, const wxSize& size, const wxString& text);
