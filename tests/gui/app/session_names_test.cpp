// What a name stored in a session means, through the real main window and
// the first data set's file manager on the example project: a session
// names each file "./" and its path when it lies in the session's folder or
// below it and by its absolute path elsewhere, however the name entered its
// box; a load reads the files the session's own names lead to, whatever an
// earlier load settled and whatever the working folder; so a copied session
// folder keeps to its own files.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "data_window.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "example_project_test.h"
#include "example_session_text.h"
#include "file_chooser_driver.h"
#include "file_lookup.h"
#include "folder_files.h"
#include "input_data.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "session_restore_support.h"
#include "text_test_support.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;
namespace fm = filemanager;
namespace rt = restoretest;
using apptest::choose;
using filestest::pressQuietly;
using filestest::statusOf;
using testsupport::changed;
using testsupport::filesIn;
using testsupport::readText;
using testsupport::writeText;
using windowtest::press;
using windowtest::type;

const InputData::Piece kPieces[] = {InputData::Piece::data, InputData::Piece::superIndividuals,
                                    InputData::Piece::sample, InputData::Piece::tree};

// `text` with the value of the first `tag` at or after `from` set to `value`.
void setTag(std::string& text, const std::string& tag, const std::string& value, std::size_t from = 0)
{
    const std::string open = "<" + tag + ">";
    const std::size_t at = text.find(open, from);
    ASSERT_NE(at, std::string::npos) << tag;
    const std::size_t start = at + open.size();
    text.replace(start, text.find("</" + tag + ">", start) - start, value);
}

class SessionNames : public rt::ExampleProjectRunsTest {
  protected:
    const fs::path examples() const { return project / "examples"; }
};

// ---- Each load from its own names ----------------------------------------------------------

// A session written by the program after it read another, then read: it
// reads the files its own names lead to, not those the earlier session's
// names would lead to from its folder (whether that folder holds files of
// the same names from another project, or none).
TEST_F(SessionNames, ASessionReadAfterAnotherReadsTheFilesItsOwnNamesLeadTo)
{
    fs::create_directories(project / "W");
    openExample(project / "W", "../examples/example_session.xml");
    const rt::Shown shown = rt::shownOf(*window);
    const struct {
        const char* what;
        bool decoys;
    } rows[] = {
        {"beside files of the same names from another project", true},
        {"in a folder that holds none of its files", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path other = project / (row.decoys ? "B-decoys" : "B-empty");
        fs::create_directories(other);
        if (row.decoys) {
            rt::copyExample(other);
            writeText((other / "example_matrix.csv").string(), rt::recountedMatrix());
        }
        readSession("../examples/example_session.xml");
        const std::string written = writeSession((other / "s2.xml").string());
        ASSERT_EQ(rt::tagValue(written, "copydir"), examples().string());

        readSession((other / "s2.xml").string());
        EXPECT_TRUE(rt::shownOf(*window) == shown);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(sameFile(first().filePath(kPieces[i]), (examples() / rt::kExampleFiles[i]).string()))
                << first().filePath(kPieces[i]).utf8_string();
        }
        // Saved again in place, it keeps its bytes.
        EXPECT_EQ(writeSession((other / "s2.xml").string()), written);
    }
}

// ---- A copied session folder keeps to its own files ---------------------------------------

TEST_F(SessionNames, ACopiedSessionFolderReadsAndWritesItsOwnFiles)
{
    const fs::path p1 = project / "p1";
    rt::copyExample(p1);
    fs::create_directories(project / "cwd");
    openExample(project / "cwd", (p1 / "example_session.xml").string());
    chooseShortRun(files);
    type(files->mcmcFileText, "Filename: run_b.xml");
    pressQuietly(files->generateMcmcButton);
    ASSERT_EQ(statusOf(files), fm::kStatusSampleSuccess);
    const std::string saved = writeSession((p1 / "example_session.xml").string());
    EXPECT_EQ(rt::tagValue(saved, "mcmcdir"), ".");
    EXPECT_EQ(rt::tagValue(saved, "mcmcfile"), "run_b.xml");

    const fs::path p2 = project / "p2";
    fs::copy(p1, p2, fs::copy_options::recursive);
    const std::map<std::string, std::string> original = filesIn(p1);
    workIn(p2);
    choose(window, mainids::kNewSession);
    readSession("example_session.xml");
    const char* names[] = {"example_matrix.csv", "example_super.txt", "run_b.xml", "example_tree.xml"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(sameFile(first().filePath(kPieces[i]), (p2 / names[i]).string()))
            << first().filePath(kPieces[i]).utf8_string();
    }
    ASSERT_TRUE(first().mcmcSource);
    EXPECT_TRUE(sameFile(first().mcmcSource->read, (p2 / "run_b.xml").string()));

    // A run replaces the copy's sample alone (stamped, so that any write
    // shows).
    writeText((p2 / "run_b.xml").string(), "stamp");
    const std::map<std::string, std::string> before = filesIn(p2);
    chooseShortRun(files);
    pressQuietly(files->generateMcmcButton);
    EXPECT_EQ(statusOf(files), fm::kStatusSampleSuccess);
    EXPECT_EQ(changed(before, filesIn(p2)), std::vector<std::string>{"run_b.xml"});
    // The name of the copy's data file is the data on show: refused, and
    // the original's matrix is not replaced instead.
    type(files->mcmcFileText, "Filename: example_matrix.csv");
    pressQuietly(files->generateMcmcButton);
    EXPECT_NE(statusOf(files), fm::kStatusSampleSuccess);
    EXPECT_EQ(filesIn(p1), original);
}

