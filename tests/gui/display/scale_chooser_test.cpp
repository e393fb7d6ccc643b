// The colour-scale editor as a user drives it: grid edits, clicks and keys,
// the presets and the four buttons, seen through the grid's rows, texts and
// colours, the preset box and the heat map's scale.
#include "scale_chooser.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include "console_capture.h"
#include "heatmap.h"
#include "modal_answers.h"
#include "modal_driver.h"
#include "scale_chooser_ids.h"
#include "text_error.h"

namespace {

using Stops = std::vector<ColourStop>;
using Lengths = std::vector<double>;

// Formats a colour as "r,g,b,a" with no spaces, so it differs from the grid's "r, g, b" texts. The
// alpha is kept so tests can check that cells and chosen colours come out opaque (a=255).
std::string rgbOf(const wxColour& c)
{
    return std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue()) + "," +
           std::to_string(c.Alpha());
}

// Channels as the heat map receives them from ints.
ColourStop fromInts(int r, int g, int b)
{
    // Integers pass through without clamping, so 510 gives 2.0 and -127 gives about -0.498. Tests
    // compare these doubles exactly with the heat map's stops, so the editor must form each
    // channel as the same division by 255.0.
    return {r / 255.0, g / 255.0, b / 255.0};
}

// Four stops told apart by their RGB texts: s0 "0, 10, 10", s1 "63, 10, 10",
// s2 "127, 10, 10", s3 "191, 10, 10", with lengths 10, 11, 12, 13.
const Stops kFourStops = {{0, 0.04, 0.04}, {0.25, 0.04, 0.04}, {0.5, 0.04, 0.04}, {0.75, 0.04, 0.04}};
// After Apply the heat map holds {10, 11, 12, 0}, because Apply always sends a final length of 0
// whatever the last row shows.
const Lengths kFourLengths = {10, 11, 12, 13};

