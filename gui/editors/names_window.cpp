/*
 * Builds and runs the individual names editor. The constructor lays out a two-column grid under an
 * Accept/Cancel panel, fills it through fill() and binds the buttons and resizing. accept() checks
 * the row count through the watch, then checks every edited name, and only then writes the new
 * column into the document's name list. Both the filling and accept() run under runGuarded; when
 * the guarded filling fails, built_ is cleared and the frame destroys itself. fill() calls the
 * watch's forget() after every filling, and accept() hands fill() to mayWrite as the refill used
 * on refusal.
 */
#include "names_window.h"

#include <vector>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "data.h"
#include "editor_grid.h"
#include "editor_ids.h"
#include "grid_text_editor.h"
#include "handler_guard.h"
#include "input_data.h"
#include "name_rules.h"
#include "program_data.h"
#include "replacement_watch.h"

using namespace editorids;

namespace {

// Rows of the document's copy matrix; 0 without data.
int copyRows(const InputData& data)
{
    // copyData may be absent before data is loaded; the count is then 0, and fill() reports no
    // data.
    return data.copyData ? static_cast<int>(data.copyData->copyMatrix.size()) : 0;
}

} // namespace

NamesWindow::NamesWindow(InputData* data, wxWindow* parent, int id, const wxString& title)
    : wxFrame(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE)
{
    SetSize(wxSize(420, 600));
    refreshTarget = parent;
    inputData = data;
    setProgramIcon(this);

    grid = new wxGrid(this, wxID_ANY, wxPoint(0, 30), wxSize(420, 600), wxWANTS_CHARS);
    mainSizer = new wxFlexGridSizer(2, 1, 0, 0);
    // The grid is added second, so row 1 and the single column take any extra space while the
    // button row keeps its height.
    mainSizer->AddGrowableRow(1);
    mainSizer->AddGrowableCol(0);
    buttonSizer = new wxFlexGridSizer(1, 2, 0, 0);
    buttonSizer->AddGrowableCol(0);
    buttonSizer->AddGrowableCol(1);

    buttonPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    buttonPanel->SetMinSize(wxSize(200, 30));
    buttonPanel->SetSize(wxSize(200, 30));
    acceptButton = new wxButton(buttonPanel, kAccept, "Accept");
    cancelButton = new wxButton(buttonPanel, kCancel, "Cancel");
    buttonSizer->Add(acceptButton, wxSizerFlags(1).Expand());
    buttonSizer->Add(cancelButton, wxSizerFlags(1).Expand());
    buttonSizer->SetSizeHints(buttonPanel);
    buttonPanel->SetSizerAndFit(buttonSizer);

    // filled is false only when the guarded body failed. The result of fill() is not part of it.
    // The grid's string cells are given the program's GridTextEditor.
    const bool filled = runGuarded(this, [this] {
        fill();
        grid->RegisterDataType(wxGRID_VALUE_STRING, new wxGridCellStringRenderer, new GridTextEditor(grid));
    });

    mainSizer->Add(buttonPanel, wxSizerFlags(1).Expand());
    mainSizer->Add(grid, wxSizerFlags(1).Expand());
    SetSizerAndFit(mainSizer);
    Fit();
    // Size events are consumed below (the grid follows the frame by hand),
    // so the sizers place the controls once here.
    Layout();

    // Both columns get a 280-pixel minimum before they are sized to their contents; false keeps
    // the computed widths from becoming new minimums.
    grid->SetColMinimalWidth(kInitialColumn, 280);
    grid->SetColMinimalWidth(kNewColumn, 280);
    grid->AutoSizeColumns(false);
    grid->ForceRefresh();

    Bind(wxEVT_BUTTON, &NamesWindow::onAccept, this, kAccept);
    Bind(wxEVT_BUTTON, &NamesWindow::onCancel, this, kCancel);
    Bind(wxEVT_SIZE, &NamesWindow::onSize, this);
    watch.watch(this);

    // The frame is built in full before it destroys itself, so built() reads false and the caller
    // must not show it.
    if (!filled) {
        built_ = false;
        Destroy();
    }
}

NamesWindow::~NamesWindow() = default;

bool NamesWindow::fill()
{
    // Rows follow the individual index i, not the display order, and both columns start with the
    // same name.
    const int n = copyRows(*inputData);
    setGridRows(grid, n, 2);
    wxGridUpdateLocker noRepaint(grid);
    for (int i = 0; i < n; ++i) {
        const wxString name = inputData->getIndName(i);
        grid->SetCellValue(i, kInitialColumn, name);
        grid->SetCellValue(i, kNewColumn, name);
        // Only the initial column is read-only and greyed; the new column is the one edited.
        grid->SetReadOnly(i, kInitialColumn);
        grid->SetCellBackgroundColour(i, kInitialColumn, wxColour(230, 230, 230));
    }
    if (n > 0) {
        grid->SetColLabelValue(kInitialColumn, "     Initial Value     ");
        grid->SetColLabelValue(kNewColumn, "       New Value       ");
    }
    watch.forget();
    return n > 0;
}

void NamesWindow::accept()
{
    const int n = grid->GetNumberRows();
    // mayWrite is told whether the grid still has as many rows as the copy matrix; on refusal it
    // shows the message and refills the grid through fill().
    if (!watch.mayWrite(this, copyRows(*inputData) == n,
                        "The data set has changed since this window was opened; no name was changed.",
                        "Data changed", [this] { return fill(); })) {
        return;
    }
    std::vector<wxString> names;
    for (int i = 0; i < n; ++i) {
        names.push_back(grid->GetCellValue(i, kNewColumn));
    }
    // Every name is checked before any is written, so a single unstorable name leaves the whole
    // list unchanged.
    const std::vector<int> refused = unstorableNames(names);
    if (!refused.empty()) {
        wxMessageBox(unstorableNamesMessage(refused), "Invalid names", wxOK | wxCENTRE, this);
        return;
    }
    // Only rows that exist in the grid and in the document's name list.
    for (std::size_t i = 0; i < names.size() && i < inputData->indnames.size(); ++i) {
        inputData->indnames[i] = names[i];
    }
    // refreshTarget is the parent given at construction and may be null.
    if (refreshTarget != nullptr) {
        refreshTarget->Refresh(true);
    }
    Close(true);
}

void NamesWindow::onAccept(wxCommandEvent&)
{
    // accept() runs guarded like the filling, so a failure inside it goes to runGuarded instead of
    // escaping the handler.
    runGuarded(this, [this] { accept(); });
}

void NamesWindow::onCancel(wxCommandEvent&)
{
    Close(true);
}

void NamesWindow::onSize(wxSizeEvent&)
{
    // Consumed: the sizers do not lay the frame out again.
    const wxSize outer = GetSize();
    // The grid takes the frame's outer size less 10 pixels of width and 50 of height: a 420x600
    // frame leaves a 410x550 grid.
    grid->SetSize(wxSize(outer.x - 10, outer.y - 50));
}
