#pragma once
// The fixed ids of the file manager's controls. Ids are local to the frame:
// its handlers are bound on the frame itself, one id each.
namespace datawindowids {

enum ControlId {
    kHelp = 3,
    kDone = 4,
    kSettingsSection = 11,
    kDataSection = 12,
    kMcmcSection = 13,
    kTreeSection = 14,
    kUseFixed = 15,
    kReadData = 31,
    kChangeData = 32,
    kChangeMcmc = 33,
    kGenerateMcmc = 34,
    kReadMcmc = 35,
    kMcmcHelp = 36,
    kChangeTree = 37,
    kGenerateTree = 38,
    kReadTree = 39,
    kWriteTree = 40,
    kReadSettings = 51,
    kWriteSettings = 52,
    kChangeSettings = 53,
    kChangeFixed = 59,
    kExtraOptions = 61,
    kSettingsFileText = 62,
    kFixedFileText = 63,
    kDataFileText = 64,
    kMcmcFileText = 65,
    kTreeFileText = 66,
};

} // namespace datawindowids
