#pragma once
// What the tool windows below the main window (the file manager first) use
// of it, without depending on its library: the main window implements this
// and hands itself over as the link. Its menus, side panel and display
// switch stay the main window's own; the tool windows ask for the effect.
class wxWindow;

class MainWindowLink {
  public:
    virtual ~MainWindowLink() = default;

    // The main window itself: parent of the tool windows and the window
    // they repaint.
    virtual wxWindow* linkWindow() = 0;
    // The menus after a load into the first data set: view 101 (a data
    // file), 102 (an MCMC sample) or 103 (a tree).
    virtual void viewLoaded(int view) = 0;
    // The strips beside the heat map that a side-panel box shows.
    enum class Strip { xLabels, yLabels, xTree, yTree };
    // Ticks the strip's box ("Show X labels?", "Show Y labels?", "Show X
    // tree?", "Show Y tree?") and does what the box's own click does: shows
    // the strip, lays the display out and repaints while the display is on.
    virtual void tickStrip(Strip strip) = 0;
    // The display switch and its state; switching on applies every
    // side-panel box and shows the display.
    virtual void switchDisplay(bool on) = 0;
    virtual bool isDisplayEnabled() const = 0;
    // Applies every side-panel box; with show, shows the display.
    virtual void applySettings(bool show) = 0;
};
