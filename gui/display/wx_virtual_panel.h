#pragma once
// The drawing base of the display's panels: one virtual operation that draws
// the whole panel into any device context. Each panel's paint handler calls
// it on the screen, and the display calls it into memory bitmaps for its
// combined paint and for image export, so one routine serves all three.
#include <wx/panel.h>

class wxDC;

class wxVirtualPanel : public wxPanel {
  public:
    wxVirtualPanel(wxWindow* parent, int id, const wxPoint& position, const wxSize& size, long style,
                   const wxString& name);
    ~wxVirtualPanel() override;

    // Draws the panel into dc in panel coordinates. The base draws nothing
    // and says so on standard output.
    virtual void draw(wxDC& dc);

  protected:
    // Paints every pixel of dc white. A white rectangle with a one-pixel pen
    // leaves its corner pixels partly uncovered on anti-aliased contexts.
    static void paintWhite(wxDC& dc);
};
