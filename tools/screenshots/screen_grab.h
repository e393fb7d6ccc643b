#pragma once
// Reads pixels straight from the X server's screen.
//
// The toolkit's screen device context is no use for more than one grab in a
// run: the second and later grabs show the screen as it was at the first.
// This asks the server itself, over a connection of its own, every time.
#include <vector>

// The screen's pixels in the rectangle at (x, y) of width by height, as
// rows of red, green and blue bytes, top row first. False, with `rgb`
// left empty and a line on standard error, when there is no display, the
// rectangle is empty or not wholly on the screen, or the screen's pixels
// are not plain red, green and blue.
bool grabScreen(int x, int y, int width, int height, std::vector<unsigned char>& rgb);
