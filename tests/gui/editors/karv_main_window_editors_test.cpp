// How the main window opens the editors: from the Organise menu, from
// clicks on the tree strips, and the order editors' fate when the main
// window goes.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "console_capture.h"
#include "editor_test.h"
#include "label_window.h"
#include "main_window_ids.h"
#include "names_window.h"
#include "pop_tree_node.h"
#include "pops_window.h"
#include "reorder_all.h"
#include "reorder_ids.h"
#include "reorder_pop.h"
#include "show_tree.h"
#include "strip_geometry.h"
#include "text_test_support.h"
#include "tree_builder.h"
#include "tree_geometry.h"

using namespace editortest;
using apptest::choose;
using apptest::click;

namespace {

class MainWindowEditors : public EditorWindowTest {
  protected:
    // Presses the left button over (x, y) of `strip`.
    static void pressOn(ShowTree* strip, int x, int y)
    {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetPosition(wxPoint(x, y));
        event.m_leftDown = true;
        event.SetEventObject(strip);
        strip->ProcessWindowEvent(event);
    }

    // Where the strip above the heat map draws node `id`.
    TreePoint pointOf(int id)
    {
        ShowTree* strip = window->display->topTree;
        const wxSize size = strip->GetSize();
        const TreeGeometry g(size.x, size.y, true, axisExtent(settings().xBounds), settings().treePenWidth,
                             first().tree->getRoot()->height);
        const PopTreeNode* n = first().getNodeList().at(static_cast<std::size_t>(id));
        return g.point(strip->nodePosition(n), n->height);
    }
};

TEST_F(MainWindowEditors, TheOrganiseMenuOpensANewEditorAtEveryChoice)
{
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        choose(window, mainids::kRenameIndividuals);
        choose(window, mainids::kRenamePopulations);
        choose(window, mainids::kClassifyIndividuals);
        choose(window, mainids::kReorderContinents);

        const std::vector<NamesWindow*> names = openWindows<NamesWindow>();
        const std::vector<PopsWindow*> pops = openWindows<PopsWindow>();
        const std::vector<LabelWindow*> labels = openWindows<LabelWindow>();
        const std::vector<ReorderAll*> orders = openWindows<ReorderAll>();
        ASSERT_EQ(names.size(), static_cast<std::size_t>(round));
        ASSERT_EQ(pops.size(), static_cast<std::size_t>(round));
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(round));
        ASSERT_EQ(orders.size(), static_cast<std::size_t>(round));

        // The newest of each kind is kept where the main window keeps it.
        const auto newest = [](auto windows, auto* kept) {
            return std::find(windows.begin(), windows.end(), kept) != windows.end();
        };
        EXPECT_TRUE(newest(names, window->namesWindow));
        EXPECT_TRUE(newest(pops, window->popsWindow));
        EXPECT_TRUE(newest(labels, window->labelWindow));

        EXPECT_EQ(window->namesWindow->GetTitle(), "Edit Names");
        EXPECT_EQ(window->namesWindow->GetParent(), window);
        EXPECT_EQ(window->namesWindow->inputData, &first());
        EXPECT_TRUE(window->namesWindow->IsShown());
        EXPECT_EQ(window->popsWindow->GetTitle(), "Edit Populations");
        EXPECT_EQ(window->popsWindow->GetParent(), window);
        EXPECT_EQ(window->popsWindow->inputData, &first());
        EXPECT_TRUE(window->popsWindow->IsShown());
        EXPECT_EQ(window->labelWindow->GetTitle(), "C Individuals");
        EXPECT_EQ(window->labelWindow->GetParent(), window);
        EXPECT_EQ(window->labelWindow->display, window->display);
        EXPECT_EQ(window->labelWindow->inputData, &first());
        EXPECT_TRUE(window->labelWindow->IsShown());
        for (ReorderAll* order : orders) {
            EXPECT_EQ(order->GetTitle(), "Reorder Continents / PCA order");
            EXPECT_EQ(order->GetParent(), nullptr);
            EXPECT_EQ(order->refreshTarget, window);
            EXPECT_EQ(order->inputData, &first());
            EXPECT_TRUE(order->IsShown());
        }
    }
}

