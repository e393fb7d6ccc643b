// Every message and help box of the program, shown for real: the box fits
// on its screen and its whole text lies inside it. The toolkit's message box
// is measured where the X server shows it; the program's own dialogs are
// also looked into, control by control.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "console_capture.h"
#include "data_window.h"
#include "data_window_rules.h"
#include "display_test_data.h"
#include "editor_test.h"
#include "handler_guard.h"
#include "image_export.h"
#include "input_data.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "multi_plot.h"
#include "name_rules.h"
#include "pca_plot.h"
#include "plot_csv.h"
#include "plot_test_support.h"
#include "reorder_all.h"
#include "reorder_ids.h"
#include "screen_box.h"
#include "session_rules.h"
#include "text_items.h"
#include "window_input.h"
#include "wx_message_dialog_ex.h"

namespace {

using namespace filemanager;

// One box as the program shows it.
struct Box {
    std::string what;
    wxString caption;
    wxString message;
    long style;
    // Shows the box modally, the way the program does.
    std::function<void(const wxString& message, const wxString& caption, long style)> show;
    bool ownDialog = false; // the program's own dialog, which the test can look into
};

// Shows the toolkit's standard message box with no parent window, so it is placed on its own and
// not over a window of the program.
void standardBox(const wxString& message, const wxString& caption, long style)
{
    wxMessageBox(message, caption, style, nullptr);
}

// The program's own dialog titled `caption`, while it is shown.
wxDialog* shownDialog(const wxString& caption)
{
    // Walks every top-level window and returns the first dialog that is both shown and titled
    // `caption`, so two boxes with the same title would be told apart only by which one is shown.
    for (wxWindow* top : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(top, wxDialog);
        if (dialog != nullptr && dialog->IsShown() && dialog->GetTitle() == caption)
            return dialog;
    }
    // No shown dialog carries that title, as when the toolkit's standard box is up; expectFits
    // then records that it looked into nothing.
    return nullptr;
}

// Every control of `window` and below it (texts, pictures, buttons) is
// shown whole: as large as it asks to be and inside `frame` (a screen
// rectangle).
void expectShownWhole(wxWindow* window, const wxRect& frame)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* control = wxDynamicCast(child, wxControl)) {
            const auto* picture = wxDynamicCast(child, wxStaticBitmap);
            // A picture is held to its bitmap's own size and every other control to its best size;
            // for example, a label that wants 300x17 but is shown 280x17 fails the width check,
            // because its text would be cut.
            const wxSize wanted =
                picture != nullptr ? picture->GetBitmap().GetSize() : control->GetBestSize();
            // Failures name the control by the first 40 characters of its label, which keeps very
            // long messages readable in the test output.
            SCOPED_TRACE(picture != nullptr ? std::string("picture")
                                            : control->GetLabel().Left(40).utf8_string());
            const wxRect shown = control->GetScreenRect();
            EXPECT_TRUE(frame.Contains(shown)) << "at " << shown.x << "," << shown.y << " " << shown.width
                                               << "x" << shown.height << ", outside the box";
            EXPECT_GE(shown.width, wanted.x);
            EXPECT_GE(shown.height, wanted.y);
        }
        expectShownWhole(child, frame);
    }
}

