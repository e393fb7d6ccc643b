// The file manager window on its own (no main window): the controls filled
// from the document, the section toggles, "Use fixed:" and the extra
// options, the file-name boxes and the file choosers, the help buttons and
// "Done".
#include "data_window.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "console_capture.h"
#include "data_window_test.h"
#include "file_chooser_driver.h"
#include "input_data.h"
#include "modal_answers.h"
#include "run_model.h"
#include "window_input.h"

namespace {

using filestest::UserAnswers;
using windowtest::click;
using windowtest::press;
using windowtest::textOf;
using windowtest::type;

// Each test builds at most one live DataWindow over a fresh InputData and the fixture's
// sessionFile. TearDown deletes whatever window holds, so a test whose window destroys itself must
// set window to null first.
class DataWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The capture lasts only while the InputData is built, since quiet ends with SetUp.
        testsupport::ConsoleCapture quiet;
        doc = std::make_unique<InputData>();
    }
    void TearDown() override { delete window; }

    // The window gets the address of sessionFile, so session names it stores show up in the
    // fixture. primary picks the title and whether the session section is used. A test opening a
    // second window deletes the stored one first.
    DataWindow* open(bool primary = true)
    {
        window = new DataWindow(&sessionFile, doc.get(), nullptr, primary, nullptr, nullptr, wxID_ANY,
                                primary ? "Input Karvex data" : "Input Karvex second data");
        return window;
    }

    // The "./" folder is not shown: the session box shows only "kvgui_settings.xml".
    wxFileName sessionFile{"./kvgui_settings.xml"};
    std::unique_ptr<InputData> doc;
    DataWindow* window = nullptr;
};

// On a fresh document the window is built hidden. File boxes hold only the "Filename: " prefix,
// and the number boxes hold the run defaults. Extra options and "Use fixed:" start unticked, with
// their controls disabled. All four section ticks are on, with their panels shown.
TEST_F(DataWindowTest, FreshDocumentShowsItsDefaults)
{
    DataWindow* w = open();
    EXPECT_EQ(w->GetTitle(), "Input Karvex data");
    EXPECT_FALSE(w->IsShown());
    EXPECT_EQ(w->statusText->GetLabel(), "Status: Nothing to report");
    for (wxTextCtrl* box : {w->dataFileText, w->fixedFileText, w->mcmcFileText, w->treeFileText}) {
        EXPECT_EQ(textOf(box), "Filename: ");
    }
    EXPECT_EQ(textOf(w->settingsFileText), "Filename: kvgui_settings.xml");
    EXPECT_EQ(textOf(w->skipLinesText), "0");
    EXPECT_EQ(textOf(w->cText), "1");
    EXPECT_EQ(textOf(w->burninText), "10000");
    EXPECT_EQ(textOf(w->runtimeText), "10000");
    EXPECT_EQ(textOf(w->skipText), "100");
    EXPECT_EQ(textOf(w->maxStatesText), "10000");
    EXPECT_EQ(textOf(w->hillClimbText), "10000");
    EXPECT_EQ(w->treeTypeCombo->GetValue(), "Full Hill Climb");
    ASSERT_EQ(w->treeTypeCombo->GetCount(), 3u);
    EXPECT_EQ(w->treeTypeCombo->GetString(0), "Observed");
    EXPECT_EQ(w->treeTypeCombo->GetString(1), "Merge Climb");
    EXPECT_EQ(w->treeTypeCombo->GetString(2), "Full Hill Climb");
    EXPECT_TRUE(w->xLabelsCheck->GetValue());
    EXPECT_TRUE(w->yLabelsCheck->GetValue());
    EXPECT_FALSE(w->xLabelsCheck->IsEnabled());
    EXPECT_FALSE(w->yLabelsCheck->IsEnabled());
    EXPECT_FALSE(w->extraPanel->IsEnabled());
    EXPECT_FALSE(w->skipLinesText->IsEnabled());
    EXPECT_FALSE(w->cText->IsEnabled());
    EXPECT_FALSE(w->extraOptionsCheck->GetValue());
    EXPECT_FALSE(w->useFixedCheck->GetValue());
    EXPECT_FALSE(w->changeFixedButton->IsEnabled());
    EXPECT_FALSE(w->fixedFileText->IsEnabled());
    for (wxCheckBox* check : {w->settingsCheck, w->dataCheck, w->mcmcCheck, w->treeCheck}) {
        EXPECT_TRUE(check->GetValue());
        EXPECT_TRUE(check->IsEnabled());
    }
    for (wxPanel* panel : {w->settingsPanel, w->dataPanel, w->mcmcPanel, w->treePanel}) {
        EXPECT_TRUE(panel->IsShown());
    }
    // Labels and ids of the controls the handlers are bound to.
    const struct {
        wxWindow* control;
        int id;
        const char* label;
    } controls[] = {
        {w->doneButton, 4, "Done"},
        {w->helpButton, 3, "Help"},
        {w->settingsCheck, 11, "Meta file:"},
        {w->dataCheck, 12, "Raw data file:"},
        {w->mcmcCheck, 13, "MCMC output file:"},
        {w->treeCheck, 14, "Processed Tree file:"},
        {w->useFixedCheck, 15, "Use fixed:               "},
        {w->readDataButton, 31, "Read data file"},
        {w->changeDataButton, 32, "Change data file"},
        {w->changeMcmcButton, 33, "Change file"},
        {w->generateMcmcButton, 34, "Generate sample"},
        {w->readMcmcButton, 35, "Read Pairwise Coincidence"},
        {w->mcmcHelpButton, 36, "Help on MCMC options"},
        {w->changeTreeButton, 37, "Change file"},
        {w->generateTreeButton, 38, "Generate tree"},
        {w->readTreeButton, 39, "Read Tree"},
        {w->writeTreeButton, 40, "Write Tree"},
        {w->readSettingsButton, 51, "Read file"},
        {w->writeSettingsButton, 52, "Write file"},
        {w->changeSettingsButton, 53, "Change file"},
        {w->changeFixedButton, 59, "Change fixed file"},
        {w->extraOptionsCheck, 61, "Enable extra options?"},
        {w->xLabelsCheck, -1, "X labels present?"},
        {w->yLabelsCheck, -1, "Y labels present?"},
    };
    // Ids are checked only when positive; the two label checks carry -1, meaning no particular id
    // is required.
    for (const auto& c : controls) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.control->GetLabel(), c.label);
        if (c.id > 0) {
            EXPECT_EQ(c.control->GetId(), c.id);
        }
    }
    // The five name boxes have no label, so only their ids are checked.
    EXPECT_EQ(w->settingsFileText->GetId(), 62);
    EXPECT_EQ(w->fixedFileText->GetId(), 63);
    EXPECT_EQ(w->dataFileText->GetId(), 64);
    EXPECT_EQ(w->mcmcFileText->GetId(), 65);
    EXPECT_EQ(w->treeFileText->GetId(), 66);
    EXPECT_EQ(w->changeFixedButton->GetToolTipText(),
              "Change the fixed population (\"Continent\") file, (read only if \"Use fixed\" enabled)");
}