// Each test gets a fresh frame and heat map. Every editor is a child of that frame, and `chooser`
// and `grid` point at the editor opened most recently.
class ScaleChooserWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        mainWindow = new wxFrame(nullptr, wxID_ANY, "main window");
        // The heat map is a child of the frame, so deleting the frame in TearDown destroys it too.
        heatmap = new Heatmap(nullptr, nullptr, nullptr, mainWindow, wxID_ANY);
    }

    void TearDown() override
    {
        delete mainWindow; // and every editor still open on it
        // Editors closed with Destroy(), Accept or Cancel are only queued for deletion, and the
        // idle pass finishes them before the next test starts.
        wxTheApp->ProcessIdle();
    }

    void open()
    {
        // The editor reads the heat map's scale as it is built, so any setColours call must come
        // before this. Calling open() again leaves the earlier editor alive and only repoints
        // `chooser` and `grid`.
        chooser = new ScaleChooser(heatmap, mainWindow, wxID_ANY, "Assign Scale Colours");
        grid = chooser->grid;
    }

    void openOn(const Stops& stops, const Lengths& lengths)
    {
        // A failing ASSERT here only leaves this helper. The editor is opened only after the heat
        // map has taken the scale.
        ASSERT_TRUE(heatmap->setColours(stops, lengths));
        open();
    }

    // Opens the editor on the screen, as a user has it: a box goes over a
    // shown window only.
    void openShownOn(const Stops& stops, const Lengths& lengths)
    {
        openOn(stops, lengths);
        // The refusal-box checks compare the box's parent with the editor, so tests that expect a
        // box open through here.
        chooser->Show();
    }

    // The texts of column `column` on every row, the final row included.
    std::vector<std::string> column(int column) const
    {
        std::vector<std::string> out;
        // Every row is read, so expected vectors end with the empty text of the final row that
        // adds a stop.
        for (int r = 0; r < grid->GetNumberRows(); ++r) {
            out.push_back(grid->GetCellValue(r, column).utf8_string());
        }
        return out;
    }

    // The stops in grid order, named as in kFourStops by their RGB texts.
    std::string fourStopOrder() const
    {
        const std::vector<std::string> names = {"0, 10, 10", "63, 10, 10", "127, 10, 10", "191, 10, 10"};
        std::string out;
        // The `r + 1` bound skips the final empty row, so a four-stop grid yields four names.
        for (int r = 0; r + 1 < grid->GetNumberRows(); ++r) {
            const std::string text = grid->GetCellValue(r, ScaleChooserModel::kRgbColumn).utf8_string();
            // Any text outside the four names, such as a newly added "1, 2, 3", shows as "?".
            std::string name = "?";
            for (std::size_t k = 0; k < names.size(); ++k) {
                if (names[k] == text) {
                    name = "s" + std::to_string(k);
                }
            }
            // Names are joined by single spaces, for example "s0 s2 s3" after s1 is deleted.
            out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }

    std::string colourCell(int row) const
    {
        // Reads the background colour, not the text, of the read-only Colour cell, in rgbOf's
        // format.
        return rgbOf(grid->GetCellBackgroundColour(row, ScaleChooserModel::kColourColumn));
    }

    // The Colour cell a row's RGB text asks for ("1, 2, 3" -> "1,2,3,255").
    std::string colourOfText(int row) const
    {
        wxString text = grid->GetCellValue(row, ScaleChooserModel::kRgbColumn);
        // Only exact ", " pairs are collapsed, which fits the texts the editor writes itself. The
        // appended ",255" reflects that cells are drawn opaque.
        text.Replace(", ", ",");
        return text.utf8_string() + ",255";
    }

    std::string presetShown() const { return chooser->presetBox->GetValue().utf8_string(); }

    // The user typed `text` into a cell and left it.
    void edit(int row, int col, const std::string& text)
    {
        // The new text is already in the cell before the change event fires. A refused edit can
        // therefore only put back the old text if the editor keeps it elsewhere, and the tests
        // expect it to.
        grid->SetCellValue(row, col, wxString::FromUTF8(text));
        // The event carries the grid's id and the edited cell, as wx sends after a cell editor
        // closes. No cell editor is ever opened here.
        wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
        grid->ProcessWindowEvent(event);
    }

    // The user typed `text` into a cell and left it, and the editor said it
    // refused the edit: the box (its caption, its text and that it went
    // over the editor) is checked.
    void editRefused(int row, int col, const std::string& text)
    {
        windowtest::SeenBox seen;
        // wxTEST_DIALOG runs the edit with a hook that answers the next modal box. The test fails
        // if no box, or a box of another kind, appears.
        wxTEST_DIALOG(edit(row, col, text), windowtest::MessageBoxAnswer(&seen));
        expectRefusalBox(seen);
    }

    void expectRefusalBox(const windowtest::SeenBox& seen) const
    {
        // Every refusal case tested uses the same caption and message: too few stops, a removed
        // last segment, or a bad length.
        EXPECT_EQ(seen.caption, ScaleChooserModel::kRefusalCaption);
        EXPECT_EQ(seen.message, ScaleChooserModel::refusalMessage());
        EXPECT_EQ(seen.parent, chooser);
    }

    // The RGB column an editor opened on the heat map's scale in force
    // shows, the final row included.
    std::vector<std::string> rgbInForce() const
    {
        std::vector<std::string> out;
        // Each stop goes through the model's own int conversion and text formatting. The expected
        // texts therefore follow the editor's rounding instead of a copy of it.
        for (const ColourStop& stop : heatmap->colourStops()) {
            out.push_back(ScaleChooserModel::colourToText(ScaleChooserModel::stopToInts(stop)));
        }
        // Stands for the empty RGB text of the final row.
        out.emplace_back();
        return out;
    }

    // A left button press and release over the middle of cell (row, col).
    void click(int row, int col)
    {
        const wxRect cell = grid->CellToRect(row, col);
        // CellToRect gives unscrolled coordinates, and CalcScrolledPosition turns the cell's
        // centre into the grid window's own coordinates, where mouse events are read.
        const wxPoint at =
            grid->CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
        wxWindow* cells = grid->GetGridWindow();
        // Both events go to the grid's cell window rather than the wxGrid, since that window
        // receives mouse input over cells. m_leftDown is set on the press only.
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.SetEventObject(cells);
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            cells->ProcessWindowEvent(event);
        }
    }

    // A key pressed while the grid has the focus.
    void press(int keyCode)
    {
        wxWindow* cells = grid->GetGridWindow();
        // Only a key-down event is sent, with no char event, so only key-down handling sees the
        // key.
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = keyCode;
        event.SetEventObject(cells);
        cells->ProcessWindowEvent(event);
    }

    void pressButton(wxButton* button)
    {
        // The event carries the button's id and object, so a handler bound on the button or on its
        // id receives it.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    void choosePreset(const std::string& name)
    {
        wxComboBox* box = chooser->presetBox;
        // SetStringSelection changes the box without sending an event, so the combobox event is
        // built by hand with the new index and text. The ASSERT stops the helper if the name is
        // not in the list.
        ASSERT_TRUE(box->SetStringSelection(wxString::FromUTF8(name)));
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(box->GetSelection());
        event.SetString(box->GetValue());
        box->ProcessWindowEvent(event);
    }

    // Replaces the colour chooser: it answers `answer` and records what it
    // was opened with.
    void answerChooser(std::optional<wxColour> answer)
    {
        // The counter restarts on each call, so counts are per replacement.
        chooserOpened = 0;
        // Returning nullopt is how the tests model a cancelled chooser. The starting colour is
        // recorded in rgbOf form, so a white final row reads "255,255,255,255".
        chooser->chooseColour = [this, answer](wxWindow* parent, const wxColour& start) {
            ++chooserOpened;
            chooserParent = parent;
            chooserStart = rgbOf(start);
            return answer;
        };
    }

    wxFrame* mainWindow = nullptr;
    Heatmap* heatmap = nullptr;
    ScaleChooser* chooser = nullptr;
    wxGrid* grid = nullptr;
    // Number of times the replaced chooser was called since answerChooser.
    int chooserOpened = 0;
    wxWindow* chooserParent = nullptr;
    std::string chooserStart;
};

