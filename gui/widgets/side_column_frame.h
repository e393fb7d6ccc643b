#pragma once
// The skeleton that the main window and the plot windows share: a panel
// filling the frame with a two-column flexible grid. On the left, a
// vertically scrolling area 180 pixels wide around a 160 x 800 panel for
// the controls; on the right, an area scrolling both ways around the
// window's content (the display, a plot), which keeps its own size. Both
// areas have a 5-pixel border; the right column and the row grow.
class wxFlexGridSizer;
class wxFrame;
class wxPanel;
class wxScrolledWindow;
class wxWindow;

struct SideColumnFrame {
    wxPanel* mainPanel = nullptr;
    wxFlexGridSizer* topSizer = nullptr;
    wxScrolledWindow* sideArea = nullptr;
    wxPanel* sidePanel = nullptr;
    wxScrolledWindow* contentArea = nullptr;
};

// Builds the skeleton in `frame` and sets the frame's minimum size (720 x
// 540). The content area scrolls by `scrollUnit` pixels; it has no range
// until its content sets one.
SideColumnFrame buildSideColumnFrame(wxFrame* frame, int scrollUnit);

// Puts `content` (a child of the content area) into the content area at its
// own size, and both areas into the grid.
void placeContent(const SideColumnFrame& skeleton, wxWindow* content);
