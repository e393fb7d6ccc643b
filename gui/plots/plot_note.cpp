/*
 * Draws a placeholder line in black 10-point sans-serif text at (20, 20), skipping empty text.
 */
#include "plot_note.h"

#include <wx/dc.h>
#include <wx/font.h>

void drawPlotNote(wxDC& dc, const wxString& text)
{
    if (text.empty()) {
        return;
    }
    dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                      wxFONTENCODING_DEFAULT));
    dc.SetTextForeground(wxColour(0, 0, 0));
    dc.DrawText(text, 20, 20);
}
