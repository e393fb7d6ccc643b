#pragma once
// The text editor of the editors' grid cells. It edits a cell as the
// toolkit's text editor does; only where its control waits between edits
// differs. A hidden control left inside the grid's cell area is moved with
// every scroll of that area, which GTK refuses for a hidden widget with a
// "Gtk-CRITICAL" line each time: typing labels or names down a long column (each
// Enter scrolls one row) printed one for nearly every row. So the hidden
// control waits in `holder`, outside the scrolled area, and the grid brings
// it back into its cell area when the next edit starts.
#include <wx/grid.h>

class GridTextEditor : public wxGridCellTextEditor {
  public:
    // `holder`: a window that never scrolls and outlives the grid's
    // editors, such as the grid itself.
    explicit GridTextEditor(wxWindow* holder);

    void Show(bool show, wxGridCellAttr* attr = nullptr) override;
    wxGridCellEditor* Clone() const override;

  private:
    wxWindow* holder_;
};
