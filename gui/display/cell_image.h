#pragma once
// The heat map's picture as one image: every cell is a rectangle
// [xBounds[i], xBounds[i+1]) x [yBounds[j], yBounds[j+1]) filled with its
// colour, the rest white. This is exactly what drawing one rectangle per
// cell would give, but a cell of zero extent costs nothing and the picture
// is copied to the screen in one piece, so a data set of thousands of
// individuals repaints at once.
#include <functional>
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
// to bottom): white, then every visible cell (i, j) in colourOf(i, j).
// colourOf is asked once per visible cell only.
void paintCellImage(unsigned char* rgb, int width, int height, const std::vector<int>& xBounds,
                    const std::vector<int>& yBounds, int columns, int rows,
                    const std::function<RgbColour(int, int)>& colourOf);
