#pragma once
// The point size and legend size boxes of the PCA plot: what a typed text
// means.
#include <optional>
#include <string>

// The number a size box holds: blanks skipped, an optional sign and the
// leading digits (no digits gives 0), saturated at the int range; so "7px"
// reads 7 and "abc" reads 0.
int leadingInt(const std::string& text);

// The size that `text` sets: its leading number when that is above 0;
// nothing otherwise (the box then shows the size in force again).
std::optional<int> acceptSize(const std::string& text);
