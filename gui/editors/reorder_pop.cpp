#include "reorder_pop.h"

#include <wx/arrstr.h>

#include "handler_guard.h"
#include "input_data.h"

ReorderPop::ReorderPop(int pop, InputData* data, wxWindow* refreshTarget, int id, const wxString& title)
    : ReorderFrame(data, refreshTarget, id, title), popIndex(pop)
{
    const bool filled = runGuarded(this, [this] {
        openOrder = inputData->getPopMembers(popIndex, false);
        wxArrayString texts;
        for (const int individual : openOrder) {
            texts.Add(inputData->getIndName(individual));
        }
        fillList(openOrder, texts);
    });
    finishLayout(400, "Order of individuals. Try holding Ctrl and using the mouse wheel.");
    if (!filled) {
        closeUnbuilt();
    }
}

ReorderPop::~ReorderPop() = default;

void ReorderPop::applyOrder()
{
    if (!checkTree()) {
        return;
    }
    if (!isPermutationOf(workingOrder, inputData->getPopMembers(popIndex, false))) {
        refuse("The individuals of this population have changed since this window was opened; nothing was "
               "applied. Open the window again to reorder them.",
               "Population changed");
        return;
    }
    inputData->reorderSubtree(popIndex, getNewOrder());
    repaintTarget();
}
