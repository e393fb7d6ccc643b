#pragma once
// The rules of the View and Second View menus, apart from the window: which
// items are enabled and ticked, whether "&Second View" is enabled, and the
// two views and the second-data-set switch these choices put in force.
//
// The main window keeps one of these, runs every change through it (a menu
// command, a load in the file manager, a session read, a new session) and
// then copies it onto its menu items and into the display settings. Nothing
// else decides what the items show.
//
// The View items tick one at a time. Each data view (raw copy data, the
// pairwise coincidence, the aggregated copy data) has a twin among the
// Second View items, enabled with it while the alternative diagonal is on.
// The population view ("Aggregated (alternative)") shows no second view: it
// turns the alternative diagonal off and disables "&Second View" until a data
// view is chosen again.
#include <array>
#include <cstddef>

#include "view_mode.h"

class ViewMenuState {
  public:
    enum Item : std::size_t {
        viewRaw,           // View > "Raw copy data"
        viewAggregated,    // View > "Aggregated copy data"
        viewPopulations,   // View > "Aggregated (alternative)"
        viewCoincidence,   // View > "Pairwise Coincidence"
        altDiagonal,       // Second View > "Enable Alternative Diagonal View"
        useSecondDataset,  // Second View > "Use second dataset"
        secondRaw,         // Second View > "Raw copy data"
        secondAggregated,  // Second View > "Aggregated copy data"
        secondCoincidence, // Second View > "Pairwise Coincidence"
        itemCount
    };
    struct ItemState {
        bool enabled = false;
        bool ticked = false;
    };

    // As the window opens: every view item disabled, nothing ticked, the two
    // switches enabled, the raw view with the second view off.
    ViewMenuState();

    const ItemState& item(Item which) const { return items_[which]; }
    bool secondMenuEnabled() const { return secondMenuEnabled_; }
    ViewMode mainView() const { return mainView_; }
    ViewMode secondView() const { return secondView_; }
    bool usesSecondDataset() const { return items_[useSecondDataset].ticked; }

    // The data a load brought make their view available: raw copy data, a
    // sample (the coincidence) or a tree (the aggregated view and the
    // population view). The twin is enabled too while the alternative
    // diagonal is on. Other views enable nothing.
    void enableViewsFor(ViewMode loaded);
    // A load into the first data set: its view enabled and chosen. A tree
    // shows the aggregated view, a sample the coincidence, anything else the
    // raw copy data.
    void viewLoaded(ViewMode loaded);
    // The heat map's view. A view of the menu is ticked alone; a data view
    // enables "&Second View"; the population view switches the second view
    // off as described above. Returns true when the choice turns population
    // labels on (the population view).
    bool selectMainView(ViewMode view);
    // The upper triangle's view; a data view's item is ticked alone among
    // the three. SecondOff ticks nothing.
    void selectSecondView(ViewMode view);
    // The alternative diagonal: the twins of the enabled View items follow
    // the switch.
    void setAltDiagonal(bool on);
    // The second data set in the upper triangle: the Second View items of
    // the data it holds follow the switch.
    void setUseSecondDataset(bool on, bool hasData, bool hasSample, bool hasTree);
    // The first data set lost its sample or its tree (a data read keeps
    // neither when they do not fit): the views that show what is gone are
    // disabled, with their Second View twins while those show the first
    // data set; a twin on show leaves the second view off. Ticks of the View
    // items stay (the load that dropped them chooses its own view).
    void viewsAvailable(bool sample, bool tree);
    // The same for the second data set while the second view uses it: the
    // Second View items of the views that showed its sample or its tree,
    // now gone, are disabled, and one of them ticked leaves the second view
    // off, so the upper triangle draws nothing of what is gone. Without the
    // second data set in use its items show the first's views: nothing
    // changes.
    void secondViewsAvailable(bool sample, bool tree);
    // A new session: the view items disabled (their twins too while the
    // alternative diagonal is on) and unticked, the raw view, "&Second View"
    // enabled. The second view, its items' ticks and the switches stay.
    void clearViews();

  private:
    // The View item of a data view and its Second View twin.
    struct Twin {
        Item main;
        Item second;
    };
    static constexpr std::array<Twin, 3> kTwins{
        {{viewRaw, secondRaw}, {viewAggregated, secondAggregated}, {viewCoincidence, secondCoincidence}}};

    // Ticks `chosen` alone among `group`.
    template <std::size_t N> void tickAlone(const std::array<Item, N>& group, Item chosen);

    std::array<ItemState, itemCount> items_{};
    bool secondMenuEnabled_ = true;
    ViewMode mainView_ = ViewMode::Raw;
    ViewMode secondView_ = ViewMode::SecondOff;
};
