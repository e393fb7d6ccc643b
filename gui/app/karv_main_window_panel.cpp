// The side panel of display options: its controls, their layout and
// tooltips, and the handlers that apply a change at once.
#include "karv_main_window.h"

#include <optional>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "data.h"
#include "display_settings.h"
#include "file_text.h"
#include "handler_guard.h"
#include "input_data.h"
#include "karv_display.h"
#include "main_window_ids.h"
#include "name_rules.h"
#include "pixel_math.h"
#include "scale.h"
#include "show_labels.h"
#include "show_tree.h"
#include "side_panel_options.h"
#include "side_panel_rules.h"

using namespace mainids;

namespace {

// Returns the box's text as UTF-8 in a std::string, the form in which typed text goes to the
// sidepanel parsers and to the session.
std::string textOf(const wxTextCtrl* box)
{
    return box->GetValue().utf8_string();
}

void showInt(wxTextCtrl* box, int value)
{
    // ChangeValue rather than SetValue writes the text without sending a text event, so putting a
    // value back never counts as typing. The same holds in showNumber.
    box->ChangeValue(sidepanel::formatInt(value));
}

void showNumber(wxTextCtrl* box, double value)
{
    box->ChangeValue(sidepanel::formatNumber(value));
}

// Says why a value typed into `box` was refused, over the box's window.
void tellRefused(wxTextCtrl* box, const std::string& message)
{
    // The dialog's parent is the box's top-level window, so the message opens over the window that
    // holds the box and not over some other frame.
    wxMessageBox(wxString::FromUTF8(message), "Value refused", wxOK | wxICON_WARNING | wxCENTRE,
                 wxGetTopLevelParent(box));
}

// A box whose option has an upper end says why it refused a value; the
// others put the value in force back without a word.
void tellOutOfRange(wxTextCtrl* box)
{
    // The box's id must be one of the side panel options, because the option found is dereferenced
    // without a check.
    const sidepanel::Option& option = *sidepanel::optionById(box->GetId());
    // Only options with an upper end get a message. For any other option, the value in force,
    // already put back by the caller, is the only sign of a refusal.
    if (sidepanel::isRanged(option))
        tellRefused(box, sidepanel::rangeMessage(option));
}

// The integer of `box` when it lies in its option's range; otherwise the
// box shows `inForce` again.
std::optional<int> readIntBox(wxTextCtrl* box, int inForce)
{
    // For example, if the box for the left tree shows "abc" while 120 is in force, acceptInt gives
    // no value. The box goes back to 120, any range message follows, and the caller changes
    // nothing because the empty optional fails its if.
    const sidepanel::Option& option = *sidepanel::optionById(box->GetId());
    const std::optional<int> value = sidepanel::acceptInt(textOf(box), option.lowest, option.highest);
    if (!value) {
        showInt(box, inForce);
        tellOutOfRange(box);
    }
    return value;
}

} // namespace

// The caption comes from the option table, so id must be an option's id.
wxCheckBox* KarvMainWindow::makeTick(int id)
{
    return new wxCheckBox(sidePanel, id, sidepanel::optionById(id)->caption);
}

wxTextCtrl* KarvMainWindow::makeBox(int id, const wxString& text)
{
    // Each box is 50 pixels wide with the default height. wxTE_PROCESS_ENTER makes Return send
    // wxEVT_TEXT_ENTER, which bindSidePanel routes to onSideEnter, so a typed value takes effect
    // only on Return.
    return new wxTextCtrl(sidePanel, id, text, wxDefaultPosition, wxSize(50, -1), wxTE_PROCESS_ENTER);
}