// Shows `box` for real and checks it; each call shows one box modally and waits for
// screenbox::measure to report where it appeared.
void expectFits(const Box& box)
{
    SCOPED_TRACE(box.what);
    bool lookedInside = false;
    // The second function shows the box; the third runs while looking for the program's own
    // dialog, and any check inside it is made against that dialog's screen rectangle.
    const screenbox::Seen seen = screenbox::measure(
        box.caption, [&] { box.show(box.message, box.caption, box.style); },
        [&] {
            if (wxDialog* own = shownDialog(box.caption)) {
                lookedInside = true;
                expectShownWhole(own, own->GetScreenRect());
            }
        });
    // An empty rectangle means no box was found at all, so the remaining checks would be
    // meaningless and the test stops here.
    ASSERT_FALSE(seen.box.IsEmpty()) << "the box was never seen";
    // A box marked ownDialog must be found and looked into, and a standard box must not be, so a
    // flag that is wrong either way fails.
    EXPECT_EQ(lookedInside, box.ownDialog);
    const wxRect screen(wxPoint(0, 0), seen.screen);
    // For example, a 700x500 box at 1300,50 ends at x 2000 and fails on a 1920x1080 screen, while
    // the same box at 100,50 passes.
    EXPECT_TRUE(screen.Contains(seen.box))
        << "box " << seen.box.width << "x" << seen.box.height << " at " << seen.box.x << "," << seen.box.y
        << " on a " << seen.screen.x << "x" << seen.screen.y << " screen";
    // Long texts are wrapped: no box needs more than about 700 pixels of
    // width for its text (the help box is as wide as its picture).
    EXPECT_LE(seen.box.width, 760);
}

class MessageBoxFit : public ::testing::Test {
  protected:
    // The boxes of the file manager, shown as its windows show them.
    std::vector<Box> fileManagerBoxes() const
    {
        // These AskUser functions take a fourth parent argument; the lambdas below adapt them to
        // Box's three-argument `show`, passing a null parent.
        const DataWindow::AskUser ask = DataWindow::askUser;
        const DataWindow::AskUser help = DataWindow::showHelp;
        auto asked = [ask](const wxString& m, const wxString& c, long s) { ask(m, c, s, nullptr); };
        auto helped = [help](const wxString& m, const wxString& c, long s) { help(m, c, s, nullptr); };
        // Only the help box with the picture is the program's own dialog, so it is the only one
        // here whose controls are checked one by one.
        std::vector<Box> boxes = {
            {"c factor warning", kCFactorCaption, cFactorWarning(), wxOK | wxCENTRE, asked},
            {"MCMC help", kMcmcHelpCaption, mcmcHelpText(), wxOK | wxCENTRE, asked},
            {"data format help", kInputHelpCaption, kDataFormatHelpText, wxOK | wxCENTRE, asked},
            {"help with the picture", kInputHelpCaption, kInputHelpText, wxOK, helped, true},
        };
        // The second pair has an empty first name, so the question is built both with and without
        // a first data file named.
        for (const auto& names : {std::make_pair("a.csv", "b.csv"), std::make_pair("", "b.csv")}) {
            const ConsistencyQuestion question = consistencyQuestion(names.first, names.second);
            boxes.push_back(
                {"data file question", kConsistencyCaption, question.message, wxOK | wxCANCEL, asked});
        }
        // Sessions and data kept deep in folders with long names.
        const std::string deep = "/home/someone/" + std::string(60, 'p') + "/" + std::string(60, 'q') + "/";
        // The deep folder is 136 characters long, so every file name quoted below carries at least
        // that much text.
        const wxString session = wxString::FromUTF8(deep + "session.xml");
        const std::vector<std::string> unread = {deep + "data/matrix.csv", deep + "data/super.txt",
                                                 deep + "runs/sample.xml", deep + "runs/tree.xml"};
        boxes.push_back({"session not restored", kSessionUnrestoredCaption,
                         unrestoredSessionMessage(session, unread), wxOK | wxICON_ERROR | wxCENTRE, asked});
        // These lines make the message longer still, on top of the unread files, through the
        // three-argument form of unrestoredSessionMessage.
        const std::vector<std::string> unfit = {
            "The session names 60 individuals; the data file " + deep +
                "data/matrix.csv has 59 rows: its own names are shown.",
            "The session classifies 60 individuals; the data file " + deep +
                "data/matrix.csv has 59 rows: the session's classification is not applied."};
        boxes.push_back({"session with lists that do not fit", kSessionUnrestoredCaption,
                         unrestoredSessionMessage(session, unread, unfit), wxOK | wxICON_ERROR | wxCENTRE,
                         asked});
        // A name of 100,000 characters, as a session's list quotes it.
        const std::vector<std::string> longName = {
            "The session's individual " + textitems::quoted(std::string(100000, 'N')) +
            " is not in the data file " + deep + "data/matrix.csv: its own names are shown."};
        // Even with a 100,000-character name quoted in it, the box must stay within the screen and
        // the 760-pixel width.
        boxes.push_back({"session with a long name", kSessionUnrestoredCaption,
                         unrestoredSessionMessage(session, {}, longName), wxOK | wxICON_ERROR | wxCENTRE,
                         asked});
        boxes.push_back({"file that holds no session", kSessionUnrestoredCaption,
                         wxString::FromUTF8(sessionrules::notSessionFileLine(deep + "data/matrix.csv")),
                         wxOK | wxICON_ERROR | wxCENTRE, asked});
        boxes.push_back({"overwrite question", kOverwriteSessionCaption, overwriteUnrestoredQuestion(session),
                         wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION | wxCENTRE, asked});
        // These names hold a newline and a carriage return.
        boxes.push_back({"names a session cannot store", kUnstorableNameCaption,
                         wxString::FromUTF8(unstorableNamesMessage(
                             {deep + "data/matrix\n.csv", deep + "runs/sample\r.xml"}, "a session file")),
                         wxOK | wxICON_ERROR | wxCENTRE, asked});
        return boxes;
    }
};

