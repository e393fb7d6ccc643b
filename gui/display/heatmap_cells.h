#pragma once
// The values of the heat map's cells and the range of the colour scale, as
// the views define them. No window is involved, so the values the heat map
// paints can be checked cell by cell.
//
// Cell (i, j) is column i, row j. Cells on and below the diagonal (j >= i)
// show the main view of the first data set; cells above it show the second
// view, of the first data set or, with "usesecondata", of the second data set
// when both have the same dimensions and hold the same individuals: its
// cells are taken by the individuals' names, so that a second data set with
// its rows in another order shows the same picture as one in the first's
// order (InputData::rowsMatching). With the second data set in use each
// cell shows the mean of itself and its mirror, on both sides of the
// diagonal. Every value comes from InputData::getM with the first data set's
// display order (its tree order when it has a tree, else file order).
//
// The range visits the cells as they lie in the document's matrices when the
// display order is a permutation of the rows (the extremes of a set do not
// depend on the order of the visit), so a repaint reads each matrix once,
// row after row, however the tree orders the individuals.
//
// View 104 with rescaled continents asks getM for the first member of two
// populations at every cell; the members of each population are looked up
// once here instead, when the cells are made.
#include <vector>

class DisplaySettings;
class InputData;

// The values mapped to the bottom and the top of the colour scale.
struct CellRange {
    double min = 0.0;
    double max = 0.0;
};

class HeatmapCells {
  public:
    // Takes the views and the data-set option from `settings`; `secondary`
    // may be null.
    HeatmapCells(const InputData& primary, const InputData* secondary, const DisplaySettings& settings);

    // Cells along x and along y: the first data set's dimensions in the main
    // view, 0 when it has none.
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Whether the second data set shows in the upper triangle.
    bool usesSecondData() const { return useSecond_; }

    // The range in force. A negative scaleMin (scaleMax) is automatic: the
    // smallest positive (the largest) value of the main view over every cell.
    // An automatic end never meets or crosses a fixed one: an automatic
    // minimum not below a fixed maximum goes to a thousandth of it (-1 below
    // a maximum of 0), an automatic maximum not above a fixed minimum to a
    // thousand times it, so every value above a fixed maximum is drawn black
    // and every value below a fixed minimum white. Equal ends put the
    // minimum at a thousandth of the maximum. Without cells the range is
    // scaleMin to scaleMax as they stand.
    CellRange range(double scaleMin, double scaleMax) const;

    // The value that cell (i, j) shows.
    double value(int i, int j) const;

    // The first data set's value of cell (i, j) in the main view.
    double mainValue(int i, int j) const
    {
        return cellOf(*primary_, firstMembers_, *order_, i, j, mainView_);
    }

  private:
    const InputData* primary_;
    const InputData* secondary_;
    const std::vector<int>* order_;
    int mainView_;
    int secondView_;
    int columns_ = 0;
    int rows_ = 0;
    bool useSecond_ = false;
    // The main view has one cell per pair of rows and the order puts every
    // row once: the range can be read from the document's matrices in
    // storage order rather than cell by cell through the order.
    bool spansRowPairs_ = false;
    // Per population slot: the first member of its population for view 104
    // with rescaling, -1 without members, kAskDocument when the lookup fails
    // (getM then reports the failure itself).
    std::vector<int> firstMembers_;
    std::vector<int> secondFirstMembers_;
    // With the second data set in use: for each display position, the row
    // of the second data set that holds the individual the first data set
    // shows there.
    std::vector<int> secondOrder_;

    static std::vector<int> firstMembersOf(const InputData& data, int mode);
    // Cell (i, j) of `data` in view `mode`, display positions mapped to
    // rows of `data` by `order`.
    double cellOf(const InputData& data, const std::vector<int>& firstMembers, const std::vector<int>& order,
                  int i, int j, int mode) const;
};