void KarvMainWindow::buildSidePanel()
{
    // Builds every control on sidePanel and stacks the groups in sideSizer, a one-column grid with
    // 9 pixels between rows. Each box starts from what the display and its settings hold now, so
    // the display must exist before this runs.
    DisplaySettings& s = *display->settings;
    auto caption = [this](const char* text) { return new wxStaticText(sidePanel, wxID_ANY, text); };
    auto captionOf = [&](int id) { return caption(sidepanel::optionById(id)->caption); };
    // intText and numberText use the same formatting that showInt and showNumber use later, so a
    // box looks the same before and after a value is put back.
    auto intText = [](int value) { return wxString(sidepanel::formatInt(value)); };
    auto numberText = [](double value) { return wxString(sidepanel::formatNumber(value)); };

    // Created in screen order, which is also the tab order.
    displayCheck = makeTick(kDisplay);
    refreshButton = new wxButton(sidePanel, kRefresh, sidepanel::optionById(kRefresh)->caption);
    showXlabCheck = makeTick(kShowXLabels);
    showYlabCheck = makeTick(kShowYLabels);
    showXtreeCheck = makeTick(kShowXTree);
    showYtreeCheck = makeTick(kShowYTree);
    showScaleCheck = makeTick(kShowScale);

    // At the start the label and tree strips are unticked and only the scale is ticked. The
    // display tick follows displayEnabled.
    showXlabCheck->SetValue(false);
    showYlabCheck->SetValue(false);
    showXtreeCheck->SetValue(false);
    showYtreeCheck->SetValue(false);
    showScaleCheck->SetValue(true);
    displayCheck->SetValue(displayEnabled);

    // Zero rows lets the grid grow one row for each Add.
    sideSizer = new wxFlexGridSizer(0, 1, 9, 10);

    // The display tick and the Refresh button share one row at the top.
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
    // The width box, the height option's own caption and the height box sit side by side in a
    // single row.
    wholeXsizeText = makeBox(kWholeXSize, intText(display->wholeWidth));
    dimensionBoxes->Add(wholeXsizeText, 0, 0, 0);
    dimensionBoxes->Add(captionOf(kWholeYSize), 0, 0, 0);
    wholeYsizeText = makeBox(kWholeYSize, intText(display->wholeHeight));
    dimensionBoxes->Add(wholeYsizeText, 0, 0, 0);
    dimensions->Add(dimensionBoxes, 0, 0, 0);
    sideSizer->Add(dimensions, 0, 0, 0);

    // A caption and its box in a two-column grid.
    auto row = [&](wxFlexGridSizer* grid, int id, const wxString& text) {
        grid->Add(captionOf(id), 0, 0, 0);
        wxTextCtrl* box = makeBox(id, text);
        grid->Add(box, 0, 0, 0);
        return box;
    };

    auto* treeSize = new wxBoxSizer(wxVERTICAL);
    treeSize->Add(caption("Tree Display Size:"), 0, 0, 0);
    auto* treeSizeGrid = new wxFlexGridSizer(0, 2, 0, 0);
    // The X box sets the thickness of the left tree strip and the Y box that of the top strip, the
    // same pairing that enterTreeXSize and enterTreeYSize use.
    treeXsizeText = row(treeSizeGrid, kTreeXSize, intText(display->leftTree->thickness));
    treeYsizeText = row(treeSizeGrid, kTreeYSize, intText(display->topTree->thickness));
    treeSize->Add(treeSizeGrid, 0, 0, 0);
    sideSizer->Add(treeSize, 0, 0, 0);

    auto* penGrid = new wxFlexGridSizer(0, 2, 0, 0);
    treePenWidthText = row(penGrid, kTreePenWidth, intText(s.treePenWidth));
    sideSizer->Add(penGrid, 0, 0, 0);

    auto* labelSize = new wxBoxSizer(wxVERTICAL);
    labelSize->Add(caption("Label Display Size:"), 0, 0, 0);
    auto* labelSizeGrid = new wxFlexGridSizer(0, 2, 0, 0);
    // The same X-to-left and Y-to-top pairing holds for the label strips.
    labelXsizeText = row(labelSizeGrid, kLabelXSize, intText(display->leftLabels->thickness));
    labelYsizeText = row(labelSizeGrid, kLabelYSize, intText(display->topLabels->thickness));
    labelSize->Add(labelSizeGrid, 0, 0, 0);
    sideSizer->Add(labelSize, 0, 0, 0);

    auto* fontGrid = new wxFlexGridSizer(0, 2, 0, 0);
    fontSizeText = row(fontGrid, kFontSize, numberText(s.fontSize));
    sideSizer->Add(fontGrid, 0, 0, 0);

    // Options that live in the display settings take their stored values
    // through the same steps as their handlers; nothing repaints yet, as
    // the display is still off.
    auto* labelOptions = new wxFlexGridSizer(0, 1, 0, 0);
    usePopLabelsCheck = makeTick(kUsePopLabels);
    usePopLabelsCheck->SetValue(s.usePopLabels);
    redraw(false);
    labelOptions->Add(usePopLabelsCheck, 0, 0, 0);
    perpPopLabelsCheck = makeTick(kPerpPopLabels);
    perpPopLabelsCheck->SetValue(s.perpPopLabels);
    redraw(false);
    labelOptions->Add(perpPopLabelsCheck, 0, 0, 0);
    showClassificationCheck = makeTick(kShowClassification);
    showClassificationCheck->SetValue(s.showClassification);
    redraw(false);
    labelOptions->Add(showClassificationCheck, 0, 0, 0);
    sideSizer->Add(labelOptions, 0, 0, 0);

    auto* scaleGrid = new wxFlexGridSizer(0, 2, 0, 0);
    classificationSizeText = row(scaleGrid, kClassificationSize, intText(s.classificationSize));
    scaleWidthText = row(scaleGrid, kScaleWidth, intText(display->scale->thickness));
    scaleBarSizeText = row(scaleGrid, kScaleBarSize, intText(s.scaleBarSize));
    scaleTextSizeText = row(scaleGrid, kScaleTextSize, intText(s.scaleTextSize));
    // The scale format is shown as stored, without the number formatting the other boxes use.
    scaleFormatText = row(scaleGrid, kScaleFormat, s.scaleFormat);
    scaleMinText = row(scaleGrid, kScaleMin, numberText(s.scaleMin));
    scaleMaxText = row(scaleGrid, kScaleMax, numberText(s.scaleMax));
    sideSizer->Add(scaleGrid, 0, 0, 0);

    auto* continentOptions = new wxFlexGridSizer(0, 1, 0, 0);
    sepcontscaleCheck = makeTick(kSepContScale);
    // rescaleStep reads this tick into the data, so the tick must hold the stored value before the
    // call. With no data loaded, rescaleStep does nothing.
    sepcontscaleCheck->SetValue(primaryData->sepcontscale);
    rescaleStep();
    redraw(true);
    continentOptions->Add(sepcontscaleCheck, 0, 0, 0);
    showContinentRowsCheck = makeTick(kShowContinentRows);
    showContinentRowsCheck->SetValue(s.showContinentRows);
    redraw(true);
    continentOptions->Add(showContinentRowsCheck, 0, 0, 0);
    showContinentColsCheck = makeTick(kShowContinentCols);
    showContinentColsCheck->SetValue(s.showContinentCols);
    redraw(true);
    continentOptions->Add(showContinentColsCheck, 0, 0, 0);
    auto* contsizeGrid = new wxFlexGridSizer(0, 2, 0, 0);
    // The continent size is shown as a number but read back as a whole number in enterContSize.
    contsizeText = row(contsizeGrid, kContSize, numberText(primaryData->contsize));
    continentOptions->Add(contsizeGrid, 0, 0, 0);
    sideSizer->Add(continentOptions, 0, 0, 0);

    auto* popScaleGrid = new wxFlexGridSizer(0, 2, 0, 0);
    popsizescaleText = row(popScaleGrid, kPopSizeScale, numberText(s.popsizescale));
    sideSizer->Add(popScaleGrid, 0, 0, 0);
}