// Every name box shows the prefix plus the stored name. The session box shows the full name of
// sessionFile without its folder, so "/tmp/sessions/s.xml" appears as "s.xml".
TEST_F(DataWindowTest, BoxesShowTheDocumentsValues)
{
    doc->copyfile = "data.csv";
    doc->fixedfile = "super.txt";
    doc->mcmcfile = "run.xml";
    doc->treefile = "run.tree";
    doc->copyskip = 3;
    doc->copyxhead = false;
    doc->copyyhead = true;
    doc->usefixed = true;
    doc->mcmcburnin = 123;
    doc->mcmcrunlength = 4567;
    doc->mcmcskip = 7;
    doc->inflation = 0.75;
    doc->treetestmax = 55;
    doc->treehillclimbsteps = 66;
    sessionFile = wxFileName("/tmp/sessions/s.xml");
    DataWindow* w = open();
    EXPECT_EQ(textOf(w->dataFileText), "Filename: data.csv");
    EXPECT_EQ(textOf(w->fixedFileText), "Filename: super.txt");
    EXPECT_EQ(textOf(w->mcmcFileText), "Filename: run.xml");
    EXPECT_EQ(textOf(w->treeFileText), "Filename: run.tree");
    EXPECT_EQ(textOf(w->settingsFileText), "Filename: s.xml");
    // The skip box shows the lines the document skips, as a read will.
    EXPECT_EQ(textOf(w->skipLinesText), "3");
    EXPECT_FALSE(w->xLabelsCheck->GetValue());
    EXPECT_TRUE(w->yLabelsCheck->GetValue());
    EXPECT_TRUE(w->useFixedCheck->GetValue());
    EXPECT_TRUE(w->changeFixedButton->IsEnabled());
    EXPECT_TRUE(w->fixedFileText->IsEnabled());
    EXPECT_EQ(textOf(w->burninText), "123");
    EXPECT_EQ(textOf(w->runtimeText), "4567");
    EXPECT_EQ(textOf(w->skipText), "7");
    EXPECT_EQ(textOf(w->cText), "0.75");
    EXPECT_EQ(textOf(w->maxStatesText), "55");
    EXPECT_EQ(textOf(w->hillClimbText), "66");
}