TEST_F(MainWindowEditors, ReorderContinentsOpensAlsoWithoutData)
{
    window->newSession();
    first().popnames.clear();
    first().poporder.clear();
    first().continentPops.clear();
    choose(window, mainids::kReorderContinents);
    const std::vector<ReorderAll*> orders = openWindows<ReorderAll>();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.front()->listBox->GetCount(), 0u);
    wxTEST_DIALOG(pressButton(orders.front(), reorderids::kAccept),
                  MessageBoxAnswer("Nothing to reorder", "no data or no tree"));
    EXPECT_TRUE(isClosed(orders.front()));
}

TEST_F(MainWindowEditors, RenamePopulationsWithoutPopulationsOpensNothing)
{
    first().popnames.clear();
    wxTEST_DIALOG(choose(window, mainids::kRenamePopulations),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe(
                      "No populations found.  You need to generate or load a valid tree file first."));
    EXPECT_TRUE(openWindows<PopsWindow>().empty());
}

// A new session keeps the population names but drops the tree they name:
// Rename Populations says it needs a tree, as before any tree was read.
TEST_F(MainWindowEditors, AfterANewSessionRenamePopulationsSaysItNeedsATree)
{
    choose(window, mainids::kNewSession);
    ASSERT_FALSE(first().popnames.empty());
    wxTEST_DIALOG(choose(window, mainids::kRenamePopulations),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe(
                      "No populations found.  You need to generate or load a valid tree file first."));
    EXPECT_TRUE(openWindows<PopsWindow>().empty());
}

TEST_F(MainWindowEditors, TreeStripClicksOpenTheOrderEditors)
{
    click(window->showYtreeCheck, true); // shows the strip and lays it out
    ShowTree* strip = window->display->topTree;
    ASSERT_TRUE(strip->IsShown());

    // Along the continents: the population order editor, repainting the
    // strip.
    pressOn(strip, 1, 10);
    const std::vector<ReorderAll*> orders = openWindows<ReorderAll>();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.front()->GetTitle(), "Reorder Continents / PCA order");
    EXPECT_EQ(orders.front()->refreshTarget, strip);
    EXPECT_EQ(orders.front()->inputData, &first());
    EXPECT_EQ(orders.front()->GetParent(), nullptr);
    EXPECT_TRUE(orders.front()->IsShown());
    EXPECT_TRUE(openWindows<ReorderPop>().empty());

    // On D's node: the individual order editor of D, repainting the display.
    const int nodeOfD = first().popNodes.at(3);
    const TreePoint p = pointOf(nodeOfD);
    pressOn(strip, p.x, p.y);
    std::vector<ReorderPop*> pops = openWindows<ReorderPop>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops.front()->GetTitle(), "Edit population: D");
    EXPECT_EQ(pops.front()->popIndex, 3);
    EXPECT_EQ(pops.front()->refreshTarget, window->display);
    EXPECT_TRUE(pops.front()->IsShown());

    // On a leaf inside Pop4: that population's editor, which reorders it.
    const TreePoint e = pointOf(5);
    pressOn(strip, e.x, e.y);
    pops = openWindows<ReorderPop>();
    ASSERT_EQ(pops.size(), 2u);
    ReorderPop* pop4 = pops.front()->popIndex == 4 ? pops.front() : pops.back();
    ASSERT_EQ(pop4->popIndex, 4);
    EXPECT_EQ(pop4->GetTitle(), "Edit population: Pop4");
    pop4->listBox->SetSelection(0);
    pressButton(pop4, reorderids::kDown);
    pressButton(pop4, reorderids::kAccept);
    EXPECT_EQ(shownOrder(), (std::vector<std::string>{"C1", "C2", "G", "E", "D", "A", "B"}));
}