void KarvMainWindow::bindSidePanel()
{
    // Each option is bound by its kind. The display tick goes to onDisplayToggle and the button to
    // onRefresh, strip and plain ticks go to onSideTick, and every other kind is a text box bound
    // to Return. The binding is on the frame with the control's id, and command events from the
    // panel's controls reach it by propagation.
    for (const sidepanel::Option& option : sidepanel::options()) {
        switch (option.kind) {
        case sidepanel::Kind::display:
            Bind(wxEVT_CHECKBOX, &KarvMainWindow::onDisplayToggle, this, option.id);
            break;
        case sidepanel::Kind::button:
            Bind(wxEVT_BUTTON, &KarvMainWindow::onRefresh, this, option.id);
            break;
        case sidepanel::Kind::strip:
        case sidepanel::Kind::tick:
            Bind(wxEVT_CHECKBOX, &KarvMainWindow::onSideTick, this, option.id);
            break;
        default:
            Bind(wxEVT_TEXT_ENTER, &KarvMainWindow::onSideEnter, this, option.id);
            break;
        }
    }
}

void KarvMainWindow::setSidePanelTooltips()
{
    for (const sidepanel::Option& option : sidepanel::options()) {
        // FindWindow is used without a check, so every option needs a control: this must run after
        // buildSidePanel.
        sidePanel->FindWindow(option.id)->SetToolTip(option.tooltip);
    }
}

