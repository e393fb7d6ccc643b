// One file per box, one guard for every write, through the real main window,
// both file managers and the plots on the example session, laid out in a
// project folder under examples/: no save, run, build or export replaces a
// file that holds something on show or the session in use (but the piece the
// write replaces), nor a file the user may not write; a name a session
// stores is settled where the session's files are, whether or not its piece
// is read; a name typed into the session box keeps the folder of the session
// read.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "data_window.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "example_project_test.h"
#include "fake_progress.h"
#include "file_chooser_driver.h"
#include "file_guard.h"
#include "file_identity.h"
#include "folder_files.h"
#include "input_data.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "multi_plot.h"
#include "not_root.h"
#include "pca_plot.h"
#include "stderr_capture.h"
#include "test_workdir.h"
#include "text_test_support.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;
namespace fm = filemanager;
using apptest::choose;
using filestest::pressQuietly;
using filestest::statusOf;
using testsupport::changed;
using testsupport::filesIn;
using testsupport::readText;
using testsupport::writeText;
using windowtest::press;
using windowtest::textOf;
using windowtest::type;

// The refusal of a write over `path` (as the box or chooser named it),
// which holds `holds`.
std::string refusal(const std::string& path, const std::string& holds)
{
    return "The file " + path + " holds the " + holds +
           ", and writing it would replace that. Nothing was written: choose another name.";
}

class OneFilePerBox : public restoretest::ExampleProjectRunsTest {
  protected:
    // The top-level window of type T opened last, still open.
    template <class T> T* openWindow()
    {
        T* found = nullptr;
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* t = dynamic_cast<T*>(w); t != nullptr && !wxTheApp->IsScheduledForDestruction(t)) {
                found = t;
            }
        }
        return found;
    }
};

// ---- One guard for every write ---------------------------------------------------------

TEST_F(OneFilePerBox, WriteFileReplacesNoFileOnShowButTheSessionRead)
{
    openExample(project, "examples/example_session.xml");
    const fs::path examples = project / "examples";
    ASSERT_NE(secondShowsTheDataAndACopyOfTheTree(), nullptr);
    answers.asked.clear();

    const struct {
        const char* name; // typed into the Meta file box, beside the session read
        const char* holds;
    } cases[] = {
        {"example_matrix.csv", "copy-count data shown for the first data set"},
        {"example_super.txt", "super-individual groups shown for the first data set"},
        {"example_mcmc.xml", "MCMC sample shown for the first data set"},
        {"example_tree.xml", "tree shown for the first data set"},
        {"copy_tree.xml", "tree shown for the second data set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type(files->settingsFileText, std::string("Filename: ") + c.name);
        const std::map<std::string, std::string> before = filesIn(examples);
        answers.asked.clear();
        pressQuietly(files->writeSettingsButton);
        EXPECT_EQ(statusOf(files), fm::kStatusMetafileWriteFailure);
        EXPECT_TRUE(changed(before, filesIn(examples)).empty());
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, fileguard::kFileInUseCaption);
        EXPECT_EQ(answers.asked[0].message, refusal((examples / c.name).string(), c.holds));
        EXPECT_EQ(answers.asked[0].parent, files);
    }
    // Over the session read it saves, asking nothing.
    fs::remove(examples / "example_session.xml");
    answers.asked.clear();
    writeSession("examples/example_session.xml");
    EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;
    EXPECT_TRUE(fs::exists(examples / "example_session.xml"));
}

