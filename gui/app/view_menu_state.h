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
//
// While "Use second dataset" is ticked the Second View items follow what the
// second data set holds instead: each is enabled exactly when that data set
// has its view to draw (data; data and a sample; data and a tree) and
// "&Second View" is enabled, and ticked exactly when it is the second view
// in force. A second view whose data the second data set does not hold is
// turned off, whichever step asked for it.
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
    // The second data set in the upper triangle, holding what the three
    // flags say. On, the Second View items follow what it holds; off, they
    // show the first data set's views again: the twins of the enabled View
    // items are enabled while the alternative diagonal is on, and a ticked
    // one whose view the first data set cannot show leaves the second view
    // off.
    void setUseSecondDataset(bool on, bool hasData, bool hasSample, bool hasTree);
    // The first data set lost its sample or its tree (a data read keeps
    // neither when they do not fit): the views that show what is gone are
    // disabled, with their Second View twins while those show the first
    // data set; a twin on show leaves the second view off. Ticks of the View
    // items stay (the load that dropped them chooses its own view).
    void viewsAvailable(bool sample, bool tree);
    // What the second data set holds now (after a load into it, a new
    // session or a session read). While the second view uses it, its items
    // follow: a view it can no longer draw is disabled, and leaves the
    // second view off when it was on show, so the upper triangle draws
    // nothing of what is gone; a view it can now draw is enabled. Without
    // the second data set in use its items show the first's views: nothing
    // changes.
    void secondDatasetHolds(bool hasData, bool hasSample, bool hasTree);
    // A new session: the view items disabled (their twins too while the
    // alternative diagonal is on and the second view shows the first data
    // set) and unticked, the raw view, "&Second View" enabled. The second
    // view, its items' ticks and the switches stay; the second data set,
    // emptied too, is told with secondDatasetHolds.
    void clearViews();

  private:
    // The View item of a data view, its Second View twin and the view both
    // show.
    struct Twin {
        Item main;
        Item second;
        ViewMode view;
    };
    static constexpr std::array<Twin, 3> kTwins{
        {{viewRaw, secondRaw, ViewMode::Raw},
         {viewAggregated, secondAggregated, ViewMode::Aggregated},
         {viewCoincidence, secondCoincidence, ViewMode::Coincidence}}};
    // What the second data set holds.
    struct Holdings {
        bool data = false;
        bool sample = false;
        bool tree = false;
    };

    // Ticks `chosen` alone among `group`.
    template <std::size_t N> void tickAlone(const std::array<Item, N>& group, Item chosen);
    // Whether the second data set can draw `view`: a sample or a tree is
    // drawn over the rows of its data.
    bool secondDatasetDraws(ViewMode view) const;
    // While the second data set is in use: its Second View items, and the
    // second view, made to follow what it holds (see the class comment).
    void followSecondDataset();
    // The Second View items back on the first data set's views.
    void followFirstDataset();

    std::array<ItemState, itemCount> items_{};
    Holdings second_;
    bool secondMenuEnabled_ = true;
    ViewMode mainView_ = ViewMode::Raw;
    ViewMode secondView_ = ViewMode::SecondOff;
};
