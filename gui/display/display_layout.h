#pragma once
// Where the display puts its six panels and the size of an exported image,
// as rules of their own.
//
// The heat map fills the rectangle from (x0, y0) to (right, wholeHeight):
// x0 and y0 are the thicknesses of the shown tree and label strips left of
// and above it, right is the whole width less the shown scale's thickness.
// Each top strip runs along the heat map's top edge, each left strip along
// its left edge, with the heat map's length; the scale takes the band to its
// right, top-aligned with it.
struct PanelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A strip's thickness across its axis and whether it is shown.
struct StripState {
    int thickness = 0;
    bool shown = false;
};

struct DisplayLayoutInput {
    int wholeWidth = 0;
    int wholeHeight = 0;
    StripState leftTree;
    StripState topTree;
    StripState leftLabels;
    StripState topLabels;
    StripState scale;
};

struct DisplayLayout {
    int x0 = 0;
    int y0 = 0;
    int right = 0;
    // Place and size of each panel when shown. The heat map's size is never
    // below 0.
    PanelRect heatmap;
    PanelRect scale;
    PanelRect leftLabels;
    PanelRect topLabels;
    PanelRect leftTree;
    PanelRect topTree;
};

DisplayLayout computeDisplayLayout(const DisplayLayoutInput& input);

// Width of the scale strip: its thickness, widened towards `labelled` (the
// width at which its widest label is drawn whole) to at most half the
// display's whole width, so that labels never push the heat map or the
// picture out of the size set; a label that still does not fit is cut.
int scaleStripWidth(int thickness, int labelled, int wholeWidth);

// Size of the exported image: the shown left strips, the heat map and the
// shown scale across; the shown top strips and the heat map down.
PanelRect exportImageSize(const DisplayLayoutInput& input, int heatmapWidth, int heatmapHeight);
