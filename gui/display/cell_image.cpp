#include "cell_image.h"

#include <algorithm>
#include <cstring>

std::vector<CellSpan> visibleSpans(const std::vector<int>& bounds, int count, int limit)
{
    std::vector<CellSpan> spans;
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

void paintCellImage(unsigned char* rgb, int width, int height, const std::vector<int>& xBounds,
                    const std::vector<int>& yBounds, int columns, int rows,
                    const std::function<RgbColour(int, int)>& colourOf)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::memset(rgb, 255, stride * static_cast<std::size_t>(height));
    const std::vector<CellSpan> xs = visibleSpans(xBounds, columns, width);
    const std::vector<CellSpan> ys = visibleSpans(yBounds, rows, height);
    for (const CellSpan& y : ys) {
        // The first pixel row of the band of row cells, then copies of it.
        unsigned char* first = rgb + stride * static_cast<std::size_t>(y.from);
        for (const CellSpan& x : xs) {
            const RgbColour colour = colourOf(x.cell, y.cell);
            unsigned char* p = first + static_cast<std::size_t>(x.from) * 3;
            for (int k = x.from; k < x.to; ++k) {
                p[0] = colour.red;
                p[1] = colour.green;
                p[2] = colour.blue;
                p += 3;
            }
        }
        for (int row = y.from + 1; row < y.to; ++row) {
            std::memcpy(rgb + stride * static_cast<std::size_t>(row), first, stride);
        }
    }
}