// The order set in Reorder Continents survives a click on the tree, which
// swaps only the subtrees of the node clicked, and a save.
TEST_F(MainWindowEditors, ATreeClickKeepsTheOrderSetInReorderContinents)
{
    click(window->showYtreeCheck, true);
    choose(window, mainids::kReorderContinents);
    ReorderAll* all = openWindows<ReorderAll>().at(0);
    all->listBox->SetSelection(4);
    for (int k = 0; k < 3; ++k) {
        pressButton(all, reorderids::kUp); // Pop4 up to the first place after the continents
    }
    all->listBox->SetSelection(1);
    pressButton(all, reorderids::kUp); // C2 before C1
    pressButton(all, reorderids::kAccept);
    const std::vector<int> userOrder = {1, 0, 4, 2, 3};
    ASSERT_EQ(first().poporder, userOrder);
    ASSERT_EQ(shownOrder(), (std::vector<std::string>{"C2", "C1", "E", "G", "D", "A", "B"}));

    // A click on the root swaps its two subtrees, and that is all.
    const TreePoint root = pointOf(first().tree->getRoot()->id);
    pressOn(window->display->topTree, root.x, root.y);
    EXPECT_EQ(first().poporder, userOrder);
    EXPECT_EQ(first().continentPops, (std::vector<int>{1, 0}));
    EXPECT_EQ(shownOrder(), (std::vector<std::string>{"C2", "C1", "A", "B", "E", "G", "D"}));
    EXPECT_EQ(first().getPopName(0, true), "C2");

    // The saved order is the user's.
    const std::string path = testsupport::testFile("clicked.xml");
    window->setSessionFile(wxString::FromUTF8(path));
    {
        testsupport::ConsoleCapture quiet;
        ASSERT_TRUE(window->saveSession()) << quiet.errText();
    }
    const std::string saved = testsupport::readText(path);
    const std::size_t at = saved.find("<poporder>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(saved.substr(at, saved.find('\n', at) - at), "<poporder>1;0;4;2;3</poporder>");
}

TEST_F(MainWindowEditors, DeletingTheMainWindowClosesTheOrderEditorsFirst)
{
    choose(window, mainids::kReorderContinents);
    ReorderAll* all = openWindows<ReorderAll>().at(0);
    all->listBox->SetSelection(3);
    wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, reorderids::kList);
    dclick.SetEventObject(all->listBox);
    all->listBox->ProcessWindowEvent(dclick); // opens D's editor
    click(window->showYtreeCheck, true);
    pressOn(window->display->topTree, 1, 10); // another population order editor
    choose(window, mainids::kReorderContinents);
    ReorderAll* cancelled = openWindows<ReorderAll>().back();
    pressButton(cancelled, reorderids::kCancel); // closed, waiting to be deleted
    choose(window, mainids::kClassifyIndividuals);

    std::vector<wxWeakRef<wxTopLevelWindow>> editors;
    for (ReorderAll* w : openWindows<ReorderAll>()) {
        editors.emplace_back(w);
    }
    for (ReorderPop* w : openWindows<ReorderPop>()) {
        editors.emplace_back(w);
    }
    ASSERT_EQ(editors.size(), 3u);
    const wxWeakRef<wxTopLevelWindow> closed(cancelled);
    ASSERT_TRUE(closed);

    delete window;
    window = nullptr;
    for (const wxWeakRef<wxTopLevelWindow>& ref : editors) {
        EXPECT_FALSE(ref) << "an order editor outlived the main window";
    }
    EXPECT_TRUE(openWindows<LabelWindow>().empty());
    // The one closed before goes at the next idle time.
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(openWindows<ReorderAll>().empty());
    EXPECT_TRUE(openWindows<ReorderPop>().empty());
}

TEST_F(MainWindowEditors, QuitClosesTheOrderEditorsWithTheMainWindow)
{
    choose(window, mainids::kReorderContinents);
    const wxWeakRef<wxTopLevelWindow> editor(openWindows<ReorderAll>().at(0));
    const wxWeakRef<wxTopLevelWindow> main(window);
    choose(window, mainids::kQuit);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(main);
    EXPECT_FALSE(editor);
    window = nullptr;
}

} // namespace
