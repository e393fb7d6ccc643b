#pragma once
// The point size and legend size boxes of the PCA plot: what a typed text
// means.
#include <optional>
#include <string>

#include "leading_number.h"

// The number a size box holds is leadingInt of its text: blanks skipped,
// an optional sign and the leading digits, saturated at the int range; so
// "7px" reads 7 and "abc" holds no number.

// The largest point radius (pixels) and legend font size (points) that the
// boxes take. Larger values draw nothing useful, and a font of millions of
// points fails in the toolkit.
constexpr int kMaxPlotSize = 1000;

// The size that `text` sets: its leading number when it holds one in
// 1 .. kMaxPlotSize; nothing otherwise (the box then shows the size in
// force again).
std::optional<int> acceptSize(const std::string& text);