// Each row deletes and rebuilds the window, so the combo shows the type the document holds at
// construction. Type 9 falls back to "Full Hill Climb".
TEST_F(DataWindowTest, ComboShowsTheTreeType)
{
    const struct {
        int type;
        const char* shown;
    } cases[] = {{1, "Observed"}, {2, "Merge Climb"}, {3, "Full Hill Climb"}, {9, "Full Hill Climb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        doc->treetype = c.type;
        delete window;
        window = nullptr;
        EXPECT_EQ(open()->treeTypeCombo->GetValue(), c.shown);
    }
}

TEST_F(DataWindowTest, BuildingRaisesNoBoxHandler)
{
    // A handler run while building would have stored the box text back,
    // prefix rules and all; the names stay exactly as given.
    doc->copyfile = "Filename: odd";
    DataWindow* w = open();
    EXPECT_EQ(doc->copyfile, "Filename: odd");
    // The box shows the prefix plus the whole stored name, so a name that itself starts with
    // "Filename: " appears doubled while the document keeps it unchanged.
    EXPECT_EQ(textOf(w->dataFileText), "Filename: Filename: odd");
}

// In a second data set the session tick stays ticked but disabled, and its panel is hidden. The
// width matches the primary window, and the height drops by the panel's minimum height plus the
// 10-pixel column gap.
TEST_F(DataWindowTest, SecondDataSetHidesTheSessionSection)
{
    DataWindow* primary = open(true);
    // The primary size is measured on a window built from the same document, deleted before the
    // second one opens.
    const wxSize primarySize = primary->GetClientSize();
    delete window;
    DataWindow* w = open(false);
    EXPECT_EQ(w->GetTitle(), "Input Karvex second data");
    EXPECT_TRUE(w->settingsCheck->GetValue());
    EXPECT_FALSE(w->settingsCheck->IsEnabled());
    EXPECT_FALSE(w->settingsPanel->IsShown());
    const wxSize size = w->GetClientSize();
    EXPECT_EQ(size.x, primarySize.x);
    // The section and one gap of the column are gone.
    EXPECT_EQ(size.y, primarySize.y - w->settingsPanel->GetMinSize().y - 10);
}

// The client size always equals the top sizer's minimum and is also set as the minimum client
// size. Unticking a section shrinks the height by that panel's minimum height plus 10, and ticking
// it again restores the full size exactly.
TEST_F(DataWindowTest, SectionTogglesHideAndShowAndRefitTheFrame)
{
    DataWindow* w = open();
    const wxSize full = w->GetClientSize();
    EXPECT_EQ(full, w->topSizer->GetMinSize());
    EXPECT_EQ(w->GetMinClientSize(), full);
    const struct {
        wxCheckBox* check;
        wxPanel* panel;
    } sections[] = {
        {w->settingsCheck, w->settingsPanel},
        {w->dataCheck, w->dataPanel},
        {w->mcmcCheck, w->mcmcPanel},
        {w->treeCheck, w->treePanel},
    };
    for (const auto& s : sections) {
        SCOPED_TRACE(s.check->GetLabel().utf8_string());
        const int height = s.panel->GetMinSize().y;
        click(s.check, false);
        EXPECT_FALSE(s.panel->IsShown());
        // The frame shrinks by the section and one gap of the column (and,
        // in width, to the widest row left).
        EXPECT_EQ(w->GetClientSize().y, full.y - height - 10);
        EXPECT_EQ(w->GetClientSize(), w->topSizer->GetMinSize());
        EXPECT_EQ(w->GetMinClientSize(), w->GetClientSize());
        click(s.check, true);
        EXPECT_TRUE(s.panel->IsShown());
        EXPECT_EQ(w->GetClientSize(), full);
        EXPECT_EQ(w->GetMinClientSize(), full);
    }
}

// Unlike the number boxes, the tick reaches doc->usefixed at once. Unticking only disables the
// fixed controls; the stored name and the box text stay.
TEST_F(DataWindowTest, UseFixedFollowsTheTickAtOnce)
{
    doc->fixedfile = "super.txt";
    DataWindow* w = open();
    click(w->useFixedCheck, true);
    EXPECT_TRUE(doc->usefixed);
    EXPECT_TRUE(w->changeFixedButton->IsEnabled());
    EXPECT_TRUE(w->fixedFileText->IsEnabled());
    click(w->useFixedCheck, false);
    EXPECT_FALSE(doc->usefixed);
    EXPECT_FALSE(w->changeFixedButton->IsEnabled());
    EXPECT_FALSE(w->fixedFileText->IsEnabled());
    EXPECT_EQ(doc->fixedfile, "super.txt");
    EXPECT_EQ(textOf(w->fixedFileText), "Filename: super.txt");
}

// The extra-options tick toggles only the enabled state of its panel and controls; texts typed
// into them survive being disabled.
TEST_F(DataWindowTest, ExtraOptionsEnableTheirControlsAndKeepTheirTexts)
{
    DataWindow* w = open();
    click(w->extraOptionsCheck, true);
    for (wxWindow* control : {static_cast<wxWindow*>(w->extraPanel), static_cast<wxWindow*>(w->skipLinesText),
                              static_cast<wxWindow*>(w->cText), static_cast<wxWindow*>(w->xLabelsCheck),
                              static_cast<wxWindow*>(w->yLabelsCheck)}) {
        EXPECT_TRUE(control->IsEnabled());
    }
    // ChangeValue sets the text without a change event, so only the texts are set here and nothing
    // is stored.
    w->skipLinesText->ChangeValue("4");
    w->cText->ChangeValue("0.3");
    click(w->extraOptionsCheck, false);
    for (wxWindow* control : {static_cast<wxWindow*>(w->extraPanel), static_cast<wxWindow*>(w->skipLinesText),
                              static_cast<wxWindow*>(w->cText), static_cast<wxWindow*>(w->xLabelsCheck),
                              static_cast<wxWindow*>(w->yLabelsCheck)}) {
        EXPECT_FALSE(control->IsEnabled());
    }
    EXPECT_EQ(textOf(w->skipLinesText), "4");
    EXPECT_EQ(textOf(w->cText), "0.3");
    // Nothing reaches the document until data are read.
    EXPECT_EQ(doc->copyskip, 0);
    EXPECT_DOUBLE_EQ(doc->inflation, 1.0);
}

// Each name box stores the text after "Filename: " (10 characters) on every change. Edits that
// damage the prefix are undone, with the caret put back after it.
TEST_F(DataWindowTest, FileNameBoxesStoreTheirNamesOnEveryChange)
{
    DataWindow* w = open();
    doc->copydir = "/data";
    const struct {
        wxTextCtrl* box;
        wxString* name;
    } boxes[] = {
        {w->dataFileText, &doc->copyfile},
        {w->fixedFileText, &doc->fixedfile},
        {w->mcmcFileText, &doc->mcmcfile},
        {w->treeFileText, &doc->treefile},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box->GetId());
        // fixedFileText starts disabled because "Use fixed:" is off, so each box is enabled to
        // take the typed edits as the others do.
        b.box->Enable();
        type(b.box, "Filename: data.txt");
        EXPECT_EQ(*b.name, "data.txt");
        type(b.box, "Filename: data.txtx");
        EXPECT_EQ(*b.name, "data.txtx");
        // The caret is at 19: the 10 prefix characters plus the 9 of "data.txtx".
        EXPECT_EQ(b.box->GetInsertionPoint(), 19);
        // Deleting the prefix's blank undoes the edit.
        type(b.box, "Filename:data.txtx", 9);
        EXPECT_EQ(*b.name, "data.txtx");
        EXPECT_EQ(textOf(b.box), "Filename: data.txtx");
        // The caret lands at 11, one character past the 10-character prefix.
        EXPECT_EQ(b.box->GetInsertionPoint(), 11);
        // An intact prefix with the caret inside it: the caret moves out.
        type(b.box, "Filename: data.txt", 4);
        EXPECT_EQ(*b.name, "data.txt");
        EXPECT_EQ(b.box->GetInsertionPoint(), 11);
        type(b.box, "Filename: my data.csv");
        EXPECT_EQ(*b.name, "my data.csv");
        type(b.box, "");
        EXPECT_EQ(*b.name, "");
        EXPECT_EQ(textOf(b.box), "Filename: ");
        // An empty box is refilled with the bare prefix and stores an empty name, with the caret
        // right after the prefix at 10.
        EXPECT_EQ(b.box->GetInsertionPoint(), 10);
    }
    // Typing changes the name only; the folder stays.
    EXPECT_EQ(doc->copydir, "/data");
}

