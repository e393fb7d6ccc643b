// The side panel of display options: its controls, their layout and
// tooltips, and the handlers that apply a change at once.
#include "karv_main_window.h"

#include <optional>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "data.h"
#include "display_settings.h"
#include "handler_guard.h"
#include "input_data.h"
#include "karv_display.h"
#include "main_window_ids.h"
#include "pixel_math.h"
#include "scale.h"
#include "show_labels.h"
#include "show_tree.h"
#include "side_panel_rules.h"

using namespace mainids;

namespace {

std::string textOf(const wxTextCtrl* box)
{
    return box->GetValue().utf8_string();
}

void showInt(wxTextCtrl* box, int value)
{
    box->ChangeValue(sidepanel::formatInt(value));
}

void showNumber(wxTextCtrl* box, double value)
{
    box->ChangeValue(sidepanel::formatNumber(value));
}

// The integer of `box` when it is `lowest` or above; otherwise the box
// shows `inForce` again.
std::optional<int> readIntBox(wxTextCtrl* box, int lowest, int inForce)
{
    const std::optional<int> value = sidepanel::acceptInt(textOf(box), lowest);
    if (!value)
        showInt(box, inForce);
    return value;
}

} // namespace

void KarvMainWindow::buildSidePanel()
{
    DisplaySettings& s = *display->settings;
    auto textBox = [this](int id, const wxString& text) {
        return new wxTextCtrl(sidePanel, id, text, wxDefaultPosition, wxSize(50, -1), wxTE_PROCESS_ENTER);
    };
    auto checkBox = [this](int id, const char* label) { return new wxCheckBox(sidePanel, id, label); };
    auto caption = [this](const char* text) { return new wxStaticText(sidePanel, wxID_ANY, text); };
    auto intText = [](int value) { return wxString(sidepanel::formatInt(value)); };
    auto numberText = [](double value) { return wxString(sidepanel::formatNumber(value)); };

    // Created in screen order, which is also the tab order.
    displayCheck = checkBox(kDisplay, "Display");
    refreshButton = new wxButton(sidePanel, kRefresh, "Refresh");
    showXlabCheck = checkBox(kShowXLabels, "Show X labels?");
    showYlabCheck = checkBox(kShowYLabels, "Show Y labels?");
    showXtreeCheck = checkBox(kShowXTree, "Show X tree?");
    showYtreeCheck = checkBox(kShowYTree, "Show Y tree?");
    showScaleCheck = checkBox(kShowScale, "Show scale?");

    showXlabCheck->SetValue(false);
    showYlabCheck->SetValue(false);
    showXtreeCheck->SetValue(false);
    showYtreeCheck->SetValue(false);
    showScaleCheck->SetValue(true);
    displayCheck->SetValue(displayEnabled);

    sideSizer = new wxFlexGridSizer(0, 1, 9, 10);

    auto* displayRow = new wxBoxSizer(wxHORIZONTAL);
    displayRow->Add(displayCheck, 0, 0, 0);
    displayRow->Add(refreshButton, 0, 0, 0);
    sideSizer->Add(displayRow, 0, 0, 0);
    sideSizer->Add(showXlabCheck, 0, 0, 0);
    sideSizer->Add(showYlabCheck, 0, 0, 0);
    sideSizer->Add(showXtreeCheck, 0, 0, 0);
    sideSizer->Add(showYtreeCheck, 0, 0, 0);
    sideSizer->Add(showScaleCheck, 0, 0, 0);

    auto* dimensions = new wxBoxSizer(wxVERTICAL);
    dimensions->Add(caption("Dimensions:"), 0, 0, 0);
    auto* dimensionBoxes = new wxBoxSizer(wxHORIZONTAL);
    wholeXsizeText = textBox(kWholeXSize, intText(display->wholeWidth));
    dimensionBoxes->Add(wholeXsizeText, 0, 0, 0);
    dimensionBoxes->Add(caption("by"), 0, 0, 0);
    wholeYsizeText = textBox(kWholeYSize, intText(display->wholeHeight));
    dimensionBoxes->Add(wholeYsizeText, 0, 0, 0);
    dimensions->Add(dimensionBoxes, 0, 0, 0);
    sideSizer->Add(dimensions, 0, 0, 0);

    auto* treeSize = new wxBoxSizer(wxVERTICAL);
    treeSize->Add(caption("Tree Display Size:"), 0, 0, 0);
    auto* treeSizeGrid = new wxFlexGridSizer(0, 2, 0, 0);
    treeSizeGrid->Add(caption("X:"), 0, 0, 0);
    treeXsizeText = textBox(kTreeXSize, intText(display->leftTree->thickness));
    treeSizeGrid->Add(treeXsizeText, 0, 0, 0);
    treeSizeGrid->Add(caption("Y:"), 0, 0, 0);
    treeYsizeText = textBox(kTreeYSize, intText(display->topTree->thickness));
    treeSizeGrid->Add(treeYsizeText, 0, 0, 0);
    treeSize->Add(treeSizeGrid, 0, 0, 0);
    sideSizer->Add(treeSize, 0, 0, 0);

    auto* penGrid = new wxFlexGridSizer(0, 2, 0, 0);
    penGrid->Add(caption("Tree Width:"), 0, 0, 0);
    treePenWidthText = textBox(kTreePenWidth, intText(s.treePenWidth));
    penGrid->Add(treePenWidthText, 0, 0, 0);
    sideSizer->Add(penGrid, 0, 0, 0);

    auto* labelSize = new wxBoxSizer(wxVERTICAL);
    labelSize->Add(caption("Label Display Size:"), 0, 0, 0);
    auto* labelSizeGrid = new wxFlexGridSizer(0, 2, 0, 0);
    labelSizeGrid->Add(caption("X:"), 0, 0, 0);
    labelXsizeText = textBox(kLabelXSize, intText(display->leftLabels->thickness));
    labelSizeGrid->Add(labelXsizeText, 0, 0, 0);
    labelSizeGrid->Add(caption("Y:"), 0, 0, 0);
    labelYsizeText = textBox(kLabelYSize, intText(display->topLabels->thickness));
    labelSizeGrid->Add(labelYsizeText, 0, 0, 0);
    labelSize->Add(labelSizeGrid, 0, 0, 0);
    sideSizer->Add(labelSize, 0, 0, 0);

    auto* fontGrid = new wxFlexGridSizer(0, 2, 0, 0);
    fontGrid->Add(caption("Label size:"), 0, 0, 0);
    fontSizeText = textBox(kFontSize, numberText(s.fontSize));
    fontGrid->Add(fontSizeText, 0, 0, 0);
    sideSizer->Add(fontGrid, 0, 0, 0);

    // Options that live in the display settings take their stored values
    // through the same steps as their handlers; nothing repaints yet, as
    // the display is still off.
    auto* labelOptions = new wxFlexGridSizer(0, 1, 0, 0);
    usePopLabelsCheck = checkBox(kUsePopLabels, "Population labels?");
    usePopLabelsCheck->SetValue(s.usePopLabels);
    redraw(false);
    labelOptions->Add(usePopLabelsCheck, 0, 0, 0);
    perpPopLabelsCheck = checkBox(kPerpPopLabels, "Perpendicular?");
    perpPopLabelsCheck->SetValue(s.perpPopLabels);
    redraw(false);
    labelOptions->Add(perpPopLabelsCheck, 0, 0, 0);
    showClassificationCheck = checkBox(kShowClassification, "Label Classification?");
    showClassificationCheck->SetValue(s.showClassification);
    redraw(false);
    labelOptions->Add(showClassificationCheck, 0, 0, 0);
    sideSizer->Add(labelOptions, 0, 0, 0);

    auto* scaleGrid = new wxFlexGridSizer(0, 2, 0, 0);
    auto scaleRow = [&](const char* text, wxTextCtrl* box) {
        scaleGrid->Add(caption(text), 0, 0, 0);
        scaleGrid->Add(box, 0, 0, 0);
        return box;
    };
    classificationSizeText =
        scaleRow("Label Box Size", textBox(kClassificationSize, intText(s.classificationSize)));
    scaleWidthText = scaleRow("Scale Size", textBox(kScaleWidth, intText(display->scale->thickness)));
    scaleBarSizeText = scaleRow("Scale bar size", textBox(kScaleBarSize, intText(s.scaleBarSize)));
    scaleTextSizeText = scaleRow("Scale text size", textBox(kScaleTextSize, intText(s.scaleTextSize)));
    scaleFormatText = scaleRow("Scale format", textBox(kScaleFormat, s.scaleFormat));
    scaleMinText = scaleRow("Scale min", textBox(kScaleMin, numberText(s.scaleMin)));
    scaleMaxText = scaleRow("Scale max", textBox(kScaleMax, numberText(s.scaleMax)));
    sideSizer->Add(scaleGrid, 0, 0, 0);

    auto* continentOptions = new wxFlexGridSizer(0, 1, 0, 0);
    sepcontscaleCheck = checkBox(kSepContScale, "Rescale Continents?");
    sepcontscaleCheck->SetValue(primaryData->sepcontscale);
    rescaleStep();
    redraw(true);
    continentOptions->Add(sepcontscaleCheck, 0, 0, 0);
    showContinentRowsCheck = checkBox(kShowContinentRows, "Continent Rows?");
    showContinentRowsCheck->SetValue(s.showContinentRows);
    redraw(true);
    continentOptions->Add(showContinentRowsCheck, 0, 0, 0);
    showContinentColsCheck = checkBox(kShowContinentCols, "Continent Cols?");
    showContinentColsCheck->SetValue(s.showContinentCols);
    redraw(true);
    continentOptions->Add(showContinentColsCheck, 0, 0, 0);
    auto* contsizeGrid = new wxFlexGridSizer(0, 2, 0, 0);
    contsizeGrid->Add(caption("Continent Size"), 0, 0, 0);
    contsizeText = textBox(kContSize, numberText(primaryData->contsize));
    contsizeGrid->Add(contsizeText, 0, 0, 0);
    continentOptions->Add(contsizeGrid, 0, 0, 0);
    sideSizer->Add(continentOptions, 0, 0, 0);

    auto* popScaleGrid = new wxFlexGridSizer(0, 2, 0, 0);
    popScaleGrid->Add(caption("Population Scale"), 0, 0, 0);
    popsizescaleText = textBox(kPopSizeScale, numberText(s.popsizescale));
    popScaleGrid->Add(popsizescaleText, 0, 0, 0);
    sideSizer->Add(popScaleGrid, 0, 0, 0);
}