// ---- the session's side of the panel ----

std::string KarvMainWindow::sidePanelText(int id) const
{
    // Gives the text the session keeps for control id. An unknown id or a missing control gives an
    // empty string, and so does the button.
    const sidepanel::Option* option = sidepanel::optionById(id);
    const wxWindow* control = option ? sidePanel->FindWindow(id) : nullptr;
    if (!control) {
        return std::string();
    }
    if (sidepanel::isTick(*option)) {
        // A tick is kept as "1" or "0", which showSidePanelText reads back with readInt.
        return static_cast<const wxCheckBox*>(control)->GetValue() ? "1" : "0";
    }
    if (option->kind == sidepanel::Kind::button) {
        return std::string();
    }
    return textOf(static_cast<const wxTextCtrl*>(control));
}

void KarvMainWindow::showSidePanelText(int id, const std::string& text)
{
    // Only puts text into the control and applies nothing. Unknown ids, missing controls and the
    // button are skipped.
    const sidepanel::Option* option = sidepanel::optionById(id);
    wxWindow* control = option ? sidePanel->FindWindow(id) : nullptr;
    if (!control || option->kind == sidepanel::Kind::button) {
        return;
    }
    if (sidepanel::isTick(*option)) {
        // Any nonzero integer ticks the box, so "1" ticks it and "0" clears it.
        static_cast<wxCheckBox*>(control)->SetValue(sidepanel::readInt(text) != 0);
    } else {
        // Box text goes through fromFileText, the reverse of how the session file holds it, and
        // ChangeValue sends no event.
        static_cast<wxTextCtrl*>(control)->ChangeValue(fromFileText(text));
    }
}

void KarvMainWindow::applySidePanelText(int id, const std::string& text)
{
    // Shows the text first and then applies it the way a user's action would. Text boxes and plain
    // ticks go through applyControl, as if Return or a click had come. The display tick and the
    // button are only shown.
    const sidepanel::Option* option = sidepanel::optionById(id);
    if (!option) {
        return;
    }
    showSidePanelText(id, text);
    switch (option->kind) {
    case sidepanel::Kind::display:
    case sidepanel::Kind::button:
        break;
    case sidepanel::Kind::strip:
        // No layout until the display is switched on.
        stripOf(id)->Show(sidepanel::readInt(text) != 0);
        redraw(false);
        break;
    default:
        applyControl(id);
        break;
    }
}

void KarvMainWindow::setClassificationSize(int size)
{
    // Sets the setting only: neither the box nor the picture changes here.
    display->settings->classificationSize = size;
}

// ---- follow-up steps ----