TEST_F(OneFilePerBox, NoRunTreeOrWriteTreeReplacesTheSessionRead)
{
    openExample(project, "examples/example_session.xml");
    const fs::path examples = project / "examples";
    chooseShortRun(files);
    chooseQuickTree(files);
    const struct {
        const char* what;
        wxTextCtrl* box;
        wxButton* button;
        const char* status;
    } cases[] = {
        {"Write Tree", files->treeFileText, files->writeTreeButton, fm::kStatusTreeWriteFailure},
        {"Generate tree", files->treeFileText, files->generateTreeButton, fm::kStatusTreeGenerationFailure},
        {"Generate sample", files->mcmcFileText, files->generateMcmcButton, fm::kStatusSampleFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = textOf(c.box);
        // The box's folder is the session's: the name alone names it.
        type(c.box, "Filename: example_session.xml");
        const std::map<std::string, std::string> before = filesIn(examples);
        answers.asked.clear();
        pressQuietly(c.button);
        EXPECT_EQ(statusOf(files), c.status);
        EXPECT_EQ(runs + builds, 0);
        EXPECT_TRUE(changed(before, filesIn(examples)).empty());
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, fileguard::kFileInUseCaption);
        EXPECT_EQ(answers.asked[0].message, refusal("examples/example_session.xml", "session in use"));
        type(c.box, shown);
    }
    EXPECT_TRUE(first().sampleOnShow());
}

TEST_F(OneFilePerBox, NoExportReplacesAFileOnShow)
{
    openExample(project, "examples/example_session.xml");
    const fs::path examples = project / "examples";
    // A picture's name that leads to the matrix on show.
    fs::create_symlink(examples / "example_matrix.csv", examples / "matrix.png");
    choose(window, mainids::kMcmcTraces);
    auto* traces = openWindow<MultiPlot>();
    ASSERT_NE(traces, nullptr);
    choose(window, mainids::kPca);
    auto* pca = openWindow<PcaPlot>();
    ASSERT_NE(pca, nullptr);

    const struct {
        const char* what;
        wxWindow* window;
        wxButton* button;
        fs::path target;
        const char* holds;
    } cases[] = {
        {"the traces' CSV over the data", traces, traces->exportCsvButton, examples / "example_matrix.csv",
         "copy-count data shown for the first data set"},
        {"the traces' picture over the data", traces, traces->exportImageButton, examples / "matrix.png",
         "copy-count data shown for the first data set"},
        {"the PCA's CSV over the tree", pca, pca->exportCsvButton, examples / "example_tree.xml",
         "tree shown for the first data set"},
        {"the PCA's picture over the data", pca, pca->exportImageButton, examples / "matrix.png",
         "copy-count data shown for the first data set"},
        {"the CSV over the session", traces, traces->exportCsvButton, examples / "example_session.xml",
         "session in use"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::map<std::string, std::string> before = filesIn(examples);
        answers.asked.clear();
        {
            windowtest::FileChooserAnswer answer(wxString::FromUTF8(c.target.string()));
            testsupport::ConsoleCapture quiet;
            press(c.button);
        }
        EXPECT_TRUE(changed(before, filesIn(examples)).empty());
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, fileguard::kFileInUseCaption);
        EXPECT_EQ(answers.asked[0].message, refusal(c.target.string(), c.holds));
        EXPECT_EQ(answers.asked[0].parent, c.window);
    }
    // The main window's picture too.
    const std::map<std::string, std::string> before = filesIn(examples);
    answers.asked.clear();
    {
        windowtest::FileChooserAnswer answer(wxString::FromUTF8((examples / "matrix.png").string()));
        testsupport::ConsoleCapture quiet;
        choose(window, mainids::kExportImage);
    }
    EXPECT_TRUE(changed(before, filesIn(examples)).empty());
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].parent, window);
    traces->Destroy();
    pca->Destroy();
    wxTheApp->ProcessIdle();
}

// ---- Files the user may not write ------------------------------------------------------