// Saved into another folder after reading the data alone, a session names
// the files of the pieces it did not read where they are: opened from its
// own folder, or from one that holds an examples/ of its own, it generates
// its sample into the file its box stood for.
TEST_F(SessionNames, ANameNotReadIsStoredAsTheFileItsBoxStandsFor)
{
    openExample(project, "examples/example_session.xml");
    choose(window, mainids::kNewSession);
    pressQuietly(files->readDataButton);
    ASSERT_EQ(statusOf(files), fm::kStatusDataSuccess);
    fs::create_directories(project / "saved");
    const std::string saved = writeSession((project / "saved" / "ds2.xml").string());
    ASSERT_EQ(rt::tagValue(saved, "usingpcm"), "0");
    for (const char* tag : {"copydir", "mcmcdir", "treedir"}) {
        EXPECT_EQ(rt::tagValue(saved, tag), examples().string()) << tag;
    }

    fs::create_directories(project / "decoy" / "examples");
    for (const fs::path& from : {project / "saved", project / "decoy"}) {
        SCOPED_TRACE("opened from " + from.string());
        workIn(from);
        choose(window, mainids::kNewSession);
        readSession((project / "saved" / "ds2.xml").string());
        writeText((examples() / "example_mcmc.xml").string(), "stamp");
        const std::map<std::string, std::string> before = filesIn(examples());
        chooseShortRun(files);
        pressQuietly(files->generateMcmcButton);
        EXPECT_EQ(statusOf(files), fm::kStatusSampleSuccess);
        EXPECT_EQ(changed(before, filesIn(examples())), std::vector<std::string>{"example_mcmc.xml"});
        EXPECT_TRUE(fs::is_empty(project / "decoy" / "examples"));
    }
}

// ---- Every way a name enters a box -------------------------------------------------------

// However a name entered the sample box (a session load that read the
// piece or did not, the command line, the file chooser, a typed name, the
// seeding of the second data set), a session written into S names the
// file "./" when it lies beside S, "./sub" below it and by its absolute
// path elsewhere; read from S, from its parent and from a folder holding
// files of the same relative names, its box stands for that same file.
TEST_F(SessionNames, EveryWayANameEntersABoxIsStoredFromTheSessionsFolder)
{
    const fs::path s = project / "S";
    const fs::path decoy = project / "decoy";
    const struct {
        const char* what;
        fs::path file;
        std::string dir; // the folder key written
    } places[] = {
        {"beside the session", s / "x_mcmc.xml", "."},
        {"below it", s / "sub" / "x_mcmc.xml", "./sub"},
        {"elsewhere", project / "E" / "x_mcmc.xml", (project / "E").string()},
    };
    for (const auto& place : places) {
        fs::create_directories(place.file.parent_path());
        fs::copy_file(examples() / "example_mcmc.xml", place.file);
    }
    // The same relative names in the decoy, with other bytes.
    for (const fs::path& name : {fs::path("x_mcmc.xml"), fs::path("sub") / "x_mcmc.xml"}) {
        fs::create_directories((decoy / name).parent_path());
        writeText((decoy / name).string(), "decoy");
    }
    // A session naming `file` for the sample, read (usingpcm 1) or not.
    const auto sessionNaming = [&](const fs::path& file, bool read) {
        std::string text = testsupport::exampleSessionNaming(examples().string());
        setTag(text, "mcmcdir", file.parent_path().string());
        setTag(text, "mcmcfile", file.filename().string());
        setTag(text, "usingpcm", read ? "1" : "0");
        setTag(text, "usingtree", "0");
        const std::string path = (project / "source.xml").string();
        writeText(path, text);
        return path;
    };

    const struct {
        const char* what;
        std::function<void(const fs::path& file)> enter;
        bool second; // the second data set's box
    } routes[] = {
        {"a session load that read the piece",
         [&](const fs::path& file) { readSession(sessionNaming(file, true)); }, false},
        {"a session load that did not",
         [&](const fs::path& file) { readSession(sessionNaming(file, false)); }, false},
        {"the command line", [&](const fs::path& file) { window->setMcmcFile(file.string()); }, false},
        {"the file chooser",
         [&](const fs::path& file) {
             windowtest::FileChooserAnswer answer(file.string());
             press(files->changeMcmcButton);
         },
         false},
        {"a typed name",
         [&](const fs::path& file) { type(files->mcmcFileText, "Filename: " + file.string()); }, false},
        {"the seeding of the second data set",
         [&](const fs::path& file) {
             window->setMcmcFile(file.string());
             choose(window, mainids::kManageSecondDataset);
         },
         true},
    };
    openExample(project, "examples/example_session.xml");
    for (const auto& route : routes) {
        SCOPED_TRACE(route.what);
        for (const auto& place : places) {
            SCOPED_TRACE(place.what);
            workIn(project);
            choose(window, mainids::kNewSession);
            pressQuietly(files->readDataButton);
            ASSERT_EQ(statusOf(files), fm::kStatusDataSuccess);
            route.enter(place.file);
            const std::string saved = writeSession((s / "s.xml").string());
            const std::size_t block = route.second ? saved.find("<values2>") : 0;
            ASSERT_NE(block, std::string::npos);
            EXPECT_EQ(rt::tagValue(saved.substr(block), "mcmcdir"), place.dir);
            EXPECT_EQ(rt::tagValue(saved.substr(block), "mcmcfile"), "x_mcmc.xml");

            for (const fs::path& from : {s, project, decoy}) {
                SCOPED_TRACE("read from " + from.string());
                workIn(from);
                choose(window, mainids::kNewSession);
                readSession((s / "s.xml").string());
                const InputData& d = route.second ? *window->secondaryData : first();
                EXPECT_TRUE(sameFile(d.filePath(InputData::Piece::sample), place.file.string()))
                    << d.filePath(InputData::Piece::sample).utf8_string();
            }
        }
    }
}