TEST_F(DataWindowTest, TypingIntoABoxKeepsItsPrefix)
{
    // The toolkit's own edits, as keystrokes make them.
    doc->copyfile = "data.txt";
    DataWindow* w = open();
    wxTextCtrl* box = w->dataFileText;
    box->SetInsertionPointEnd();
    box->WriteText("x");
    EXPECT_EQ(doc->copyfile, "data.txtx");
    EXPECT_EQ(textOf(box), "Filename: data.txtx");
    // As with the helper's edits, the caret ends at 19, after the whole text.
    EXPECT_EQ(box->GetInsertionPoint(), 19);

    // A keystroke inside the prefix is undone and the caret ends one
    // character into the name. A key reports its change with the caret
    // already after it (a program's WriteText moves the caret only after
    // the report, which no key does).
    type(box, "FilQename: data.txtx", 4);
    // Pending events are run before checking, so any part of the repair that the window queues is
    // counted too.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(doc->copyfile, "data.txtx");
    EXPECT_EQ(textOf(box), "Filename: data.txtx");
    EXPECT_EQ(box->GetInsertionPoint(), 11);

    // Removing position 9 deletes the prefix's blank, which is put back, leaving the caret one
    // character into the name.
    box->Remove(9, 10);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(doc->copyfile, "data.txtx");
    EXPECT_EQ(textOf(box), "Filename: data.txtx");
    EXPECT_EQ(box->GetInsertionPoint(), 11);

    // Removing 10 to 19 deletes the whole name but leaves the prefix intact, so the empty name is
    // accepted. A name typed next, blanks included, is stored whole.
    box->Remove(10, 19);
    EXPECT_EQ(doc->copyfile, "");
    EXPECT_EQ(textOf(box), "Filename: ");
    box->WriteText("a b.csv");
    EXPECT_EQ(doc->copyfile, "a b.csv");
}