TEST_F(ScaleChooserWindow, OpensOnTheHeatMapsScaleWithItsControls)
{
    open();
    EXPECT_EQ(chooser->GetTitle(), "Assign Scale Colours");
    EXPECT_EQ(chooser->GetParent(), mainWindow);
    EXPECT_EQ(chooser->parentWindow, mainWindow);
    EXPECT_EQ(chooser->heatmap, heatmap);

    // Four stops plus the empty final row used to add a stop.
    ASSERT_EQ(grid->GetNumberRows(), 5);
    ASSERT_EQ(grid->GetNumberCols(), 4);
    EXPECT_EQ(column(0), (std::vector<std::string>{"0", "1", "2", "3", ""}));
    // Lengths of the heat map's starting scale; the last stop's length shows 0.
    EXPECT_EQ(column(1), (std::vector<std::string>{"1", "1", "1", "0", ""}));
    EXPECT_EQ(column(2),
              (std::vector<std::string>{"255, 255, 0", "255, 0, 0", "255, 0, 255", "0, 0, 255", ""}));
    // The Colour column has no text; it shows colour only through cell backgrounds.
    EXPECT_EQ(column(3), (std::vector<std::string>(5, "")));
    const std::vector<std::string> colours = {"255,255,0,255", "255,0,0,255", "255,0,255,255", "0,0,255,255",
                                              "255,255,255,255"};
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(colourCell(r), colours[r]);
        // Colours are changed by clicking the Colour column, never by typing in it.
        EXPECT_TRUE(grid->IsReadOnly(r, ScaleChooserModel::kColourColumn));
        EXPECT_FALSE(grid->IsReadOnly(r, ScaleChooserModel::kRgbColumn));
    }
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(grid->GetColLabelValue(c), ScaleChooserModel::columnTitle(c));
    }
    // Lower bounds only; actual widths may be larger.
    const int minimalWidths[] = {180, 180, 280, 280};
    for (int c = 0; c < 4; ++c) {
        EXPECT_GE(grid->GetColSize(c), minimalWidths[c]) << "column " << c;
    }

    // Each entry lists a button, its id, its label and its tooltip, checked against the panel that
    // holds the buttons.
    windowtest::expectButtons(
        {
            {chooser->acceptButton, 1, "Accept",
             "Apply the current colours to the heatmap and close this window"},
            {chooser->applyButton, 5, "Apply", "Apply the current colours to the heatmap"},
            {chooser->cancelButton, 2, "Cancel", "Close this window without changing the colour scheme"},
            {chooser->resetButton, 3, "Reset",
             "Reset colours to how they were before this dialog was loaded"},
        },
        chooser->buttonPanel);
    wxComboBox* box = chooser->presetBox;
    EXPECT_EQ(box->GetId(), 6);
    // A freshly opened editor shows "Custom" even though the grid holds the same stops as
    // "Simple".
    EXPECT_EQ(presetShown(), "Custom");
    EXPECT_EQ(box->GetCount(), 3u);
    EXPECT_EQ(box->GetString(1), "Simple");
    EXPECT_EQ(box->GetString(2), "High Contrast 1");
    EXPECT_TRUE(box->HasFlag(wxCB_READONLY));
    EXPECT_EQ(box->GetToolTipText(), "Use one of the Karvex defaults");
    EXPECT_EQ(
        grid->GetToolTipText(),
        "Choose a new colour by clicking in the coloured column, or by specifying RGB values from 0 to 255.  "
        "Add a new colour by clicking in the final row.  Delete the current row with the \"Delete\" key.  "
        "The \"Length\" controls how much slowly the scale changes from this colour; the final value is "
        "ignored.");
}

TEST_F(ScaleChooserWindow, ChannelsOutsideTheUnitRangeShowTheirLowEightBits)
{
    // 2*255 = 510, -0.5*255 = -127.5 and 0.1*255 = 25.5 show as 510, -127 and 25, so the
    // conversion truncates toward zero.
    openOn({{2, -0.5, 0.1}, {0, 0, 1}}, {1, 0});
    EXPECT_EQ(column(2), (std::vector<std::string>{"510, -127, 25", "0, 0, 255", ""}));
    // Only the low eight bits colour the cell: 510 & 255 = 254 and -127 & 255 = 129.
    EXPECT_EQ(colourCell(0), "254,129,25,255");
    pressButton(chooser->applyButton);
    // Apply sends the truncated ints back divided by 255, so 0.1 returns as 25/255, not 0.1.
    EXPECT_EQ(heatmap->colourStops(), (Stops{fromInts(510, -127, 25), fromInts(0, 0, 255)}));
}

TEST_F(ScaleChooserWindow, PresetsFillTheGridAndReachTheHeatMapOnlyOnApply)
{
    open();
    // This preset has eleven stops, so the grid has twelve rows.
    choosePreset("High Contrast 1");
    const std::vector<std::string> rgb = {"255, 255, 255", "255, 235, 105", "209, 200, 0", "255, 133, 0",
                                          "255, 0, 0",     "255, 0, 255",   "121, 0, 255", "0, 0, 255",
                                          "2, 0, 142",     "58, 58, 58",    "0, 0, 0",     ""};
    const std::vector<std::string> lengths = {"0.1", "0.1", "0.1", "0.1", "0.1", "1",
                                              "1",   "1",   "1",   "1",   "0",   ""};
    EXPECT_EQ(column(2), rgb);
    EXPECT_EQ(column(1), lengths);
    EXPECT_EQ(column(0).at(10), "10");
    EXPECT_EQ(colourCell(2), "209,200,0,255");
    EXPECT_EQ(colourCell(11), "255,255,255,255");
    EXPECT_EQ(presetShown(), "High Contrast 1");
    // Choosing a preset changes only the grid; the heat map still holds its starting scale.
    EXPECT_EQ(heatmap->colourStops(), Heatmap::defaultColourList());

    pressButton(chooser->applyButton);
    ASSERT_EQ(heatmap->colourStops().size(), 11u);
    EXPECT_EQ(heatmap->colourStops()[2], fromInts(209, 200, 0));
    EXPECT_EQ(heatmap->stopLengths(), (Lengths{0.1, 0.1, 0.1, 0.1, 0.1, 1, 1, 1, 1, 1, 0}));

    choosePreset("Simple");
    EXPECT_EQ(column(2),
              (std::vector<std::string>{"255, 255, 0", "255, 0, 0", "255, 0, 255", "0, 0, 255", ""}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"1", "1", "1", "0", ""}));
    EXPECT_EQ(grid->GetNumberRows(), 5);
    EXPECT_EQ(presetShown(), "Simple");
    // The second preset is not applied, so the heat map keeps the eleven stops applied earlier.
    EXPECT_EQ(heatmap->colourStops().size(), 11u);

    // "Custom" leaves the grid as it is.
    edit(0, ScaleChooserModel::kLengthColumn, "4");
    choosePreset("Custom");
    EXPECT_EQ(column(1), (std::vector<std::string>{"4", "1", "1", "0", ""}));
    EXPECT_EQ(presetShown(), "Custom");
}

