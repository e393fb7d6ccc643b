/*
 * Runs the colour-scale editor window. The constructor lays out a button row above a grid, loads
 * the heat map's stops into the model and binds the handlers. Each handler runs its work through
 * runGuarded and passes the user's action to the model. It then either rebuilds the whole grid
 * with fillGrid or rewrites only the cells the model reports, and calls showPreset so the preset
 * box follows the model. The heat map changes only in applyToHeatmap, which is reached from Apply
 * and Accept; Cancel and closing leave it as it was.
 */
#include "scale_chooser.h"

#include <iostream>
#include <string>

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "handler_guard.h"
#include "heatmap.h"
#include "program_data.h"
#include "scale_chooser_ids.h"

namespace {

// Used as the grid's tooltip; onCellLeftClick, onKeyDown and the model carry out what it
// describes.
const wxString kGridTip =
    "Choose a new colour by clicking in the coloured column, or by specifying RGB values from 0 to 255.  "
    "Add a new colour by clicking in the final row.  Delete the current row with the \"Delete\" key.  "
    "The \"Length\" controls how much slowly the scale changes from this colour; the final value is ignored.";

wxColour toWx(const std::array<unsigned char, 3>& rgb)
{
    return wxColour(rgb[0], rgb[1], rgb[2]); // opaque
}

// Both the main and the keypad Delete key remove the row under the grid cursor.
bool isDeleteKey(int code)
{
    return code == WXK_DELETE || code == WXK_NUMPAD_DELETE;
}

} // namespace

ScaleChooser::ScaleChooser(Heatmap* heatmap, wxWindow* parent, int id, const wxString& title)
    : wxFrame(parent, id, title), chooseColour(&ScaleChooser::askColour)
{
    // chooseColour starts out as the modal dialog, so the click handler always has a chooser to
    // call until it is replaced.
    setProgramIcon(this);
    SetSize(wxSize(520, 300));
    this->heatmap = heatmap;
    parentWindow = parent;

    // wxWANTS_CHARS makes the grid receive every key event, including keys otherwise used for
    // navigation.
    grid = new wxGrid(this, wxID_ANY, wxPoint(0, 30), wxSize(520, 300), wxWANTS_CHARS);

    // Two rows in one column: the button row keeps its height, and row 1, the grid, takes any
    // spare height.
    mainSizer = new wxFlexGridSizer(2, 1, 0, 0);
    mainSizer->AddGrowableRow(1);
    mainSizer->AddGrowableCol(0);
    // Five cells in one row; only the four button columns share spare width, so the preset box
    // keeps its own width.
    buttonSizer = new wxFlexGridSizer(1, 5, 0, 0);
    for (int column = 0; column < 4; ++column) {
        buttonSizer->AddGrowableCol(column);
    }

    buttonPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(250, 30), wxBORDER_NONE);
    buttonPanel->SetMinSize(wxSize(250, 30));
    acceptButton = new wxButton(buttonPanel, kScaleAcceptId, "Accept");
    applyButton = new wxButton(buttonPanel, kScaleApplyId, "Apply");
    cancelButton = new wxButton(buttonPanel, kScaleCancelId, "Cancel");
    resetButton = new wxButton(buttonPanel, kScaleResetId, "Reset");
    wxArrayString presets;
    for (const char* name : ScaleChooserModel::presetNames) {
        presets.Add(name);
    }
    presetBox = new wxComboBox(buttonPanel, kScalePresetBoxId, ScaleChooserModel::presetNames[0],
                               wxDefaultPosition, wxSize(200, 30), presets, wxCB_READONLY);

    const wxSizerFlags fill = wxSizerFlags(1).Expand();
    buttonSizer->Add(acceptButton, fill);
    buttonSizer->Add(applyButton, fill);
    buttonSizer->Add(cancelButton, fill);
    buttonSizer->Add(resetButton, fill);
    buttonSizer->Add(presetBox, fill);
    buttonPanel->SetSizerAndFit(buttonSizer);
    mainSizer->Add(buttonPanel, fill);
    mainSizer->Add(grid, fill);
    SetSizerAndFit(mainSizer);
    Fit();
    // Size events are consumed below (the grid follows the frame by hand),
    // so the sizers place the controls once here.
    Layout();

    // Whether loading succeeded decides, at the end of the constructor, whether the frame stays.
    const bool loaded = runGuarded(this, [this] {
        model_.setScale(this->heatmap->colourStops(), this->heatmap->stopLengths());
        fillGrid();
    });

    // One minimum per column, indexed by column number; auto-sizing never narrows a column below
    // its minimum.
    const int minimalWidths[ScaleChooserModel::kColumnCount] = {180, 180, 280, 280};
    for (int column = 0; column < ScaleChooserModel::kColumnCount; ++column) {
        grid->SetColMinimalWidth(column, minimalWidths[column]);
    }
    // Fitted to the texts without going below those widths.
    grid->AutoSizeColumns(false);
    grid->AutoSizeRows(false);
    grid->Refresh();

    Bind(wxEVT_BUTTON, &ScaleChooser::onAccept, this, kScaleAcceptId);
    Bind(wxEVT_BUTTON, &ScaleChooser::onApply, this, kScaleApplyId);
    Bind(wxEVT_BUTTON, &ScaleChooser::onCancel, this, kScaleCancelId);
    Bind(wxEVT_BUTTON, &ScaleChooser::onReset, this, kScaleResetId);
    Bind(wxEVT_COMBOBOX, &ScaleChooser::onPresetSelected, this, kScalePresetBoxId);
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &ScaleChooser::onCellLeftClick, this);
    // The grid offers every key press to its parent before acting on it.
    Bind(wxEVT_KEY_DOWN, &ScaleChooser::onKeyDown, this);
    Bind(wxEVT_GRID_CELL_CHANGED, &ScaleChooser::onCellChange, this);
    Bind(wxEVT_SIZE, &ScaleChooser::onSize, this);

    acceptButton->SetToolTip("Apply the current colours to the heatmap and close this window");
    applyButton->SetToolTip("Apply the current colours to the heatmap");
    cancelButton->SetToolTip("Close this window without changing the colour scheme");
    resetButton->SetToolTip("Reset colours to how they were before this dialog was loaded");
    presetBox->SetToolTip("Use one of the Karvex defaults");
    grid->SetToolTip(kGridTip);

    // If loading failed, the frame destroys itself instead of showing an editor without a scale;
    // the toolkit deletes a top-level window after pending events.
    if (!loaded) {
        Destroy();
    }
}