// No writer replaces a file that the user may not write in a folder that the
// user may: the user's own file of mode 0444, and root's file of mode 0644
// (when the suite runs as root, which then writes as another user). Each
// write is refused before anything is written: a line names the file and
// why, the file manager's status or the export's error box says the file
// could not be written, and the file keeps its bytes, owner and mode, with
// nothing beside it. Root itself still writes its own file of mode 0444.
TEST_F(OneFilePerBox, NoWriterReplacesAFileTheUserMayNotWrite)
{
    openExample(project, "examples/example_session.xml");
    chooseShortRun(files);
    chooseQuickTree(files);
    choose(window, mainids::kMcmcTraces);
    auto* traces = openWindow<MultiPlot>();
    ASSERT_NE(traces, nullptr);
    choose(window, mainids::kPca);
    auto* pca = openWindow<PcaPlot>();
    ASSERT_NE(pca, nullptr);
    // On the screen, as a user has them: a box goes over a shown window only.
    window->Show();
    const windowtest::OtherTopWindow other;
    const fs::path folder = project / "anyone";
    testsupport::makeFolderForAnyone(folder.string());

    const struct {
        const char* what;
        const char* name;            // of the file written, in the folder
        wxTextCtrl* box;             // the file manager's box that names it; null for an export
        std::function<void()> write; // the button pressed or the menu item chosen
        wxWindow* exporter;          // the window of an export, which shows its error box
        std::string refused;         // the status, or the error box's text before the name
        std::string after;           // the error box's text after the name
        std::string written;         // the status after a write
    } writers[] = {
        {"Write file", "session.xml", files->settingsFileText, [this] { press(files->writeSettingsButton); },
         nullptr, fm::kStatusMetafileWriteFailure, "", fm::kStatusMetafileWriteSuccess},
        {"Generate sample", "sample.xml", files->mcmcFileText, [this] { press(files->generateMcmcButton); },
         nullptr, fm::kStatusSampleFailure, "", fm::kStatusSampleSuccess},
        {"Generate tree", "built_tree.xml", files->treeFileText, [this] { press(files->generateTreeButton); },
         nullptr, fm::kStatusTreeGenerationFailure, "", fm::kStatusTreeGenerationSuccess},
        {"Write Tree", "written_tree.xml", files->treeFileText, [this] { press(files->writeTreeButton); },
         nullptr, fm::kStatusTreeWriteFailure, "", fm::kStatusTreeWriteSuccess},
        {"Export to image", "display.png", nullptr, [this] { choose(window, mainids::kExportImage); }, window,
         "Could not write the image file ", "", ""},
        {"the traces' Export CSV Data", "traces.csv", nullptr, [traces] { press(traces->exportCsvButton); },
         traces, "Could not open the CSV file ", " for writing", ""},
        {"the traces' picture", "traces.png", nullptr, [traces] { press(traces->exportImageButton); }, traces,
         "Could not write the image file ", "", ""},
        {"the PCA's Export CSV Data", "pca.csv", nullptr, [pca] { press(pca->exportCsvButton); }, pca,
         "Could not open the CSV file ", " for writing", ""},
        {"the PCA's picture", "pca.png", nullptr, [pca] { press(pca->exportImageButton); }, pca,
         "Could not write the image file ", "", ""},
    };
    // Writes `path` with `w` as a user does: named in the file manager's box,
    // or chosen in the export's file dialog. The error box shown, when one is
    // expected.
    const auto writeWith = [](const auto& w, const std::string& path, bool boxExpected) {
        windowtest::SeenBox box;
        if (w.box != nullptr) {
            type(w.box, "Filename: " + path);
            w.write();
            return box;
        }
        windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
        if (boxExpected) {
            wxTEST_DIALOG(w.write(), windowtest::MessageBoxAnswer(&box));
        } else {
            w.write();
        }
        return box;
    };

    const std::string old = "old bytes\n";
    for (const auto& w : writers) {
        const std::string path = (folder / w.name).string();
        for (const testsupport::LockedFile& kind : testsupport::kLockedFiles) {
            SCOPED_TRACE(std::string(w.what) + ", " + kind.label);
            fs::remove(path);
            if (!testsupport::canMake(kind)) {
                continue; // root's file needs a suite run as root
            }
            testsupport::makeLockedFile(kind, path, old);
            const std::string before = testsupport::ownerAndMode(path);
            const std::map<std::string, std::string> inFolder = filesIn(folder);
            answers.asked.clear();
            windowtest::SeenBox box;
            testsupport::ConsoleCapture console;
            testsupport::StderrCapture toolkit;
            {
                const testsupport::NotRoot user;
                ASSERT_TRUE(user.ok());
                box = writeWith(w, path, true);
            }
            // The file dialog, shown to another user than the owner of the
            // toolkit's own files (its settings, the files used recently),
            // may not read or write them and says so; it says nothing else.
            for (const std::string& line : testsupport::linesOf(toolkit.text())) {
                EXPECT_TRUE(line.empty() || line.find(std::strerror(EACCES)) != std::string::npos ||
                            line.find(std::strerror(EPERM)) != std::string::npos)
                    << line;
            }
            const std::string told = "The file " + path + " could not be written: " + systemReason(EACCES) +
                                     ". Nothing was written.\n";
            EXPECT_NE(console.errText().find(told), std::string::npos) << console.errText();
            if (w.box != nullptr) {
                EXPECT_EQ(statusOf(files), w.refused);
            } else {
                windowtest::expectErrorBox(box, w.exporter, w.refused + path + w.after);
            }
            EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;
            EXPECT_TRUE(readText(path) == old) << "the file was replaced";
            EXPECT_EQ(testsupport::ownerAndMode(path), before);
            EXPECT_EQ(before.rfind("owner " + std::to_string(kind.owner()) + ",", 0), 0u) << before;
            EXPECT_TRUE(changed(inFolder, filesIn(folder)).empty());
        }
        if (!testsupport::runsAsRoot()) {
            continue;
        }
        // Root writes its own file of mode 0444, which keeps that mode.
        SCOPED_TRACE(std::string(w.what) + ", root's own file of mode 0444");
        fs::remove(path);
        writeText(path, old);
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        {
            testsupport::ConsoleCapture quiet;
            writeWith(w, path, false);
        }
        if (w.box != nullptr) {
            EXPECT_EQ(statusOf(files), w.written);
        }
        EXPECT_NE(readText(path), old);
        EXPECT_EQ(testsupport::ownerAndMode(path), "owner 0, mode 444");
    }
    traces->Destroy();
    pca->Destroy();
    wxTheApp->ProcessIdle();
}

