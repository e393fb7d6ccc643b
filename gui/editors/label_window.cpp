/*
 * A frame that edits the classification label and the colour of each individual in a three-column
 * grid. fill copies names, labels and colours in the order in force and records in rowOrder which
 * individual each row shows. The buttons and cell events change only the grid. accept checks that
 * the data still fits, maps rows back to individuals and writes the labels, label indices and
 * colours before closing.
 */
#include "label_window.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "data.h"
#include "display_settings.h"
#include "editor_grid.h"
#include "editor_ids.h"
#include "grid_text_editor.h"
#include "handler_guard.h"
#include "input_data.h"
#include "karv_display.h"
#include "name_rules.h"
#include "program_data.h"
#include "rng.h"
#include "scale_chooser.h"
#include "strip_geometry.h"
#include "text_error.h"
#include "view_mode.h"

using namespace editorids;

namespace {

const wxColour kGrey(230, 230, 230);

// A column title: the word after nine blanks, padded with blanks to 22
// characters.
wxString columnTitle(const wxString& word)
{
    wxString title = wxString(' ', 9) + word;
    // Pad appends that many blanks, so "Name" gives 9 + 4 = 13 characters, and 9 more bring the
    // title to 22.
    title.Pad(22 - title.length());
    return title;
}

// The order list in force in `data`: the tree's while it has one.
const std::vector<int>& orderInForce(const InputData& data)
{
    return data.tree ? data.treeIndOrder : data.naturalOrder;
}

} // namespace

LabelWindow::LabelWindow(InputData* data, KarvDisplay* display, wxWindow* parent, int id,
                         const wxString& title)
    : wxFrame(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      chooseColour(&ScaleChooser::askColour)
{
    setProgramIcon(this);
    SetSize(wxSize(520, 600));
    inputData = data;
    this->display = display;
    refreshTarget = parent;

    grid = new wxGrid(this, wxID_ANY, wxPoint(0, 30), wxSize(520, 600), wxWANTS_CHARS);
    mainSizer = new wxFlexGridSizer(2, 1, 0, 0);
    mainSizer->AddGrowableRow(1);
    mainSizer->AddGrowableCol(0);
    buttonSizer = new wxFlexGridSizer(1, 4, 0, 0);
    for (int column = 0; column < 4; ++column) {
        buttonSizer->AddGrowableCol(column);
    }

    buttonPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    buttonPanel->SetMinSize(wxSize(250, 30));
    buttonPanel->SetSize(wxSize(250, 30));
    acceptButton = new wxButton(buttonPanel, kAccept, "Accept");
    cancelButton = new wxButton(buttonPanel, kCancel, "Cancel");
    guessButton = new wxButton(buttonPanel, kGuess, "Guess");
    newColoursButton = new wxButton(buttonPanel, kNewColours, "New Colours");
    for (wxButton* button : {acceptButton, cancelButton, guessButton, newColoursButton}) {
        buttonSizer->Add(button, wxSizerFlags(1).Expand());
    }
    buttonSizer->SetSizeHints(buttonPanel);
    buttonPanel->SetSizerAndFit(buttonSizer);

    // If runGuarded returns false, the frame is still built out below, then marked not built and
    // destroyed at the end of the constructor.
    const bool filled = runGuarded(this, [this] {
        fill();
        // String cells edit with a GridTextEditor whose holder is the grid, so label edits park
        // their control there.
        grid->RegisterDataType(wxGRID_VALUE_STRING, new wxGridCellStringRenderer, new GridTextEditor(grid));
    });

    mainSizer->Add(buttonPanel, wxSizerFlags(1).Expand());
    mainSizer->Add(grid, wxSizerFlags(1).Expand());
    SetSizerAndFit(mainSizer);
    Fit();
    // Size events are consumed below (the grid follows the frame by hand),
    // so the sizers place the controls once here.
    Layout();

    for (int column = 0; column < grid->GetNumberCols(); ++column) {
        grid->SetColMinimalWidth(column, 280);
    }
    grid->AutoSizeColumns(false);
    grid->ForceRefresh();

    Bind(wxEVT_BUTTON, &LabelWindow::onAccept, this, kAccept);
    Bind(wxEVT_BUTTON, &LabelWindow::onCancel, this, kCancel);
    Bind(wxEVT_BUTTON, &LabelWindow::onGuess, this, kGuess);
    Bind(wxEVT_BUTTON, &LabelWindow::onNewColours, this, kNewColours);
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &LabelWindow::onCellLeftClick, this);
    Bind(wxEVT_GRID_CELL_CHANGED, &LabelWindow::onCellChange, this);
    Bind(wxEVT_SIZE, &LabelWindow::onSize, this);
    watch.watch(this);

    guessButton->SetToolTip("Infer labels based on removing all numbers from individual names");
    newColoursButton->SetToolTip("Generate new, random colours for all populations");
    grid->SetToolTip(
        "Set labels manually in the label column.  Choose colours for a population by clicking in "
        "the right column.");

    // built_ records the failure before Destroy.
    if (!filled) {
        built_ = false;
        Destroy();
    }
}

