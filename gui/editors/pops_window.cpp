/*
 * Builds and runs the population names editor: a three-column grid (initial name, new name, member
 * names) under Accept, Cancel and Guess buttons. fill() copies the population order map into
 * openOrder and the names into the grid. guess() rewrites the new-name column from the members
 * column. accept() checks the row count through the watch, then checks every name, then writes
 * each row's name to the population that row showed at filling, found again in the current map.
 * After writing it repaints refreshTarget and calls onRenamed when one is set.
 */
#include "pops_window.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "data.h"
#include "editor_grid.h"
#include "editor_ids.h"
#include "handler_guard.h"
#include "input_data.h"
#include "name_rules.h"
#include "program_data.h"
#include "replacement_watch.h"

using namespace editorids;

PopsWindow::PopsWindow(InputData* data, wxWindow* parent, int id, const wxString& title)
    : wxFrame(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE)
{
    SetSize(wxSize(200, 300));
    refreshTarget = parent;
    inputData = data;
    setProgramIcon(this);

    grid = new wxGrid(this, wxID_ANY, wxPoint(0, 30), wxSize(120, 120), wxWANTS_CHARS);
    buttonPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    buttonPanel->SetMinSize(wxSize(200, 30));
    buttonPanel->SetSize(wxSize(200, 30));
    mainSizer = new wxFlexGridSizer(2, 1, 0, 0);
    auto* buttonSizer = new wxBoxSizer(wxHORIZONTAL);
    acceptButton = new wxButton(buttonPanel, kAccept, "Accept");
    cancelButton = new wxButton(buttonPanel, kCancel, "Cancel");
    guessButton = new wxButton(buttonPanel, kGuess, "Guess");
    for (wxButton* button : {acceptButton, cancelButton, guessButton}) {
        buttonSizer->Add(button, wxSizerFlags(1).Expand());
    }
    buttonPanel->SetSizerAndFit(buttonSizer);

    const bool filled = runGuarded(this, [this] { fill(); });

    mainSizer->Add(buttonPanel, wxSizerFlags(0));
    mainSizer->Add(grid, wxSizerFlags(0));
    SetSizerAndFit(mainSizer);
    mainSizer->AddGrowableRow(1);
    mainSizer->AddGrowableCol(0);
    mainSizer->SetSizeHints(this);
    buttonSizer->SetSizeHints(buttonPanel);
    grid->Fit();
    Fit();
    // Size events are consumed below (the grid follows the frame by hand),
    // so the sizers place the controls once here.
    Layout();
    grid->ForceRefresh();

    // After the sizers' fitting the frame takes a fixed 400x420, and the grid is matched to it by
    // hand because later size events no longer reach the sizers.
    SetSize(wxSize(400, 420));
    const wxSize outer = GetSize();
    grid->SetSize(wxSize(outer.x, outer.y - 40));
    SetSize(wxSize(400, 420));

    Bind(wxEVT_BUTTON, &PopsWindow::onAccept, this, kAccept);
    Bind(wxEVT_BUTTON, &PopsWindow::onCancel, this, kCancel);
    Bind(wxEVT_BUTTON, &PopsWindow::onGuess, this, kGuess);
    Bind(wxEVT_SIZE, &PopsWindow::onSize, this);
    watch.watch(this);

    grid->SetToolTip(
        "Enter the new population labels.  The individuals are shown on the right for reference.");
    guessButton->SetToolTip(
        "Infer populations based on keeping unique values after removing all numbers from individual names.");

    if (!filled) {
        built_ = false;
        Destroy();
    }
}

PopsWindow::~PopsWindow() = default;

