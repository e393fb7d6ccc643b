/*
 * After the first call the existing table is reused and only its rows are replaced; the column
 * count is applied only when the grid is created.
 */
#include "editor_grid.h"

#include <wx/grid.h>

void setGridRows(wxGrid* grid, int rows, int columns)
{
    if (grid->GetTable() == nullptr) {
        grid->CreateGrid(rows, columns, wxGrid::wxGridSelectCells);
        return;
    }
    if (grid->GetNumberRows() > 0) {
        grid->DeleteRows(0, grid->GetNumberRows());
    }
    if (rows > 0) {
        grid->AppendRows(rows);
    }
}
