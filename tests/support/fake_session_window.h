#pragma once
// A session window without a window, for the session file's tests: the two
// data sets, the menus' state and what each side-panel control shows, with
// every step the session file asks of it recorded in order.
#include <map>
#include <string>
#include <vector>

#include "input_data.h"
#include "session_window.h"
#include "view_menu_state.h"

namespace testsupport {

// Records what the session file asks of the window.
class FakeSessionWindow : public SessionWindow {
  public:
    FakeSessionWindow() { second.dataSetName = "second"; }

    InputData first;
    InputData second;
    ViewMenuState views;
    std::map<int, std::string> shown; // what each control shows
    std::vector<std::string> calls;   // the steps asked for, in order

    InputData* firstDataSet() override { return &first; }
    InputData* secondDataSet() override { return &second; }
    void newSession() override { calls.push_back("new session"); }
    void switchDisplay(bool on) override { calls.push_back(on ? "display on" : "display off"); }
    const ViewMenuState& viewMenuState() const override { return views; }
    void enableViewsFor(ViewMode loaded) override { views.enableViewsFor(loaded); }
    void selectMainView(ViewMode view) override { views.selectMainView(view); }
    void selectSecondView(ViewMode view) override { views.selectSecondView(view); }
    void setAltDiagonal(bool on) override { views.setAltDiagonal(on); }
    void setUseSecondDataset(bool on) override { views.setUseSecondDataset(on, false, false, false); }
    void keepSecondDataSetNames() override { calls.push_back("second names kept"); }
    std::string sidePanelText(int id) const override
    {
        const auto it = shown.find(id);
        return it == shown.end() ? std::string() : it->second;
    }
    void showSidePanelText(int id, const std::string& text) override
    {
        shown[id] = text;
        calls.push_back("show " + std::to_string(id) + " " + text);
    }
    void applySidePanelText(int id, const std::string& text) override
    {
        shown[id] = text;
        calls.push_back("apply " + std::to_string(id) + " " + text);
    }
    double popSizeScale() const override { return 1.5; }
    void setClassificationSize(int size) override { calls.push_back("band " + std::to_string(size)); }
    std::vector<std::string> classificationColourTexts() const override { return {}; }
    void setClassificationColours(const std::vector<std::string>&) override {}
    std::string scaleColoursText() const override { return "1,1,1;0,0,0"; }
    std::string scaleTimesText() const override { return "1;0"; }
    void applyColourScale(const std::string& colours, const std::string& times) override
    {
        calls.push_back("scale " + colours + " " + times);
    }
    void updateGrid() override { calls.push_back("grid"); }
    void refreshDisplay() override { calls.push_back("refresh"); }
};

} // namespace testsupport
