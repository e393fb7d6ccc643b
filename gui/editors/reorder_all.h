#pragma once
// The population order editor: a frame listing the populations of a data
// set in the order of its population order map (`InputData::poporder`),
// the continents first, each marked "CONTINENT: ", every entry with its
// population's name and its members' names. The user moves entries with
// "Up", "Down" or Ctrl + mouse wheel; continents stay among themselves.
// "Apply" makes the list the document's population order map and moves the
// continents on the display into that order; the other populations keep
// the order the tree gives them on the display, their new order serving
// the PCA plot. A double click on an entry opens the individual order
// editor (ReorderPop) of its population.
//
// The list is a copy taken at opening (empty without a tree). "Apply" hands
// it over only while it still stands for the document's populations: when
// they were replaced or changed since, it says so, writes nothing and lists
// the populations loaded now.
#include <functional>
#include <vector>

#include <wx/arrstr.h>

#include "reorder_frame.h"

class wxTopLevelWindow;

class ReorderAll : public ReorderFrame {
  public:
    // A frame without parent over `data`; `refreshTarget` is repainted after
    // every change. Not shown: the opener shows it (unless !built()).
    ReorderAll(InputData* data, wxWindow* refreshTarget, int id, const wxString& title);
    ~ReorderAll() override;

    std::vector<int> openOrder; // the population order map at opening
    wxArrayString entryTexts;   // the entries' texts at opening, by openOrder

    // Told of every window this editor opens (the individual order editors
    // of its double click), so that their owner can close them in time.
    std::function<void(wxTopLevelWindow*)> onWindowOpened;
    // Told once "Apply" has put the populations in a new order, so that the
    // windows listing them in that order (the PCA plot's legend) follow.
    std::function<void()> onOrderApplied;

    // The text of entry i at opening: "CONTINENT: " for the first
    // `continents` entries, then the name of population poporder[i] and its
    // members' names in parentheses, joined by ",".
    static wxString entryText(const InputData& data, int i, int continents);

    // Opens the individual order editor of every entry whose text is `text`
    // (the selected entry's), as a double click does.
    void openPopulationEditors(const wxString& text);

  private:
    int lockedEntries() const override;
    Applied applyOrder() override;
    bool refill() override;

    void onDoubleClick(wxMouseEvent& event);
    void onListDoubleClick(wxCommandEvent& event);
};