ScaleChooser::~ScaleChooser() = default;

std::optional<wxColour> ScaleChooser::askColour(wxWindow* parent, const wxColour& start)
{
    wxColourData data;
    data.SetColour(start);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    // The colour is rebuilt from its three channels, so any alpha the dialog reported is dropped.
    const wxColour chosen = dialog.GetColourData().GetColour();
    return wxColour(chosen.Red(), chosen.Green(), chosen.Blue());
}

void ScaleChooser::fillGrid()
{
    const int rows = static_cast<int>(model_.rowCount());
    // With no rows the grid is left as it is, without a table if none was made yet.
    if (rows == 0) {
        return;
    }
    // The locker holds off repainting until the function returns, so row changes and cell writes
    // appear as one update.
    wxGridUpdateLocker noRepaint(grid);
    // The table is created on the first fill only; later fills match the row count by adding or
    // removing rows at the end.
    if (grid->GetTable() == nullptr) {
        grid->CreateGrid(rows, ScaleChooserModel::kColumnCount, wxGrid::wxGridSelectCells);
    }
    while (grid->GetNumberRows() < rows) {
        grid->AppendRows(1);
    }
    while (grid->GetNumberRows() > rows) {
        grid->DeleteRows(grid->GetNumberRows() - 1, 1);
    }
    for (int row = 0; row < rows; ++row) {
        const auto r = static_cast<std::size_t>(row);
        for (int column = 0; column < ScaleChooserModel::kColumnCount; ++column) {
            grid->SetCellValue(row, column, wxString::FromUTF8(model_.cellText(r, column)));
        }
        // The colour column is read-only, so a click there reaches onCellLeftClick and the colour
        // chooser instead of opening a text editor.
        grid->SetReadOnly(row, ScaleChooserModel::kColourColumn);
        grid->SetCellBackgroundColour(row, ScaleChooserModel::kColourColumn, toWx(model_.cellColour(r)));
    }
    // Column titles are written once the model holds at least one stop.
    if (model_.stopCount() >= 1) {
        for (int column = 0; column < ScaleChooserModel::kColumnCount; ++column) {
            grid->SetColLabelValue(column, ScaleChooserModel::columnTitle(column));
        }
    }
}

void ScaleChooser::tellRefused()
{
    wxMessageBox(wxString::FromUTF8(ScaleChooserModel::refusalMessage()), ScaleChooserModel::kRefusalCaption,
                 wxOK | wxICON_WARNING | wxCENTRE, this);
}

void ScaleChooser::showPreset()
{
    presetBox->SetValue(wxString::FromUTF8(model_.presetShown()));
}

void ScaleChooser::applyToHeatmap()
{
    const std::optional<ScaleChooserModel::Applied> applied = model_.apply();
    // The model gives nothing when it has fewer than two colours or lengths the scale cannot draw;
    // the heat map is then left untouched.
    if (!applied) {
        return;
    }
    heatmap->setColours(applied->stops, applied->lengths);
    // parentWindow may be null; the heat map itself is repainted either way.
    if (parentWindow != nullptr) {
        parentWindow->Refresh();
    }
    heatmap->Refresh();
}

