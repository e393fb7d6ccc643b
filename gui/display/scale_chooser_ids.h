#pragma once
// The fixed ids of the colour-scale editor's controls.
enum ScaleChooserId {
    kScaleAcceptId = 1,
    kScaleCancelId = 2,
    kScaleResetId = 3,
    kScaleApplyId = 5,
    kScalePresetBoxId = 6,
};