void KarvMainWindow::bindSidePanel()
{
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onDisplayToggle, this, kDisplay);
    Bind(wxEVT_BUTTON, &KarvMainWindow::onRefresh, this, kRefresh);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onShowXLabels, this, kShowXLabels);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onShowYLabels, this, kShowYLabels);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onShowXTree, this, kShowXTree);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onShowYTree, this, kShowYTree);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onShowScale, this, kShowScale);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onWholeXSizeEnter, this, kWholeXSize);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onWholeYSizeEnter, this, kWholeYSize);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onTreeXSizeEnter, this, kTreeXSize);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onTreeYSizeEnter, this, kTreeYSize);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onLabelXSizeEnter, this, kLabelXSize);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onLabelYSizeEnter, this, kLabelYSize);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onTreePenWidthEnter, this, kTreePenWidth);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onFontSizeEnter, this, kFontSize);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onUsePopLabels, this, kUsePopLabels);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onPerpPopLabels, this, kPerpPopLabels);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onShowClassification, this, kShowClassification);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onClassificationSizeEnter, this, kClassificationSize);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onScaleWidthEnter, this, kScaleWidth);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onScaleBarSizeEnter, this, kScaleBarSize);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onScaleTextSizeEnter, this, kScaleTextSize);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onScaleFormatEnter, this, kScaleFormat);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onScaleMinEnter, this, kScaleMin);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onScaleMaxEnter, this, kScaleMax);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onSepContScale, this, kSepContScale);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onShowContinentRows, this, kShowContinentRows);
    Bind(wxEVT_CHECKBOX, &KarvMainWindow::onShowContinentCols, this, kShowContinentCols);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onContSizeEnter, this, kContSize);
    Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onPopSizeScaleEnter, this, kPopSizeScale);
}

