#include "heatmap_cells.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "display_settings.h"
#include "input_data.h"
#include "view_mode.h"

namespace {

constexpr int kAskDocument = -2;

// Whether `order` holds each of 0..n-1 exactly once.
bool isPermutation(const std::vector<int>& order, std::size_t n)
{
    if (order.size() != n) {
        return false;
    }
    std::vector<char> seen(n, 0);
    for (int k : order) {
        if (k < 0 || static_cast<std::size_t>(k) >= n || seen[static_cast<std::size_t>(k)]) {
            return false;
        }
        seen[static_cast<std::size_t>(k)] = 1;
    }
    return true;
}

bool rescaledPopulations(const InputData& data, int mode)
{
    return mode == viewCode(ViewMode::Populations) && data.sepcontscale && data.copyData && data.state;
}

// The mean of two values in extended precision, rounded to double.
double meanOf(double a, double b)
{
    return static_cast<double>((static_cast<long double>(a) + static_cast<long double>(b)) / 2);
}

} // namespace

HeatmapCells::HeatmapCells(const InputData& primary, const InputData* secondary,
                           const DisplaySettings& settings)
    : primary_(&primary), secondary_(secondary),
      order_(primary.tree ? &primary.treeIndOrder : &primary.naturalOrder),
      mainView_(viewCode(settings.mainView)), secondView_(viewCode(settings.secondView))
{
    const int cols = primary.getDimForMode(false, mainView_);
    const int rows = primary.getDimForMode(true, mainView_);
    columns_ = cols > 0 ? cols : 0;
    rows_ = rows > 0 ? rows : 0;
    useSecond_ = settings.usesecondata && secondary != nullptr &&
                 cols == secondary->getDimForMode(false, secondView_) &&
                 rows == secondary->getDimForMode(true, secondView_);
    if (useSecond_) {
        // The second data set's cells are those of the same individuals:
        // display position k shows the second data set's row that holds the
        // individual of the first's row order[k].
        const RowMatch* match = secondary->rowsMatching(primary);
        useSecond_ = match != nullptr && match->fits();
        if (useSecond_) {
            secondOrder_.reserve(order_->size());
            for (int row : *order_) {
                const bool paired = row >= 0 && static_cast<std::size_t>(row) < match->rows.size();
                secondOrder_.push_back(paired ? match->rows[static_cast<std::size_t>(row)] : row);
            }
        }
    }
    // The cells of views 101 to 103 are pairs of copy-matrix rows; getM
    // takes display positions up to the length of the order.
    const bool rowPairView = mainView_ == viewCode(ViewMode::Raw) ||
                             mainView_ == viewCode(ViewMode::Coincidence) ||
                             mainView_ == viewCode(ViewMode::Aggregated);
    spansRowPairs_ = rowPairView && columns_ > 0 && columns_ == rows_ &&
                     isPermutation(*order_, static_cast<std::size_t>(columns_));
    firstMembers_ = firstMembersOf(primary, mainView_);
    if (useSecond_) {
        secondFirstMembers_ = firstMembersOf(*secondary, secondView_);
    }
}

std::vector<int> HeatmapCells::firstMembersOf(const InputData& data, int mode)
{
    std::vector<int> first;
    if (!rescaledPopulations(data, mode)) {
        return first;
    }
    first.reserve(data.popDisplayOrder.size());
    for (int slot : data.popDisplayOrder) {
        try {
            const std::vector<int> members = data.getPopMembers(data.getpoporder(slot), false);
            first.push_back(members.empty() ? -1 : members.front());
        } catch (const std::exception&) {
            first.push_back(kAskDocument);
        }
    }
    return first;
}