void KarvMainWindow::guarded(void (KarvMainWindow::*step)())
{
    // Runs one of this window's no-argument steps inside runGuarded, so a failing step is handled
    // like a failing handler.
    runGuarded(this, [this, step] { (this->*step)(); });
}

void KarvMainWindow::rescaleStep()
{
    // With no data loaded there are no matrices to rebuild, and the tick stays untouched in the
    // data.
    if (!primaryData->copyData)
        return;
    const DisplaySettings& s = *display->settings;
    // The tick is copied into the data before both matrices are rebuilt over the scale ends in
    // force, so the rebuilt matrices are made with the tick's current state.
    primaryData->sepcontscale = sepcontscaleCheck->GetValue();
    primaryData->makeIndMatrix(s.scaleMin, s.scaleMax);
    primaryData->makePopMatrix(s.scaleMin, s.scaleMax);
}

void KarvMainWindow::resizeStrip(wxWindow* strip, bool across, int* thickness, int value)
{
    // `across` true: the strip lies above the heat map and its size across
    // is its height.
    if (across) {
        // Setting only the minimum size would not resize a strip that is shown now, so both are
        // set, and the other dimension keeps its current value. For example, a left tree at 150
        // gets a minimum of (150, -1) and a size of (150, current height).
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
    // Hiding or showing a strip changes the layout, so redraw is given true.
    strip->Show(shown);
    redraw(true);
}

void KarvMainWindow::showWholeSize()
{
    // Both boxes are rewritten, because either one may hold a refused entry.
    showInt(wholeXsizeText, display->wholeWidth);
    showInt(wholeYsizeText, display->wholeHeight);
}

// ---- text boxes ----

void KarvMainWindow::enterWholeXSize()
{
    // This does not use readIntBox, because a refusal here restores both size boxes through
    // showWholeSize. On success the height in force is kept.
    const sidepanel::Option& option = *sidepanel::optionById(kWholeXSize);
    const std::optional<int> value =
        sidepanel::acceptInt(textOf(wholeXsizeText), option.lowest, option.highest);
    if (!value) {
        showWholeSize();
        tellOutOfRange(wholeXsizeText);
        return;
    }
    resizeDisplay(*value, display->wholeHeight);
}

void KarvMainWindow::enterWholeYSize()
{
    const sidepanel::Option& option = *sidepanel::optionById(kWholeYSize);
    const std::optional<int> value =
        sidepanel::acceptInt(textOf(wholeYsizeText), option.lowest, option.highest);
    if (!value) {
        showWholeSize();
        tellOutOfRange(wholeYsizeText);
        return;
    }
    resizeDisplay(display->wholeWidth, *value);
}

void KarvMainWindow::enterTreeXSize()
{
    // The left tree strip lies beside the heat map, so across is false and the value is its width.
    ShowTree* strip = display->leftTree;
    if (const std::optional<int> value = readIntBox(treeXsizeText, strip->thickness))
        resizeStrip(strip, false, &strip->thickness, *value);
}

void KarvMainWindow::enterTreeYSize()
{
    // The top tree strip lies above the heat map, so across is true and the value is its height.
    ShowTree* strip = display->topTree;
    if (const std::optional<int> value = readIntBox(treeYsizeText, strip->thickness))
        resizeStrip(strip, true, &strip->thickness, *value);
}

void KarvMainWindow::enterLabelXSize()
{
    ShowLabels* strip = display->leftLabels;
    if (const std::optional<int> value = readIntBox(labelXsizeText, strip->thickness))
        resizeStrip(strip, false, &strip->thickness, *value);
}

void KarvMainWindow::enterLabelYSize()
{
    ShowLabels* strip = display->topLabels;
    if (const std::optional<int> value = readIntBox(labelYsizeText, strip->thickness))
        resizeStrip(strip, true, &strip->thickness, *value);
}

void KarvMainWindow::enterTreePenWidth()
{
    DisplaySettings& s = *display->settings;
    if (const std::optional<int> value = readIntBox(treePenWidthText, s.treePenWidth)) {
        s.treePenWidth = *value;
        redraw(false);
    }
}

void KarvMainWindow::enterFontSize()
{
    DisplaySettings& s = *display->settings;
    const std::optional<double> value =
        sidepanel::acceptValue(*sidepanel::optionById(kFontSize), textOf(fontSizeText));
    if (!value) {
        showNumber(fontSizeText, s.fontSize);
        tellOutOfRange(fontSizeText);
        return;
    }
    s.fontSize = *value;
    redraw(false);
}

void KarvMainWindow::enterClassificationSize()
{
    DisplaySettings& s = *display->settings;
    if (const std::optional<int> value = readIntBox(classificationSizeText, s.classificationSize)) {
        s.classificationSize = *value;
        redraw(false);
    }
}

void KarvMainWindow::enterScaleWidth()
{
    Scale* strip = display->scale;
    // The scale strip is resized by width like a left strip, but it gets a full redraw instead of
    // resizeStrip's layout.
    if (const std::optional<int> value = readIntBox(scaleWidthText, strip->thickness)) {
        strip->thickness = *value;
        strip->SetMinSize(wxSize(*value, -1));
        strip->SetSize(wxSize(*value, strip->GetSize().y));
        redraw(true);
    }
}

void KarvMainWindow::enterScaleBarSize()
{
    DisplaySettings& s = *display->settings;
    if (const std::optional<int> value = readIntBox(scaleBarSizeText, s.scaleBarSize)) {
        s.scaleBarSize = *value;
        redraw(true);
    }
}

void KarvMainWindow::enterScaleTextSize()
{
    DisplaySettings& s = *display->settings;
    if (const std::optional<int> value = readIntBox(scaleTextSizeText, s.scaleTextSize)) {
        s.scaleTextSize = *value;
        redraw(false);
    }
}

void KarvMainWindow::enterScaleFormat()
{
    const wxString typed = scaleFormatText->GetValue();
    if (!isStorableText(typed)) {
        // The session file keeps the format: what it cannot hold is refused
        // and the format in force stays.
        scaleFormatText->ChangeValue(display->settings->scaleFormat);
        wxMessageBox(unstorableTextMessage("The scale format"), "Invalid scale format", wxOK | wxCENTRE,
                     this);
        return;
    }
    // Stored as typed: every use goes through the scale-format validator.
    display->settings->scaleFormat = typed;
    redraw(false);
}

void KarvMainWindow::enterScaleEnds(wxTextCtrl* entered)
{
    // The two ends are read as their boxes show them: an end typed into the
    // other box without Return is taken together with this one, so the pair
    // checked is the pair the user sees. A box holding no number is put
    // back, and its end in force is the one checked.
    DisplaySettings& s = *display->settings;
    const std::optional<double> typedMin = sidepanel::acceptScaleBound(textOf(scaleMinText));
    const std::optional<double> typedMax = sidepanel::acceptScaleBound(textOf(scaleMaxText));
    if (!typedMin)
        showNumber(scaleMinText, s.scaleMin);
    if (!typedMax)
        showNumber(scaleMaxText, s.scaleMax);
    // For example, with 0 and 1 in force, min typed as "abc" and max as "5": the min box goes back
    // to 0, and the pair checked is (0, 5).
    const double min = typedMin.value_or(s.scaleMin);
    const double max = typedMax.value_or(s.scaleMax);
    if (!sidepanel::scaleBoundsDrawable(min, max)) {
        showNumber(scaleMinText, s.scaleMin);
        showNumber(scaleMaxText, s.scaleMax);
        // When the pair is refused, both boxes go back to the ends in force, and the message opens
        // over the box where Return was pressed.
        tellRefused(entered, sidepanel::scaleBoundsMessage(min, max));
        return;
    }
    s.scaleMin = min;
    s.scaleMax = max;
    // The matrices are rebuilt over the new ends before the redraw, which would otherwise draw
    // them over the old ends.
    rescaleStep();
    redraw(true);
}

void KarvMainWindow::enterContSize()
{
    InputData& d = *primaryData;
    // The continent size only ever holds whole numbers.
    const std::optional<int> value = readIntBox(contsizeText, pixel::trunc(d.contsize));
    if (!value)
        return;
    d.contsize = *value;
    // The tree layout depends on the continent size, so it is redone when a tree is loaded.
    if (d.tree)
        d.updateTreeLayout();
    redraw(true);
}

void KarvMainWindow::enterPopSizeScale()
{
    DisplaySettings& s = *display->settings;
    const std::optional<double> value = sidepanel::acceptPopSizeScale(textOf(popsizescaleText));
    // Unlike the other boxes, a refused population size scale is put back with no message.
    if (!value) {
        showNumber(popsizescaleText, s.popsizescale);
        return;
    }
    s.popsizescale = *value;
    // An accepted value is written back in its formatted form, so the box shows the value exactly
    // as it is stored.
    showNumber(popsizescaleText, *value);
    redraw(true);
}

void KarvMainWindow::applyControl(int id)
{
    // Sends a side panel id to its step. Boxes are read and checked, and ticks copy their state
    // into the settings and redraw. Ids without a case do nothing.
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
        enterScaleEnds(scaleMinText);
        break;
    case kScaleMax:
        enterScaleEnds(scaleMaxText);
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
        // rescaleStep reads the continent-scale tick itself, so nothing is copied here.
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
    case kShowXLabels:
    case kShowYLabels:
    case kShowXTree:
    case kShowYTree:
    case kShowScale:
        // Each strip tick shows or hides its own strip, as matched by stripOf.
        showStrip(stripOf(id), static_cast<wxCheckBox*>(sidePanel->FindWindow(id))->GetValue());
        break;
    default:
        break;
    }
}

