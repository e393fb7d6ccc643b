// The rules of the View and Second View menus, without a window: what each
// step enables and ticks, and the views it puts in force.
#include "view_menu_state.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using Item = ViewMenuState::Item;

// The items as one text, in the menus' order: per item "-" disabled or "e"
// enabled, then "x" ticked or "." not; "|" before the Second View items,
// " off" when "&Second View" is disabled; then the two view codes and "+2"
// while the second data set is used.
std::string text(const ViewMenuState& v)
{
    std::string s;
    // Each item adds two characters, so the main half of the text is 8 characters and the Second
    // View half is 10.
    auto one = [&](Item i) {
        s += v.item(i).enabled ? "e" : "-";
        s += v.item(i).ticked ? "x" : ".";
    };
    // Coincidence is listed last here, although its view code comes before Aggregated's.
    for (Item i : {ViewMenuState::viewRaw, ViewMenuState::viewAggregated, ViewMenuState::viewPopulations,
                   ViewMenuState::viewCoincidence})
        one(i);
    s += "|";
    for (Item i : {ViewMenuState::altDiagonal, ViewMenuState::useSecondDataset, ViewMenuState::secondRaw,
                   ViewMenuState::secondAggregated, ViewMenuState::secondCoincidence})
        one(i);
    if (!v.secondMenuEnabled())
        s += " off";
    // In these cases Raw shows as 101, Coincidence as 102, Aggregated as 103, Populations as 104
    // and SecondOff as 100, while viewModeOf(250) round-trips as 250.
    s += " " + std::to_string(viewCode(v.mainView())) + "/" + std::to_string(viewCode(v.secondView()));
    if (v.usesSecondDataset())
        s += " +2";
    return s;
}

// Every data view loaded.
void loadAll(ViewMenuState& v)
{
    // Aggregated is loaded last, so it is the main view in force after loadAll: 103.
    v.viewLoaded(ViewMode::Raw);
    v.viewLoaded(ViewMode::Coincidence);
    v.viewLoaded(ViewMode::Aggregated);
}

