#pragma once
// What the session file uses of the main window, without depending on it:
// the two documents, the session reset and the display switch, the View
// menus' steps, the side panel's options by control id, and the parts of
// the display a session keeps (the population-size power, classification
// colours and band, the colour scale). The main window implements it; a
// test can hand the session file a fake.
#include <string>
#include <vector>

#include "view_menu_state.h"
#include "view_mode.h"

class InputData;

class SessionWindow {
  public:
    virtual ~SessionWindow() = default;

    // The first and the second data set; they live as long as the window.
    virtual InputData* firstDataSet() = 0;
    virtual InputData* secondDataSet() = 0;
    // Clears both data sets and disables the views (a new session).
    virtual void newSession() = 0;
    virtual void switchDisplay(bool on) = 0;

    // The View and Second View menus (view_menu_state.h).
    virtual const ViewMenuState& viewMenuState() const = 0;
    virtual void enableViewsFor(ViewMode loaded) = 0;
    virtual void selectMainView(ViewMode view) = 0;
    virtual void selectSecondView(ViewMode view) = 0;
    virtual void setAltDiagonal(bool on) = 0;
    virtual void setUseSecondDataset(bool on) = 0;
    // The session named the second data set's files: they are its own, and
    // opening its file manager must not replace them with the first's.
    virtual void keepSecondDataSetNames() = 0;

    // The side panel's options by control id (side_panel_options.h): what
    // a control shows ("1"/"0" for a check box), a text only shown, and a
    // text shown and applied as a session read applies it.
    virtual std::string sidePanelText(int id) const = 0;
    virtual void showSidePanelText(int id, const std::string& text) = 0;
    virtual void applySidePanelText(int id, const std::string& text) = 0;

    // The power of the population sizes in force.
    virtual double popSizeScale() const = 0;
    // The classification band's size, taken as it is.
    virtual void setClassificationSize(int size) = 0;
    // The classification colours as CSS texts, and new ones from such texts
    // (a text the toolkit cannot read is black).
    virtual std::vector<std::string> classificationColourTexts() const = 0;
    virtual void setClassificationColours(const std::vector<std::string>& texts) = 0;
    // The colour scale's "scalecolours" and "scaletimes" texts, and a scale
    // read from them (kept only when the two lists have the same length).
    virtual std::string scaleColoursText() const = 0;
    virtual std::string scaleTimesText() const = 0;
    virtual void applyColourScale(const std::string& colours, const std::string& times) = 0;
    // The display's cell grid for the view in force, and a repaint.
    virtual void updateGrid() = 0;
    virtual void refreshDisplay() = 0;
};
