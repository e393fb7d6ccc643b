/*
 * Builds the individual order editor for one population. fillMembers takes a snapshot of the
 * members and their names into the shared list and clears the replacement flag. refill declines
 * when the index may now name another population. applyOrder writes to the subtree only once
 * mayApply agrees.
 */
#include "reorder_pop.h"

#include <wx/arrstr.h>

#include "handler_guard.h"
#include "input_data.h"

ReorderPop::ReorderPop(int pop, InputData* data, wxWindow* refreshTarget, int id, const wxString& title)
    : ReorderFrame(data, refreshTarget, id, title), popIndex(pop)
{
    // Only a failure reported by runGuarded closes the frame, after finishLayout.
    const bool filled = runGuarded(this, [this] { fillMembers(); });
    finishLayout(400, "Order of individuals. Try holding Ctrl and using the mouse wheel.");
    if (!filled) {
        closeUnbuilt();
    }
}

ReorderPop::~ReorderPop() = default;

void ReorderPop::fillMembers()
{
    openOrder = inputData->getPopMembers(popIndex, false);
    wxArrayString texts;
    for (const int individual : openOrder) {
        texts.Add(inputData->getIndName(individual));
    }
    fillList(openOrder, texts);
    listFilled();
}

bool ReorderPop::refill()
{
    // The population it was opened on went with what was replaced: the
    // same number may name another one now.
    if (replaced() || !inputData->tree || popIndex < 0 ||
        static_cast<std::size_t>(popIndex) >= inputData->popnames.size()) {
        // Declining makes a refused "Apply" close the frame instead of listing a stale population.
        return false;
    }
    fillMembers();
    return true;
}

ReorderFrame::Applied ReorderPop::applyOrder()
{
    const Applied may =
        mayApply([this] { return isPermutationOf(workingOrder, inputData->getPopMembers(popIndex, false)); },
                 "The individuals of this population have changed since this window was "
                 "opened; nothing was applied.",
                 "Population changed");
    if (may != Applied::yes) {
        return may;
    }
    // Reached only when workingOrder holds the population's current members.
    inputData->reorderSubtree(popIndex, getNewOrder());
    repaintTarget();
    return Applied::yes;
}