void KarvMainWindow::setSidePanelTooltips()
{
    displayCheck->SetToolTip("Toggles whether the display is visible (useful for large datasets)");
    refreshButton->SetToolTip("Apply all settings and redraw the display");
    showXlabCheck->SetToolTip("Display the left label area?");
    showYlabCheck->SetToolTip("Display the top label area?");
    showXtreeCheck->SetToolTip("Display the left tree area?");
    showYtreeCheck->SetToolTip("Display the top tree area?");
    showScaleCheck->SetToolTip("Display the scale area?");
    wholeXsizeText->SetToolTip("Width of the whole display");
    wholeYsizeText->SetToolTip("Height of the whole display");
    treeXsizeText->SetToolTip("Width of the left tree area");
    treeYsizeText->SetToolTip("Height of the top tree area");
    treePenWidthText->SetToolTip("Tree pen width (integer)");
    labelXsizeText->SetToolTip("Width of the left label area");
    labelYsizeText->SetToolTip("Height of the top label area");
    fontSizeText->SetToolTip(
        "Font size for labels. -ve values: proportion of available space.  +ve values: size in pixels.");
    usePopLabelsCheck->SetToolTip(
        "Display population labels (set in Organise->Rename Populations) instead of individual labels?");
    perpPopLabelsCheck->SetToolTip("Should population labels be rotated?");
    showClassificationCheck->SetToolTip(
        "Display the classification box, selected in Organise->Classify Individuals");
    classificationSizeText->SetToolTip("Size of classification box");
    scaleWidthText->SetToolTip("Width of the scale area");
    scaleBarSizeText->SetToolTip("Width of the scale bar");
    scaleTextSizeText->SetToolTip("Font size of the scale area, in pixels");
    scaleFormatText->SetToolTip(
        "Format of the scale (c printf format).  Try %0.xf where x is the number of decimal places");
    scaleMinText->SetToolTip(
        "Minimum value of the scale, below which entries are truncated to white. -1 for no limit.");
    scaleMaxText->SetToolTip(
        "Maximum value of the scale, above which entries are truncated to black. -1 for no limit.");
    sepcontscaleCheck->SetToolTip(
        "If continents are defined via a force file, should their copy counts be scaled differently?");
    showContinentRowsCheck->SetToolTip(
        "If continents are defined via a force file, should they be shown on the left?");
    showContinentColsCheck->SetToolTip(
        "If continents are defined via a force file, should they be shown on the top?");
    contsizeText->SetToolTip("If continents are rescaled, how many individuals wide should they be?");
    popsizescaleText->SetToolTip(
        "When in viewmode \"Aggregated (alternative)\", change the effective population "
        "sizes by this power.");
}

