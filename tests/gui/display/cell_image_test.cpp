// The heat map's image: visible cells, their pixels and their colours.
#include "cell_image.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Reads one pixel from a row-major buffer of three bytes per pixel, red first; for width 12, pixel
// (2, 1) starts at byte (1 * 12 + 2) * 3 = 42.
RgbColour pixelAt(const std::vector<unsigned char>& rgb, int width, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return RgbColour{rgb[at], rgb[at + 1], rgb[at + 2]};
}

// A colour that names its cell.
RgbColour cellColour(int i, int j)
{
    // Red carries the column and green the row, so no two cells of these small grids share a
    // colour and a pixel painted from the wrong cell shows.
    return RgbColour{static_cast<unsigned char>(10 + i), static_cast<unsigned char>(100 + j), 7};
}

TEST(CellImage, VisibleSpansSkipEmptyCellsAndClipToTheImage)
{
    // Cell c runs from bounds[c] to bounds[c + 1]: cells 0 and 2 have no width and are skipped,
    // cell 1 is 0 to 3, cell 3 is 3 to 7, and cell 4, 7 to 12, is cut at the width of 10.
    const std::vector<int> bounds = {0, 0, 3, 3, 7, 12};
    const std::vector<CellSpan> spans = visibleSpans(bounds, 5, 10);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].cell, 1);
    EXPECT_EQ(spans[0].from, 0);
    EXPECT_EQ(spans[0].to, 3);
    EXPECT_EQ(spans[1].cell, 3);
    EXPECT_EQ(spans[2].cell, 4);
    EXPECT_EQ(spans[2].from, 7);
    EXPECT_EQ(spans[2].to, 10); // clipped at the image's edge
}

TEST(CellImage, CellsTheGridDoesNotHoldAreLeftOut)
{
    // Three boundaries hold two cells; the data ask for five.
    EXPECT_EQ(visibleSpans({0, 4, 8}, 5, 100).size(), 2u);
    // With no boundaries, or no cells asked for, nothing is visible.
    EXPECT_TRUE(visibleSpans({}, 5, 100).empty());
    EXPECT_TRUE(visibleSpans({0, 4, 8}, 0, 100).empty());
}

TEST(CellImage, EveryPixelHasItsCellsColourOrWhite)
{
    const int w = 12;
    const int h = 9;
    // Columns are 0 to 2, 2 to 2 (empty), 2 to 7 and 7 to 11, so x = 11 lies past the grid; rows
    // are 0 to 3, 3 to 8 and 8 to 8 (empty), so y = 8 lies past it.
    const std::vector<int> xs = {0, 2, 2, 7, 11};
    const std::vector<int> ys = {0, 3, 8, 8};
    // Starts at zero, not white, so a pixel the painter never touches fails the check below.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3, 0);
    int asked = 0;
    paintCellImage(rgb.data(), w, h, xs, ys, 4, 3, [&](int i, int j) {
        ++asked;
        return cellColour(i, j);
    });
    // Only the cells with an extent on both axes are asked for: 3 x 2.
    EXPECT_EQ(asked, 6);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // An empty cell never matches, because xs[c] <= x < xs[c + 1] cannot hold when both
            // bounds are equal; a pixel left at -1 on either axis must be white.
            int i = -1;
            int j = -1;
            for (int c = 0; c < 4; ++c) {
                if (xs[c] <= x && x < xs[c + 1]) {
                    i = c;
                }
            }
            for (int c = 0; c < 3; ++c) {
                if (ys[c] <= y && y < ys[c + 1]) {
                    j = c;
                }
            }
            const RgbColour expected = i < 0 || j < 0 ? RgbColour{255, 255, 255} : cellColour(i, j);
            ASSERT_EQ(pixelAt(rgb, w, x, y), expected) << x << "," << y;
        }
    }
}

TEST(CellImage, AnImageWithoutAreaIsLeftAlone)
{
    std::vector<unsigned char> rgb(3, 0);
    // A zero width here and a negative height in the next call leave the three zero bytes
    // untouched.
    paintCellImage(rgb.data(), 0, 1, {0, 1}, {0, 1}, 1, 1, [](int, int) { return RgbColour{1, 2, 3}; });
    paintCellImage(rgb.data(), 1, -1, {0, 1}, {0, 1}, 1, 1, [](int, int) { return RgbColour{1, 2, 3}; });
    EXPECT_EQ(rgb, (std::vector<unsigned char>{0, 0, 0}));
}

} // namespace
