#pragma once
// The grids of the names and classification editors are filled when the
// editor opens and filled again when what it edits was replaced.
class wxGrid;

// Makes `grid` a grid of `rows` empty rows and `columns` columns: created
// the first time, emptied of every row (their texts and cell attributes
// with them) and given `rows` new ones after that.
void setGridRows(wxGrid* grid, int rows, int columns);