// ---- One settled file per box ----------------------------------------------------------

// Saved after reading the data, as the README's work flow has it, and opened
// later from its own folder, where a folder of the stored name lies too: the
// names the session kept but did not read lead beside the session, for reads
// and writes alike, and nothing goes into that folder.
TEST_F(OneFilePerBox, ADataOnlySessionOpenedFromItsOwnFolderWritesBesideItself)
{
    openExample(project, "examples/example_session.xml");
    const fs::path examples = project / "examples";
    choose(window, mainids::kNewSession);
    pressQuietly(files->readDataButton);
    ASSERT_EQ(statusOf(files), fm::kStatusDataSuccess);
    const std::string saved = writeSession("examples/ds.xml");
    ASSERT_EQ(restoretest::tagValue(saved, "mcmcdir"), ".");
    ASSERT_EQ(restoretest::tagValue(saved, "usingpcm"), "0");

    fs::create_directories(examples / "examples");
    here.reset();
    here.emplace(examples);
    choose(window, mainids::kNewSession);
    readSession("ds.xml");
    chooseShortRun(files);
    chooseQuickTree(files);

    const struct {
        const char* what;
        wxTextCtrl* box;
        const char* name; // typed into the box; "" keeps the name shown
        wxButton* button;
        const char* status;
        const char* written;
    } presses[] = {
        {"the sample shown", files->mcmcFileText, "", files->generateMcmcButton, fm::kStatusSampleSuccess,
         "example_mcmc.xml"},
        {"a tree under the name shown", files->treeFileText, "", files->generateTreeButton,
         fm::kStatusTreeGenerationSuccess, "example_tree.xml"},
        {"a sample under a new name", files->mcmcFileText, "new_mcmc.xml", files->generateMcmcButton,
         fm::kStatusSampleSuccess, "new_mcmc.xml"},
        {"a tree under a new name", files->treeFileText, "new_tree.xml", files->generateTreeButton,
         fm::kStatusTreeGenerationSuccess, "new_tree.xml"},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        if (*p.name != '\0') {
            type(p.box, std::string("Filename: ") + p.name);
        }
        const std::map<std::string, std::string> before = filesIn(".");
        const std::string console = pressQuietly(p.button);
        EXPECT_EQ(statusOf(files), p.status) << console;
        EXPECT_EQ(changed(before, filesIn(".")), std::vector<std::string>{p.written});
        EXPECT_TRUE(fs::is_empty("examples"));
    }
    // Read back from the same files.
    pressQuietly(files->readMcmcButton);
    EXPECT_EQ(statusOf(files), fm::kStatusMcmcSuccess);
    pressQuietly(files->readTreeButton);
    EXPECT_EQ(statusOf(files), fm::kStatusTreeReadSuccess);
    EXPECT_TRUE(fs::equivalent(first().mcmcSource->read.utf8_string(), examples / "new_mcmc.xml"));
    EXPECT_TRUE(fs::equivalent(first().treeSource->read.utf8_string(), examples / "new_tree.xml"));
}

