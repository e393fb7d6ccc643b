#pragma once
// The views of the heat map. The numeric codes are part of the interface:
// the document's cell values, the menus' ids and the session file's
// "currentview" key all use them.
#include <optional>

enum class ViewMode : int {
    SecondOff = 100,   // second view off (only meaningful for the upper triangle)
    Raw = 101,         // raw copy data, one cell per individual
    Coincidence = 102, // pairwise coincidence of individuals across the sample
    Aggregated = 103,  // copy data averaged over population pairs, one cell per individual
    Populations = 104, // the same, one cell per population, cells weighted by population size
};

constexpr int viewCode(ViewMode mode)
{
    return static_cast<int>(mode);
}

// The view of a numeric code, or nothing for a code outside 100..104.
constexpr std::optional<ViewMode> viewModeFromCode(int code)
{
    if (code < viewCode(ViewMode::SecondOff) || code > viewCode(ViewMode::Populations)) {
        return std::nullopt;
    }
    return static_cast<ViewMode>(code);
}

// The view of the heat map a code names (101 to 104), or nothing.
constexpr std::optional<ViewMode> mainViewFromCode(int code)
{
    if (code < viewCode(ViewMode::Raw) || code > viewCode(ViewMode::Populations)) {
        return std::nullopt;
    }
    return static_cast<ViewMode>(code);
}

// The view of the upper triangle a code names (100, off, to 103), or
// nothing.
constexpr std::optional<ViewMode> secondViewFromCode(int code)
{
    if (code < viewCode(ViewMode::SecondOff) || code > viewCode(ViewMode::Aggregated)) {
        return std::nullopt;
    }
    return static_cast<ViewMode>(code);
}

// The view of any code, kept as it is: a code outside the views matches
// none of them, so it shows nothing. A session file's code is read through
// mainViewFromCode or secondViewFromCode instead.
constexpr ViewMode viewModeOf(int code)
{
    return static_cast<ViewMode>(code);
}
