#pragma once
// The fixed ids of the buttons of the classification and names editors
// (ids are local to each frame; these three share their numbering).
namespace editorids {

enum ButtonId {
    kAccept = 1,
    kCancel = 2,
    kGuess = 3,      // classification and population names editors
    kNewColours = 4, // classification editor
};

} // namespace editorids