LabelWindow::~LabelWindow() = default;

bool LabelWindow::fill()
{
    const int n = inputData->getCountForMode(viewCode(ViewMode::Raw));
    // Row i shows individual order[i]; order.at throws when the order list has fewer than n
    // entries.
    const std::vector<int>& order = orderInForce(*inputData);
    const DisplaySettings* settings = display ? display->settings : nullptr;
    setGridRows(grid, n, 3);
    rowOrder.clear();
    // Repaints wait until the locker leaves scope at the end of fill, so the n rows draw once.
    wxGridUpdateLocker noRepaint(grid);
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int k = order.at(at);
        rowOrder.push_back(k);
        grid->SetCellValue(i, kNameColumn, inputData->getIndName(k));
        grid->SetReadOnly(i, kNameColumn);
        grid->SetCellBackgroundColour(i, kNameColumn, kGrey);

        wxString label;
        const std::vector<int>& index = inputData->classificationindex;
        const std::vector<wxString>& labels = inputData->classificationlabels;
        // A label is found in two steps, from individual to label index and from index to text; an
        // index out of range at either step leaves the label empty.
        if (k >= 0 && static_cast<std::size_t>(k) < index.size()) {
            const int l = index[static_cast<std::size_t>(k)];
            if (l >= 0 && static_cast<std::size_t>(l) < labels.size()) {
                label = labels[static_cast<std::size_t>(l)];
            }
        }
        grid->SetCellValue(i, kLabelColumn, label);

        // The colour of the individual the row shows, as the strips find it.
        wxColour colour(0, 0, 0);
        if (settings != nullptr) {
            const int c = classificationColourIndex(at, settings->classificationColours.size(), order);
            // A negative index leaves the row black.
            if (c >= 0) {
                colour = settings->classificationColours[static_cast<std::size_t>(c)];
            }
        }
        // The colour cell is read-only; only its background changes, through clicks on it.
        grid->SetReadOnly(i, kColourColumn);
        grid->SetCellBackgroundColour(i, kColourColumn, colour);
    }
    if (n > 0) {
        grid->SetColLabelValue(kNameColumn, columnTitle("Name"));
        grid->SetColLabelValue(kLabelColumn, columnTitle("Label"));
        grid->SetColLabelValue(kColourColumn, columnTitle("Colour"));
    }
    // Runs after every fill, including the refill that accept passes to mayWrite.
    watch.forget();
    return n > 0;
}

int LabelWindow::rows() const
{
    return grid->GetNumberRows();
}

wxString LabelWindow::labelOf(int row) const
{
    return grid->GetCellValue(row, kLabelColumn);
}

// A colour exists only as the cell's background, and accept reads it back from there.
wxColour LabelWindow::colourOf(int row) const
{
    return grid->GetCellBackgroundColour(row, kColourColumn);
}

bool LabelWindow::isContinentRow(int row) const
{
    // With no copy data, this throws on the first row, so guessLabels and newColours stop before
    // any cell has changed.
    if (!inputData->copyData) {
        throw TextError("Invalid individual count requested!");
    }
    // An individual counts as a continent when its count in the copy data is above one; rowOrder
    // turns the grid row into that individual.
    return inputData->copyData->getCount(rowOrder.at(static_cast<std::size_t>(row))) > 1;
}

wxColour LabelWindow::randomColour()
{
    // Three separate statements: the draws are taken red, green, blue.
    const int red = runifInt(0, 255);
    const int green = runifInt(0, 255);
    const int blue = runifInt(0, 255);
    return wxColour(static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                    static_cast<unsigned char>(blue));
}

void LabelWindow::updateRowColour(int row)
{
    // A changed label takes the colour of the first other row with the same text, and a label that
    // no other row has gets a random colour. For example, typing "A" on row 5 while row 2 reads
    // "A" copies row 2's colour.
    const wxString label = labelOf(row);
    for (int i = 0; i < rows(); ++i) {
        if (i != row && labelOf(i) == label) {
            grid->SetCellBackgroundColour(row, kColourColumn, colourOf(i));
            return;
        }
    }
    grid->SetCellBackgroundColour(row, kColourColumn, randomColour());
}

void LabelWindow::setLabelColour(int row, const wxColour& colour)
{
    const wxString label = labelOf(row);
    for (int i = 0; i < rows(); ++i) {
        // Every row with the same label, the clicked one included, takes the colour, so a label
        // keeps one colour.
        if (labelOf(i) == label) {
            grid->SetCellBackgroundColour(i, kColourColumn, colour);
        }
    }
    Refresh();
}

void LabelWindow::newColours()
{
    for (int i = 0; i < rows(); ++i) {
        wxColour colour;
        // Continent rows turn white. Other rows reuse the colour of the first earlier row with the
        // same label, or else draw a random colour, so each label gets a single random draw.
        if (isContinentRow(i)) {
            colour = wxColour(255, 255, 255);
        } else {
            const wxString label = labelOf(i);
            // colour starts out not IsOk, which marks that no earlier row with this label has been
            // found yet.
            for (int j = 0; j < i && !colour.IsOk(); ++j) {
                if (labelOf(j) == label) {
                    colour = colourOf(j);
                }
            }
            if (!colour.IsOk()) {
                colour = randomColour();
            }
        }
        grid->SetCellBackgroundColour(i, kColourColumn, colour);
    }
    Refresh();
}