// A session of another project read by its whole path, however its load
// ends: a name typed next lies beside it, not beside the session read
// before, whose folder's file of that name stays as it was.
TEST_F(OneFilePerBox, ANameTypedAfterReadFileLiesBesideTheSessionRead)
{
    const fs::path theirs = restoretest::freshFolder("other") / "examples";
    restoretest::copyExample(theirs);
    writeText((theirs / "notes.txt").string(), "notes\n");
    const struct {
        const char* what;
        fs::path read; // typed whole into the box
        const char* status;
    } cases[] = {
        {"a session that loads", theirs / "example_session.xml", fm::kStatusMetafileReadSuccess},
        {"a file that holds no session", theirs / "notes.txt", fm::kStatusMetafileReadFailure},
        {"a file that does not exist", theirs / "none.xml", fm::kStatusMetafileReadFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openExample(project, "examples/example_session.xml");
        const fs::path ours = project / "examples";
        writeText("examples/keep.xml", "notes\n");
        fs::remove(theirs / "keep.xml");
        type(files->settingsFileText, "Filename: " + c.read.string());
        pressQuietly(files->readSettingsButton);
        ASSERT_EQ(statusOf(files), c.status);
        EXPECT_EQ(textOf(files->settingsFileText), "Filename: " + c.read.filename().string());

        answers.asked.clear();
        type(files->settingsFileText, "Filename: keep.xml");
        pressQuietly(files->writeSettingsButton);
        EXPECT_EQ(statusOf(files), fm::kStatusMetafileWriteSuccess);
        EXPECT_EQ(readText((ours / "keep.xml").string()), "notes\n");
        EXPECT_NE(readText((theirs / "keep.xml").string()).find("<kvgui_settings>"), std::string::npos);
        EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;
        answers.asked.clear();
    }
}

// Another session of the same name in the working folder: an edit of the
// session box that puts its text back leaves it standing for the session
// read, which Write file then writes.
TEST_F(OneFilePerBox, TheSessionBoxEditedBackWritesTheSessionRead)
{
    here.emplace(project);
    const fs::path examples = project / "examples";
    writeText("example_session.xml", "another session");
    window->setSessionFile("examples/example_session.xml");
    {
        testsupport::ConsoleCapture quiet;
        ASSERT_EQ(window->loadSession(nullptr, {}).result, SessionLoadResult::loaded);
    }
    choose(window, wxID_OPEN);
    files = window->dataWindow;
    ASSERT_NE(files, nullptr);
    wxTextCtrl* box = files->settingsFileText;
    ASSERT_EQ(textOf(box), "Filename: example_session.xml");
    box->SetInsertionPointEnd();
    box->WriteText("x");
    wxTheApp->ProcessPendingEvents();
    box->Remove(box->GetLastPosition() - 1, box->GetLastPosition());
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(textOf(box), "Filename: example_session.xml");

    fs::remove(examples / "example_session.xml");
    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(statusOf(files), fm::kStatusMetafileWriteSuccess);
    EXPECT_TRUE(fs::exists(examples / "example_session.xml"));
    EXPECT_EQ(readText("example_session.xml"), "another session");
    EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;
}

} // namespace