TEST_F(DataWindowTest, KeysTypedBeforeTheWindowIsIdleStayInOrder)
{
    // A user erases the name and one character more, then types on before
    // the toolkit next runs its idle work: the keys arrive one by one, and
    // whatever the window does between them, or when idle, must leave them
    // in the order typed.
    sessionFile = wxFileName("/tmp/sessions/ab.xml");
    doc->copyfile = "ab.csv";
    DataWindow* w = open();
    const struct {
        wxTextCtrl* box;
        const char* typed;
        std::function<wxString()> stored;
    } cases[] = {
        {w->settingsFileText, "after-B.xml", [this] { return sessionFile.GetFullName(); }},
        {w->dataFileText, "after-B.csv", [this] { return doc->copyfile; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        wxTextCtrl* box = c.box;
        box->SetInsertionPointEnd();
        // Backspace to the prefix, then once more into its blank.
        for (long caret = box->GetLastPosition(); caret >= 10; --caret) {
            box->Remove(caret - 1, caret);
        }
        // After the repair of the last backspace only the prefix remains, with the caret at its
        // end.
        EXPECT_EQ(textOf(box), "Filename: ");
        EXPECT_EQ(box->GetInsertionPoint(), 10);
        const std::string typed = c.typed;
        for (std::size_t i = 0; i < typed.size(); ++i) {
            box->WriteText(wxString(typed[i]));
            // Pending work is run once after the third key, so the keys both before and after it
            // must keep their order.
            if (i == 2) {
                wxTheApp->ProcessPendingEvents();
            }
        }
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(textOf(box), "Filename: " + typed);
        // For the session box only the full name is compared, so its folder is not checked here.
        EXPECT_EQ(c.stored().utf8_string(), typed);
        EXPECT_EQ(box->GetInsertionPoint(), box->GetLastPosition());
    }
}

TEST_F(DataWindowTest, SessionBoxKeepsItsFolder)
{
    // A name typed lies in the folder of the session the box stood for, as
    // in the data-set boxes; a name with folders of its own lies below it,
    // an absolute one stands alone.
    sessionFile = wxFileName("/tmp/sessions/a.xml");
    DataWindow* w = open();
    const struct {
        const char* typed;
        const char* path; // the session file then
    } cases[] = {
        {"Filename: a.xmlX", "/tmp/sessions/a.xmlX"},
        {"Filename: a.xml", "/tmp/sessions/a.xml"},
        {"Filename: other/b.xml", "/tmp/sessions/other/b.xml"},
        {"Filename: /elsewhere/c.xml", "/elsewhere/c.xml"},
        {"", ""},
        {"Filename: d.xml", "/tmp/sessions/d.xml"},
    };
    // Rows run in order, and each typed text replaces the whole box. The empty row clears the
    // session path, yet "d.xml" afterwards still lands in /tmp/sessions, so the folder is kept
    // apart from sessionFile. Typing "a.xml" after "a.xmlX" also keeps the plain folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(w->settingsFileText, c.typed);
        EXPECT_EQ(sessionFile.GetFullPath().utf8_string(), c.path);
    }
    EXPECT_EQ(textOf(w->settingsFileText), "Filename: d.xml");
}

// Adding and then removing one character brings the path back exactly to /tmp/sessions/a.xml, with
// the folder unchanged.
TEST_F(DataWindowTest, AnEditOfTheSessionBoxThatPutsTheTextBackChangesNothing)
{
    sessionFile = wxFileName("/tmp/sessions/a.xml");
    DataWindow* w = open();
    wxTextCtrl* box = w->settingsFileText;
    box->SetInsertionPointEnd();
    box->WriteText("x");
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(sessionFile.GetFullPath(), "/tmp/sessions/a.xmlx");
    box->Remove(box->GetLastPosition() - 1, box->GetLastPosition());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(textOf(box), "Filename: a.xml");
    EXPECT_EQ(sessionFile.GetFullPath(), "/tmp/sessions/a.xml");
}

TEST_F(DataWindowTest, ReadFileSettlesTheSessionBoxOnTheFolderOfTheSessionRead)
{
    // Whatever the load gives (here none: the window has no main window),
    // the session read is the file the box stands for: the box shows its
    // name alone, and a name typed next lies in its folder, once.
    const struct {
        const char* session; // the box's session before
        const char* typed;   // then typed, and read
        const char* shown;   // the box after the read
        const char* next;    // the session file once "keep.xml" is typed
    } cases[] = {
        {"/tmp/sessions/a.xml", "Filename: /elsewhere/examples/s.xml", "Filename: s.xml",
         "/elsewhere/examples/keep.xml"},
        {"/tmp/sessions/a.xml", "Filename: other/b.xml", "Filename: b.xml", "/tmp/sessions/other/keep.xml"},
        {"/tmp/sessions/a.xml", "Filename: c.xml", "Filename: c.xml", "/tmp/sessions/keep.xml"},
        // No session before: the folder typed, not the working folder.
        {"", "Filename: examples/s.xml", "Filename: s.xml", "examples/keep.xml"},
    };
    // UserAnswers records any dialog, and the final check that nothing was asked shows the read
    // runs without one.
    UserAnswers answers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        delete window;
        sessionFile = wxFileName(c.session);
        DataWindow* w = open();
        type(w->settingsFileText, c.typed);
        filestest::pressQuietly(w->readSettingsButton);
        EXPECT_EQ(textOf(w->settingsFileText), c.shown);
        type(w->settingsFileText, "Filename: keep.xml");
        // In the second row the folder read is /tmp/sessions/other, so "keep.xml" lands there and
        // "other/" is not applied a second time.
        EXPECT_EQ(sessionFile.GetFullPath().utf8_string(), c.next);
    }
    EXPECT_TRUE(answers.asked.empty());
}