void LabelWindow::guessLabels()
{
    for (int i = 0; i < rows(); ++i) {
        // Setting a cell's text raises no change event.
        grid->SetCellValue(i, kLabelColumn,
                           isContinentRow(i) ? wxString("Continent")
                                             : withoutNumbers(grid->GetCellValue(i, kNameColumn)));
    }
    // Colours are renewed after guessing so that all rows of a guessed label share one colour.
    newColours();
}

void LabelWindow::accept()
{
    const int n = rows();
    // fits holds while the raw count still equals the grid's rows and rowOrder has one entry per
    // row; when mayWrite returns false, nothing is stored.
    const bool fits = inputData->getCountForMode(viewCode(ViewMode::Raw)) == n &&
                      rowOrder.size() == static_cast<std::size_t>(n);
    if (!watch.mayWrite(this, fits,
                        "The data set has changed since this window was opened; nothing was stored.",
                        "Data changed", [this] { return fill(); })) {
        return;
    }
    std::vector<wxString> texts;
    for (int i = 0; i < n; ++i) {
        texts.push_back(labelOf(i));
    }
    // Labels are kept in the session file's lists as names are.
    const std::vector<int> refused = unstorableNames(texts);
    // A refused label stops the accept with a message, and the window stays open for editing.
    if (!refused.empty()) {
        wxMessageBox(unstorableNamesMessage(refused, "Labels"), "Invalid labels", wxOK | wxCENTRE, this);
        return;
    }
    const LabelTable table = makeLabelTable(texts);

    // Row j shows individual rowOrder[j]; every individual must have a row.
    const auto size = static_cast<std::size_t>(n);
    // position maps each individual to its row, the inverse of rowOrder, and labelIndex is kept
    // per individual. For example, rowOrder {2,0,1} gives position {1,2,0}, and row 0's label
    // index goes to individual 2.
    std::vector<int> position(size, -1);
    std::vector<int> labelIndex(size, -1);
    for (std::size_t j = 0; j < size; ++j) {
        const int k = rowOrder[j];
        // An out-of-range or repeated individual throws before anything is written, so the data
        // stays as it was.
        if (k < 0 || static_cast<std::size_t>(k) >= size || position[static_cast<std::size_t>(k)] >= 0) {
            throw TextError("The display order does not show every individual once");
        }
        position[static_cast<std::size_t>(k)] = static_cast<int>(j);
        labelIndex[static_cast<std::size_t>(k)] = table.index[j];
    }
    std::vector<wxColour> colours;
    colours.reserve(size);
    // Colours are gathered in individual order: colour k comes from the row that shows individual
    // k.
    for (std::size_t k = 0; k < size; ++k) {
        colours.push_back(colourOf(position[k]));
    }

    // The lists are replaced only here, after every check has passed.
    inputData->classificationlabels = table.labels;
    inputData->classificationindex = labelIndex;
    if (display != nullptr) {
        display->settings->classificationColours = colours;
    }
    // The parent is repainted so that the new labels and colours show.
    if (refreshTarget != nullptr) {
        refreshTarget->Refresh(true);
    }
    Close(true);
}

void LabelWindow::onAccept(wxCommandEvent&)
{
    runGuarded(this, [this] { accept(); });
}

void LabelWindow::onCancel(wxCommandEvent&)
{
    Close(true);
}

void LabelWindow::onGuess(wxCommandEvent&)
{
    runGuarded(this, [this] { guessLabels(); });
}

void LabelWindow::onNewColours(wxCommandEvent&)
{
    runGuarded(this, [this] { newColours(); });
}

void LabelWindow::onCellLeftClick(wxGridEvent& event)
{
    const int row = event.GetRow();
    // Any other click is passed on with Skip to the grid's own handling, such as starting a label
    // edit.
    if (event.GetCol() != kColourColumn || row < 0 || row >= rows()) {
        event.Skip();
        return;
    }
    runGuarded(this, [this, row] {
        const std::optional<wxColour> chosen = chooseColour(this, colourOf(row));
        if (chosen) {
            setLabelColour(row, *chosen);
        }
    });
}

void LabelWindow::onCellChange(wxGridEvent& event)
{
    if (event.GetCol() != kLabelColumn) {
        event.Skip();
        return;
    }
    const int row = event.GetRow();
    runGuarded(this, [this, row] { updateRowColour(row); });
}

void LabelWindow::onSize(wxSizeEvent&)
{
    // Consumed: the sizers do not lay the frame out again.
    const wxSize outer = GetSize();
    // The grid takes the frame's outer size less 10 pixels across and 50 down; the height leaves
    // room for the 30-pixel button panel.
    grid->SetSize(wxSize(outer.x - 10, outer.y - 50));
}
