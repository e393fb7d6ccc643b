#pragma once
// The line a plot panel shows in place of a picture while it has nothing to
// draw, so that an empty plot reads as empty rather than as broken.
#include <wx/string.h>

class wxDC;

// Draws `text` in black near the picture's top left corner, where a plot
// window shows its panel first whatever its size (the panel is larger than
// the window and scrolls); nothing for an empty text.
void drawPlotNote(wxDC& dc, const wxString& text);
