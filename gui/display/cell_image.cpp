/*
 * Clips each cell's boundary pair to the pixels [0, limit) and keeps only the cells still wider
 * than zero, for paintCellImage.
 */
#include "cell_image.h"

#include <algorithm>

std::vector<CellSpan> visibleSpans(const std::vector<int>& bounds, int count, int limit)
{
    std::vector<CellSpan> spans;
    // Only cells whose both boundaries the list holds are read: 5 bounds with count 10 give 4
    // cells.
    const int held = static_cast<int>(std::min<std::size_t>(bounds.size() > 0 ? bounds.size() - 1 : 0,
                                                            static_cast<std::size_t>(std::max(count, 0))));
    for (int c = 0; c < held; ++c) {
        const int from = std::clamp(bounds[static_cast<std::size_t>(c)], 0, limit);
        const int to = std::clamp(bounds[static_cast<std::size_t>(c) + 1], 0, limit);
        if (to > from) {
            spans.push_back(CellSpan{c, from, to});
        }
    }
    return spans;
}