double HeatmapCells::cellOf(const InputData& data, const std::vector<int>& firstMembers,
                            const std::vector<int>& order, int i, int j, int mode) const
{
    if (!rescaledPopulations(data, mode)) {
        return data.getM(i, j, mode, order);
    }
    // The document's rule for view 104 with rescaling, with the members
    // looked up once. Positions it would refuse, and slots whose lookup
    // failed, go to the document so that it reports them as it always does.
    const std::size_t n = data.tree ? data.treeIndOrder.size() : data.naturalOrder.size();
    const auto inside = [&](int p) {
        return p >= 0 && static_cast<std::size_t>(p) < n && static_cast<std::size_t>(p) < order.size();
    };
    if (!inside(i) || !inside(j)) {
        return data.getM(i, j, mode, order);
    }
    const std::size_t si = static_cast<std::size_t>(i);
    const std::size_t sj = static_cast<std::size_t>(j);
    if (si >= data.popDisplayOrder.size() || sj >= data.popDisplayOrder.size()) {
        return 0.0;
    }
    const std::vector<std::vector<double>>& m = data.popMatrix;
    if (si >= m.size() || sj >= m[si].size()) {
        return 0.0;
    }
    const int mi = firstMembers[si];
    const int mj = firstMembers[sj];
    if (mi == kAskDocument || mj == kAskDocument) {
        return data.getM(i, j, mode, order);
    }
    if (mi < 0 || mj < 0) {
        return 0.0;
    }
    const std::size_t ri = static_cast<std::size_t>(mi);
    const std::size_t rj = static_cast<std::size_t>(mj);
    return rj < m.size() && ri < m[rj].size() ? m[rj][ri] : 0.0;
}

CellRange HeatmapCells::range(double scaleMin, double scaleMax) const
{
    CellRange range{scaleMin, scaleMax};
    const bool autoMin = scaleMin < 0;
    const bool autoMax = scaleMax < 0;
    if (primary_->getDimForMode(false, mainView_) <= 0) {
        return range;
    }
    if (autoMin) {
        range.min = std::numeric_limits<double>::max();
    }
    if (autoMax) {
        range.max = std::numeric_limits<double>::min();
    }
    const bool folded = (autoMin || autoMax) && spansRowPairs_ &&
                        primary_->foldRowPairExtremes(mainView_, autoMin, autoMax, range.min, range.max);
    if ((autoMin || autoMax) && !folded) {
        // Cell by cell, row by row: the extremes do not depend on the order
        // of the visit.
        for (int j = 0; j < rows_; ++j) {
            for (int i = 0; i < columns_; ++i) {
                const double v = mainValue(i, j);
                if (autoMin && v < range.min && v > 0) {
                    range.min = v;
                }
                if (autoMax && v > range.max) {
                    range.max = v;
                }
            }
        }
    }
    // An automatic end never meets or crosses a fixed one, whatever the
    // data: every value beyond the fixed end keeps that end's colour.
    if (autoMin && !autoMax && !(range.min < range.max)) {
        range.min = range.max > 0 ? range.max / 1000 : -1.0;
    }
    if (autoMax && !autoMin && !(range.max > range.min)) {
        range.max = std::min(range.min * 1000, std::numeric_limits<double>::max());
    }
    if (range.min == range.max) {
        range.min = range.max / 1000;
    }
    return range;
}

double HeatmapCells::value(int i, int j) const
{
    if (j >= i) {
        if (useSecond_) {
            return meanOf(cellOf(*primary_, firstMembers_, *order_, i, j, mainView_),
                          cellOf(*primary_, firstMembers_, *order_, j, i, mainView_));
        }
        return cellOf(*primary_, firstMembers_, *order_, i, j, mainView_);
    }
    const int mode = secondView_ == viewCode(ViewMode::SecondOff) ? mainView_ : secondView_;
    if (useSecond_) {
        return meanOf(cellOf(*secondary_, secondFirstMembers_, secondOrder_, i, j, mode),
                      cellOf(*secondary_, secondFirstMembers_, secondOrder_, j, i, mode));
    }
    // The first data set's own second view: its member lookup is made for
    // the main view, so any other view goes to the document directly.
    return mode == mainView_ ? cellOf(*primary_, firstMembers_, *order_, i, j, mode)
                             : primary_->getM(i, j, mode, *order_);
}