TEST(ViewMenuState, StepsEnableAndTickAsTheMenusDo)
{
    const struct {
        const char* name;
        std::function<void(ViewMenuState&)> steps;
        const char* expected;
    } cases[] = {
        {"a fresh window", [](ViewMenuState&) {}, "-.-.-.-.|e.e.-.-.-. 101/100"},
        {"a data file", [](ViewMenuState& v) { v.viewLoaded(ViewMode::Raw); }, "ex-.-.-.|e.e.-.-.-. 101/100"},
        {"a sample", [](ViewMenuState& v) { v.viewLoaded(ViewMode::Coincidence); },
         "-.-.-.ex|e.e.-.-.-. 102/100"},
        {"a tree also enables the population view",
         [](ViewMenuState& v) { v.viewLoaded(ViewMode::Aggregated); }, "-.exe.-.|e.e.-.-.-. 103/100"},
        {"a load of any other view counts as a data file",
         [](ViewMenuState& v) { v.viewLoaded(viewModeOf(250)); }, "ex-.-.-.|e.e.-.-.-. 101/100"},
        {"every load", loadAll, "e.exe.e.|e.e.-.-.-. 103/100"},
        {"loads with the alternative diagonal enable the twins",
         [](ViewMenuState& v) {
             // The alternative diagonal is ticked before anything loads, yet each later load still
             // enables its twin. Coincidence was never loaded, so its twin stays disabled.
             v.setAltDiagonal(true);
             v.viewLoaded(ViewMode::Raw);
             v.viewLoaded(ViewMode::Aggregated);
         },
         "e.exe.-.|exe.e.e.-. 103/100"},
        {"the alternative diagonal follows only enabled views",
         [](ViewMenuState& v) {
             // Only the twin of a loaded view is enabled, here the coincidence twin alone.
             v.viewLoaded(ViewMode::Coincidence);
             v.setAltDiagonal(true);
         },
         "-.-.-.ex|exe.-.-.e. 102/100"},
        {"the alternative diagonal off disables the twins again",
         [](ViewMenuState& v) {
             // Turning the diagonal off disables the twins but keeps the secondRaw tick and the
             // second view code 101.
             loadAll(v);
             v.setAltDiagonal(true);
             v.selectSecondView(ViewMode::Raw);
             v.setAltDiagonal(false);
         },
         "e.exe.e.|e.e.-x-.-. 103/101"},
        {"a data view is ticked alone",
         [](ViewMenuState& v) {
             loadAll(v);
             // selectMainView returns false for a data view and true in the Populations case.
             EXPECT_FALSE(v.selectMainView(ViewMode::Raw));
         },
         "exe.e.e.|e.e.-.-.-. 101/100"},
        {"the population view switches the second view off",
         [](ViewMenuState& v) {
             // Choosing Populations unticks the alternative diagonal, disables the twins and
             // resets the second view to 100.
             v.viewLoaded(ViewMode::Raw);
             v.viewLoaded(ViewMode::Aggregated);
             v.setAltDiagonal(true);
             v.selectSecondView(ViewMode::Raw);
             EXPECT_TRUE(v.selectMainView(ViewMode::Populations));
         },
         // The coincidence's twin, whose view is disabled, keeps its state.
         "e.e.ex-.|e.e.-x-.-. off 104/100"},
        {"a data view after it enables the Second View menu again",
         [](ViewMenuState& v) {
             // A data view re-enables the Second View menu, but the alternative diagonal stays
             // unticked and the twins stay disabled.
             loadAll(v);
             v.setAltDiagonal(true);
             v.selectMainView(ViewMode::Populations);
             v.selectMainView(ViewMode::Coincidence);
         },
         "e.e.e.ex|e.e.-.-.-. 102/100"},
        {"a view outside the menu is only put in force",
         [](ViewMenuState& v) {
             // The code 250 is put in force while Populations keeps its tick and the menu stays
             // off.
             loadAll(v);
             v.selectMainView(ViewMode::Populations);
             EXPECT_FALSE(v.selectMainView(viewModeOf(250)));
         },
         "e.e.exe.|e.e.-.-.-. off 250/100"},
        {"a second view is ticked alone",
         [](ViewMenuState& v) {
             // Ticks move even on disabled twins when no second data set is in use: only
             // secondCoincidence ends ticked, and the code is 102.
             v.selectSecondView(ViewMode::Aggregated);
             v.selectSecondView(ViewMode::Coincidence);
         },
         "-.-.-.-.|e.e.-.-.-x 101/102"},
        {"the second view off ticks nothing",
         [](ViewMenuState& v) {
             // SecondOff sets the code to 100 but leaves the earlier secondAggregated tick in
             // place.
             v.selectSecondView(ViewMode::Aggregated);
             v.selectSecondView(ViewMode::SecondOff);
         },
         "-.-.-.-.|e.e.-.-x-. 101/100"},
        {"a second view outside the menu is only put in force",
         [](ViewMenuState& v) {
             // A second view outside the menu changes only the code, to 104; the secondRaw tick
             // stays.
             v.selectSecondView(ViewMode::Raw);
             v.selectSecondView(ViewMode::Populations);
         },
         "-.-.-.-.|e.e.-x-.-. 101/104"},
        {"the second data set enables what it holds",
         [](ViewMenuState& v) { v.setUseSecondDataset(true, true, false, true); },
         "-.-.-.-.|e.exe.e.-. 101/100 +2"},
        {"and back on the first data set its items show the first's views",
         [](ViewMenuState& v) {
             // Of setUseSecondDataset's last three flags, the first enables secondRaw, the second
             // secondCoincidence and the third secondAggregated, whether or not the diagonal is
             // ticked. Switching back with the first argument false ignores those flags.
             v.setUseSecondDataset(true, true, true, true);
             v.setUseSecondDataset(false, false, true, false);
         },
         "-.-.-.-.|e.e.-.-.-. 101/100"},
        {"the second data set in use draws only what it holds",
         [](ViewMenuState& v) {
             // The in-force Coincidence second view cannot be drawn without a sample, so it drops
             // to 100 and its twin loses both its enable and its tick.
             loadAll(v);
             v.setAltDiagonal(true);
             v.selectSecondView(ViewMode::Coincidence);
             v.setUseSecondDataset(true, true, false, false);
         },
         "e.exe.e.|exexe.-.-. 103/100 +2"},
        {"an empty second data set draws nothing",
         [](ViewMenuState& v) {
             // With the data flag false, no twin is enabled, and the Raw second view drops to 100.
             loadAll(v);
             v.setAltDiagonal(true);
             v.selectSecondView(ViewMode::Raw);
             v.setUseSecondDataset(true, false, false, false);
         },
         "e.exe.e.|exex-.-.-. 103/100 +2"},
        {"a sample or a tree without data draws nothing",
         [](ViewMenuState& v) { v.setUseSecondDataset(true, false, true, true); },
         "-.-.-.-.|e.ex-.-.-. 101/100 +2"},
        {"a second view the second data set cannot draw stays off",
         [](ViewMenuState& v) {
             // While the second data set is in use, a view it cannot draw is neither ticked nor
             // put in force.
             loadAll(v);
             v.setAltDiagonal(true);
             v.setUseSecondDataset(true, true, false, false);
             v.selectSecondView(ViewMode::Aggregated);
         },
         "e.exe.e.|exexe.-.-. 103/100 +2"},
        {"loads into the first data set leave the second data set's items alone",
         [](ViewMenuState& v) {
             // The twins follow the second data set's flags: first-set loads and toggling the
             // diagonal off and on leave them as set.
             v.setAltDiagonal(true);
             v.setUseSecondDataset(true, true, false, false);
             loadAll(v);
             v.setAltDiagonal(false);
             v.setAltDiagonal(true);
         },
         "e.exe.e.|exexe.-.-. 103/100 +2"},
        {"a load into the second data set enables what it can draw now",
         [](ViewMenuState& v) {
             // secondDatasetHolds takes its flags in the same order, so after it enables secondRaw
             // and secondCoincidence, Coincidence becomes selectable as 102.
             v.setUseSecondDataset(true, true, false, false);
             v.secondDatasetHolds(true, true, false);
             v.selectSecondView(ViewMode::Coincidence);
         },
         "-.-.-.-.|e.exe.-.ex 101/102 +2"},
        {"the population view closes the second data set's items until a data view is chosen",
         [](ViewMenuState& v) {
             // After Populations, choosing Raw re-enables the twins from the second set's flags,
             // but the diagonal stays unticked and the second view stays 100.
             loadAll(v);
             v.setAltDiagonal(true);
             v.setUseSecondDataset(true, true, true, true);
             v.selectSecondView(ViewMode::Aggregated);
             v.selectMainView(ViewMode::Populations);
             EXPECT_EQ(text(v), "e.e.exe.|e.ex-.-.-. off 104/100 +2");
             v.selectMainView(ViewMode::Raw);
         },
         "exe.e.e.|e.exe.e.e. 101/100 +2"},
        {"back on the first data set a twin it cannot draw goes off",
         [](ViewMenuState& v) {
             // The first data set never loaded Coincidence, so its twin is disabled and unticked
             // and the second view returns to 100.
             v.viewLoaded(ViewMode::Raw);
             v.viewLoaded(ViewMode::Aggregated);
             v.setAltDiagonal(true);
             v.setUseSecondDataset(true, true, true, true);
             v.selectSecondView(ViewMode::Coincidence);
             v.setUseSecondDataset(false, true, true, true);
         },
         "e.exe.-.|exe.e.e.-. 103/100"},
        {"a new session empties the second data set in use",
         [](ViewMenuState& v) {
             // clearViews disables the main items but keeps the in-use second set's twins, ticks
             // and code 103. A later secondDatasetHolds with nothing held clears them all.
             loadAll(v);
             v.setAltDiagonal(true);
             v.setUseSecondDataset(true, true, true, true);
             v.selectSecondView(ViewMode::Aggregated);
             v.clearViews();
             EXPECT_EQ(text(v), "-.-.-.-.|exexe.exe. 101/103 +2");
             v.secondDatasetHolds(false, false, false);
         },
         "-.-.-.-.|exex-.-.-. 101/100 +2"},
        {"a read that dropped the second data set's sample turns its view off",
         [](ViewMenuState& v) {
             // Dropping the sample disables and unticks secondCoincidence and sets the second view
             // to 100.
             loadAll(v);
             v.setAltDiagonal(true);
             v.setUseSecondDataset(true, true, true, true);
             v.selectSecondView(ViewMode::Coincidence);
             v.secondDatasetHolds(true, false, true);
         },
         "e.exe.e.|exexe.e.-. 103/100 +2"},
        {"and one that dropped its tree",
         [](ViewMenuState& v) {
             // Dropping the tree does the same to secondAggregated.
             loadAll(v);
             v.setAltDiagonal(true);
             v.setUseSecondDataset(true, true, true, true);
             v.selectSecondView(ViewMode::Aggregated);
             v.secondDatasetHolds(true, true, false);
         },
         "e.exe.e.|exexe.-.e. 103/100 +2"},
        {"views of the second data set not on show are disabled only",
         [](ViewMenuState& v) {
             // The Raw second view, still drawable, keeps its tick and code 101; only the others
             // are disabled.
             loadAll(v);
             v.setAltDiagonal(true);
             v.setUseSecondDataset(true, true, true, true);
             v.selectSecondView(ViewMode::Raw);
             v.secondDatasetHolds(true, false, false);
         },
         "e.exe.e.|exexex-.-. 103/101 +2"},
        {"without the second data set in use the first's twins stay",
         [](ViewMenuState& v) {
             // Without the second data set in use, secondDatasetHolds changes no twin and keeps
             // the second view at 102.
             loadAll(v);
             v.setAltDiagonal(true);
             v.selectSecondView(ViewMode::Coincidence);
             v.secondDatasetHolds(true, false, false);
         },
         "e.exe.e.|exe.e.e.ex 103/102"},
        {"enabling for a tree or nothing",
         [](ViewMenuState& v) {
             // Together these two calls enable only the Aggregated and Populations items, tick
             // nothing and leave the codes at 101/100.
             v.enableViewsFor(ViewMode::SecondOff);
             v.enableViewsFor(ViewMode::Populations);
         },
         "-.e.e.-.|e.e.-.-.-. 101/100"},
        {"a new session unticks the views and keeps the second view",
         [](ViewMenuState& v) {
             // clearViews resets the main view to 101 but keeps the second view 102, its tick and
             // the second set's twins.
             loadAll(v);
             v.selectSecondView(ViewMode::Coincidence);
             v.setUseSecondDataset(true, true, true, true);
             v.clearViews();
         },
         "-.-.-.-.|e.exe.e.ex 101/102 +2"},
        {"a new session with the alternative diagonal disables the twins",
         [](ViewMenuState& v) {
             // After clearViews the Second View menu is enabled again, with the diagonal ticked
             // and no twin enabled, since nothing is loaded.
             loadAll(v);
             v.setAltDiagonal(true);
             v.selectMainView(ViewMode::Populations);
             v.setAltDiagonal(true);
             v.clearViews();
         },
         "-.-.-.-.|exe.-.-.-. 101/100"},
    };
    // Each case gets a fresh ViewMenuState, so no case sees another's state. Steps may check the
    // text midway as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewMenuState v;
        c.steps(v);
        EXPECT_EQ(text(v), c.expected);
    }
}

} // namespace
