/*
 * Holds the side panel's option table as a function-local static that is built once and returned
 * by reference, so pointers handed out by optionById stay valid for the life of the program.
 * Lookups walk the table linearly by control id. isTick and isRanged classify a row only by its
 * kind and its upper bound. Every accessor here reads the same rows, so editing a row changes each
 * place that asks about that option.
 */
#include "side_panel_options.h"

#include "main_window_ids.h"

namespace sidepanel {

using namespace mainids;

// The table is a function-local static, so the first call builds it (thread-safe since C++11) and
// it lives until exit; later calls return the same object.
const std::vector<Option>& options()
{
    // Row order matters: the rows stored in the settings block come first, in the order that block
    // is written, then the single values row, then the three unsaved rows with an empty key. Check
    // box, button and text rows carry 0 and kUnbounded only to fill the columns, because
    // acceptValue reads a number just for intBox and numberBox rows.
    static const std::vector<Option> table = {
        {"showXtree", kShowXTree, "Show X tree?", "Display the left tree area?", Kind::strip, 0, kUnbounded,
         Stored::settings},
        {"showYtree", kShowYTree, "Show Y tree?", "Display the top tree area?", Kind::strip, 0, kUnbounded,
         Stored::settings},
        {"showXlab", kShowXLabels, "Show X labels?", "Display the left label area?", Kind::strip, 0,
         kUnbounded, Stored::settings},
        {"showYlab", kShowYLabels, "Show Y labels?", "Display the top label area?", Kind::strip, 0,
         kUnbounded, Stored::settings},
        {"showScale", kShowScale, "Show scale?", "Display the scale area?", Kind::strip, 0, kUnbounded,
         Stored::settings},
        {"wholeXsize", kWholeXSize, "", "Width of the whole display", Kind::intBox, 1, 16000,
         Stored::settings},
        {"wholeYsize", kWholeYSize, "by", "Height of the whole display", Kind::intBox, 1, 16000,
         Stored::settings},
        {"treeXsize", kTreeXSize, "X:", "Width of the left tree area", Kind::intBox, 1, 2000,
         Stored::settings},
        {"treeYsize", kTreeYSize, "Y:", "Height of the top tree area", Kind::intBox, 1, 2000,
         Stored::settings},
        {"treePenWidth", kTreePenWidth, "Tree Width:", "Tree pen width (integer)", Kind::intBox, 1, 2000,
         Stored::settings},
        {"labelXsize", kLabelXSize, "X:", "Width of the left label area", Kind::intBox, 1, 2000,
         Stored::settings},
        {"labelYsize", kLabelYSize, "Y:", "Height of the top label area", Kind::intBox, 1, 2000,
         Stored::settings},
        {"fontSize", kFontSize, "Label size:",
         "Font size for labels. -ve values: proportion of available space.  +ve values: size in pixels.",
         Kind::numberBox, -1, 500, Stored::settings},
        {"usePopLabels", kUsePopLabels, "Population labels?",
         "Display population labels (set in Organise->Rename Populations) instead of individual labels?",
         Kind::tick, 0, kUnbounded, Stored::settings},
        {"perpPopLabels", kPerpPopLabels, "Perpendicular?", "Should population labels be rotated?",
         Kind::tick, 0, kUnbounded, Stored::settings},
        {"scaleWidth", kScaleWidth, "Scale Size", "Width of the scale area", Kind::intBox, 1, 2000,
         Stored::settings},
        {"scaleBarSize", kScaleBarSize, "Scale bar size", "Width of the scale bar", Kind::intBox, 1, 1000,
         Stored::settings},
        {"scaleTextSize", kScaleTextSize, "Scale text size", "Font size of the scale area, in pixels",
         Kind::intBox, 1, 500, Stored::settings},
        {"scaleFormat", kScaleFormat, "Scale format",
         "Format of the scale (c printf format).  Try %0.xf where x is the number of decimal places",
         Kind::textBox, 0, kUnbounded, Stored::settings},
        {"scaleMax", kScaleMax, "Scale max",
         "Maximum value of the scale, above which entries are truncated to black. -1 for no limit.",
         Kind::numberBox, 0, kUnbounded, Stored::settings},
        {"sepcontscale", kSepContScale, "Rescale Continents?",
         "If continents are defined via a force file, should their copy counts be scaled differently?",
         Kind::tick, 0, kUnbounded, Stored::settings},
        {"contsize", kContSize, "Continent Size",
         "If continents are rescaled, how many individuals wide should they be?", Kind::intBox, 1, kUnbounded,
         Stored::settings},
        {"showContinentRows", kShowContinentRows, "Continent Rows?",
         "If continents are defined via a force file, should they be shown on the left?", Kind::tick, 0,
         kUnbounded, Stored::settings},
        {"showContinentCols", kShowContinentCols, "Continent Cols?",
         "If continents are defined via a force file, should they be shown on the top?", Kind::tick, 0,
         kUnbounded, Stored::settings},
        {"showClassification", kShowClassification, "Label Classification?",
         "Display the classification box, selected in Organise->Classify Individuals", Kind::tick, 0,
         kUnbounded, Stored::settings},
        {"classificationSize", kClassificationSize, "Label Box Size", "Size of classification box",
         Kind::intBox, 0, kUnbounded, Stored::settings},
        {"popsizescale", kPopSizeScale, "Population Scale",
         "When in viewmode \"Aggregated (alternative)\", change the effective population sizes by this "
         "power.",
         Kind::numberBox, 0, kUnbounded, Stored::values},
        {"", kScaleMin, "Scale min",
         "Minimum value of the scale, below which entries are truncated to white. -1 for no limit.",
         Kind::numberBox, 0, kUnbounded, Stored::nowhere},
        {"", kDisplay, "Display", "Toggles whether the display is visible (useful for large datasets)",
         Kind::display, 0, kUnbounded, Stored::nowhere},
        {"", kRefresh, "Refresh", "Apply all settings and redraw the display", Kind::button, 0, kUnbounded,
         Stored::nowhere},
    };
    // Returning by reference keeps every row at one fixed address, which is what lets optionById
    // return pointers into the table.
    return table;
}

// Scans the thirty rows in order and stops at the first matching id, so a duplicate id would hide
// any later row with it. An id not in the table gives nullptr, so callers must check the result
// before dereferencing it.
const Option* optionById(int id)
{
    for (const Option& option : options()) {
        if (option.id == id) {
            // The address points into the static table, so it outlives this call.
            return &option;
        }
    }
    return nullptr;
}

// Three kinds count as check boxes: the Display switch, the strip switches and the display-option
// ticks. Button, intBox, numberBox and textBox rows return false.
bool isTick(const Option& option)
{
    return option.kind == Kind::display || option.kind == Kind::strip || option.kind == Kind::tick;
}

// Only the upper bound decides, while a row's lowest value still applies either way. Example:
// wholeXsize (1 to 16000) is ranged, contsize (1 to kUnbounded) is not, and neither is any check
// box or button row, since each of them carries kUnbounded.
bool isRanged(const Option& option)
{
    return option.highest != kUnbounded;
}

} // namespace sidepanel
