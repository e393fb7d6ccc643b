/*
 * Builds the population order editor on the shared list frame. refill takes a snapshot of the
 * order map and of each entry's text, so that list positions, openOrder and entryTexts line up.
 * The shared moves then permute workingOrder alone. applyOrder asks mayApply before writing and
 * tells onOrderApplied only after the write and the repaint. A double click looks up the selected
 * text among the snapshot texts.
 */
#include "reorder_all.h"

#include <wx/listbox.h>

#include "handler_guard.h"
#include "input_data.h"
#include "reorder_ids.h"
#include "reorder_pop.h"
#include "text_error.h"

ReorderAll::ReorderAll(InputData* data, wxWindow* refreshTarget, int id, const wxString& title)
    : ReorderFrame(data, refreshTarget, id, title)
{
    // refill's own result is dropped here, so a list left empty without a tree still opens. Only a
    // failure reported by runGuarded closes the frame, and only after finishLayout has run.
    const bool filled = runGuarded(this, [this] { refill(); });
    finishLayout(600,
                 "Order of continental populations that have no tree order; Also order for PCA PLOTTING "
                 "ONLY of other populations. Double click to reorder inside a population. Try holding Ctrl "
                 "and using the mouse wheel.");
    Bind(wxEVT_LEFT_DCLICK, &ReorderAll::onDoubleClick, this);
    // The toolkit reports a double click on a list entry as the list's own
    // command, which reaches the frame.
    Bind(wxEVT_LISTBOX_DCLICK, &ReorderAll::onListDoubleClick, this, reorderids::kList);
    if (!filled) {
        closeUnbuilt();
    }
}

ReorderAll::~ReorderAll() = default;

wxString ReorderAll::entryText(const InputData& data, int i, int continents)
{
    // With continents = 2, entries 0 and 1 start with "CONTINENT: " and entry 2 does not.
    wxString text = i < continents ? "CONTINENT: " : "";
    return text + data.getPopName(i, true) + "(" + data.getPopMemberNames(i, true) + ")";
}

bool ReorderAll::refill()
{
    // Population names and an order map outlive the tree they came with (a
    // new session keeps them): without a tree there is nothing to list.
    openOrder = inputData->tree ? inputData->poporder : std::vector<int>();
    const int continents = lockedEntries();
    wxArrayString texts;
    for (std::size_t i = 0; i < openOrder.size(); ++i) {
        texts.Add(entryText(*inputData, static_cast<int>(i), continents));
    }
    // Kept so that a double click can map an entry's text back to its position in openOrder.
    entryTexts = texts;
    fillList(openOrder, entryTexts);
    // Clears the remembered replacement now that the list stands for what is loaded.
    listFilled();
    // False with no tree or no populations; a refused "Apply" then closes the frame.
    return !openOrder.empty();
}

int ReorderAll::lockedEntries() const
{
    return static_cast<int>(inputData->continentPops.size());
}

ReorderFrame::Applied ReorderAll::applyOrder()
{
    const Applied may = mayApply(
        [this] { return isPermutationOf(workingOrder, inputData->poporder); },
        "The populations of the data set have changed since this window was opened; nothing was applied.",
        "Populations changed");
    // onAccept closes the frame on nothing and keeps it open on refused, so both pass back
    // unchanged.
    if (may != Applied::yes) {
        return may;
    }
    inputData->applyNewOrder(getNewOrder());
    inputData->setPopOrderFromTree();
    repaintTarget();
    if (onOrderApplied) {
        onOrderApplied();
    }
    return Applied::yes;
}

void ReorderAll::openPopulationEditors(const wxString& text)
{
    if (text.empty()) {
        return;
    }
    bool matched = false;
    // All entries are searched before checkTree, so a text that matches no entry shows no box.
    for (std::size_t i = 0; i < entryTexts.size() && i < openOrder.size(); ++i) {
        matched = matched || entryTexts[i] == text;
    }
    if (!matched || !checkTree()) {
        return;
    }
    // Entries with equal texts each open their own editor.
    for (std::size_t i = 0; i < entryTexts.size() && i < openOrder.size(); ++i) {
        if (entryTexts[i] != text) {
            continue;
        }
        const int pop = openOrder[i];
        const int node = inputData->getPopNode(pop, false);
        const std::vector<PopTreeNode*> nodes = inputData->getNodeList();
        // A population without a node raises TextError, which the guarded double-click handlers
        // report.
        if (node < 0 || static_cast<std::size_t>(node) >= nodes.size()) {
            throw TextError("The population has no node in the tree");
        }
        const int shown = inputData->getPopFromNode(nodes[static_cast<std::size_t>(node)]);
        const wxString title = "Edit population: " + inputData->getPopName(pop, false);
        auto* editor = new ReorderPop(shown, inputData, refreshTarget, wxID_ANY, title);
        if (onWindowOpened) {
            onWindowOpened(editor);
        }
        if (editor->built()) {
            editor->Show(true);
        }
    }
}

void ReorderAll::onDoubleClick(wxMouseEvent&)
{
    runGuarded(this, [this] {
        // With nothing selected GetSelection gives -1, and the empty text makes
        // openPopulationEditors return at once.
        const int selected = listBox->GetSelection();
        openPopulationEditors(selected < 0 ? wxString()
                                           : listBox->GetString(static_cast<unsigned>(selected)));
    });
}

void ReorderAll::onListDoubleClick(wxCommandEvent&)
{
    runGuarded(this, [this] {
        const int selected = listBox->GetSelection();
        openPopulationEditors(selected < 0 ? wxString()
                                           : listBox->GetString(static_cast<unsigned>(selected)));
    });
}