// ---- handlers ----

void KarvMainWindow::onDisplayToggle(wxCommandEvent&)
{
    // The tick's state is read before the guarded call and captured by value.
    const bool on = displayCheck->GetValue();
    runGuarded(this, [this, on] { switchDisplay(on); });
}

void KarvMainWindow::onRefresh(wxCommandEvent&)
{
    // Refresh runs the same switch as ticking the display on, whatever the tick shows.
    runGuarded(this, [this] { switchDisplay(true); });
}

void KarvMainWindow::onSideTick(wxCommandEvent& event)
{
    // The id is taken from the event before the guarded call and captured by value, so the lambda
    // never holds the event. The same holds in onSideEnter.
    const int id = event.GetId();
    runGuarded(this, [this, id] { applyControl(id); });
}

void KarvMainWindow::onSideEnter(wxCommandEvent& event)
{
    const int id = event.GetId();
    runGuarded(this, [this, id] { applyControl(id); });
}

wxWindow* KarvMainWindow::stripOf(int id) const
{
    // X means the strip on the left and Y the strip on top. Any other id gives nullptr, which
    // showStrip and resizeStrip would dereference, so only strip tick ids may be passed.
    switch (id) {
    case kShowXLabels:
        return display->leftLabels;
    case kShowYLabels:
        return display->topLabels;
    case kShowXTree:
        return display->leftTree;
    case kShowYTree:
        return display->topTree;
    case kShowScale:
        return display->scale;
    default:
        return nullptr;
    }
}

void KarvMainWindow::tickStrip(Strip strip)
{
    // Any Strip value without its own branch, xLabels included, ticks the left labels.
    int id = kShowXLabels;
    if (strip == Strip::yLabels) {
        id = kShowYLabels;
    } else if (strip == Strip::xTree) {
        id = kShowXTree;
    } else if (strip == Strip::yTree) {
        id = kShowYTree;
    }
    // A wxCheckBox's SetValue sends no event, so showStrip is called directly to match the tick.
    static_cast<wxCheckBox*>(sidePanel->FindWindow(id))->SetValue(true);
    showStrip(stripOf(id), true);
}
