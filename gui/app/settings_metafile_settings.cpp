// The display-options block of the session file: the side panel's boxes as
// typed, the first data set's continent options and the colour scale;
// read back into the boxes and applied as their own handlers apply them.
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "display_settings.h"
#include "heatmap.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "progress.h"
#include "scale.h"
#include "session_rules.h"
#include "settings_metafile.h"
#include "show_labels.h"
#include "show_tree.h"
#include "tag_file_reader.h"

using namespace mainids;

namespace {

std::string tick(const wxCheckBox* box)
{
    return box->GetValue() ? "1" : "0";
}

std::string textOf(const wxTextCtrl* box)
{
    return box->GetValue().utf8_string();
}

// The keys of the block in writing (and reading) order, without the two
// colour-scale keys that end it.
const char* const kKeys[] = {
    "showXtree",          "showYtree",    "showXlab",          "showYlab",          "showScale",
    "wholeXsize",         "wholeYsize",   "treeXsize",         "treeYsize",         "treePenWidth",
    "labelXsize",         "labelYsize",   "fontSize",          "usePopLabels",      "perpPopLabels",
    "scaleWidth",         "scaleBarSize", "scaleTextSize",     "scaleFormat",       "scaleMax",
    "sepcontscale",       "contsize",     "showContinentRows", "showContinentCols", "showClassification",
    "classificationSize",
};

} // namespace

void SettingsMetafile::writeSettings()
{
    if (mode != 1 || !out) {
        return;
    }
    const KarvMainWindow& w = *mainWindow;
    const InputData& d = *primary;
    *out << "<settings>\n";
    writeTag("showXtree", tick(w.showXtreeCheck));
    writeTag("showYtree", tick(w.showYtreeCheck));
    writeTag("showXlab", tick(w.showXlabCheck));
    writeTag("showYlab", tick(w.showYlabCheck));
    writeTag("showScale", tick(w.showScaleCheck));
    writeTag("wholeXsize", textOf(w.wholeXsizeText));
    writeTag("wholeYsize", textOf(w.wholeYsizeText));
    writeTag("treeXsize", textOf(w.treeXsizeText));
    writeTag("treeYsize", textOf(w.treeYsizeText));
    writeTag("treePenWidth", textOf(w.treePenWidthText));
    writeTag("labelXsize", textOf(w.labelXsizeText));
    writeTag("labelYsize", textOf(w.labelYsizeText));
    writeTag("fontSize", textOf(w.fontSizeText));
    writeTag("usePopLabels", tick(w.usePopLabelsCheck));
    writeTag("perpPopLabels", tick(w.perpPopLabelsCheck));
    writeTag("scaleWidth", textOf(w.scaleWidthText));
    writeTag("scaleBarSize", textOf(w.scaleBarSizeText));
    writeTag("scaleTextSize", textOf(w.scaleTextSizeText));
    writeTag("scaleFormat", textOf(w.scaleFormatText));
    writeTag("scaleMax", textOf(w.scaleMaxText));
    writeTag("sepcontscale", d.sepcontscale ? "1" : "0");
    writeTag("contsize", sessionrules::realToString(d.contsize));
    writeTag("showContinentRows", tick(w.showContinentRowsCheck));
    writeTag("showContinentCols", tick(w.showContinentColsCheck));
    writeTag("showClassification", tick(w.showClassificationCheck));
    writeTag("classificationSize", textOf(w.classificationSizeText));
    const Heatmap& heatmap = *w.display->heatmap;
    writeTag("scalecolours", sessionrules::colourStopsText(heatmap.colourStops()));
    writeTag("scaletimes", sessionrules::lengthsText(heatmap.stopLengths()));
    *out << "</settings>\n";
}

void SettingsMetafile::readSettings(Progress* progress, int from, int to)
{
    if (mode != 2 || !reader) {
        return;
    }
    // Without the block's line every key is looked up from where the
    // reader stands.
    const long long here = reader->position();
    const long long block = reader->findTag("<settings>");
    if (block < 0) {
        reader->clearState();
        reader->moveTo(here);
    }
    int at = from;
    auto stepOn = [&] {
        if (progress) {
            at = static_cast<int>(at + (to - at) / 27.0);
            progress->update(at);
        }
    };

    for (const char* key : kKeys) {
        stepOn();
        const std::string name = key;
        guardedKey([&] { applySetting(name, value(name, block)); });
        if (name == "usePopLabels") {
            stepOn();
        }
    }

    stepOn();
    guardedKey([&] {
        const std::string colours = value("scalecolours", block);
        const std::string times = value("scaletimes", block);
        const std::vector<ColourStop> stops = Heatmap::parseColours(wxString::FromUTF8(colours));
        const std::vector<double> lengths = Heatmap::parseTimes(wxString::FromUTF8(times));
        if (stops.size() == lengths.size()) {
            mainWindow->display->heatmap->setColours(stops, lengths);
        }
    });
    stepOn();
    mainWindow->display->Refresh(true);
}

