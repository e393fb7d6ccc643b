#pragma once
// The drawing area of the main window: the display settings and six panels,
// namely the tree strips left of and above the heat map, the label strips
// left of and above it, the heat map and the colour scale to its right. It
// places the panels from its whole size and the shown strips
// (display_layout.h), recomputes the cell grid at every layout, draws all
// panels together into one picture and saves it as an image. On the screen
// each panel paints itself.
#include <wx/panel.h>

#include "file_bytes.h"

class DisplaySettings;
class Heatmap;
class InputData;
class Scale;
class ShowLabels;
class ShowTree;
class wxDC;
class wxPaintEvent;
class wxSizeEvent;
class wxVirtualPanel;
struct DisplayLayoutInput;

class KarvDisplay : public wxPanel {
  public:
    // Trees hidden, label strips, heat map and scale shown; no layout yet.
    KarvDisplay(InputData* primary, InputData* secondary, wxWindow* parent, int id);
    ~KarvDisplay() override;

    int wholeWidth = 1000;
    int wholeHeight = 900;
    ShowLabels* leftLabels;
    ShowLabels* topLabels;
    ShowTree* leftTree;
    ShowTree* topTree;
    Scale* scale;
    Heatmap* heatmap;
    InputData* primaryData;
    InputData* secondaryData;
    DisplaySettings* settings; // owned

    // Grid and geometry of every panel; with refresh, repaints at once.
    // The scale strip takes its thickness, or more when its widest label
    // needs more, up to half the whole width (scaleWidth).
    void layout(bool refresh);
    // Width of the scale strip as laid out under the heat map's range in
    // force: its thickness, widened towards Scale::labelledWidth to at most
    // half the whole width (scaleStripWidth).
    int scaleWidth() const;
    // The cell grid and label positions from the first data set: weighted
    // by population sizes in view 104, uniform otherwise.
    void updateGrid();
    // Writes the display to an image file chosen by the path's extension
    // (ImageTarget). A PostScript name or a display of no area writes
    // nothing; that, like a failed write (see writeImage), is said on
    // standard error and given as the outcome's failure for the window to
    // show. Written when a file was written.
    ExportOutcome saveImage(const wxString& path);
    // Draws one panel into dc at its place in the display less (ox, oy).
    void renderPanel(wxDC& dc, wxVirtualPanel* panel, int ox, int oy);
    // Every shown panel: trees, labels, heat map, scale.
    void renderAll(wxDC& dc);

  private:
    DisplayLayoutInput layoutInput() const;
    // Puts the heat map's range in force; true when the scale strip's width
    // for it differs from the one last laid out and one of the two was
    // widened for its labels.
    bool scaleWidthStale();

    int laidOutScaleWidth_ = 0;

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
};
