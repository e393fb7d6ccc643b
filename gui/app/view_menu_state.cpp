/*
 * Keeps the enabled and ticked flags of both menus in one array indexed by Item, alongside the
 * main view, the second view, what the second data set holds and whether the Second View menu is
 * enabled. The calls that change the second view or the second data set finish in
 * followSecondDataset or followFirstDataset. Those two recompute the Second View twins from
 * whichever data set the upper triangle draws. Loops over kTwins pair each View item with its twin
 * and view mode, which keeps the two menus in step.
 */
#include "view_menu_state.h"

namespace {

// These are the groups within which tickAlone keeps a single tick. The two switches belong to
// neither group.
constexpr std::array<ViewMenuState::Item, 4> kMainItems{ViewMenuState::viewRaw, ViewMenuState::viewAggregated,
                                                        ViewMenuState::viewPopulations,
                                                        ViewMenuState::viewCoincidence};
constexpr std::array<ViewMenuState::Item, 3> kSecondItems{
    ViewMenuState::secondRaw, ViewMenuState::secondAggregated, ViewMenuState::secondCoincidence};

} // namespace

// Only the two switches start enabled; every other item keeps the false flags that items_ is
// value-initialised with.
ViewMenuState::ViewMenuState()
{
    items_[altDiagonal].enabled = true;
    items_[useSecondDataset].enabled = true;
}

// Writes every item of the group, so a chosen item outside the group leaves the whole group
// unticked.
template <std::size_t N> void ViewMenuState::tickAlone(const std::array<Item, N>& group, Item chosen)
{
    for (Item i : group) {
        items_[i].ticked = i == chosen;
    }
}

void ViewMenuState::enableViewsFor(ViewMode loaded)
{
    // Value-initialised so that the default branch can return before twin is ever read.
    Twin twin{};
    switch (loaded) {
    case ViewMode::Raw:
        twin = kTwins[0];
        break;
    case ViewMode::Aggregated:
    // A population load enables both the aggregated view (through its twin entry) and the
    // population view, since both draw the tree.
    case ViewMode::Populations:
        twin = kTwins[1];
        items_[viewPopulations].enabled = true;
        break;
    case ViewMode::Coincidence:
        twin = kTwins[2];
        break;
    default:
        return;
    }
    items_[twin.main].enabled = true;
    // A view of the first data set: its twin shows it only while the
    // second view is drawn from the first data set.
    if (items_[altDiagonal].ticked && !usesSecondDataset()) {
        items_[twin.second].enabled = true;
    }
}

void ViewMenuState::viewLoaded(ViewMode loaded)
{
    // Every load except coincidence or aggregated, Populations included, is shown as raw data.
    // Example: viewLoaded(Populations) enables and ticks only viewRaw.
    if (loaded != ViewMode::Coincidence && loaded != ViewMode::Aggregated) {
        loaded = ViewMode::Raw;
    }
    enableViewsFor(loaded);
    selectMainView(loaded);
}

bool ViewMenuState::selectMainView(ViewMode view)
{
    switch (view) {
    case ViewMode::Raw:
        tickAlone(kMainItems, viewRaw);
        secondMenuEnabled_ = true;
        break;
    case ViewMode::Aggregated:
        tickAlone(kMainItems, viewAggregated);
        secondMenuEnabled_ = true;
        break;
    case ViewMode::Coincidence:
        tickAlone(kMainItems, viewCoincidence);
        secondMenuEnabled_ = true;
        break;
    case ViewMode::Populations:
        tickAlone(kMainItems, viewPopulations);
        // SecondOff is set before followSecondDataset runs. With the second data set in use, every
        // twin then ends unticked, and also disabled because secondMenuEnabled_ is false.
        secondView_ = ViewMode::SecondOff;
        secondMenuEnabled_ = false;
        items_[altDiagonal].ticked = false;
        // Without the second data set, followSecondDataset returns early, so the twins of enabled
        // View items are disabled here directly; their ticks are left as they were.
        if (!usesSecondDataset()) {
            for (const Twin& twin : kTwins) {
                if (items_[twin.main].enabled) {
                    items_[twin.second].enabled = false;
                }
            }
        }
        break;
    default:
        break;
    }
    mainView_ = view;
    followSecondDataset();
    // Any view mode not listed above still becomes mainView_ with no tick changed, and returns
    // false.
    return view == ViewMode::Populations;
}

void ViewMenuState::selectSecondView(ViewMode view)
{
    switch (view) {
    case ViewMode::Raw:
        tickAlone(kSecondItems, secondRaw);
        break;
    case ViewMode::Aggregated:
        tickAlone(kSecondItems, secondAggregated);
        break;
    case ViewMode::Coincidence:
        tickAlone(kSecondItems, secondCoincidence);
        break;
    default:
        break;
    }
    // Stored even for SecondOff or a mode that ticks nothing. followSecondDataset may then reset
    // it to SecondOff when the second data set cannot draw it.
    secondView_ = view;
    followSecondDataset();
}