bool PopsWindow::fill()
{
    // openOrder keeps the map as it was at filling, so accept() can still find each row's
    // population after the map has changed.
    openOrder = inputData->poporder;
    const int n = static_cast<int>(inputData->popnames.size());
    setGridRows(grid, n, 3);
    wxGridUpdateLocker noRepaint(grid);
    const wxColour grey(230, 230, 230);
    for (int i = 0; i < n; ++i) {
        const wxString name = inputData->getPopName(i, true);
        grid->SetCellValue(i, kInitialColumn, name);
        grid->SetCellValue(i, kNewColumn, name);
        grid->SetCellValue(i, kMembersColumn, inputData->getPopMemberNames(i, true));
        // Only the new-name column stays editable; the initial and members columns are read-only
        // and grey.
        for (int column : {kInitialColumn, kMembersColumn}) {
            grid->SetReadOnly(i, column);
            grid->SetCellBackgroundColour(i, column, grey);
        }
    }
    grid->SetColLabelValue(kInitialColumn, "     Initial Value     ");
    grid->SetColLabelValue(kNewColumn, "       New Value       ");
    grid->SetColLabelValue(kMembersColumn, "Constituent Individuals");
    watch.forget();
    // Names without a tree name no population.
    return inputData->tree != nullptr && n > 0;
}

wxString PopsWindow::guessPopName(const wxString& members)
{
    // Qualified with :: because the member has the same name as the free function it forwards to.
    return ::guessPopName(members);
}

void PopsWindow::guess()
{
    // Display positions of individuals, read against the grid's rows; the
    // grid's last row ends the pass.
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        // When copyData is absent m is 0, so the loop stops before copyData is read below. With 5
        // grid rows and 3 copy rows, only rows 0 to 2 are visited.
        const int m = inputData->copyData ? static_cast<int>(inputData->copyData->copyMatrix.size()) : 0;
        if (r >= m) {
            break;
        }
        const int k = inputData->getorder(r);
        // Only rows whose display position k has a count of exactly 1 get a guess; the others keep
        // their text.
        if (inputData->copyData->getCount(k) == 1) {
            // The guess comes from the members column: "X1,X2,Y1" becomes "X,Y".
            grid->SetCellValue(r, kNewColumn, guessPopName(grid->GetCellValue(r, kMembersColumn)));
        }
    }
}

void PopsWindow::accept()
{
    const int n = grid->GetNumberRows();
    // mayWrite is told whether the number of population names still equals the grid's rows; on
    // refusal it shows the message and refills through fill().
    if (!watch.mayWrite(this, static_cast<int>(inputData->popnames.size()) == n,
                        "The populations of the data set have changed since this window was opened; no name "
                        "was changed.",
                        "Populations changed", [this] { return fill(); })) {
        return;
    }
    std::vector<wxString> names;
    for (int i = 0; i < n; ++i) {
        names.push_back(grid->GetCellValue(i, kNewColumn));
    }
    // Every name is checked before any is written, so one unstorable name changes nothing.
    const std::vector<int> refused = unstorableNames(names);
    if (!refused.empty()) {
        wxMessageBox(unstorableNamesMessage(refused), "Invalid names", wxOK | wxCENTRE, this);
        return;
    }
    for (int i = 0; i < n; ++i) {
        // The population that row i showed, wherever the map holds it now.
        const int pop =
            static_cast<std::size_t>(i) < openOrder.size() ? openOrder[static_cast<std::size_t>(i)] : i;
        // With openOrder {2,0,1} and a current map {0,2,1}, row 0 showed population 2, which now
        // stands at position 1, so position 1 gets row 0's name. A row beyond openOrder stands for
        // the population of its own number, and a -1 result skips the row.
        const int row = positionNaming(pop, inputData->poporder, inputData->popnames.size());
        if (row >= 0) {
            inputData->setPopName(row, names[static_cast<std::size_t>(i)]);
        }
    }
    if (refreshTarget != nullptr) {
        refreshTarget->Refresh(true);
    }
    // onRenamed is optional; it runs after the names are written and the parent repainted, before
    // the frame closes.
    if (onRenamed) {
        onRenamed();
    }
    Close(true);
}

void PopsWindow::onAccept(wxCommandEvent&)
{
    runGuarded(this, [this] { accept(); });
}

void PopsWindow::onCancel(wxCommandEvent&)
{
    Close(true);
}

void PopsWindow::onGuess(wxCommandEvent&)
{
    runGuarded(this, [this] { guess(); });
}

void PopsWindow::onSize(wxSizeEvent&)
{
    // Consumed: the sizers do not lay the frame out again.
    const wxSize outer = GetSize();
    // The grid takes the frame's outer size less 10 pixels of width and 50 of height: a 400x420
    // frame leaves a 390x370 grid.
    grid->SetSize(wxSize(outer.x - 10, outer.y - 50));
}
