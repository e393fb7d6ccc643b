// The second data set in the upper triangle, as a user sets it up: read in
// "Manage Second dataset", shown with "Use second dataset" and exported.
// The same individuals in another row order give the same picture; a second
// data set of other individuals, or one that holds no data, is not drawn
// from, and a message box says why, where the option is chosen and where
// the data are read. The Second View items offer what the second data set
// can draw.
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "console_capture.h"
#include "data.h"
#include "data_window.h"
#include "data_window_test.h"
#include "display_test_data.h"
#include "display_window_test.h"
#include "document_test_util.h"
#include "file_chooser_driver.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "window_input.h"

namespace {

using namespace apptest;
using namespace mainids;
using displaytest::DataSetFiles;
using displaytest::differingPixels;

constexpr const char* kCaption = "Second dataset not used";

class SecondDataset : public MainWindowTest {
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Raw copy data below the diagonal, the second view's raw copy data
        // above it.
        displaytest::load(first(), displaytest::sixInThree());
        window->viewLoaded(ViewMode::Raw);
        window->switchDisplay(true);
        choose(window, kAltDiagonal);
        choose(window, kSecondRaw);
    }

    // Writes the matrix file of `files` (with its c factor, so that the
    // file manager asks nothing) and returns its path.
    static std::string matrixFile(const DataSetFiles& files)
    {
        const std::string path = windowtest::inWorkingFolder(documenttest::testFile(files.stem + ".csv"));
        documenttest::writeText(path, "#Cfactor 0.5\n" + documenttest::matrixText(files.names, files.rows));
        return path;
    }

    // The file manager of the second data set, opened once.
    DataWindow* secondFiles()
    {
        if (window->secondDataWindow == nullptr) {
            choose(window, kManageSecondDataset);
        }
        return window->secondDataWindow;
    }

    // Reads `path` into the second data set with its file manager's "Read",
    // answering a box about the second data set into `box` when one comes.
    void readSecond(const std::string& path, windowtest::SeenBox* box = nullptr)
    {
        DataWindow* files = secondFiles();
        ASSERT_NE(files, nullptr);
        windowtest::type(files->dataFileText, "Filename: " + path);
        testsupport::ConsoleCapture quiet;
        filestest::UserAnswers answers(wxOK);
        if (box != nullptr) {
            wxTEST_DIALOG(windowtest::press(files->readDataButton), windowtest::MessageBoxAnswer(box));
        } else {
            windowtest::press(files->readDataButton);
        }
        ASSERT_EQ(files->statusText->GetLabel(), "Status: Datafile read success") << quiet.errText();
        EXPECT_TRUE(answers.asked.empty());
    }

    // "Use second dataset" chosen, answering a box into `box` when one comes.
    void chooseUseSecond(windowtest::SeenBox* box = nullptr)
    {
        testsupport::ConsoleCapture quiet;
        if (box != nullptr) {
            wxTEST_DIALOG(choose(window, kUseSecondDataset), windowtest::MessageBoxAnswer(box));
        } else {
            choose(window, kUseSecondDataset);
        }
    }

    // The picture "Export Image" writes, as pixels.
    wxImage exported(const std::string& name) { return exportedPicture(window, name); }
};

TEST_F(SecondDataset, TheSameIndividualsInAnotherRowOrderGiveTheSamePicture)
{
    const DataSetFiles inOrder = displaytest::sixInThreeTripled();
    readSecond(matrixFile(inOrder));
    chooseUseSecond();
    const wxImage picture = exported("in-order.png");

    // Rows and columns in another order: no box, and the same picture.
    readSecond(matrixFile(displaytest::reordered(inOrder, {4, 2, 5, 0, 3, 1}, "mixed")));
    EXPECT_EQ(second().copyData->getName(0), "E");
    EXPECT_EQ(differingPixels(exported("mixed.png"), picture), 0);

    // The second data set is what the upper triangle shows.
    chooseUseSecond();
    EXPECT_FALSE(settings().usesecondata);
    EXPECT_GT(differingPixels(exported("first-only.png"), picture), 0);
}