void ScaleChooser::onAccept(wxCommandEvent&)
{
    // The window closes only when the guarded apply completed, so after a failure the edits stay
    // open.
    if (runGuarded(this, [this] { applyToHeatmap(); })) {
        Close(true);
    }
}

void ScaleChooser::onApply(wxCommandEvent&)
{
    runGuarded(this, [this] { applyToHeatmap(); });
}

void ScaleChooser::onCancel(wxCommandEvent&)
{
    // Nothing is applied, so the heat map keeps its previous scale and the model's edits go away
    // with the frame.
    Close(true);
}

void ScaleChooser::onReset(wxCommandEvent&)
{
    runGuarded(this, [this] {
        // Reloads the heat map's scale in force, so after an Apply this returns to the applied
        // colours, not the ones the window opened with.
        model_.setScale(heatmap->colourStops(), heatmap->stopLengths());
        fillGrid();
        showPreset();
        Refresh();
    });
}

void ScaleChooser::onPresetSelected(wxCommandEvent&)
{
    runGuarded(this, [this] {
        // selectPreset returns false for "Custom" and for unknown names, and the grid is then left
        // as it is.
        if (model_.selectPreset(presetBox->GetValue().utf8_string())) {
            fillGrid();
            showPreset();
            Refresh();
        }
    });
}

void ScaleChooser::onCellLeftClick(wxGridEvent& event)
{
    const int row = event.GetRow();
    const int column = event.GetCol();
    if (!model_.clickOpensChooser(row, column)) {
        // Clicks the model does not claim are skipped, so the grid selects or edits the cell as
        // usual.
        event.Skip();
        return;
    }
    // The click is consumed whether or not a colour is chosen, so the grid
    // cursor stays where it was.
    runGuarded(this, [&] {
        // row is captured by reference. For the final row the model appends a new stop with the
        // chosen colour, which is why the grid is rebuilt afterwards.
        const std::optional<wxColour> chosen = chooseColour(this, toWx(model_.cellColour(row)));
        if (!chosen) {
            return;
        }
        if (model_.chooseColour(row, {chosen->Red(), chosen->Green(), chosen->Blue()})) {
            fillGrid();
            showPreset();
            Refresh();
        }
    });
}

void ScaleChooser::onKeyDown(wxKeyEvent& event)
{
    if (!isDeleteKey(event.GetKeyCode())) {
        event.Skip();
        return;
    }
    runGuarded(this, [this] {
        // The row deleted is the grid cursor's row, which need not be the row last clicked.
        const int row = grid->GetGridCursorRow();
        switch (model_.deleteRow(row)) {
        case ScaleChooserModel::Deletion::none:
            return; // the final row holds no stop
        case ScaleChooserModel::Deletion::refused:
            tellRefused();
            return;
        case ScaleChooserModel::Deletion::deleted:
            // Writes a line such as " deleting 3" to standard output before the grid is rebuilt.
            std::cout << ScaleChooserModel::deletingLine(row) << std::endl;
            fillGrid();
            showPreset();
            return;
        }
    });
}

void ScaleChooser::onCellChange(wxGridEvent& event)
{
    const int row = event.GetRow();
    const int column = event.GetCol();
    runGuarded(this, [&] {
        const ScaleChooserModel::EditOutcome outcome =
            model_.editCell(row, column, grid->GetCellValue(row, column).utf8_string());
        // A rebuild rewrites every cell, so single-cell updates are needed only without one.
        if (outcome.rebuildGrid) {
            fillGrid();
        } else {
            if (outcome.rewriteCell) {
                grid->SetCellValue(row, column, wxString::FromUTF8(outcome.cellText));
            }
            if (outcome.colourChanged) {
                grid->SetCellBackgroundColour(row, ScaleChooserModel::kColourColumn,
                                              toWx(model_.cellColour(static_cast<std::size_t>(row))));
                grid->Refresh();
            }
        }
        // editCell marks the model custom for any stop or final row, so the preset box is updated
        // after every edit.
        showPreset();
        if (outcome.refused) {
            tellRefused();
        }
    });
    // Skipped so the grid's own handling of the change still runs.
    event.Skip();
}

void ScaleChooser::onSize(wxSizeEvent&)
{
    // Consumed: the sizers do not lay the window out again.
    const wxSize outer = GetSize();
    // The grid takes the frame's size less 10 pixels across and 50 down, which leaves room for the
    // 30-pixel button row above it.
    grid->SetSize(wxSize(outer.x - 10, outer.y - 50));
}
