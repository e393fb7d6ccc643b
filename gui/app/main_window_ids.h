#pragma once
// The fixed ids of the main window's menu items and side-panel controls.
// Id 35 serves both the "Classify Individuals" menu item and the
// "Label Classification?" check box: the two are bound to different event
// types, so they never meet.
#include <wx/defs.h>

namespace mainids {

enum MenuId {
    kExportImage = 1,
    kRenameIndividuals = 2,
    kNewSession = 3,
    kRenamePopulations = 4,
    kViewRaw = 5,
    kViewAggregated = 6,
    kViewAggregatedAlt = 601,
    kViewPairwise = 7,
    kAltDiagonal = 8,
    kSecondRaw = 9,
    kSecondAggregated = 10,
    kSecondPairwise = 11,
    kManageSecondDataset = 12,
    kUseSecondDataset = 13,
    kMcmcTraces = 14,
    kPca = 15,
    kReorderContinents = 16,
    kClassifyIndividuals = 35,
    kChangeColourScale = 55,
    kManageFiles = wxID_OPEN,
    kQuit = wxID_EXIT,
};

enum ControlId {
    kShowXLabels = 21,
    kShowYLabels = 22,
    kShowXTree = 23,
    kShowYTree = 24,
    kWholeXSize = 25,
    kWholeYSize = 26,
    kTreeXSize = 27,
    kTreeYSize = 28,
    kLabelXSize = 29,
    kLabelYSize = 30,
    kTreePenWidth = 31,
    kFontSize = 32,
    kUsePopLabels = 33,
    kPerpPopLabels = 34,
    kShowClassification = 35,
    kClassificationSize = 36,
    kShowScale = 41,
    kScaleWidth = 42,
    kScaleBarSize = 43,
    kScaleTextSize = 44,
    kScaleFormat = 45,
    kScaleMax = 46,
    kScaleMin = 47,
    kSepContScale = 48,
    kContSize = 49,
    kShowContinentRows = 50,
    kShowContinentCols = 51,
    kDisplay = 52,
    kRefresh = 53,
    kPopSizeScale = 54,
};

// The position of "&Second View" in the menu bar.
constexpr int kSecondViewMenuPosition = 3;

} // namespace mainids
