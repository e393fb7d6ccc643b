#pragma once
// The fixed ids of the order editors' controls (population order and
// individual order editors alike).
namespace reorderids {

enum ControlId {
    kAccept = 901,
    kCancel = 902,
    kList = 903,
    kUp = 904,
    kDown = 905,
    kApply = 906,
};

} // namespace reorderids