void SettingsMetafile::applySetting(const std::string& key, const std::string& text)
{
    KarvMainWindow& w = *mainWindow;
    KarvDisplay& display = *w.display;
    const bool ticked = toInt(text) != 0;

    // A strip shown or hidden: no layout until the display is switched on.
    const struct {
        const char* key;
        wxCheckBox* box;
        wxWindow* strip;
    } strips[] = {
        {"showXtree", w.showXtreeCheck, display.leftTree}, {"showYtree", w.showYtreeCheck, display.topTree},
        {"showXlab", w.showXlabCheck, display.leftLabels}, {"showYlab", w.showYlabCheck, display.topLabels},
        {"showScale", w.showScaleCheck, display.scale},
    };
    for (const auto& s : strips) {
        if (key == s.key) {
            s.box->SetValue(ticked);
            s.strip->Show(ticked);
            w.redraw(false);
            return;
        }
    }

    // Boxes and check boxes applied as their own handlers apply them.
    const struct {
        const char* key;
        wxTextCtrl* box;
        int id;
    } boxes[] = {
        {"wholeXsize", w.wholeXsizeText, kWholeXSize},
        {"wholeYsize", w.wholeYsizeText, kWholeYSize},
        {"treeXsize", w.treeXsizeText, kTreeXSize},
        {"treeYsize", w.treeYsizeText, kTreeYSize},
        {"treePenWidth", w.treePenWidthText, kTreePenWidth},
        {"labelXsize", w.labelXsizeText, kLabelXSize},
        {"labelYsize", w.labelYsizeText, kLabelYSize},
        {"fontSize", w.fontSizeText, kFontSize},
        {"scaleWidth", w.scaleWidthText, kScaleWidth},
        {"scaleBarSize", w.scaleBarSizeText, kScaleBarSize},
        {"scaleTextSize", w.scaleTextSizeText, kScaleTextSize},
        {"scaleFormat", w.scaleFormatText, kScaleFormat},
        {"scaleMax", w.scaleMaxText, kScaleMax},
    };
    for (const auto& b : boxes) {
        if (key == b.key) {
            b.box->ChangeValue(wxString::FromUTF8(text));
            w.applyControl(b.id);
            return;
        }
    }
    const struct {
        const char* key;
        wxCheckBox* box;
        int id;
    } checks[] = {
        {"usePopLabels", w.usePopLabelsCheck, kUsePopLabels},
        {"perpPopLabels", w.perpPopLabelsCheck, kPerpPopLabels},
        {"sepcontscale", w.sepcontscaleCheck, kSepContScale},
        {"showContinentRows", w.showContinentRowsCheck, kShowContinentRows},
        {"showContinentCols", w.showContinentColsCheck, kShowContinentCols},
        {"showClassification", w.showClassificationCheck, kShowClassification},
    };
    for (const auto& c : checks) {
        if (key == c.key) {
            c.box->SetValue(ticked);
            w.applyControl(c.id);
            return;
        }
    }

    if (key == "contsize") {
        applyContinentSize(text);
    } else if (key == "classificationSize") {
        // Stored as read; shown at the next repaint.
        w.classificationSizeText->ChangeValue(wxString::FromUTF8(text));
        display.settings->classificationSize = toInt(text);
    }
}

void SettingsMetafile::applyContinentSize(const std::string& text)
{
    KarvMainWindow& w = *mainWindow;
    InputData& d = *primary;
    // The continent size holds whole numbers of at least 1; a smaller one
    // keeps the size in force.
    const int n = toInt(text);
    if (n >= 1) {
        d.contsize = n;
        if (d.tree) {
            d.updateTreeLayout();
        }
        w.contsizeText->ChangeValue(wxString::FromUTF8(text));
    } else {
        w.contsizeText->ChangeValue(wxString::FromUTF8(sessionrules::realToString(d.contsize)));
    }
    w.display->updateGrid();
}
