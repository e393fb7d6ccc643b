#pragma once
// The colours of the PCA plot: a ramp in five equal segments through
// yellow, red, magenta, blue, cyan and green, and the colour of each
// population taken from it at evenly spaced points.
//
// | segment | x range    | colour (red, green, blue)  |
// | 0       | (0, 0.2]   | (255, 255 - 255 t, 0)      |
// | 1       | (0.2, 0.4] | (255, 0, 255 t)            |
// | 2       | (0.4, 0.6] | (255 - 255 t, 0, 255)      |
// | 3       | (0.6, 0.8] | (0, 255 t, 255)            |
// | 4       | (0.8, 1]   | (0, 255, 255 - 255 t)      |
//
// with t the position within the segment, 0 < t <= 1 (a segment's upper end
// belongs to it), and channels truncated toward zero.
#include "rgb_colour.h"

// The ramp's colour at x: white for x <= -1e-6, yellow for -1e-6 < x <= 0,
// the table above for 0 < x <= 1 + 1e-6 (values just above 1 are green),
// black above that and for a value that is not a number.
//
// The segment and t are taken from 5 x directly (segment ceil(5 x) - 1),
// so every segment end gets its exact colour: 0.8 is cyan and 1 is green,
// where subtracting 0.2 segment by segment would leave rounding residues
// that drift into the next segment.
RgbColour rampColour(double x);

// The colour of population i out of numPops: black when numPops is 0 (or
// less), green (0, 255, 0) when it is 1, otherwise rampColour(i / numPops),
// so the populations take 0, 1/n, .., (n - 1)/n and population 0 is yellow.
RgbColour popColour(int i, int numPops);
