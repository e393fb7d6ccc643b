// The Plot menu of the main window: each command opens a new plot window
// without a parent over both documents, and the plots close when the main
// window goes.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/testing.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "main_window_ids.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "multi_plot.h"
#include "pca_plot.h"
#include "plot_space.h"
#include "plot_space_pca.h"
#include "plot_test_support.h"

namespace {

using apptest::choose;

// The open top-level windows of type T.
template <class T> std::vector<T*> openWindows()
{
    // Walks every top-level window. A window that was closed but not yet deleted stays in
    // wxTopLevelWindows until idle time, so it is skipped here and a closed plot is never counted.
    std::vector<T*> found;
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* t = dynamic_cast<T*>(w); t != nullptr && !wxTheApp->IsScheduledForDestruction(t)) {
            found.push_back(t);
        }
    }
    return found;
}

class PlotMenus : public apptest::MainWindowTest {
  protected:
    // Runs the idle processing after the base teardown, so windows scheduled for destruction are
    // deleted before the next test starts.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        wxTheApp->ProcessIdle();
    }

    // Chooses the menu item with the console swallowed.
    void chooseQuietly(int id)
    {
        // The capture spans only the menu command, so anything it prints is swallowed.
        testsupport::ConsoleCapture quiet;
        choose(window, id);
    }
};

TEST_F(PlotMenus, McmcTracesOpensANewTracePlotEveryTime)
{
    displaytest::load(first(), displaytest::sixInThree());
    plottest::nameMcmcFile(first(), "first", {plottest::record("(A,B)(C,D)(E,F)", 1, 0.5, 0.1)});
    // One record read, so each trace plot below expects a primary trace of exactly one value, {3}.
    plottest::readMcmcQuietly(first());
    chooseQuietly(mainids::kMcmcTraces);
    // Choosing twice must give two windows, not one reused.
    chooseQuietly(mainids::kMcmcTraces);
    const std::vector<MultiPlot*> plots = openWindows<MultiPlot>();
    ASSERT_EQ(plots.size(), 2u);
    for (MultiPlot* plot : plots) {
        EXPECT_EQ(plot->GetTitle(), "MCMC Trace plot");
        // No parent: each plot is a top-level window of its own, not a child of the main window.
        EXPECT_EQ(plot->GetParent(), nullptr);
        EXPECT_TRUE(plot->IsShown());
        // Each plot points at both documents of the main window, not at copies.
        EXPECT_EQ(plot->primaryData, &first());
        EXPECT_EQ(plot->secondaryData, &second());
        EXPECT_EQ(plot->plotSpace->primaryTrace, (std::vector<double>{3}));
    }
}

TEST_F(PlotMenus, PcaOpensAPlotOfTheFirstDataSet)
{
    displaytest::load(first(), displaytest::sixInThree());
    chooseQuietly(mainids::kPca);
    const std::vector<PcaPlot*> plots = openWindows<PcaPlot>();
    ASSERT_EQ(plots.size(), 1u);
    PcaPlot* plot = plots.front();
    EXPECT_EQ(plot->GetTitle(), "PCA plot");
    EXPECT_EQ(plot->GetParent(), nullptr);
    EXPECT_TRUE(plot->IsShown());
    EXPECT_EQ(plot->primaryData, &first());
    EXPECT_EQ(plot->secondaryData, &second());
    // The six individuals of sixInThree give six horizontal coordinates.
    EXPECT_EQ(plot->plotSpace->xValues.size(), 6u);
}

TEST_F(PlotMenus, PcaWithoutDataShowsOneMessageAndOpensNoWindow)
{
    std::string caption;
    std::string message;
    // wxTEST_DIALOG runs the command and answers the message box it must show, recording that
    // box's caption and text.
    wxTEST_DIALOG(choose(window, mainids::kPca), windowtest::MessageBoxAnswer(&caption, &message));
    EXPECT_EQ(caption, "PCA not ready");
    EXPECT_EQ(message, "Cannot plot PCA data without first loading some data.");
    EXPECT_TRUE(openWindows<PcaPlot>().empty());
}