TEST_F(ScaleChooserWindow, TypedRgbTextsRecolourTheRow)
{
    struct Case {
        const char* typed;
        const char* shown;
        const char* colour;
    };
    const Case cases[] = {
        {"300, -5, 7", "255, 0, 7", "255,0,7,255"},
        {"1,2", "255, 0, 0", "255,0,0,255"},  // rejected: the row keeps its colour
        {"1,2,", "255, 0, 0", "255,0,0,255"}, // two pieces: rejected
        {"7, 8, 9, 10", "7, 8, 9", "7,8,9,255"},
        // A piece that holds no number: rejected.
        {"300, -5, abc", "255, 0, 0", "255,0,0,255"},
        {"1,,3", "255, 0, 0", "255,0,0,255"},
    };
    // These edits go through edit(), not editRefused(), so rejected RGB texts are expected to
    // raise no box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        open();
        choosePreset("Simple");
        edit(1, ScaleChooserModel::kRgbColumn, c.typed);
        EXPECT_EQ(grid->GetCellValue(1, ScaleChooserModel::kRgbColumn), c.shown);
        EXPECT_EQ(colourCell(1), c.colour);
        // Even a rejected RGB text switches the preset box to "Custom".
        EXPECT_EQ(presetShown(), "Custom");
        EXPECT_EQ(grid->GetNumberRows(), 5);
        EXPECT_EQ(colourCell(0), "255,255,0,255");
        // Destroy only queues deletion; the next open() builds a new editor, and TearDown's idle
        // pass removes the old ones.
        chooser->Destroy();
    }
}