TEST_F(SecondDataset, OtherIndividualsAreNotDrawnAndABoxSaysWhy)
{
    DataSetFiles renamed = displaytest::sixInThreeTripled();
    renamed.stem = "renamed";
    renamed.names[3] = "Dee";
    DataSetFiles smaller;
    smaller.stem = "small";
    smaller.names = {"A", "B"};
    smaller.rows = {{0, 1}, {1, 0}};
    // On the screen, as a user has it: a box goes over a shown window only.
    window->Show();
    const windowtest::OtherTopWindow other;
    const wxImage firstOnly = exported("first-only.png");
    const struct {
        const char* name;
        DataSetFiles files;
        std::string message;
    } cases[] = {
        {"another size", smaller,
         "The second dataset has 2 rows and the first has 6, so they do not hold the same individuals. The "
         "second dataset is not shown."},
        {"other names", renamed,
         "The second dataset does not hold the same individuals as the first: no row of it is named \"D\". "
         "The second dataset is not shown."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read while the option is off: nothing said yet.
        readSecond(matrixFile(c.files));
        windowtest::SeenBox box;
        chooseUseSecond(&box);
        ASSERT_TRUE(settings().usesecondata);
        EXPECT_EQ(box.caption, kCaption);
        EXPECT_EQ(box.message, c.message);
        EXPECT_EQ(box.parent, window);
        // The upper triangle shows the first data set's own second view.
        EXPECT_EQ(differingPixels(exported(std::string(c.name) + ".png"), firstOnly), 0);

        // Read again while the option is on: the box goes over the file
        // manager.
        windowtest::SeenBox again;
        readSecond(matrixFile(c.files), &again);
        EXPECT_EQ(again.caption, kCaption);
        EXPECT_EQ(again.message, c.message);
        EXPECT_EQ(again.parent, secondFiles());
        chooseUseSecond();
        ASSERT_FALSE(settings().usesecondata);
    }

    // Data that fit say nothing, read before the option is chosen or after.
    const DataSetFiles fits = displaytest::sixInThreeTripled();
    readSecond(matrixFile(fits));
    chooseUseSecond();
    ASSERT_TRUE(settings().usesecondata);
    readSecond(matrixFile(displaytest::reordered(fits, {1, 0, 3, 2, 5, 4}, "mixed")));
    EXPECT_GT(differingPixels(exported("second.png"), firstOnly), 0);
}

// "Use second dataset" with a second data set that holds data but no
// sample: the coincidence chosen as the second view has nothing to draw
// there, so it goes off instead of drawing an empty upper triangle.
TEST_F(SecondDataset, AViewTheSecondDatasetCannotDrawGoesOffWhenItIsUsed)
{
    // The first data set's own second view: its coincidence.
    first().pairwiseCoincidence.assign(6, std::vector<double>(6, 0.5));
    window->enableViewsFor(ViewMode::Coincidence);
    const wxImage mainViewOnly = exported("main-view-only.png");
    choose(window, kSecondPairwise);
    ASSERT_EQ(settings().secondView, ViewMode::Coincidence);
    ASSERT_GT(differingPixels(exported("first-coincidence.png"), mainViewOnly), 0);

    readSecond(matrixFile(displaytest::sixInThreeTripled()));
    chooseUseSecond();
    ASSERT_TRUE(settings().usesecondata);
    // Only the raw copy data can come from the second data set; nothing is
    // ticked, and the upper triangle shows the main view again.
    EXPECT_EQ(menuState(window), "ex-.-.e.|exexe.-.-.");
    EXPECT_EQ(settings().secondView, ViewMode::SecondOff);
    EXPECT_EQ(differingPixels(exported("second-without-sample.png"), mainViewOnly), 0);

    // Back on the first data set, which holds a sample: its twin can be
    // chosen again.
    chooseUseSecond();
    EXPECT_EQ(menuState(window), "ex-.-.e.|exe.e.-.e.");
}

// "Use second dataset" with an empty second data set is told as one of
// other individuals is: a line on standard output and a box over the main
// window; none of its items can be chosen, and the upper triangle shows the
// main view.
TEST_F(SecondDataset, AnEmptySecondDatasetIsToldWhenItIsChosen)
{
    const std::string text =
        "The second dataset holds no data: read a data file into it with \"Manage Second "
        "dataset\". The second dataset is not shown.";
    window->Show();
    const windowtest::OtherTopWindow other;
    const wxImage firstOnly = exported("first-only.png");
    windowtest::SeenBox box;
    {
        testsupport::ConsoleCapture console;
        wxTEST_DIALOG(choose(window, kUseSecondDataset), windowtest::MessageBoxAnswer(&box));
        EXPECT_EQ(console.outText(), text + "\n");
    }
    ASSERT_TRUE(settings().usesecondata);
    EXPECT_EQ(box.caption, kCaption);
    EXPECT_EQ(box.message, text);
    EXPECT_EQ(box.parent, window);
    EXPECT_EQ(menuState(window), "ex-.-.-.|exex-.-.-.");
    EXPECT_EQ(settings().secondView, ViewMode::SecondOff);
    EXPECT_EQ(differingPixels(exported("empty-second.png"), firstOnly), 0);

    // Once it holds the first data set's individuals it is drawn from, and
    // nothing more is said.
    readSecond(matrixFile(displaytest::sixInThreeTripled()));
    EXPECT_EQ(menuState(window), "ex-.-.-.|exexe.-.-.");
    choose(window, kSecondRaw);
    EXPECT_GT(differingPixels(exported("second.png"), firstOnly), 0);
}

} // namespace

// A session that draws from a second data set of other individuals says why
// on the console when it is loaded.
TEST_F(SecondDataset, ASessionOfOtherIndividualsSaysWhyWhenLoaded)
{
    DataSetFiles smaller;
    smaller.stem = "small";
    smaller.names = {"A", "B"};
    smaller.rows = {{0, 1}, {1, 0}};
    readSecond(matrixFile(smaller));
    windowtest::SeenBox box;
    chooseUseSecond(&box);
    ASSERT_TRUE(settings().usesecondata);
    window->setSessionFile(
        wxString::FromUTF8(windowtest::inWorkingFolder(documenttest::testFile("second.xml"))));
    {
        testsupport::ConsoleCapture quiet;
        ASSERT_TRUE(window->saveSession()) << quiet.errText();
    }
    testsupport::ConsoleCapture console;
    window->loadSession(nullptr, {});
    ASSERT_TRUE(settings().usesecondata);
    EXPECT_NE(
        console.outText().find("The second dataset has 2 rows and the first has 6, so they do not hold the "
                               "same individuals. The second dataset is not shown.\n"),
        std::string::npos)
        << console.outText();
}