void ViewMenuState::setAltDiagonal(bool on)
{
    items_[altDiagonal].ticked = on;
    // With the second data set in use, the twins follow its holdings instead, so only the tick
    // changes.
    if (usesSecondDataset()) {
        return;
    }
    for (const Twin& twin : kTwins) {
        if (items_[twin.main].enabled) {
            items_[twin.second].enabled = on;
        }
    }
}

void ViewMenuState::viewsAvailable(bool sample, bool tree)
{
    // The twins are touched only while they mirror the first data set.
    const bool twins = items_[altDiagonal].ticked && !usesSecondDataset();
    auto drop = [&](Item main, Item second) {
        items_[main].enabled = false;
        // itemCount marks the population view, which has no twin.
        if (second == itemCount || !twins) {
            return;
        }
        items_[second].enabled = false;
        if (items_[second].ticked) {
            items_[second].ticked = false;
            secondView_ = ViewMode::SecondOff;
        }
    };
    if (!sample) {
        drop(viewCoincidence, secondCoincidence);
    }
    if (!tree) {
        drop(viewAggregated, secondAggregated);
        drop(viewPopulations, itemCount);
    }
}

void ViewMenuState::secondDatasetHolds(bool hasData, bool hasSample, bool hasTree)
{
    second_ = Holdings{hasData, hasSample, hasTree};
    followSecondDataset();
}

void ViewMenuState::setUseSecondDataset(bool on, bool hasData, bool hasSample, bool hasTree)
{
    items_[useSecondDataset].ticked = on;
    second_ = Holdings{hasData, hasSample, hasTree};
    if (on) {
        followSecondDataset();
    } else {
        followFirstDataset();
    }
}

bool ViewMenuState::secondDatasetDraws(ViewMode view) const
{
    switch (view) {
    case ViewMode::Raw:
        return second_.data;
    case ViewMode::Aggregated:
        return second_.data && second_.tree;
    case ViewMode::Coincidence:
        return second_.data && second_.sample;
    default:
        return false;
    }
}

void ViewMenuState::followSecondDataset()
{
    if (!usesSecondDataset()) {
        return;
    }
    for (const Twin& twin : kTwins) {
        // A second view the data set cannot draw is dropped first, so the tick loop below leaves
        // nothing ticked for it. Example: second view Aggregated with data but no tree gives
        // secondDatasetDraws false, so secondView_ becomes SecondOff and secondAggregated ends
        // disabled and unticked.
        if (secondView_ == twin.view && !secondDatasetDraws(twin.view)) {
            secondView_ = ViewMode::SecondOff;
        }
    }
    for (const Twin& twin : kTwins) {
        const bool draws = secondDatasetDraws(twin.view);
        // Being enabled needs both a drawable view and an open Second View menu, so the disabling
        // done for the population view holds here too.
        items_[twin.second].enabled = draws && secondMenuEnabled_;
        items_[twin.second].ticked = draws && secondView_ == twin.view;
    }
}

void ViewMenuState::followFirstDataset()
{
    // As the alternative diagonal and the loads into the first data set
    // leave the twins; without the alternative diagonal their ticks stay,
    // as they do when it is switched off.
    const bool alternative = items_[altDiagonal].ticked;
    for (const Twin& twin : kTwins) {
        // Example: with the alternative diagonal on and only viewRaw enabled, secondRaw is enabled
        // and the other two twins are disabled; a ticked one among them is unticked and the second
        // view turned off.
        items_[twin.second].enabled = alternative && items_[twin.main].enabled;
        if (alternative && !items_[twin.main].enabled && items_[twin.second].ticked) {
            items_[twin.second].ticked = false;
            secondView_ = ViewMode::SecondOff;
        }
    }
}

void ViewMenuState::clearViews()
{
    // The twins of the first data set's views go with them; the second
    // data set's items follow it (secondDatasetHolds).
    const bool twins = items_[altDiagonal].ticked && !usesSecondDataset();
    for (const Twin& twin : kTwins) {
        items_[twin.main].enabled = false;
        if (twins) {
            items_[twin.second].enabled = false;
        }
    }
    items_[viewPopulations].enabled = false;
    // No view is on show until data arrive: no View item stays ticked.
    for (Item i : kMainItems) {
        items_[i].ticked = false;
    }
    // Raw is recorded as the main view even though no View item is ticked; the two disagree until
    // selectMainView runs.
    mainView_ = ViewMode::Raw;
    secondMenuEnabled_ = true;
}