// With no shared session name the window keeps its own, starting from the same default name and
// reached through settingsFile. The typed name has no folder, so its full path is just "s2.xml".
TEST_F(DataWindowTest, WithoutASharedSessionNameTheWindowKeepsItsOwn)
{
    window =
        new DataWindow(nullptr, doc.get(), nullptr, true, nullptr, nullptr, wxID_ANY, "Input Karvex data");
    EXPECT_EQ(textOf(window->settingsFileText), "Filename: kvgui_settings.xml");
    type(window->settingsFileText, "Filename: s2.xml");
    EXPECT_EQ(window->settingsFile->GetFullPath(), "s2.xml");
}

// For each chooser, a cancel leaves the folder, name and box as they were. The dialog opens with
// its title, the stored folder and name, and "*.*". Data and fixed choosers are open dialogs that
// need an existing file, while MCMC and tree are save dialogs without an overwrite prompt. On OK
// the chosen path is split into folder and name.
TEST_F(DataWindowTest, ChoosersStoreFolderAndNameOnOk)
{
    const wxString folder = wxFileName::GetCwd() + "/chosen";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The open dialogs take only a file that exists.
    wxFile().Create(folder + "/new name.txt", true);
    doc->copydir = "/start/data";
    doc->copyfile = "first.csv";
    doc->fixeddir = "/start/fixed";
    doc->fixedfile = "first.super";
    doc->mcmcdir = "/start/mcmc";
    doc->mcmcfile = "first.xml";
    doc->treedir = "/start/tree";
    doc->treefile = "first.tree";
    // usefixed is set so the fixed chooser's button is enabled when pressed.
    doc->usefixed = true;
    DataWindow* w = open();
    const struct {
        wxButton* button;
        wxTextCtrl* box;
        wxString* dir;
        wxString* name;
        const char* title;
        const char* startDir;
        const char* startName;
        long style;
    } choosers[] = {
        {w->changeDataButton, w->dataFileText, &doc->copydir, &doc->copyfile, "Select copy count data file",
         "/start/data", "first.csv", wxFD_OPEN | wxFD_FILE_MUST_EXIST},
        {w->changeFixedButton, w->fixedFileText, &doc->fixeddir, &doc->fixedfile,
         "Select copy count data file", "/start/fixed", "first.super", wxFD_OPEN | wxFD_FILE_MUST_EXIST},
        {w->changeMcmcButton, w->mcmcFileText, &doc->mcmcdir, &doc->mcmcfile, "Select mcmc data file",
         "/start/mcmc", "first.xml", wxFD_SAVE},
        {w->changeTreeButton, w->treeFileText, &doc->treedir, &doc->treefile, "Select tree data file",
         "/start/tree", "first.tree", wxFD_SAVE},
    };
    for (const auto& c : choosers) {
        SCOPED_TRACE(c.title);
        windowtest::ChooserSeen seen;
        // Cancel first: nothing changes.
        {
            // The false argument answers the dialog with a cancel. Each answer lives only inside
            // its braces, so it meets just this one press.
            windowtest::FileChooserAnswer answer(folder + "/x", &seen, false);
            press(c.button);
        }
        EXPECT_EQ(*c.dir, c.startDir);
        EXPECT_EQ(*c.name, c.startName);
        EXPECT_EQ(textOf(c.box), std::string("Filename: ") + c.startName);
        EXPECT_EQ(seen.message, c.title);
        EXPECT_EQ(seen.directory, c.startDir);
        EXPECT_EQ(seen.filename, c.startName);
        EXPECT_EQ(seen.wildcard, "*.*");
        // Only the four mode flags are compared, so other style flags the window adds do not
        // matter.
        EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE | wxFD_FILE_MUST_EXIST | wxFD_OVERWRITE_PROMPT),
                  c.style);

        const std::string storedBefore = (*c.name).utf8_string();
        {
            windowtest::FileChooserAnswer answer(folder + "/new name.txt", &seen);
            press(c.button);
        }
        EXPECT_EQ(*c.dir, folder);
        EXPECT_EQ(*c.name, "new name.txt");
        EXPECT_EQ(textOf(c.box), "Filename: new name.txt");
        // Comparing with the name stored before shows that OK really stored a new name.
        EXPECT_NE(storedBefore, (*c.name).utf8_string());
    }
    // Choosing a fixed file leaves "Use fixed:" ticked.
    EXPECT_TRUE(w->useFixedCheck->GetValue());
    EXPECT_TRUE(doc->usefixed);
}