// ---- follow-up steps ----

void KarvMainWindow::guarded(void (KarvMainWindow::*step)())
{
    runGuarded(this, [this, step] { (this->*step)(); });
}

void KarvMainWindow::rescaleStep()
{
    if (!primaryData->copyData)
        return;
    const DisplaySettings& s = *display->settings;
    primaryData->sepcontscale = sepcontscaleCheck->GetValue();
    primaryData->makeIndMatrix(s.scaleMin, s.scaleMax);
    primaryData->makePopMatrix(s.scaleMin, s.scaleMax);
}

void KarvMainWindow::resizeStrip(wxWindow* strip, bool across, int* thickness, int value)
{
    // `across` true: the strip lies above the heat map and its size across
    // is its height.
    if (across) {
        strip->SetMinSize(wxSize(-1, value));
        strip->SetSize(wxSize(strip->GetSize().x, value));
    } else {
        strip->SetMinSize(wxSize(value, -1));
        strip->SetSize(wxSize(value, strip->GetSize().y));
    }
    *thickness = value;
    display->layout(false);
}

void KarvMainWindow::showStrip(wxWindow* strip, bool shown)
{
    strip->Show(shown);
    redraw(true);
}

void KarvMainWindow::showWholeSize()
{
    showInt(wholeXsizeText, display->wholeWidth);
    showInt(wholeYsizeText, display->wholeHeight);
}