TEST_F(MessageBoxFit, FileManagerBoxesFitTheScreenWithTheirWholeText)
{
    for (const Box& box : fileManagerBoxes())
        expectFits(box);
}

TEST_F(MessageBoxFit, PlotHelpBoxesFitTheScreenWithTheirWholeText)
{
    InputData first;
    InputData second;
    // Only `first` is loaded; `second` stays empty, and the plots are opened with both.
    displaytest::load(first, displaytest::sixInThree());
    std::vector<Box> boxes;
    auto record = [&boxes](wxButton* helpButton, const char* what) {
        std::string caption;
        std::string message;
        // wxTEST_DIALOG answers the box the help button opens and keeps its caption and text;
        // expectFits then shows that same text again for real through standardBox.
        wxTEST_DIALOG(windowtest::press(helpButton), windowtest::MessageBoxAnswer(&caption, &message));
        boxes.push_back(
            {what, wxString::FromUTF8(caption), wxString::FromUTF8(message), wxOK | wxCENTRE, standardBox});
    };
    {
        testsupport::ConsoleCapture quiet;
        auto* trace = new MultiPlot(&first, &second, "MCMC Trace plot");
        record(trace->helpButton, "trace help");
        trace->Destroy();
        auto* pca = new PcaPlot(&first, &second, "PCA plot");
        record(pca->helpButton, "PCA help");
        pca->Destroy();
        wxTheApp->ProcessIdle();
    }
    for (const Box& box : boxes)
        expectFits(box);
}

class MainWindowBoxFit : public apptest::MainWindowTest {};

TEST_F(MainWindowBoxFit, MenuAndEditorBoxesFitTheScreenWithTheirWholeText)
{
    std::vector<Box> boxes;
    auto record = [&boxes](const std::function<void()>& act, const char* what) {
        std::string caption;
        std::string message;
        wxTEST_DIALOG(act(), windowtest::MessageBoxAnswer(&caption, &message));
        boxes.push_back(
            {what, wxString::FromUTF8(caption), wxString::FromUTF8(message), wxOK | wxCENTRE, standardBox});
    };
    // Both menu items are chosen with no populations or data loaded, which is what makes them show
    // a message box.
    record([this] { apptest::choose(window, mainids::kRenamePopulations); }, "no populations");
    record([this] { apptest::choose(window, mainids::kPca); }, "PCA without data");
    apptest::choose(window, mainids::kReorderContinents);
    const std::vector<ReorderAll*> orders = editortest::openWindows<ReorderAll>();
    // Exactly one reorder window must be open, so that the Accept button pressed below belongs to
    // the window just opened.
    ASSERT_EQ(orders.size(), 1u);
    record([&orders] { editortest::pressButton(orders.front(), reorderids::kAccept); }, "nothing to reorder");
    for (const Box& box : boxes)
        expectFits(box);
}