// A path typed into a chooser with a folder of its own, absolute or relative
// to the folder on show, keeps that folder.
TEST_F(DataWindowTest, ATypedPathKeepsItsOwnFolder)
{
    const wxString shown = wxFileName::GetCwd() + "/shown";
    const wxString elsewhere = wxFileName::GetCwd() + "/elsewhere";
    for (const wxString& dir : {shown, elsewhere, shown + "/sub"})
        wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The open dialogs take only a file that exists.
    wxFile().Create(elsewhere + "/typed.txt", true);
    wxFile().Create(shown + "/sub/typed.txt", true);
    // Every folder and the session folder start at shown, so each chooser should open there.
    for (wxString* dir : {&doc->copydir, &doc->fixeddir, &doc->mcmcdir, &doc->treedir})
        *dir = shown;
    sessionFile = wxFileName(shown, "s.xml");
    DataWindow* w = open();
    ASSERT_EQ(w->settingsFile->GetPath(), shown);
    const struct {
        wxButton* button;
        wxString* dir;
        wxString* name;
    } choosers[] = {
        {w->changeDataButton, &doc->copydir, &doc->copyfile},
        {w->changeFixedButton, &doc->fixeddir, &doc->fixedfile},
        {w->changeMcmcButton, &doc->mcmcdir, &doc->mcmcfile},
        {w->changeTreeButton, &doc->treedir, &doc->treefile},
        {w->changeSettingsButton, nullptr, nullptr},
    };
    const struct {
        const char* what;
        wxString typed;
        wxString folder;
    } typings[] = {
        {"absolute", elsewhere + "/typed.txt", elsewhere},
        {"relative", "sub/typed.txt", shown + "/sub"},
    };
    for (const auto& c : choosers) {
        for (const auto& t : typings) {
            SCOPED_TRACE(c.button->GetLabel().utf8_string() + std::string(" ") + t.what);
            // Each pass resets the starting folder, because the previous typing moved it
            // elsewhere.
            if (c.dir != nullptr)
                *c.dir = shown;
            else
                *w->settingsFile = wxFileName(shown, "s.xml");
            windowtest::ChooserSeen seen;
            {
                windowtest::FileChooserAnswer answer(t.typed, &seen);
                press(c.button);
            }
            EXPECT_EQ(seen.directory, shown.utf8_string());
            if (c.dir != nullptr) {
                // An absolute path keeps its own folder, and "sub/typed.txt" lands in shown/sub.
                // In both cases only "typed.txt" is stored as the name.
                EXPECT_EQ(c.dir->utf8_string(), t.folder.utf8_string());
                EXPECT_EQ(c.name->utf8_string(), "typed.txt");
            } else {
                EXPECT_EQ(w->settingsFile->GetFullPath().utf8_string(),
                          (t.folder + "/typed.txt").utf8_string());
            }
        }
    }
}

TEST_F(DataWindowTest, SessionChooserSetsTheSharedName)
{
    const wxString folder = wxFileName::GetCwd() + "/sessions";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    DataWindow* w = open();
    windowtest::ChooserSeen seen;
    {
        windowtest::FileChooserAnswer answer(folder + "/x.xml", &seen, false);
        press(w->changeSettingsButton);
    }
    EXPECT_EQ(sessionFile.GetFullPath(), "./kvgui_settings.xml");
    EXPECT_EQ(seen.message, "Select metadata file");
    EXPECT_EQ(seen.filename, "kvgui_settings.xml");
    // Only the open/save flags are checked: the session chooser is a save dialog, which is why
    // "a.xml" never has to exist.
    EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE), wxFD_SAVE);

    {
        windowtest::FileChooserAnswer answer(folder + "/a.xml", &seen);
        press(w->changeSettingsButton);
    }
    EXPECT_EQ(sessionFile.GetFullPath(), folder + "/a.xml");
    EXPECT_EQ(textOf(w->settingsFileText), "Filename: a.xml");
    // An edit of the box afterwards keeps the folder chosen.
    type(w->settingsFileText, "Filename: a.xmlX");
    EXPECT_EQ(sessionFile.GetFullPath(), folder + "/a.xmlX");
}