// ---- text boxes ----

void KarvMainWindow::enterWholeXSize()
{
    const std::optional<int> value = sidepanel::acceptInt(textOf(wholeXsizeText), 1);
    if (!value) {
        showWholeSize();
        return;
    }
    resizeDisplay(*value, display->wholeHeight);
}

void KarvMainWindow::enterWholeYSize()
{
    const std::optional<int> value = sidepanel::acceptInt(textOf(wholeYsizeText), 1);
    if (!value) {
        showWholeSize();
        return;
    }
    resizeDisplay(display->wholeWidth, *value);
}

void KarvMainWindow::enterTreeXSize()
{
    ShowTree* strip = display->leftTree;
    if (const std::optional<int> value = readIntBox(treeXsizeText, 1, strip->thickness))
        resizeStrip(strip, false, &strip->thickness, *value);
}

void KarvMainWindow::enterTreeYSize()
{
    ShowTree* strip = display->topTree;
    if (const std::optional<int> value = readIntBox(treeYsizeText, 1, strip->thickness))
        resizeStrip(strip, true, &strip->thickness, *value);
}

void KarvMainWindow::enterLabelXSize()
{
    ShowLabels* strip = display->leftLabels;
    if (const std::optional<int> value = readIntBox(labelXsizeText, 1, strip->thickness))
        resizeStrip(strip, false, &strip->thickness, *value);
}

void KarvMainWindow::enterLabelYSize()
{
    ShowLabels* strip = display->topLabels;
    if (const std::optional<int> value = readIntBox(labelYsizeText, 1, strip->thickness))
        resizeStrip(strip, true, &strip->thickness, *value);
}

void KarvMainWindow::enterTreePenWidth()
{
    DisplaySettings& s = *display->settings;
    if (const std::optional<int> value = readIntBox(treePenWidthText, 1, s.treePenWidth)) {
        s.treePenWidth = *value;
        redraw(false);
    }
}

void KarvMainWindow::enterFontSize()
{
    display->settings->fontSize = sidepanel::readNumber(textOf(fontSizeText));
    redraw(false);
}

void KarvMainWindow::enterClassificationSize()
{
    DisplaySettings& s = *display->settings;
    if (const std::optional<int> value = readIntBox(classificationSizeText, 0, s.classificationSize)) {
        s.classificationSize = *value;
        redraw(false);
    }
}

void KarvMainWindow::enterScaleWidth()
{
    Scale* strip = display->scale;
    if (const std::optional<int> value = readIntBox(scaleWidthText, 1, strip->thickness)) {
        strip->thickness = *value;
        strip->SetMinSize(wxSize(*value, -1));
        strip->SetSize(wxSize(*value, strip->GetSize().y));
        redraw(true);
    }
}

void KarvMainWindow::enterScaleBarSize()
{
    DisplaySettings& s = *display->settings;
    if (const std::optional<int> value = readIntBox(scaleBarSizeText, 1, s.scaleBarSize)) {
        s.scaleBarSize = *value;
        redraw(true);
    }
}

