#pragma once
// The editors in a test: a real main window (hidden) over a first data set
// of two continents and three other populations, ways to act on the
// editors as a user does (buttons, list selection, the Ctrl + mouse wheel,
// grid edits and clicks) and to find the windows that are open. Runs under
// Xvfb with the window test entry.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "display_test_data.h"
#include "display_window_test.h"
#include "heatmap.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "modal_driver.h"
#include "stderr_capture.h"

namespace editortest {

// Nine rows U, V, W, X, A, B, D, E, G; U and V form the continent C1, W
// and X the continent C2 (both marked '*'), and the tree joins {E,G} with
// {D}, then with {A,B}. Seven copy-matrix rows C1 C2 A B D E G (rows 0..6)
// and five populations C1, C2, Pop2 {A,B}, D, Pop4 {E,G} (0..4), in this
// order in the population order map; display order C1 C2 E G D A B.
inline displaytest::DataSetFiles fivePopulations()
{
    displaytest::DataSetFiles f;
    f.stem = "five";
    f.names = {"U", "V", "W", "X", "A", "B", "D", "E", "G"};
    for (int r = 0; r < 9; ++r) {
        std::vector<double> row;
        for (int c = 0; c < 9; ++c) {
            row.push_back(r == c ? 0.0 : 1 + 9 * r + c);
        }
        f.rows.push_back(row);
    }
    f.superIndividuals = "*C1(U,V)\n*C2(W,X)\n";
    f.pops = "(C1)(C2)(A,B)(D)(E,G)";
    f.newick = "(((E:1e-05,G:1e-05):0.5,D:0.5):0.5,(A:1e-05,B:1e-05):1);";
    f.contsize = 2.0;
    return f;
}

using windowtest::MessageBoxAnswer;

// Whether `window` has been closed (it waits for the toolkit to delete it).
inline bool isClosed(wxWindow* window)
{
    return wxTheApp->IsScheduledForDestruction(window);
}

// The top-level windows of type T that are open (not closed).
template <class T> std::vector<T*> openWindows()
{
    std::vector<T*> found;
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* t = dynamic_cast<T*>(w)) {
            if (!isClosed(t)) {
                found.push_back(t);
            }
        }
    }
    return found;
}

// Clicks the button `id` of `frame`.
inline void pressButton(wxWindow* frame, int id)
{
    windowtest::press(frame, id);
}

// Turns the mouse wheel over `target` by `rotation`, with or without Ctrl.
// True when some handler consumed the event (it was not skipped).
inline bool turnWheel(wxWindow* target, int rotation, bool ctrl)
{
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    event.m_controlDown = ctrl;
    event.SetEventObject(target);
    return target->ProcessWindowEvent(event);
}

// The texts of a list's entries.
inline std::vector<std::string> entries(const wxListBox* list)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        out.push_back(list->GetString(i).utf8_string());
    }
    return out;
}

// The texts of a grid column.
inline std::vector<std::string> column(const wxGrid* grid, int col)
{
    std::vector<std::string> out;
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        out.push_back(grid->GetCellValue(r, col).utf8_string());
    }
    return out;
}

// The user typed `text` into a grid cell and left it.
inline void editCell(wxGrid* grid, int row, int col, const std::string& text)
{
    grid->SetCellValue(row, col, wxString::FromUTF8(text));
    wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
    grid->ProcessWindowEvent(event);
}

// A left click on a grid cell as the grid reports it. True when some
// handler consumed it.
inline bool clickCell(wxGrid* grid, int row, int col)
{
    wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, col);
    return grid->ProcessWindowEvent(event);
}

// `count` individuals "i0", "i1", ... with no tree.
inline displaytest::DataSetFiles manyIndividuals(int count)
{
    displaytest::DataSetFiles f;
    f.stem = "many";
    for (int r = 0; r < count; ++r) {
        f.names.push_back("i" + std::to_string(r));
        std::vector<double> row;
        for (int c = 0; c < count; ++c) {
            row.push_back(r == c ? 0.0 : 1.0 + (r + c) % 7);
        }
        f.rows.push_back(row);
    }
    return f;
}

// Types `textOf(r)` into column `col` of every row, from the top, as a user
// does: the cell's editor opens, takes the text, and Enter closes it and
// moves down a row, scrolling the grid. What the process wrote on its
// standard error meanwhile (the toolkit's warnings go there).
template <class TextOf> std::string typeDownColumn(wxGrid* grid, int col, TextOf textOf)
{
    grid->SetFocus();
    grid->GoToCell(0, col);
    testsupport::StderrCapture err;
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        EXPECT_EQ(grid->GetGridCursorRow(), r);
        grid->EnableCellEditControl();
        wxGridCellEditor* cellEditor = grid->GetCellEditor(r, col);
        auto* box = dynamic_cast<wxTextCtrl*>(cellEditor->GetControl());
        cellEditor->DecRef();
        if (box == nullptr) {
            ADD_FAILURE() << "row " << r << " has no text editor";
            break;
        }
        box->ChangeValue(wxString::FromUTF8(textOf(r)));
        wxKeyEvent enter(wxEVT_KEY_DOWN);
        enter.m_keyCode = WXK_RETURN;
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
        wxTheApp->Yield(true);
    }
    return err.text();
}

using displaytest::rgbOf;

// The main window over the first data set of fivePopulations().
class EditorWindowTest : public apptest::MainWindowTest {
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        displaytest::load(first(), fivePopulations());
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        wxTheApp->ProcessIdle(); // closed windows go
    }

    // Hands an editor built in the test to the main window, which closes
    // it when the test ends.
    template <class T> T* adopt(T* editor)
    {
        window->adoptDetached(editor);
        return editor;
    }

    // The colour at the centre of every heat-map cell (i, j), as the
    // display draws them now.
    std::vector<std::vector<std::string>> cellCentres()
    {
        KarvDisplay* display = window->display;
        display->layout(false);
        wxBitmap bitmap(display->wholeWidth, display->wholeHeight);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            display->renderAll(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        const DisplaySettings& s = settings();
        const wxPoint at = display->heatmap->GetPosition();
        std::vector<std::vector<std::string>> cells;
        for (std::size_t i = 0; i + 1 < s.xBounds.size(); ++i) {
            cells.emplace_back();
            for (std::size_t j = 0; j + 1 < s.yBounds.size(); ++j) {
                cells.back().push_back(displaytest::rgbAt(image, at.x + (s.xBounds[i] + s.xBounds[i + 1]) / 2,
                                                          at.y + (s.yBounds[j] + s.yBounds[j + 1]) / 2));
            }
        }
        return cells;
    }

    // The names of the individuals in the display order in force.
    std::vector<std::string> shownOrder()
    {
        std::vector<std::string> out;
        const std::vector<int>& order = first().tree ? first().treeIndOrder : first().naturalOrder;
        for (int k : order) {
            out.push_back(first().getIndName(k).utf8_string());
        }
        return out;
    }
};

} // namespace editortest