TEST_F(PlotMenus, APcaPlotThatFailsToBuildIsNeverShown)
{
    displaytest::load(first(), displaytest::sixInThree());
    // A population order holding 7 makes the PCA build fail, which the Error box below reports.
    first().poporder = {0, 7, 1};
    std::string caption;
    std::string message;
    {
        testsupport::ConsoleCapture quiet;
        wxTEST_DIALOG(choose(window, mainids::kPca), windowtest::MessageBoxAnswer(&caption, &message));
    }
    EXPECT_EQ(caption, "Error");
    EXPECT_TRUE(openWindows<PcaPlot>().empty());
    // openWindows skips windows awaiting deletion, so this loop also reaches any failed PcaPlot
    // still listed and requires it never to have been shown.
    for (wxWindow* w : wxTopLevelWindows) {
        if (dynamic_cast<PcaPlot*>(w) != nullptr) {
            EXPECT_FALSE(w->IsShown());
        }
    }
}

TEST_F(PlotMenus, DeletingTheMainWindowClosesEveryPlot)
{
    displaytest::load(first(), displaytest::sixInThree());
    plottest::nameMcmcFile(first(), "first", {plottest::record("(A,B)(C,D)(E,F)", 1, 0.5, 0.1)});
    plottest::readMcmcQuietly(first());
    chooseQuietly(mainids::kMcmcTraces);
    chooseQuietly(mainids::kPca);
    chooseQuietly(mainids::kPca);
    // Weak references become null when their window is destroyed, so the test can see which plots
    // went without holding dangling pointers.
    std::vector<wxWeakRef<wxTopLevelWindow>> plots;
    for (MultiPlot* p : openWindows<MultiPlot>())
        plots.emplace_back(p);
    for (PcaPlot* p : openWindows<PcaPlot>())
        plots.emplace_back(p);
    // One trace plot and two PCA plots, with the last PCA plot at the back.
    ASSERT_EQ(plots.size(), 3u);
    // One plot was closed by its user already and waits for the idle time.
    plots.back()->Close(true);
    // Close(true) on a top-level window only schedules its deletion for idle time.
    ASSERT_TRUE(wxTheApp->IsScheduledForDestruction(plots.back().get()));

    delete window;
    window = nullptr;
    // The open ones went with the main window; the closed one touches no
    // document and goes at the idle time, as the toolkit deletes it.
    for (std::size_t k = 0; k + 1 < plots.size(); ++k) {
        // Every plot that was still open is gone right after the main window is deleted, before
        // any idle processing.
        EXPECT_FALSE(plots[k]);
    }
    // Only now, at idle time, is the already closed plot deleted.
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(plots.back());
    EXPECT_TRUE(openWindows<MultiPlot>().empty());
    EXPECT_TRUE(openWindows<PcaPlot>().empty());
}

TEST_F(PlotMenus, PlotsClosedBeforeTheMainWindowAreForgotten)
{
    displaytest::load(first(), displaytest::sixInThree());
    chooseQuietly(mainids::kPca);
    std::vector<PcaPlot*> plots = openWindows<PcaPlot>();
    ASSERT_EQ(plots.size(), 1u);
    wxWeakRef<PcaPlot> plot(plots.front());
    plot->Close(true);
    wxTheApp->ProcessIdle();
    ASSERT_FALSE(plot);
    // Opening another one and deleting the main window touches only it.
    chooseQuietly(mainids::kPca);
    plots = openWindows<PcaPlot>();
    ASSERT_EQ(plots.size(), 1u);
    wxWeakRef<PcaPlot> again(plots.front());
    // Deleting the main window must destroy the one open plot and must not reach the plot that was
    // deleted earlier.
    delete window;
    window = nullptr;
    EXPECT_FALSE(again);
}

} // namespace