void KarvMainWindow::enterScaleTextSize()
{
    DisplaySettings& s = *display->settings;
    if (const std::optional<int> value = readIntBox(scaleTextSizeText, 1, s.scaleTextSize)) {
        s.scaleTextSize = *value;
        redraw(false);
    }
}

void KarvMainWindow::enterScaleFormat()
{
    // Stored as typed: every use goes through the scale-format validator.
    display->settings->scaleFormat = scaleFormatText->GetValue();
    redraw(false);
}

void KarvMainWindow::enterScaleMin()
{
    display->settings->scaleMin = sidepanel::readScaleBound(textOf(scaleMinText));
    rescaleStep();
    redraw(true);
}

void KarvMainWindow::enterScaleMax()
{
    display->settings->scaleMax = sidepanel::readScaleBound(textOf(scaleMaxText));
    rescaleStep();
    redraw(true);
}

void KarvMainWindow::enterContSize()
{
    InputData& d = *primaryData;
    // The continent size only ever holds whole numbers.
    const std::optional<int> value = readIntBox(contsizeText, 1, pixel::trunc(d.contsize));
    if (!value)
        return;
    d.contsize = *value;
    if (d.tree)
        d.updateTreeLayout();
    redraw(true);
}

void KarvMainWindow::enterPopSizeScale()
{
    DisplaySettings& s = *display->settings;
    const std::optional<double> value = sidepanel::acceptPopSizeScale(textOf(popsizescaleText));
    if (!value) {
        showNumber(popsizescaleText, s.popsizescale);
        return;
    }
    s.popsizescale = *value;
    showNumber(popsizescaleText, *value);
    redraw(true);
}

void KarvMainWindow::applyControl(int id)
{
    DisplaySettings& s = *display->settings;
    switch (id) {
    case kWholeXSize:
        enterWholeXSize();
        break;
    case kWholeYSize:
        enterWholeYSize();
        break;
    case kTreeXSize:
        enterTreeXSize();
        break;
    case kTreeYSize:
        enterTreeYSize();
        break;
    case kLabelXSize:
        enterLabelXSize();
        break;
    case kLabelYSize:
        enterLabelYSize();
        break;
    case kTreePenWidth:
        enterTreePenWidth();
        break;
    case kFontSize:
        enterFontSize();
        break;
    case kClassificationSize:
        enterClassificationSize();
        break;
    case kScaleWidth:
        enterScaleWidth();
        break;
    case kScaleBarSize:
        enterScaleBarSize();
        break;
    case kScaleTextSize:
        enterScaleTextSize();
        break;
    case kScaleFormat:
        enterScaleFormat();
        break;
    case kScaleMin:
        enterScaleMin();
        break;
    case kScaleMax:
        enterScaleMax();
        break;
    case kContSize:
        enterContSize();
        break;
    case kPopSizeScale:
        enterPopSizeScale();
        break;
    case kUsePopLabels:
        s.usePopLabels = usePopLabelsCheck->GetValue();
        redraw(false);
        break;
    case kPerpPopLabels:
        s.perpPopLabels = perpPopLabelsCheck->GetValue();
        redraw(false);
        break;
    case kShowClassification:
        s.showClassification = showClassificationCheck->GetValue();
        redraw(false);
        break;
    case kSepContScale:
        rescaleStep();
        redraw(true);
        break;
    case kShowContinentRows:
        s.showContinentRows = showContinentRowsCheck->GetValue();
        redraw(true);
        break;
    case kShowContinentCols:
        s.showContinentCols = showContinentColsCheck->GetValue();
        redraw(true);
        break;
    default:
        break;
    }
}

// ---- handlers ----

void KarvMainWindow::onDisplayToggle(wxCommandEvent&)
{
    const bool on = displayCheck->GetValue();
    runGuarded(this, [this, on] { switchDisplay(on); });
}