TEST_F(DataWindowTest, NumberBoxesAreReadWhenTheirActionRuns)
{
    // Without data every action fails. The data and tree actions store
    // their boxes first; a sample run takes its boxes' values (seen by the
    // runner here) and keeps them only with the sample it makes, so the
    // document keeps the values in force. A box that holds no number keeps
    // the value in force and runs nothing.
    UserAnswers answers(wxOK);
    DataWindow* w = open();
    doc->copyfile = "no such file.csv";
    struct {
        bool ran = false;
        int burnin = 0;
        int runlength = 0;
        int skip = 0;
        double c = 0.0;
    } taken;
    // The runner records the document values as they stand when the run starts. It returns false,
    // so no sample is made and each run fails.
    filestest::SampleRunnerOverride runner([&taken](InputData& d, wxWindow*) {
        taken.ran = true;
        taken.burnin = d.mcmcburnin;
        taken.runlength = d.mcmcrunlength;
        taken.skip = d.mcmcskip;
        taken.c = d.inflation;
        return false;
    });
    // Rows run in order, and the boxes keep their text between rows, so the "none" row expects the
    // 2 stored by the row before. The value -2 marks the wrong branch (ran or not) and matches no
    // expected value. Per the rules, "5e3" reads as 5, "2e-1x" as 0.2 and "99999999999" clamps to
    // INT_MAX.
    const struct {
        wxTextCtrl* box;
        const char* text;
        wxButton* action;
        std::function<double()> stored;
        double expected;
    } cases[] = {
        {w->skipLinesText, "3", w->readDataButton, [this] { return doc->copyskip; }, 3},
        {w->skipLinesText, " 2 lines", w->readDataButton, [this] { return doc->copyskip; }, 2},
        {w->skipLinesText, "none", w->readDataButton, [this] { return doc->copyskip; }, 2},
        {w->burninText, "500", w->generateMcmcButton, [&] { return taken.ran ? taken.burnin : -2; }, 500},
        {w->burninText, "5e3", w->generateMcmcButton, [&] { return taken.ran ? taken.burnin : -2; }, 5},
        {w->burninText, "letters", w->generateMcmcButton, [&] { return taken.ran ? -2 : doc->mcmcburnin; },
         runmodel::kDefaultBurnin},
        {w->skipText, "abc", w->generateMcmcButton, [&] { return taken.ran ? -2 : doc->mcmcskip; },
         runmodel::kDefaultSkip},
        {w->skipText, "25", w->generateMcmcButton, [&] { return taken.ran ? taken.skip : -2; }, 25},
        {w->cText, "0.25", w->generateMcmcButton, [&] { return taken.ran ? taken.c : -2; }, 0.25},
        {w->cText, "2e-1x", w->generateMcmcButton, [&] { return taken.ran ? taken.c : -2; }, 0.2},
        {w->cText, "c", w->generateMcmcButton, [&] { return taken.ran ? -2 : doc->inflation; },
         runmodel::kDefaultCFactor},
        // A run length below 0 is refused before the run.
        {w->runtimeText, "-1", w->generateMcmcButton, [&] { return taken.ran ? -2 : doc->mcmcrunlength; },
         runmodel::kDefaultRunLength},
        {w->hillClimbText, "12 steps", w->generateTreeButton, [this] { return doc->treehillclimbsteps; }, 12},
        {w->maxStatesText, "", w->generateTreeButton, [this] { return doc->treetestmax; },
         runmodel::kDefaultTreeTestMax},
        {w->maxStatesText, "99999999999", w->generateTreeButton, [this] { return doc->treetestmax; },
         INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        c.box->ChangeValue(c.text);
        taken.ran = false;
        {
            testsupport::ConsoleCapture quiet;
            press(c.action);
        }
        EXPECT_DOUBLE_EQ(c.stored(), c.expected);
        // Every press must end with a status mentioning "failure", as there is no data file and
        // the runner always fails.
        EXPECT_NE(w->statusText->GetLabel().Find("failure"), wxNOT_FOUND) << w->statusText->GetLabel();
    }
    const struct {
        const char* choice;
        int type;
    } types[] = {{"Observed", 1}, {"Merge Climb", 2}, {"Full Hill Climb", 3}};
    // Each label typed into the combo is stored as its type number when a tree is generated.
    for (const auto& t : types) {
        SCOPED_TRACE(t.choice);
        w->treeTypeCombo->SetValue(t.choice);
        testsupport::ConsoleCapture quiet;
        press(w->generateTreeButton);
        EXPECT_EQ(doc->treetype, t.type);
    }
    // Ticks of the label boxes reach the document with a data read.
    click(w->extraOptionsCheck, true);
    click(w->xLabelsCheck, false);
    click(w->yLabelsCheck, false);
    // Unticking has not yet changed the document; only the data read below stores the ticks.
    EXPECT_TRUE(doc->copyxhead);
    {
        testsupport::ConsoleCapture quiet;
        press(w->readDataButton);
    }
    EXPECT_FALSE(doc->copyxhead);
    EXPECT_FALSE(doc->copyyhead);
    EXPECT_EQ(w->statusText->GetLabel(), "Status: Datafile read failure");
}

// The main help goes out with no parent and OK only, and is recorded in helped. The MCMC help and
// the data-format handler go through the asked record.
TEST_F(DataWindowTest, HelpButtonsShowTheirTexts)
{
    UserAnswers answers;
    DataWindow* w = open();
    press(w->helpButton);
    ASSERT_EQ(answers.helped.size(), 1u);
    EXPECT_EQ(answers.helped[0].message, "For more detailed help, see the manual.");
    EXPECT_EQ(answers.helped[0].caption, "Input format help");
    EXPECT_EQ(answers.helped[0].style, wxOK);
    EXPECT_EQ(answers.helped[0].parent, nullptr);

    press(w->mcmcHelpButton);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].caption, "MCMC format help");
    EXPECT_EQ(answers.asked[0].style, wxOK | wxCENTRE);
    // rfind from 0 checks how the long MCMC text starts, and the substr checks how it ends, so its
    // middle is left free.
    EXPECT_EQ(answers.asked[0].message.rfind("  General help:\n\n  1) If you have already generated", 0), 0u);
    const std::string end = "Use Second Dataset).\n  ";
    EXPECT_EQ(answers.asked[0].message.substr(answers.asked[0].message.size() - end.size()), end);

    wxCommandEvent none;
    // The handler is called directly with a default-built event.
    w->onDataFormatHelp(none);
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[1].caption, "Input format help");
    EXPECT_EQ(answers.asked[1].message, "This is the helpfile for data input.  It has not yet been written.  "
                                        "Sadly, you re on your own.");
}

// Done schedules the frame for destruction, and ProcessIdle carries it out. window is then set to
// null so TearDown does not delete the frame a second time.
TEST_F(DataWindowTest, DoneClosesTheWindow)
{
    DataWindow* w = open();
    w->Show();
    press(w->doneButton);
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(w));
    wxTheApp->ProcessIdle();
    window = nullptr;
}

} // namespace