TEST_F(MessageBoxFit, RefusedNamesOfAWholeDataSetFitTheScreen)
{
    // Every row of a large data set refused at once.
    std::vector<int> rows(4000);
    // Rows 0 to 3999 are all passed, so the message has to cover 4000 refused names at once.
    for (int i = 0; i < 4000; ++i)
        rows[i] = i;
    expectFits(
        {"refused names", "Invalid names", unstorableNamesMessage(rows), wxOK | wxCENTRE, standardBox});
}

TEST_F(MessageBoxFit, AnErrorOfManyLinesFitsTheScreen)
{
    // A reader reports every offending item of a file at once.
    std::string error;
    // This builds 300 newline-ended lines, one per offending item, so the message is far taller
    // than any single screen line.
    for (int line = 1; line <= 300; ++line)
        error += "Line " + std::to_string(line) + ", column 2: \"x\" is not a number\n";
    // The lambda ignores the message, caption and style given to it: runGuarded with a null parent
    // is handed a function that throws this error, and the box it shows is the one measured under
    // the caption "Error".
    auto guarded = [error](const wxString&, const wxString&, long) {
        testsupport::ConsoleCapture quiet;
        runGuarded(nullptr, [&error] { throw std::runtime_error(error); });
    };
    expectFits({"error of many lines", "Error", wxString(), 0, guarded});
}

// A failed export names its file in the box, however deep in folders the
// file lies.
TEST_F(MessageBoxFit, AFailedExportOfAFileDeepInFoldersFitsTheScreen)
{
    // About a thousand characters of folders that do not exist.
    std::string folder = "/home/someone";
    // There are 25 folders of 35 or 36 characters each, so the folder path comes to 903
    // characters.
    for (int i = 0; i < 25; ++i)
        folder += "/a_rather_long_folder_name_number_" + std::to_string(i);
    std::vector<ExportOutcome> failures;
    {
        testsupport::ConsoleCapture quiet;
        const ImageTarget picture =
            imageTarget(wxString::FromUTF8(folder + "/picture.png"), ImageTarget::PostScript::WritesNothing);
        announceImageExport(picture.file, picture);
        // The folders do not exist, so this write is expected to fail; the 20x20 size and the
        // empty drawing function do not matter.
        failures.push_back(writeImage(picture, wxSize(20, 20), [](wxDC&) {}));
        failures.push_back(
            writeCsvFile(wxString::FromUTF8(folder + "/table.csv"), [](std::ostream& out) { out << "x\n"; }));
    }
    for (const ExportOutcome& failed : failures) {
        // The box must name the whole folder, so a failure text that shortened it would stop the
        // test before the fit is measured.
        ASSERT_NE(failed.failure.find(folder), std::string::npos) << failed.failure;
        auto shown = [failed](const wxString&, const wxString&, long) { showExportFailure(nullptr, failed); };
        // The first 30 characters of the failure text serve as the trace label; showExportFailure
        // builds the box from `failed` alone.
        expectFits({failed.failure.substr(0, 30), "Error", wxString(), 0, shown});
    }
}

TEST_F(MessageBoxFit, TheProgramsOwnMessageDialogWrapsLongTexts)
{
    // The program's own message dialog is shown here in place of the toolkit's, so expectFits also
    // looks into its controls.
    auto own = [](const wxString& m, const wxString& c, long s) { wxMessageBoxEx(m, c, s, nullptr); };
    wxString oneLine;
    // This makes 300 words, 1500 characters with no line break, so the dialog has to wrap the text
    // itself to stay within 760 pixels.
    for (int i = 0; i < 300; ++i)
        oneLine += "word ";
    expectFits({"own dialog, MCMC help", kMcmcHelpCaption, mcmcHelpText(), wxOK, own, true});
    expectFits({"own dialog, one long line", "Long line", oneLine, wxOK | wxCANCEL, own, true});
}

} // namespace
