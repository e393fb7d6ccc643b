#pragma once
// The heat map's picture as one image: every cell is a rectangle
// [xBounds[i], xBounds[i+1]) x [yBounds[j], yBounds[j+1]) filled with its
// colour, the rest white. Every cell interior is what drawing one rectangle
// per cell gives, but a cell of zero extent costs nothing and the picture
// is copied to the screen in one piece, so a data set of thousands of
// individuals repaints at once.
#include <cstring>
#include <vector>

#include "colour_scale.h"

// The pixels [from, to) of one cell along an axis.
struct CellSpan {
    int cell = 0;
    int from = 0;
    int to = 0;
};

// The cells 0..count-1 that cover at least one pixel of [0, limit), with
// their pixels clipped to it. A cell whose boundaries the list does not hold
// (a grid made for other data) is left out.
std::vector<CellSpan> visibleSpans(const std::vector<int>& bounds, int count, int limit);

// Fills the width x height RGB buffer `rgb` (three bytes per pixel, rows top
// to bottom): white, then every visible cell (i, j) in colourOf(i, j), a
// callable returning RgbColour. colourOf is asked once per visible cell
// only. Cell boundaries are taken as non-decreasing.
template <class ColourOf>
void paintCellImage(unsigned char* rgb, int width, int height, const std::vector<int>& xBounds,
                    const std::vector<int>& yBounds, int columns, int rows, ColourOf&& colourOf)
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
