#pragma once
// The heat map's drawing rules written out plainly, cell by cell, as the
// reference that the display's faster drawing is checked against.
#include <cfloat>
#include <vector>

#include "heatmap_cells.h"
#include "input_data.h"

namespace displaytest {

inline const std::vector<int>& displayOrder(const InputData& doc)
{
    return doc.tree ? doc.treeIndOrder : doc.naturalOrder;
}

// The range in force, visiting the cells column by column.
inline CellRange referenceRange(const InputData& doc, int view, double scaleMin, double scaleMax)
{
    CellRange r{scaleMin, scaleMax};
    const bool autoMin = scaleMin < 0;
    const bool autoMax = scaleMax < 0;
    if (doc.getDimForMode(false, view) > 0) {
        if (autoMin) {
            r.min = DBL_MAX;
        }
        if (autoMax) {
            r.max = DBL_MIN;
        }
        for (int i = 0; i < doc.getDimForMode(false, view); ++i) {
            for (int j = 0; j < doc.getDimForMode(true, view); ++j) {
                const double v = doc.getM(i, j, view, displayOrder(doc));
                if (autoMin && v < r.min && v > 0) {
                    r.min = v;
                }
                if (autoMax && v > r.max) {
                    r.max = v;
                }
            }
        }
        if (r.min == r.max) {
            r.min = r.max / 1000;
        }
    }
    return r;
}

// The value of cell (i, j): the main view on and below the diagonal, the
// second view above it, each symmetrised over the first or second data set
// when `useSecond`.
inline double referenceValue(const InputData& first, const InputData& second, int mainView, int secondView,
                             bool useSecond, int i, int j)
{
    const std::vector<int>& order = displayOrder(first);
    const int mode = j >= i || secondView == 100 ? mainView : secondView;
    const InputData& shown = j >= i ? first : (useSecond ? second : first);
    if (!useSecond) {
        return shown.getM(i, j, mode, order);
    }
    const long double sum =
        static_cast<long double>(shown.getM(i, j, mode, order)) + shown.getM(j, i, mode, order);
    return static_cast<double>(sum / 2);
}

} // namespace displaytest