void KarvMainWindow::onRefresh(wxCommandEvent&)
{
    runGuarded(this, [this] { switchDisplay(true); });
}

void KarvMainWindow::onShowXLabels(wxCommandEvent&)
{
    runGuarded(this, [this] { showStrip(display->leftLabels, showXlabCheck->GetValue()); });
}

void KarvMainWindow::onShowYLabels(wxCommandEvent&)
{
    runGuarded(this, [this] { showStrip(display->topLabels, showYlabCheck->GetValue()); });
}

void KarvMainWindow::onShowXTree(wxCommandEvent&)
{
    runGuarded(this, [this] { showStrip(display->leftTree, showXtreeCheck->GetValue()); });
}

void KarvMainWindow::onShowYTree(wxCommandEvent&)
{
    runGuarded(this, [this] { showStrip(display->topTree, showYtreeCheck->GetValue()); });
}

void KarvMainWindow::tickStrip(Strip strip)
{
    wxCheckBox* box = showXlabCheck;
    wxWindow* panel = display->leftLabels;
    if (strip == Strip::yLabels) {
        box = showYlabCheck;
        panel = display->topLabels;
    } else if (strip == Strip::xTree) {
        box = showXtreeCheck;
        panel = display->leftTree;
    } else if (strip == Strip::yTree) {
        box = showYtreeCheck;
        panel = display->topTree;
    }
    box->SetValue(true);
    showStrip(panel, true);
}

void KarvMainWindow::onShowScale(wxCommandEvent&)
{
    runGuarded(this, [this] { showStrip(display->scale, showScaleCheck->GetValue()); });
}

void KarvMainWindow::onWholeXSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterWholeXSize);
}

void KarvMainWindow::onWholeYSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterWholeYSize);
}

void KarvMainWindow::onTreeXSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterTreeXSize);
}

void KarvMainWindow::onTreeYSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterTreeYSize);
}

void KarvMainWindow::onTreePenWidthEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterTreePenWidth);
}

void KarvMainWindow::onLabelXSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterLabelXSize);
}

void KarvMainWindow::onLabelYSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterLabelYSize);
}

void KarvMainWindow::onFontSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterFontSize);
}

void KarvMainWindow::onUsePopLabels(wxCommandEvent&)
{
    runGuarded(this, [this] { applyControl(kUsePopLabels); });
}

void KarvMainWindow::onPerpPopLabels(wxCommandEvent&)
{
    runGuarded(this, [this] { applyControl(kPerpPopLabels); });
}

void KarvMainWindow::onShowClassification(wxCommandEvent&)
{
    runGuarded(this, [this] { applyControl(kShowClassification); });
}

void KarvMainWindow::onClassificationSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterClassificationSize);
}

void KarvMainWindow::onScaleWidthEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterScaleWidth);
}

void KarvMainWindow::onScaleBarSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterScaleBarSize);
}

void KarvMainWindow::onScaleTextSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterScaleTextSize);
}

void KarvMainWindow::onScaleFormatEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterScaleFormat);
}

void KarvMainWindow::onScaleMinEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterScaleMin);
}

void KarvMainWindow::onScaleMaxEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterScaleMax);
}

void KarvMainWindow::onSepContScale(wxCommandEvent&)
{
    runGuarded(this, [this] { applyControl(kSepContScale); });
}

void KarvMainWindow::onShowContinentRows(wxCommandEvent&)
{
    runGuarded(this, [this] { applyControl(kShowContinentRows); });
}

void KarvMainWindow::onShowContinentCols(wxCommandEvent&)
{
    runGuarded(this, [this] { applyControl(kShowContinentCols); });
}

void KarvMainWindow::onContSizeEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterContSize);
}

void KarvMainWindow::onPopSizeScaleEnter(wxCommandEvent&)
{
    guarded(&KarvMainWindow::enterPopSizeScale);
}
