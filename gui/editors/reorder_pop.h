#pragma once
// The individual order editor: a frame listing the member individuals of
// one population, left to right as the tree holds them, by name. The user
// moves entries with "Up", "Down" or Ctrl + mouse wheel; "Apply" rebuilds
// the population's part of the tree so that its individuals follow the
// list, and the display shows them in that order.
//
// The list is a copy taken at opening. "Apply" hands it over only while it
// still holds exactly the population's current members; otherwise it says
// that the population changed, writes nothing and lists the population's
// members now. When what it was opened on was replaced (replacement_watch.h),
// the population is gone with it: it writes nothing, says so and closes.
#include <vector>

#include "reorder_frame.h"

class ReorderPop : public ReorderFrame {
  public:
    // A frame without parent over population `pop` of `data`;
    // `refreshTarget` is repainted after every change. Not shown: the opener
    // shows it (unless !built()).
    ReorderPop(int pop, InputData* data, wxWindow* refreshTarget, int id, const wxString& title);
    ~ReorderPop() override;

    int popIndex;
    std::vector<int> openOrder; // the population's members at opening

  private:
    int lockedEntries() const override { return 0; }
    Applied applyOrder() override;
    bool refill() override;
    void fillMembers();
};