// A box with no name stores empty keys in both data sets: its folder alone
// names no file, and a folder stored for it would change at each re-save
// with the folder the program runs in.
TEST_F(SessionNames, ABoxWithNoNameStoresEmptyKeys)
{
    const fs::path elsewhere = project / "W";
    fs::create_directories(elsewhere);
    openExample(project, "examples/example_session.xml");
    choose(window, mainids::kNewSession);
    for (DataWindow* w : {secondFiles(), files}) {
        for (wxTextCtrl* box : {w->dataFileText, w->fixedFileText, w->mcmcFileText, w->treeFileText}) {
            type(box, "Filename: ");
        }
    }
    const fs::path session = examples() / "s.xml";
    const std::string saved = writeSession(session.string());
    for (const char* block : {"<values>", "<values2>"}) {
        SCOPED_TRACE(block);
        const std::size_t at = saved.find(block);
        ASSERT_NE(at, std::string::npos);
        for (const char* key :
             {"copyfile", "copydir", "fixedfile", "fixeddir", "mcmcfile", "mcmcdir", "treefile", "treedir"}) {
            EXPECT_EQ(rt::tagValue(saved.substr(at), key), "") << key;
        }
    }

    // Read from another folder and written again in place, it keeps its bytes.
    workIn(elsewhere);
    choose(window, mainids::kNewSession);
    readSession(session.string());
    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(statusOf(files), fm::kStatusMetafileWriteSuccess);
    EXPECT_EQ(readText(session.string()), saved);
}

// A name that holds a line break cannot be stored on its line of the
// session: Write file refuses it with a box naming the file, and writes
// nothing, whether the file was read or only named, and whether the line
// break is in the name as given or only in the form the session would
// store (a file named through a link to a folder whose name holds it).
TEST_F(SessionNames, ANameThatHoldsALineBreakIsRefusedAndNothingIsWritten)
{
    openExample(project, "examples/example_session.xml");
    const fs::path session = examples() / "s.xml";
    fs::create_directories(examples() / "a\nb");
    fs::create_directory_symlink("a\nb", examples() / "lnk");
    const struct {
        const char* what;
        std::string name;
        std::function<void(const std::string& path)> enter;
    } cases[] = {
        // First, while no other box names a file that holds a line break.
        {"a data file named through a link to a folder with a line feed", "lnk/data.csv",
         [&](const std::string& path) {
             ASSERT_EQ(path.find('\n'), std::string::npos);
             window->setDataFile(wxString::FromUTF8(path));
         }},
        {"a data file read, its name with a line feed", "nl\nname.csv",
         [&](const std::string& path) {
             window->setDataFile(wxString::FromUTF8(path));
             pressQuietly(files->readDataButton);
             ASSERT_EQ(statusOf(files), fm::kStatusDataSuccess);
         }},
        {"a sample named, with a carriage return", "cr\rmcmc.xml",
         [&](const std::string& path) { window->setMcmcFile(wxString::FromUTF8(path)); }},
        {"a tree named, with both", "both\r\ntree.xml",
         [&](const std::string& path) { window->setTreeFile(wxString::FromUTF8(path)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        choose(window, mainids::kNewSession);
        const fs::path file = examples() / c.name;
        fs::copy_file(examples() / "example_matrix.csv", file, fs::copy_options::overwrite_existing);
        c.enter(file.string());
        answers.asked.clear();
        type(files->settingsFileText, "Filename: " + session.string());
        pressQuietly(files->writeSettingsButton);
        EXPECT_EQ(statusOf(files), fm::kStatusMetafileWriteFailure);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, fm::kUnstorableNameCaption);
        EXPECT_NE(answers.asked[0].message.find(file.string()), std::string::npos)
            << answers.asked[0].message;
        EXPECT_FALSE(fs::exists(session));
    }
}

} // namespace