TEST_F(ScaleChooserWindow, TypedLengthsAreReadAsTheirLeadingNumber)
{
    struct Case {
        const char* typed;
        const char* shown;
        double stored;
        bool told; // a number the rule refuses
    };
    // "2x" is stored as 2 and its cell is rewritten to "2", while " 0.250" keeps its typed text.
    const Case cases[] = {{"2x", "2", 2, false},     {" 0.250", " 0.250", 0.25, false},
                          {"-1e-3", "11", 11, true}, {"-5", "11", 11, true},
                          {"abc", "11", 11, false},  {"xyz", "11", 11, false},
                          {"inf", "11", 11, false},  {"nan", "11", 11, false},
                          {"", "11", 11, false},     {"1e999", "11", 11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Opened shown because the refusal box is checked for its parent.
        openShownOn(kFourStops, kFourLengths);
        if (c.told) {
            editRefused(1, ScaleChooserModel::kLengthColumn, c.typed);
        } else {
            edit(1, ScaleChooserModel::kLengthColumn, c.typed);
        }
        EXPECT_EQ(grid->GetCellValue(1, ScaleChooserModel::kLengthColumn), c.shown);
        pressButton(chooser->applyButton);
        // The last length is 13 in the grid, but Apply sends 0.
        EXPECT_EQ(heatmap->stopLengths(), (Lengths{10, c.stored, 12, 0}));
        chooser->Destroy();
    }
}

TEST_F(ScaleChooserWindow, ApplySendsALastLengthOfZeroButTheCellKeepsItsText)
{
    openOn(kFourStops, kFourLengths);
    // Row 3 is the last stop, so the 5 typed here is kept on screen but never sent.
    edit(3, ScaleChooserModel::kLengthColumn, "5");
    edit(0, ScaleChooserModel::kRgbColumn, "1, 2, 3");
    pressButton(chooser->applyButton);
    EXPECT_EQ(heatmap->stopLengths(), (Lengths{10, 11, 12, 0}));
    EXPECT_EQ(heatmap->colourStops(),
              (Stops{fromInts(1, 2, 3), fromInts(63, 10, 10), fromInts(127, 10, 10), fromInts(191, 10, 10)}));
    EXPECT_EQ(grid->GetCellValue(3, ScaleChooserModel::kLengthColumn), "5");
}

TEST_F(ScaleChooserWindow, TypedOrderMovesAStop)
{
    struct Case {
        int row;
        const char* typed;
        const char* order;
        std::vector<std::string> lengths;
    };
    const Case cases[] = {
        {2, "0", "s2 s0 s1 s3", {"12", "10", "11", "13", ""}},
        {1, "3", "s0 s2 s1 s3", {"10", "12", "11", "13", ""}},
        {0, "9", "s1 s2 s0 s3", {"11", "12", "10", "13", ""}},
        {3, "1", "s0 s3 s1 s2", {"10", "1", "11", "0", ""}},
        {1, "x", "s0 s1 s2 s3", {"10", "11", "12", "13", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " <- " + c.typed);
        openOn(kFourStops, kFourLengths);
        choosePreset("Custom");
        edit(c.row, ScaleChooserModel::kOrderColumn, c.typed);
        EXPECT_EQ(fourStopOrder(), c.order);
        EXPECT_EQ(column(0), (std::vector<std::string>{"0", "1", "2", "3", ""}));
        EXPECT_EQ(column(1), c.lengths);
        for (int r = 0; r < 4; ++r) {
            // After a move, each Colour cell still matches its row's RGB text.
            EXPECT_EQ(colourCell(r), colourOfText(r)) << "row " << r;
        }
        chooser->Destroy();
    }
}

TEST_F(ScaleChooserWindow, AnEditShowsCustomInThePresetBox)
{
    const int columns[] = {ScaleChooserModel::kOrderColumn, ScaleChooserModel::kLengthColumn,
                           ScaleChooserModel::kRgbColumn};
    for (int col : columns) {
        SCOPED_TRACE("column " + std::to_string(col));
        open();
        choosePreset("Simple");
        ASSERT_EQ(presetShown(), "Simple");
        // On the Order column, "1" on row 1 moves nothing, yet it still switches the box to
        // "Custom".
        edit(1, col, "1");
        EXPECT_EQ(presetShown(), "Custom");
        chooser->Destroy();
    }
}

TEST_F(ScaleChooserWindow, TextTypedIntoTheFinalRowStartsAStop)
{
    // The last length is 0 here, so the previous last stop gets length 1 when a stop is added
    // after it.
    openOn(kFourStops, {10, 11, 12, 0});
    edit(4, ScaleChooserModel::kRgbColumn, "1, 2, 3");
    EXPECT_EQ(grid->GetNumberRows(), 6);
    EXPECT_EQ(fourStopOrder(), "s0 s1 s2 s3 ?");
    EXPECT_EQ(column(2).at(4), "1, 2, 3");
    // The old last stop now shows 1 and the new stop, now last, shows 0.
    EXPECT_EQ(column(1), (std::vector<std::string>{"10", "11", "12", "1", "0", ""}));
    EXPECT_EQ(colourCell(4), "1,2,3,255");
    // A fresh empty final row follows the new stop.
    EXPECT_EQ(colourCell(5), "255,255,255,255");

    // An Order text there starts nothing and is wiped.
    edit(5, ScaleChooserModel::kOrderColumn, "2");
    EXPECT_EQ(grid->GetNumberRows(), 6);
    EXPECT_EQ(grid->GetCellValue(5, ScaleChooserModel::kOrderColumn), "");
}

TEST_F(ScaleChooserWindow, DeleteRemovesTheStopUnderTheCursor)
{
    openOn(kFourStops, kFourLengths);
    choosePreset("Custom");
    grid->SetGridCursor(1, ScaleChooserModel::kRgbColumn);
    // Captures stdout, where deletion prints a line with the row number.
    testsupport::ConsoleCapture console(testsupport::ConsoleCapture::Streams::outOnly);
    press(WXK_DELETE);
    // The printed line starts with a space.
    EXPECT_EQ(console.outText(), " deleting 1\n");
    EXPECT_EQ(grid->GetNumberRows(), 4);
    EXPECT_EQ(fourStopOrder(), "s0 s2 s3");
    EXPECT_EQ(column(0), (std::vector<std::string>{"0", "1", "2", ""}));
    // s3's 13 is now shown as 0, since it is still the last stop.
    EXPECT_EQ(column(1), (std::vector<std::string>{"10", "12", "0", ""}));
    EXPECT_EQ(colourCell(3), "255,255,255,255");

    // The keypad's Delete key does the same.
    console.clear();
    // The cursor column does not matter; the stop on the cursor's row is deleted.
    grid->SetGridCursor(2, ScaleChooserModel::kOrderColumn);
    press(WXK_NUMPAD_DELETE);
    EXPECT_EQ(console.outText(), " deleting 2\n");
    EXPECT_EQ(fourStopOrder(), "s0 s2");
    // s2 became the last stop, so its 12 now shows as 0.
    EXPECT_EQ(column(1), (std::vector<std::string>{"10", "0", ""}));
}

TEST_F(ScaleChooserWindow, DeleteOnTheFinalRowChangesNothing)
{
    openOn(kFourStops, kFourLengths);
    choosePreset("Simple");
    grid->SetGridCursor(4, ScaleChooserModel::kLengthColumn);
    testsupport::ConsoleCapture console(testsupport::ConsoleCapture::Streams::outOnly);
    press(WXK_DELETE);
    // Nothing is printed and the grid is untouched, so "Simple" stays shown.
    EXPECT_EQ(console.outText(), "");
    EXPECT_EQ(grid->GetNumberRows(), 5);
    EXPECT_EQ(column(2),
              (std::vector<std::string>{"255, 255, 0", "255, 0, 0", "255, 0, 255", "0, 0, 255", ""}));
    EXPECT_EQ(presetShown(), "Simple");
}

TEST_F(ScaleChooserWindow, OtherKeysReachTheGrid)
{
    open();
    grid->SetGridCursor(0, ScaleChooserModel::kRgbColumn);
    testsupport::ConsoleCapture console(testsupport::ConsoleCapture::Streams::outOnly);
    press(WXK_DOWN);
    // Keys other than Delete keep the grid's own handling, so Down moves the cursor one row.
    EXPECT_EQ(grid->GetGridCursorRow(), 1);
    EXPECT_EQ(grid->GetGridCursorCol(), ScaleChooserModel::kRgbColumn);
    EXPECT_EQ(grid->GetNumberRows(), 5);
    EXPECT_EQ(console.outText(), "");
}

TEST_F(ScaleChooserWindow, DeletionsThatBreakTheRuleAreRefusedAndTold)
{
    const struct {
        const char* name;
        Stops stops;
        Lengths lengths;
        int row;
    } cases[] = {
        {"one of two stops, the first", {{0, 1, 0}, {0, 0, 1}}, {1, 0}, 0},
        {"one of two stops, the last", {{0, 1, 0}, {0, 0, 1}}, {1, 0}, 1},
        {"the only stop", {{0, 1, 0}}, {0}, 0},
        {"the last segment of length", kFourStops, {0, 0, 12, 13}, 3},
        {"the stop ending the only segment of length", kFourStops, {0, 0, 12, 13}, 2},
    };
    const windowtest::OtherTopWindow other;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openShownOn(c.stops, c.lengths);
        const std::vector<std::string> rgb = column(ScaleChooserModel::kRgbColumn);
        const std::vector<std::string> lengths = column(ScaleChooserModel::kLengthColumn);
        grid->SetGridCursor(c.row, ScaleChooserModel::kRgbColumn);
        // A refused deletion prints nothing.
        testsupport::ConsoleCapture console(testsupport::ConsoleCapture::Streams::outOnly);
        windowtest::SeenBox seen;
        wxTEST_DIALOG(press(WXK_DELETE), windowtest::MessageBoxAnswer(&seen));
        expectRefusalBox(seen);
        EXPECT_EQ(console.outText(), "");
        EXPECT_EQ(column(ScaleChooserModel::kRgbColumn), rgb);
        EXPECT_EQ(column(ScaleChooserModel::kLengthColumn), lengths);
        // What the editor shows is what is in force, and Apply keeps it so.
        EXPECT_EQ(column(ScaleChooserModel::kRgbColumn), rgbInForce());
        pressButton(chooser->applyButton);
        EXPECT_EQ(column(ScaleChooserModel::kRgbColumn), rgbInForce());
        chooser->Destroy();
    }
}

TEST_F(ScaleChooserWindow, DeletingDownToTwoStopsRefusesTheNext)
{
    openShownOn(kFourStops, kFourLengths);
    grid->SetGridCursor(0, 0);
    testsupport::ConsoleCapture console(testsupport::ConsoleCapture::Streams::outOnly);
    press(WXK_DELETE);
    press(WXK_DELETE);
    // Each delete at row 0 removes the current first stop: s0, then s1.
    EXPECT_EQ(console.outText(), " deleting 0\n deleting 0\n");
    EXPECT_EQ(fourStopOrder(), "s2 s3");
    windowtest::SeenBox seen;
    wxTEST_DIALOG(press(WXK_DELETE), windowtest::MessageBoxAnswer(&seen));
    expectRefusalBox(seen);
    EXPECT_EQ(fourStopOrder(), "s2 s3");
    pressButton(chooser->acceptButton);
    EXPECT_EQ(heatmap->colourStops(), (Stops{fromInts(127, 10, 10), fromInts(191, 10, 10)}));
    // Accept sends s2's length 12 and a final length of 0.
    EXPECT_EQ(heatmap->stopLengths(), (Lengths{12, 0}));
}

TEST_F(ScaleChooserWindow, LengthsThatDrawNoColourArePutBack)
{
    openShownOn(kFourStops, kFourLengths);
    // All segments but the last brought to 0: the last one is refused.
    edit(0, ScaleChooserModel::kLengthColumn, "0");
    edit(1, ScaleChooserModel::kLengthColumn, "0");
    editRefused(2, ScaleChooserModel::kLengthColumn, "0");
    EXPECT_EQ(column(1), (std::vector<std::string>{"0", "0", "12", "13", ""}));
    pressButton(chooser->applyButton);
    EXPECT_EQ(heatmap->stopLengths(), (Lengths{0, 0, 12, 0}));
    // A negative, a huge and a non-finite length are put back.
    for (const char* typed : {"-5", "1e308", "1e999"}) {
        SCOPED_TRACE(typed);
        // "1e308" is finite but still refused, alongside the negative and overflowing texts.
        editRefused(2, ScaleChooserModel::kLengthColumn, typed);
        EXPECT_EQ(grid->GetCellValue(2, ScaleChooserModel::kLengthColumn), "12");
    }
    pressButton(chooser->applyButton);
    // No refused value reached the heat map.
    EXPECT_EQ(heatmap->stopLengths(), (Lengths{0, 0, 12, 0}));
}

TEST_F(ScaleChooserWindow, AHeatMapWithoutStopsGivesAnEmptyGridUntilAPreset)
{
    openOn({}, {});
    // An empty scale gives no rows at all, not even the final row for adding a stop.
    EXPECT_EQ(grid->GetNumberRows(), 0);
    pressButton(chooser->applyButton);
    // Apply on an empty grid sends an empty scale without complaint.
    EXPECT_TRUE(heatmap->colourStops().empty());
    choosePreset("Simple");
    EXPECT_EQ(grid->GetNumberRows(), 5);
    EXPECT_EQ(column(2).at(3), "0, 0, 255");
    pressButton(chooser->applyButton);
    EXPECT_EQ(heatmap->stopLengths(), (Lengths{1, 1, 1, 0}));
}

TEST_F(ScaleChooserWindow, AChosenColourRecoloursAStop)
{
    open();
    choosePreset("Simple");
    answerChooser(wxColour(255, 128, 0));
    // A click on a Colour cell opens the chooser over the editor, starting from that row's colour.
    click(1, ScaleChooserModel::kColourColumn);
    EXPECT_EQ(chooserOpened, 1);
    EXPECT_EQ(chooserParent, chooser);
    EXPECT_EQ(chooserStart, "255,0,0,255");
    EXPECT_EQ(grid->GetCellValue(1, ScaleChooserModel::kRgbColumn), "255, 128, 0");
    EXPECT_EQ(colourCell(1), "255,128,0,255");
    EXPECT_EQ(grid->GetNumberRows(), 5);
    EXPECT_EQ(presetShown(), "Custom");
    // A chosen colour changes only the grid until Apply.
    EXPECT_EQ(heatmap->colourStops(), Heatmap::defaultColourList());
}

TEST_F(ScaleChooserWindow, AChosenColourIsStoredOpaque)
{
    open();
    answerChooser(wxColour(1, 2, 3, 100));
    click(0, ScaleChooserModel::kColourColumn);
    // The chooser's alpha of 100 is dropped, and the cell is drawn opaque.
    EXPECT_EQ(colourCell(0), "1,2,3,255");
}

TEST_F(ScaleChooserWindow, ACancelledChooserChangesNothingAndKeepsTheCursor)
{
    open();
    choosePreset("Simple");
    // The cursor is placed away from the clicked cells to show that a Colour click does not move
    // it.
    grid->SetGridCursor(0, ScaleChooserModel::kLengthColumn);
    answerChooser(std::nullopt);
    // Row 2 holds a stop and row 4 is the final row; a cancel adds and changes nothing on either.
    for (const int row : {2, 4}) {
        SCOPED_TRACE("row " + std::to_string(row));
        click(row, ScaleChooserModel::kColourColumn);
        EXPECT_EQ(chooserStart, row == 2 ? "255,0,255,255" : "255,255,255,255");
        EXPECT_EQ(grid->GetGridCursorRow(), 0);
        EXPECT_EQ(grid->GetGridCursorCol(), ScaleChooserModel::kLengthColumn);
        EXPECT_EQ(grid->GetNumberRows(), 5);
        EXPECT_EQ(column(2),
                  (std::vector<std::string>{"255, 255, 0", "255, 0, 0", "255, 0, 255", "0, 0, 255", ""}));
        EXPECT_EQ(colourCell(row), row == 2 ? "255,0,255,255" : "255,255,255,255");
        EXPECT_EQ(presetShown(), "Simple");
    }
    EXPECT_EQ(chooserOpened, 2);
}

TEST_F(ScaleChooserWindow, AFailingChooserIsReportedAndTheEditorStaysOpen)
{
    open();
    wxWeakRef<wxFrame> window(chooser);
    // The chooser throws instead of answering.
    chooser->chooseColour = [](wxWindow*, const wxColour&) -> std::optional<wxColour> {
        throw TextError("no colour today");
    };
    testsupport::ConsoleCapture console(testsupport::ConsoleCapture::Streams::errOnly);
    // The error appears as a message dialog answered with OK, and its text also goes to stderr.
    wxTEST_DIALOG(click(1, ScaleChooserModel::kColourColumn), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(console.errText(), "no colour today\n");
    EXPECT_EQ(column(2),
              (std::vector<std::string>{"255, 255, 0", "255, 0, 0", "255, 0, 255", "0, 0, 255", ""}));
    // The idle pass would finish a queued deletion, so a live weak reference afterwards shows the
    // editor was not closed.
    wxTheApp->ProcessIdle();
    EXPECT_NE(window.get(), nullptr);
}

TEST_F(ScaleChooserWindow, OtherClicksGoToTheGrid)
{
    open();
    answerChooser(wxColour(1, 2, 3));
    // A click on an RGB cell moves the cursor and opens no chooser.
    click(2, ScaleChooserModel::kRgbColumn);
    EXPECT_EQ(chooserOpened, 0);
    EXPECT_EQ(grid->GetGridCursorRow(), 2);
    EXPECT_EQ(grid->GetGridCursorCol(), ScaleChooserModel::kRgbColumn);
    EXPECT_EQ(grid->GetCellValue(2, ScaleChooserModel::kRgbColumn), "255, 0, 255");
}

TEST_F(ScaleChooserWindow, AColourChosenOnTheFinalRowAddsAStop)
{
    struct Case {
        Lengths lengths;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{1, 1, 1, 0}, {"1", "1", "1", "1", "0", ""}},
        {{1, 1, 1, 0.5}, {"1", "1", "1", "0.5", "0", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown[3]);
        openOn(Heatmap::defaultColourList(), c.lengths);
        answerChooser(wxColour(10, 20, 30));
        // The click is on the final row's Order cell, not its Colour cell, yet it still opens the
        // chooser, starting from the row's white.
        click(4, ScaleChooserModel::kOrderColumn);
        EXPECT_EQ(chooserStart, "255,255,255,255");
        ASSERT_EQ(grid->GetNumberRows(), 6);
        EXPECT_EQ(column(0), (std::vector<std::string>{"0", "1", "2", "3", "4", ""}));
        EXPECT_EQ(column(1), c.shown);
        EXPECT_EQ(column(2).at(4), "10, 20, 30");
        EXPECT_EQ(colourCell(4), "10,20,30,255");
        EXPECT_EQ(colourCell(5), "255,255,255,255");
        // The new stop's Colour cell is read-only like the others.
        EXPECT_TRUE(grid->IsReadOnly(4, ScaleChooserModel::kColourColumn));
        chooser->Destroy();
    }
}

TEST_F(ScaleChooserWindow, AcceptAppliesAndCloses)
{
    open();
    wxWeakRef<wxFrame> window(chooser);
    choosePreset("High Contrast 1");
    pressButton(chooser->acceptButton);
    EXPECT_EQ(heatmap->colourStops().size(), 11u);
    // Apply's final length of 0 also holds for Accept.
    EXPECT_EQ(heatmap->stopLengths().back(), 0.0);
    wxTheApp->ProcessIdle();
    // The weak reference clears once the editor is destroyed in the idle pass.
    EXPECT_EQ(window.get(), nullptr);
}

TEST_F(ScaleChooserWindow, CancelClosesAndKeepsWhatWasApplied)
{
    struct Case {
        const char* name;
        bool applyFirst;
    };
    for (const Case c : {Case{"edits only", false}, Case{"after apply", true}}) {
        SCOPED_TRACE(c.name);
        // The heat map is shared across cases, so it is reset before each case.
        ASSERT_TRUE(heatmap->setColours(Heatmap::defaultColourList(), Heatmap::defaultTimes()));
        open();
        wxWeakRef<wxFrame> window(chooser);
        edit(0, ScaleChooserModel::kRgbColumn, "1, 2, 3");
        if (c.applyFirst) {
            pressButton(chooser->applyButton);
        }
        edit(1, ScaleChooserModel::kRgbColumn, "4, 5, 6");
        pressButton(chooser->cancelButton);
        // Without Apply the first stop stays the default yellow {1, 1, 0}; after Apply it is (1,
        // 2, 3).
        const ColourStop first = c.applyFirst ? fromInts(1, 2, 3) : ColourStop{1, 1, 0};
        EXPECT_EQ(heatmap->colourStops().at(0), first);
        // The edit made after Apply is never sent, so the second stop stays red in both cases.
        EXPECT_EQ(heatmap->colourStops().at(1), (ColourStop{1, 0, 0}));
        wxTheApp->ProcessIdle();
        EXPECT_EQ(window.get(), nullptr);
    }
}

TEST_F(ScaleChooserWindow, ResetReloadsTheHeatMapsScale)
{
    open();
    edit(0, ScaleChooserModel::kRgbColumn, "1, 2, 3");
    edit(0, ScaleChooserModel::kLengthColumn, "7");
    grid->SetGridCursor(3, 0);
    // Captures the deletion's printed line so it stays off the console.
    testsupport::ConsoleCapture console(testsupport::ConsoleCapture::Streams::outOnly);
    // Deletes the stop on row 3, the last one, so Reset must also bring back a removed stop.
    press(WXK_DELETE);
    pressButton(chooser->resetButton);
    EXPECT_EQ(column(2),
              (std::vector<std::string>{"255, 255, 0", "255, 0, 0", "255, 0, 255", "0, 0, 255", ""}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"1", "1", "1", "0", ""}));
    EXPECT_EQ(colourCell(0), "255,255,0,255");

    // After "Apply" the scale to go back to is the applied one.
    edit(2, ScaleChooserModel::kRgbColumn, "9, 9, 9");
    pressButton(chooser->applyButton);
    edit(2, ScaleChooserModel::kRgbColumn, "8, 8, 8");
    edit(1, ScaleChooserModel::kOrderColumn, "0");
    pressButton(chooser->resetButton);
    // Reset goes back to the scale last applied, undoing the later text and order edits, not to
    // the scale the editor opened on.
    EXPECT_EQ(column(2), (std::vector<std::string>{"255, 255, 0", "255, 0, 0", "9, 9, 9", "0, 0, 255", ""}));
    EXPECT_EQ(colourCell(2), "9,9,9,255");
}

TEST_F(ScaleChooserWindow, SeveralEditorsKeepTheirOwnModels)
{
    open();
    ScaleChooser* firstEditor = chooser;
    wxGrid* firstGrid = grid;
    // A second editor on the same heat map and the same frame.
    open();
    choosePreset("High Contrast 1");
    // Choosing a preset in the second editor leaves the first editor's grid and preset box alone.
    EXPECT_EQ(firstGrid->GetNumberRows(), 5);
    EXPECT_EQ(firstEditor->presetBox->GetValue(), "Custom");
    pressButton(chooser->applyButton);
    // The helpers act through `grid` and `chooser`, so both are pointed back at the first editor.
    grid = firstGrid;
    chooser = firstEditor;
    pressButton(chooser->applyButton);
    // The first editor still holds the scale it opened on, so its Apply overwrites the second
    // editor's preset.
    EXPECT_EQ(heatmap->colourStops(), Heatmap::defaultColourList());
}

TEST_F(ScaleChooserWindow, TheGridFollowsTheWindowSize)
{
    open();
    const wxPoint before = grid->GetPosition();
    chooser->SetSize(wxSize(700, 420));
    // The size event is sent by hand so the layout code runs even though the editor is not shown.
    wxSizeEvent event(chooser->GetSize(), chooser->GetId());
    event.SetEventObject(chooser);
    chooser->ProcessWindowEvent(event);
    // The grid fills the window less 10 pixels in width and 50 in height, and keeps its position.
    EXPECT_EQ(grid->GetSize(), wxSize(chooser->GetSize().x - 10, chooser->GetSize().y - 50));
    EXPECT_EQ(grid->GetPosition(), before);
}

} // namespace
