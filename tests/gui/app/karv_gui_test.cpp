// Start-up: the command line as a table, run in this process through the
// application object's start-up step, and the program itself started on a
// private X server for what only a real run shows (help ends it without a
// window; a normal start shows the main window and nothing else).
#include "karv_gui.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "console_capture.h"
#include "data.h"
#include "data_window.h"
#include "data_window_test.h"
#include "document_util.h"
#include "example_session_text.h"
#include "file_guard.h"
#include "file_identity.h"
#include "file_name_edges.h"
#include "file_text.h"
#include "file_text_rules.h"
#include "folder_files.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "non_ordinary_files.h"
#include "not_root.h"
#include "test_workdir.h"
#include "text_error.h"
#include "text_test_support.h"

namespace {

using testsupport::readText;
using testsupport::shellQuoted;

// Runs the start-up step on `args` (the program name is added), handed to
// the application as the program's entry hands them on.
class StartUp {
  public:
    explicit StartUp(const std::vector<std::string>& args)
    {
        texts_.push_back("karvgui");
        texts_.insert(texts_.end(), args.begin(), args.end());
        for (std::string& t : texts_)
            pointers_.push_back(t.data());
        pointers_.push_back(nullptr);
        app.argc = static_cast<int>(texts_.size());
        std::vector<wxString> given = argumentsAsGiven(app.argc, pointers_.data());
        std::vector<wxChar*> carried;
        for (wxString& argument : given)
            carried.push_back(const_cast<wxChar*>(argument.wc_str()));
        carried.push_back(nullptr);
        app.argv.Init(app.argc, carried.data());
        testsupport::ConsoleCapture console;
        started = app.OnInit();
        out = console.outText();
        err = console.errText();
    }
    ~StartUp() { delete app.mainWindow(); }

    KarvGui app;
    bool started = false;
    std::string out;
    std::string err;

  private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// Standard output without the random-number generator's seed lines, which
// every new document prints.
std::string startUpLines(const std::string& out)
{
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line)) {
        if (line.rfind("Using specified seed", 0) != 0)
            kept += line + "\n";
    }
    return kept;
}

TEST(KarvGuiStartUp, WithoutArgumentsShowsTheMainWindowWithTheDisplayOn)
{
    StartUp s({});
    ASSERT_TRUE(s.started);
    KarvMainWindow* w = s.app.mainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTitle().utf8_string(), "Karvex GUI");
    EXPECT_TRUE(w->IsShown());
    EXPECT_TRUE(w->displayEnabled);
    EXPECT_TRUE(w->displayCheck->GetValue());
    EXPECT_TRUE(w->display->IsShown());
    EXPECT_EQ(startUpLines(s.out), "");
}

TEST(KarvGuiStartUp, CommandLineTable)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string lines;    // standard output, seed lines left out
        bool display;         // switched on at start-up
        std::string settings; // the session file to load
        std::string copy, fixed, mcmc, tree;
    };
    const std::vector<Case> cases = {
        {"disable output", {"-d"}, "Initially disabling graphical output\n", false, "", "", "", "", ""},
        {"long disable",
         {"--disableoutput"},
         "Initially disabling graphical output\n",
         false,
         "",
         "",
         "",
         "",
         ""},
        {"file names",
         {"-c", "runs/d.csv", "-F", "g.super", "-m", "/x/m.xml", "-t", "t.xml"},
         "",
         true,
         "",
         "runs|d.csv",
         "|g.super",
         "/x|m.xml",
         "|t.xml"},
        {"session keeps its folder",
         {"-f", "dir/s.xml"},
         "Will try to load file dir/s.xml\n",
         true,
         "dir/s.xml",
         "",
         "",
         "",
         ""},
        {"plain parameter wins",
         {"-f", "a.xml", "b.xml"},
         "Will try to load file b.xml\n",
         true,
         "b.xml",
         "",
         "",
         "",
         ""},
        {"plain parameter alone",
         {"sessions/c.xml"},
         "Will try to load file sessions/c.xml\n",
         true,
         "sessions/c.xml",
         "",
         "",
         "",
         ""},
        // A malformed line: start-up goes on with what the parser found
        // before the fault.
        {"unknown option after",
         {"-d", "--bogus"},
         "Initially disabling graphical output\n",
         false,
         "",
         "",
         "",
         "",
         ""},
        {"unknown option before", {"--bogus", "-d"}, "", true, "", "", "", "", ""},
    };
    auto pair = [](const wxString& dir, const wxString& name) {
        return name.empty() && dir.empty() ? std::string() : dir.utf8_string() + "|" + name.utf8_string();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartUp s(c.args);
        ASSERT_TRUE(s.started);
        KarvMainWindow* w = s.app.mainWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(startUpLines(s.out), c.lines);
        EXPECT_EQ(w->displayEnabled, c.display);
        EXPECT_EQ(w->displayCheck->GetValue(), c.display);
        EXPECT_EQ(s.app.commandLine().settingsFile.utf8_string(), c.settings);
        // The session file read at start-up is the one written later, folder
        // and all; without one it has no name until the user chooses one.
        EXPECT_EQ(w->sessionFile().utf8_string(), c.settings);
        const InputData& d = *w->primaryData;
        EXPECT_EQ(pair(d.copydir, d.copyfile), c.copy);
        EXPECT_EQ(pair(d.fixeddir, d.fixedfile), c.fixed);
        EXPECT_EQ(d.usefixed, !c.fixed.empty());
        EXPECT_EQ(pair(d.mcmcdir, d.mcmcfile), c.mcmc);
        EXPECT_EQ(pair(d.treedir, d.treefile), c.tree);
        // Names only: nothing is read.
        EXPECT_EQ(d.copyData, nullptr);
        EXPECT_TRUE(w->IsShown());
    }
}

// Puts `value` into the first line of `key` at or after `from` in a
// session's text.
void setKey(std::string& text, const std::string& key, const std::string& value, std::size_t from = 0)
{
    const std::string open = "<" + key + ">";
    const std::size_t at = text.find(open, from) + open.size();
    text.replace(at, text.find("</" + key + ">", at) - at, value);
}

// A session file in its own folder "elsewhere" that names a three-row data
// file by a path relative to the working directory, and sets the display's
// width to 1100.
void writeStartUpSession()
{
    std::filesystem::create_directories("elsewhere");
    std::ofstream("startup-data.csv") << "RECIPIENT,a,b,c\na,0,1,2\nb,1,0,2\nc,2,1,0\n";
    std::string text = readText(KARV_SOURCE_DIR "/tests/gui/app/golden/fresh_session.xml");
    setKey(text, "copyfile", "startup-data.csv");
    setKey(text, "usingcopymat", "1");
    setKey(text, "wholeXsize", "1100");
    std::ofstream("elsewhere/s.xml") << text;
}

// The start-up session "elsewhere/others.xml": the three rows of
// writeStartUpSession, and a second data set of two other individuals that
// the upper triangle is to show.
void writeSessionWithOtherSecondDataset()
{
    writeStartUpSession();
    std::ofstream("startup-others.csv") << "RECIPIENT,x,y\nx,0,1\ny,1,0\n";
    std::string text = readText("elsewhere/s.xml");
    const std::size_t second = text.find("<values2>");
    setKey(text, "copyfile", "startup-others.csv", second);
    setKey(text, "usingcopymat", "1", second);
    setKey(text, "view2enabled", "1", second);
    setKey(text, "usesecondata", "1", second);
    std::ofstream("elsewhere/others.xml") << text;
}

// The example session in "lost/", whose files are not beside it.
void writeLostSession()
{
    const std::string text = testsupport::exampleSessionNaming("no-such-folder");
    std::filesystem::create_directories("lost");
    std::ofstream("lost/s.xml") << text;
}

// The character locale (LC_CTYPE, which turns bytes into characters) set
// to `name` for the lifetime of the scope.
class CharacterLocale {
  public:
    explicit CharacterLocale(const char* name) : before_(std::setlocale(LC_CTYPE, nullptr))
    {
        set = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~CharacterLocale() { std::setlocale(LC_CTYPE, before_.c_str()); }
    CharacterLocale(const CharacterLocale&) = delete;
    CharacterLocale& operator=(const CharacterLocale&) = delete;

    bool set = false;

  private:
    std::string before_;
};

// The locales a user may start the program in.
const char* const kLocales[] = {"C", "C.UTF-8"};

// Runs `row` for every locale above and every name a user may give
// (testnames::awkwardFileNames), with that locale in force; a row that fails
// ends only itself.
void forEachLocaleAndName(const std::function<void(const std::string& locale, const std::string& name)>& row)
{
    for (const char* locale : kLocales) {
        for (const testnames::AwkwardName& given : testnames::awkwardFileNames()) {
            SCOPED_TRACE(std::string(locale) + ", " + given.label);
            const CharacterLocale inForce(locale);
            ASSERT_TRUE(inForce.set);
            row(locale, given.bytes);
        }
    }
}

const std::string kThreeRows = "RECIPIENT,a,b,c\na,0,1,2\nb,1,0,2\nc,2,1,0\n";

// Every option gets the name given after it, whatever the locale and
// whatever the bytes of the name, and each box leads to the file on disk
// that the name names: the data are read through the boxes. Each box holds
// the name as text by the file-name rule (fileNameText): Unicode, which
// the toolkit converts without a complaint.
TEST(KarvGuiStartUp, EachOptionTakesTheFileItsNameGives)
{
    forEachLocaleAndName([](const std::string& locale, const std::string& name) {
        const std::string folder = "given-" + locale + "-" + name;
        std::filesystem::create_directories(folder);
        const std::string stem = folder + "/" + name;
        const struct {
            FilePiece piece;
            const char* option;
            std::string file, text;
        } boxes[] = {
            {FilePiece::data, "-c", stem + ".csv", kThreeRows},
            {FilePiece::superIndividuals, "-F", stem + ".super", "G(a,b)\n"},
            {FilePiece::sample, "-m", stem + ".mcmc.xml", "the sample"},
            {FilePiece::tree, "-t", stem + ".tree.xml", "the tree"},
        };
        std::vector<std::string> args;
        for (const auto& box : boxes) {
            testsupport::writeText(box.file, box.text);
            args.insert(args.end(), {box.option, box.file});
        }
        StartUp s(args);
        ASSERT_TRUE(s.started);
        EXPECT_EQ(s.err, "");
        InputData& d = *s.app.mainWindow()->primaryData;
        for (const auto& box : boxes) {
            SCOPED_TRACE(box.option);
            EXPECT_EQ(toFileName(d.filePath(box.piece)), box.file);
            EXPECT_EQ(readText(toFileName(d.filePath(box.piece))), box.text);
            EXPECT_EQ(d.filePath(box.piece).utf8_string(), fileNameText(box.file));
        }
        testsupport::ConsoleCapture quiet;
        ASSERT_TRUE(d.readCopyData());
        EXPECT_EQ(d.copyData->copyMatrix.size(), 2u); // a and b merged into G
    });
}

// A session named after a file name of another option is loaded, whatever
// the locale and the bytes of either name.
TEST(KarvGuiStartUp, TheSessionNamedAfterAnotherOptionIsLoaded)
{
    std::ofstream("startup-data.csv") << kThreeRows;
    std::string session = readText(KARV_SOURCE_DIR "/tests/gui/app/golden/fresh_session.xml");
    setKey(session, "copyfile", "startup-data.csv");
    setKey(session, "usingcopymat", "1");
    forEachLocaleAndName([&session](const std::string& locale, const std::string& name) {
        const std::string folder = "session-" + locale + "-" + name;
        std::filesystem::create_directories(folder);
        const std::string file = testsupport::writeText(folder + "/" + name + ".xml", session);
        StartUp s({"-c", folder + "/" + name + ".csv", file});
        ASSERT_TRUE(s.started);
        EXPECT_EQ(s.err, "");
        KarvMainWindow* w = s.app.mainWindow();
        EXPECT_EQ(toFileName(w->sessionFile()), file);
        ASSERT_NE(w->primaryData->copyData, nullptr);
        EXPECT_TRUE(
            sameExistingFile(toFileName(w->primaryData->filePath(FilePiece::data)), "startup-data.csv"));
    });
}

// A data file whose name is not UTF-8, named on the command line and read,
// is stored in the session (a UTF-8 file) so that the session reads it back.
TEST(KarvGuiStartUp, DataWhoseNameIsNotUtf8ReadBackFromTheirSession)
{
    const std::string data = "roundtrip-M\xfcller.csv";
    testsupport::writeText(data, kThreeRows);
    {
        StartUp s({"-c", data});
        ASSERT_TRUE(s.started);
        KarvMainWindow* w = s.app.mainWindow();
        testsupport::ConsoleCapture quiet;
        ASSERT_TRUE(w->primaryData->readCopyData());
        w->setSessionFile("roundtrip.xml");
        ASSERT_TRUE(w->saveSession());
    }
    EXPECT_TRUE(isUtf8Text(readText("roundtrip.xml")));
    StartUp s({"roundtrip.xml"});
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.err, "");
    const InputData& d = *s.app.mainWindow()->primaryData;
    ASSERT_NE(d.copyData, nullptr);
    EXPECT_TRUE(sameExistingFile(toFileName(d.filePath(FilePiece::data)), data));
}

// The headers of the files a run writes name a file as the program's
// windows and sessions hold its name: the windows' text of every name is
// the engine's text of it (fileNameText), Unicode that the toolkit converts
// without a complaint, and it reads back to the same bytes, through the
// windows' text and through a header's.
TEST(KarvGuiStartUp, HeadersNameAFileAsTheWindowsHoldIt)
{
    // Names built from the bytes at the edges of UTF-8 sequences.
    for (const std::string& name : testnames::edgeFileNames()) {
        const std::string text = fileNameText(name);
        const wxString held = fromFileName(name);
        ASSERT_EQ(held.utf8_string(), text) << testing::PrintToString(name);
        ASSERT_EQ(toFileName(held), name) << testing::PrintToString(name);
        ASSERT_EQ(headerName(held), text) << testing::PrintToString(name);
        ASSERT_EQ(toFileName(pathOfHeaderName(text)), name) << testing::PrintToString(name);
    }
}

// Once the program has started, the toolkit reads and passes on file names
// by the program's rule, whatever the system set its own conversion to
// (here strict UTF-8, which no byte outside UTF-8 fits, so that it could
// not read some names at all): a line naming files in any bytes is taken
// whole, and the names the toolkit reads itself, such as the working
// folder, are the windows' text of the same bytes.
TEST(KarvGuiStartUp, TheToolkitTakesFileNamesByTheProgramsRule)
{
    std::ofstream("startup-data.csv") << kThreeRows;
    struct ToolkitFileNames {
        wxMBConv* saved = wxConvFileName;
        ToolkitFileNames() { wxConvFileName = &wxConvUTF8; }
        ~ToolkitFileNames() { wxConvFileName = saved; }
        ToolkitFileNames(const ToolkitFileNames&) = delete;
        ToolkitFileNames& operator=(const ToolkitFileNames&) = delete;
    } strict;
    StartUp s({"-d", "-m", "sample.xml", "-c", "M\xfcller.csv"});
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.err, "");
    KarvMainWindow* w = s.app.mainWindow();
    const InputData& d = *w->primaryData;
    EXPECT_EQ(toFileName(d.filePath(FilePiece::data)), "M\xfcller.csv");
    EXPECT_EQ(toFileName(d.filePath(FilePiece::sample)), "sample.xml");
    EXPECT_FALSE(w->displayEnabled);

    for (const testnames::AwkwardName& name : testnames::awkwardFileNames()) {
        SCOPED_TRACE(name.label);
        const std::string text = fileNameText(name.bytes);
        EXPECT_EQ(wxString(name.bytes.c_str(), *wxConvFileName).utf8_string(), text);
        const wxCharBuffer bytes = fromFileName(name.bytes).fn_str();
        EXPECT_EQ(std::string(bytes.data()), name.bytes);
        const std::filesystem::path folder = std::filesystem::absolute("toolkit-" + name.bytes);
        std::filesystem::create_directories(folder);
        const testsupport::InFolder here(folder);
        EXPECT_EQ(wxGetCwd().utf8_string(), fileNameText(folder.string()));
    }
}

TEST(KarvGuiStartUp, LoadsTheNamedSessionFromItsOwnFolder)
{
    writeStartUpSession();
    const struct {
        std::vector<std::string> args;
        bool display;
    } cases[] = {{{"-f", "elsewhere/s.xml"}, true},
                 {{"elsewhere/s.xml"}, true},
                 {{"-d", "-f", "elsewhere/s.xml"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size());
        StartUp s(c.args);
        ASSERT_TRUE(s.started);
        KarvMainWindow* w = s.app.mainWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->sessionFile().utf8_string(), "elsewhere/s.xml");
        ASSERT_NE(w->primaryData->copyData, nullptr);
        EXPECT_EQ(w->primaryData->getIndName(2).utf8_string(), "c");
        EXPECT_TRUE(w->viewRawItem->IsEnabled());
        EXPECT_EQ(w->display->wholeWidth, 1100);
        EXPECT_EQ(w->displayEnabled, c.display);
        EXPECT_EQ(w->display->IsShown(), c.display);
        // The steps are announced as "Read file" announces them.
        EXPECT_NE(s.out.find("Will try to load file elsewhere/s.xml\nREADING VALUES\nreading copy data: "
                             "startup-data.csv\n"),
                  std::string::npos)
            << s.out;
        EXPECT_NE(s.out.find("READING SETTINGS\n"), std::string::npos) << s.out;
        EXPECT_EQ(s.err, "");
        EXPECT_TRUE(w->IsShown());
    }
}

TEST(KarvGuiStartUp, AMissingSessionFileLeavesTheEmptySession)
{
    StartUp s({"-f", "elsewhere/none.xml"});
    ASSERT_TRUE(s.started);
    KarvMainWindow* w = s.app.mainWindow();
    EXPECT_EQ(s.err, "Can't open input file elsewhere/none.xml\nError opening file!\n\n");
    EXPECT_EQ(w->primaryData->copyData, nullptr);
    EXPECT_TRUE(w->displayEnabled);
    EXPECT_EQ(w->sessionFile().utf8_string(), "elsewhere/none.xml");
}

TEST(KarvGuiStartUp, ASessionWhoseFilesCannotBeReadSaysWhichInABox)
{
    writeLostSession();

    std::string caption, message;
    wxTEST_DIALOG(StartUp s({"-f", "lost/s.xml"}); EXPECT_TRUE(s.started);
                  // The console still tells what failed.
                  EXPECT_NE(s.err.find("Invalid file!"), std::string::npos) << s.err;
                  EXPECT_EQ(s.app.mainWindow()->primaryData->copyData, nullptr),
                  windowtest::MessageBoxAnswer(&caption, &message));
    EXPECT_EQ(caption, "Session not restored");
    EXPECT_NE(message.find("lost/s.xml could not be restored in full"), std::string::npos) << message;
    for (const char* name :
         {"example_matrix.csv", "example_super.txt", "example_mcmc.xml", "example_tree.xml"})
        EXPECT_NE(message.find(std::string("no-such-folder/") + name), std::string::npos) << message;
}

// A data file given where a session is meant: the load is told in one box
// and changes nothing, and the file is not replaced by the first Write file
// unasked, even after its data were read.
TEST(KarvGuiStartUp, AFileThatHoldsNoSessionIsToldAndNotReplacedUnasked)
{
    const std::string matrix = "#Cfactor 0.5\nRECIPIENT,a,b,c\na,0,1,2\nb,1,0,2\nc,2,1,0\n";
    std::ofstream("startup-matrix.csv") << matrix;
    // The data the user meant, in a copy: the file given holds nothing on
    // show, so only the question guards it.
    std::ofstream("startup-data.csv") << matrix;
    filestest::UserAnswers answers(wxNO);
    StartUp s({"startup-matrix.csv"});
    ASSERT_TRUE(s.started);
    KarvMainWindow* w = s.app.mainWindow();
    const std::string told =
        "The file startup-matrix.csv is not a session file: it has no <kvgui_settings> line. Nothing was "
        "loaded from it.";
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].caption, "Session not restored");
    EXPECT_EQ(answers.asked[0].message, told);
    EXPECT_EQ(s.err, told + "\n");
    EXPECT_EQ(startUpLines(s.out), "Will try to load file startup-matrix.csv\n");
    EXPECT_EQ(w->primaryData->copyData, nullptr);
    EXPECT_TRUE(w->displayEnabled);

    apptest::choose(w, wxID_OPEN);
    DataWindow* files = w->dataWindow;
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(filestest::statusOf(files), "Status: Metafile read failure");
    // The data the user meant, read.
    windowtest::type(files->dataFileText, "Filename: startup-data.csv");
    filestest::pressQuietly(files->readDataButton);
    ASSERT_EQ(filestest::statusOf(files), "Status: Datafile read success");
    ASSERT_NE(w->primaryData->copyData, nullptr);

    // No, twice: the file stays byte for byte.
    for (std::size_t i = 0; i < 2; ++i) {
        filestest::pressQuietly(files->writeSettingsButton);
        ASSERT_EQ(answers.asked.size(), 2u + i);
        EXPECT_EQ(answers.asked.back().caption, "Overwrite session?");
        EXPECT_TRUE(answers.asked.back().style & wxNO_DEFAULT);
        EXPECT_EQ(readText("startup-matrix.csv"), matrix);
    }
    // Yes writes the session, and the next save asks no more.
    answers.answer = wxYES;
    filestest::pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(answers.asked.size(), 4u);
    EXPECT_EQ(filestest::statusOf(files), "Status: Metafile write success");
    EXPECT_EQ(readText("startup-matrix.csv").rfind("<kvgui_settings>\n", 0), 0u);
    filestest::pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(answers.asked.size(), 4u);
}

// Given where a session is meant, the data file whose data are then read from
// it is never replaced by Write file: it holds the data on show, and the
// refusal comes before any question.
TEST(KarvGuiStartUp, TheDataReadFromAFileGivenAsTheSessionAreNotReplacedByWriteFile)
{
    const std::string matrix = "#Cfactor 0.5\nRECIPIENT,a,b,c\na,0,1,2\nb,1,0,2\nc,2,1,0\n";
    std::ofstream("startup-mydata.csv") << matrix;
    filestest::UserAnswers answers(wxYES);
    StartUp s({"startup-mydata.csv"});
    ASSERT_TRUE(s.started);
    KarvMainWindow* w = s.app.mainWindow();
    apptest::choose(w, wxID_OPEN);
    DataWindow* files = w->dataWindow;
    ASSERT_NE(files, nullptr);
    windowtest::type(files->dataFileText, "Filename: startup-mydata.csv");
    filestest::pressQuietly(files->readDataButton);
    ASSERT_EQ(filestest::statusOf(files), "Status: Datafile read success");
    answers.asked.clear();

    filestest::pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(filestest::statusOf(files), "Status: Metafile write failure");
    EXPECT_EQ(readText("startup-mydata.csv"), matrix);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].caption, fileguard::kFileInUseCaption);
    EXPECT_EQ(
        answers.asked[0].message,
        "The file startup-mydata.csv holds the copy-count data shown for the first data set, and writing it "
        "would replace that. Nothing was written: choose another name.");
}

TEST(KarvGuiStartUp, ASessionIsLoadedAsReadFileLoadsIt)
{
    writeSessionWithOtherSecondDataset();
    StartUp s({"-f", "elsewhere/others.xml"});
    ASSERT_TRUE(s.started);
    KarvMainWindow* w = s.app.mainWindow();
    // Why the second data set is not shown.
    EXPECT_NE(s.out.find("The second dataset has 2 rows and the first has 3, so they do not hold the same "
                         "individuals. The second dataset is not shown.\n"),
              std::string::npos)
        << s.out;

    // "Read file" on the same session prints the same lines, and both end
    // as loaded, without a box.
    filestest::UserAnswers answers;
    apptest::choose(w, wxID_OPEN);
    ASSERT_NE(w->dataWindow, nullptr);
    std::string readFile;
    {
        testsupport::ConsoleCapture console;
        windowtest::press(w->dataWindow->readSettingsButton);
        readFile = console.outText();
    }
    EXPECT_EQ(w->dataWindow->statusText->GetLabel().utf8_string(), "Status: Metafile read success");
    EXPECT_EQ(startUpLines(s.out), "Will try to load file elsewhere/others.xml\n" + startUpLines(readFile));
    EXPECT_TRUE(answers.asked.empty());
}

TEST(KarvGuiStartUp, TheFileManagerShowsAStartUpLoadThatFailed)
{
    writeStartUpSession();
    writeLostSession();
    const struct {
        std::vector<std::string> args;
        std::string status;
        std::size_t boxes;
    } cases[] = {
        // A load that went well leaves nothing to report.
        {{"-f", "elsewhere/s.xml"}, "Status: Nothing to report", 0},
        {{"-f", "elsewhere/none.xml"}, "Status: Metafile read failure", 0},
        {{"-f", "lost/s.xml"}, "Status: Metafile read failure", 1},
        {{"-d", "-f", "lost/s.xml"}, "Status: Metafile read failure", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        filestest::UserAnswers answers;
        StartUp s(c.args);
        ASSERT_TRUE(s.started);
        EXPECT_EQ(answers.asked.size(), c.boxes);
        KarvMainWindow* w = s.app.mainWindow();
        apptest::choose(w, wxID_OPEN);
        ASSERT_NE(w->dataWindow, nullptr);
        EXPECT_EQ(w->dataWindow->statusText->GetLabel().utf8_string(), c.status);
    }
}

// A session named at start-up that exists but cannot be read (a folder,
// given with "-f", after "-d" or alone; a link that leads to itself) or
// whose first block is cut short: the program comes up, the load is told in
// one box and on standard error, the first file manager shows the failure,
// and Write file asks before it replaces the file.
TEST(KarvGuiStartUp, ASessionThatCannotBeReadOrIsCutShortIsToldAndNotReplacedUnasked)
{
    std::filesystem::create_directories("startup-folder");
    std::filesystem::remove("startup-loop.xml");
    std::filesystem::create_symlink("startup-loop.xml", "startup-loop.xml");
    const std::string session = readText(KARV_SOURCE_DIR "/examples/example_session.xml");
    std::ofstream("startup-cut.xml") << session.substr(0, session.find("<mcmcfile>"));
    const struct {
        std::vector<std::string> args;
        std::string why; // what the box says of the file
    } cases[] = {
        {{"-f", "startup-folder"}, "The file startup-folder could not be read: it is a folder."},
        {{"-d", "startup-folder"}, "The file startup-folder could not be read: it is a folder."},
        {{"startup-folder"}, "The file startup-folder could not be read: it is a folder."},
        {{"startup-loop.xml"}, "The file startup-loop.xml could not be read: "},
        {{"startup-cut.xml"},
         "The session file startup-cut.xml is cut short: its <values> block has no "
         "</values> line."},
    };
    for (const auto& c : cases) {
        const std::string file = c.args.back();
        SCOPED_TRACE(c.args.front() + " " + file);
        filestest::UserAnswers answers(wxNO);
        StartUp s(c.args);
        ASSERT_TRUE(s.started);
        KarvMainWindow* w = s.app.mainWindow();
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, "Session not restored");
        EXPECT_EQ(answers.asked[0].message.rfind(c.why, 0), 0u) << answers.asked[0].message;
        EXPECT_EQ(s.err.substr(s.err.size() - std::min(s.err.size(), answers.asked[0].message.size() + 1)),
                  answers.asked[0].message + "\n");
        EXPECT_EQ(w->displayEnabled, c.args.front() != "-d");
        EXPECT_EQ(w->primaryData->copyData, nullptr);

        apptest::choose(w, wxID_OPEN);
        DataWindow* files = w->dataWindow;
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(filestest::statusOf(files), "Status: Metafile read failure");
        const std::string laid = testsupport::whatIsAt(file);
        filestest::pressQuietly(files->writeSettingsButton);
        ASSERT_EQ(answers.asked.size(), 2u);
        EXPECT_EQ(answers.asked[1].caption, "Overwrite session?");
        EXPECT_TRUE(answers.asked[1].style & wxNO_DEFAULT);
        EXPECT_EQ(testsupport::whatIsAt(file), laid);
    }
}

// A named pipe, a link to one, a socket or a device given as the session at
// start-up is refused at once, as a folder is: the program comes up, one box
// and one line on standard error name the file and what it is, and nothing
// is loaded. Write file asks first; told yes, it writes nothing to a pipe or
// a socket and names it, and writes a device in place.
TEST(KarvGuiStartUp, ASessionThatIsNotAnOrdinaryFileIsRefusedAtOnce)
{
    const testsupport::NonOrdinaryFiles others("startup-others");
    for (const testsupport::NonOrdinaryFile& file : others.all()) {
        SCOPED_TRACE(file.label);
        filestest::UserAnswers answers(wxNO);
        std::unique_ptr<StartUp> s;
        bool overran = false;
        {
            const testsupport::HangGuard guard(others.pipe());
            s = std::make_unique<StartUp>(std::vector<std::string>{"-f", file.name});
            overran = guard.overran();
        }
        EXPECT_FALSE(overran) << "not refused at once";
        ASSERT_TRUE(s->started);
        KarvMainWindow* w = s->app.mainWindow();
        const std::string told =
            "The file " + file.name + " could not be read: " + file.what + ". Nothing was loaded from it.";
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, "Session not restored");
        EXPECT_EQ(answers.asked[0].message, told);
        EXPECT_EQ(s->err, told + "\n");
        EXPECT_EQ(w->primaryData->copyData, nullptr);
        EXPECT_TRUE(w->displayEnabled);

        apptest::choose(w, wxID_OPEN);
        DataWindow* files = w->dataWindow;
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(filestest::statusOf(files), "Status: Metafile read failure");
        filestest::pressQuietly(files->writeSettingsButton);
        ASSERT_EQ(answers.asked.size(), 2u);
        EXPECT_EQ(answers.asked[1].caption, "Overwrite session?");
        answers.answer = wxYES;
        const bool device = file.what == "it is a device";
        std::string console;
        {
            const testsupport::HangGuard guard(others.pipe());
            console = filestest::pressQuietly(files->writeSettingsButton);
            overran = guard.overran();
        }
        EXPECT_FALSE(overran) << "not refused at once";
        EXPECT_EQ(filestest::statusOf(files),
                  device ? "Status: Metafile write success" : "Status: Metafile write failure");
        EXPECT_EQ(console.find("The file " + file.name + " could not be written: " + file.what +
                               ". Nothing was written.\n"),
                  device ? std::string::npos : 0u)
            << console;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(others.pipe()));
}

// Standard input redirected from a session file ("karvgui -f /dev/stdin <
// s.xml") is that file, which loads.
TEST(KarvGuiStartUp, ASessionGivenAsRedirectedStandardInputLoads)
{
    writeStartUpSession();
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    const int session = ::open("elsewhere/s.xml", O_RDONLY);
    ASSERT_GE(session, 0);
    ASSERT_EQ(::dup2(session, 0), 0);
    ::close(session);
    StartUp s({"-f", "/dev/stdin"});
    ::dup2(saved, 0);
    ::close(saved);
    ASSERT_TRUE(s.started);
    KarvMainWindow* w = s.app.mainWindow();
    EXPECT_EQ(s.err, "");
    ASSERT_NE(w->primaryData->copyData, nullptr);
    EXPECT_EQ(w->primaryData->getIndName(2).utf8_string(), "c");
    EXPECT_EQ(w->display->wholeWidth, 1100);
}

// The reporter's case, as a user who may not read the session file: it is
// told, and the session is not replaced by an empty one unasked. A suite run
// as root, who reads every file, starts the program as another user.
TEST(KarvGuiStartUp, ASessionTheUserMayNotReadIsToldAndNotReplacedUnasked)
{
    std::filesystem::create_directories("startup-locked");
    const std::string file = "startup-locked/locked.xml";
    std::filesystem::remove(file);
    std::filesystem::copy_file(KARV_SOURCE_DIR "/examples/example_session.xml", file);
    const auto size = std::filesystem::file_size(file);
    std::filesystem::permissions(file, std::filesystem::perms::none);
    {
        const testsupport::NotRoot user;
        ASSERT_TRUE(user.ok());
        filestest::UserAnswers answers(wxNO);
        StartUp s({file});
        ASSERT_TRUE(s.started);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, "Session not restored");
        EXPECT_EQ(answers.asked[0].message, "The file " + file + " could not be read: " +
                                                systemReason(EACCES) + ". Nothing was loaded from it.");
        KarvMainWindow* w = s.app.mainWindow();
        apptest::choose(w, wxID_OPEN);
        DataWindow* files = w->dataWindow;
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(filestest::statusOf(files), "Status: Metafile read failure");
        filestest::pressQuietly(files->writeSettingsButton);
        ASSERT_EQ(answers.asked.size(), 2u);
        EXPECT_EQ(answers.asked[1].caption, "Overwrite session?");
        EXPECT_TRUE(answers.asked[1].style & wxNO_DEFAULT);
    }
    EXPECT_EQ(std::filesystem::file_size(file), size);
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Whatever fails while the session named at start-up is loaded and told
// is told as Read file tells it, and the program comes up all the same.
TEST(KarvGuiStartUp, AFailureWhileTheStartUpSessionIsToldLetsTheProgramComeUp)
{
    std::ofstream("startup-notes.csv") << "notes\n";
    // The file manager's boxes fail while this lives.
    struct FailingBoxes {
        DataWindow::AskUser saved = DataWindow::askUser;
        FailingBoxes()
        {
            DataWindow::askUser = [](const wxString&, const wxString&, long, wxWindow*) -> int {
                throw std::runtime_error("The box could not be shown");
            };
        }
        ~FailingBoxes() { DataWindow::askUser = saved; }
        FailingBoxes(const FailingBoxes&) = delete;
        FailingBoxes& operator=(const FailingBoxes&) = delete;
    } failing;
    windowtest::SeenBox seen;
    bool started = false;
    wxTEST_DIALOG(StartUp s({"startup-notes.csv"}); started = s.started;
                  EXPECT_NE(s.err.find("The box could not be shown\n"), std::string::npos) << s.err;
                  EXPECT_TRUE(s.app.mainWindow()->IsShown()), windowtest::MessageBoxAnswer(&seen));
    EXPECT_TRUE(started);
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(seen.message, "The box could not be shown");
}

TEST(KarvGuiStartUp, HelpEndsStartUpWithoutAWindow)
{
    StartUp s({"-d", "-h"});
    EXPECT_FALSE(s.started);
    EXPECT_EQ(s.app.mainWindow(), nullptr);
}

TEST(KarvGuiStartUp, AFailureNoHandlerCaughtIsPrintedAndTheProgramGoesOn)
{
    KarvGui app;
    const struct {
        std::function<void()> raise;
        std::string line;
    } cases[] = {
        {[] { throw TextError("Data error"); }, "Data error\n"},
        {[] { throw std::out_of_range("row 9"); }, "row 9\n"},
        {[] { throw 3; }, "Unknown error\n"},
    };
    for (const auto& c : cases) {
        testsupport::ConsoleCapture console;
        bool goesOn = false;
        try {
            c.raise();
        } catch (...) {
            goesOn = app.OnExceptionInMainLoop();
        }
        EXPECT_TRUE(goesOn);
        EXPECT_EQ(console.errText(), c.line);
    }
}

// The program run as a process.
struct Probe {
    std::string out, err, status;
    std::vector<std::string> windows;
};

// Where the probe script and the program are found: the build's own by
// default, or the same files by other paths (one holding a space, say).
struct ProgramPlace {
    std::string probe = KARV_SOURCE_DIR "/tests/gui/app/start_probe.sh";
    std::string program = KARV_BINARY_DIR "/gui/app/karvgui";
};

// The program started through the probe script with `args` (shell words, as
// a user types them) after `environment`; what it showed is kept in
// probe-`name`.
Probe runProgram(const std::string& name, const std::string& args, const std::string& environment = "",
                 const ProgramPlace& place = ProgramPlace())
{
    const std::string dir = std::string("probe-") + name;
    const std::string command = environment + " " + shellQuoted(place.probe) + " " +
                                shellQuoted(place.program) + " " + shellQuoted(dir) + " " + args;
    const int rc = std::system(command.c_str());
    EXPECT_EQ(rc, 0) << command;
    Probe p;
    p.out = readText(dir + "/stdout");
    p.err = readText(dir + "/stderr");
    p.status = readText(dir + "/status");
    p.windows = testsupport::linesOf(readText(dir + "/windows"));
    return p;
}

int countOf(const std::vector<std::string>& names, const std::string& name)
{
    int n = 0;
    for (const std::string& s : names)
        n += s == name;
    return n;
}

TEST(KarvGuiProgram, HelpPrintsTheUsageAndEndsWithoutAWindow)
{
    const Probe p = runProgram("help", "-h");
    EXPECT_EQ(p.status, "0\n");
    EXPECT_NE(p.err.find("displays help on the command line parameters"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("Load a Karvex settings file"), std::string::npos) << p.err;
    EXPECT_EQ(countOf(p.windows, "Karvex GUI"), 0);
}

// The options as the toolkit's parser prints them.
const char* const kUsage =
    "Usage: karvgui [-h] [-d] [-c <str>] [-F <str>] [-m <str>] [-t <str>] [-f <str>] [Load a Karvex settings "
    "file]\n"
    "  -h, --help               \tdisplays help on the command line parameters\n"
    "  -d, --disableoutput      \tdisables the graphical output, for large data files\n"
    "  -c, --coinheritance=<str>\tSet (without loading) the data (coinheritance) filename\n"
    "  -F, --fixed=<str>        \tSet (without loading) the fixed continent filename\n"
    "  -m, --mcmc=<str>         \tSet (without loading) the Karvex MCMC filename\n"
    "  -t, --tree=<str>         \tSet (without loading) the Karvex Tree filename\n"
    "  -f, --karvexfile=<str>   \tLoad a Karvex settings file\n";

TEST(KarvGuiProgram, HelpIsPrintedWithOrWithoutADisplayAndEndsWithStatusZero)
{
    // The test runs on a display: a row that keeps it starts the program
    // with one.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    const struct {
        const char* name;
        const char* environment;
        const char* args;
    } cases[] = {
        {"no display", "env -u DISPLAY", "-h"},
        {"no display, long", "env -u DISPLAY", "--help"},
        {"no display, after another option", "env -u DISPLAY", "-d -h"},
        {"the test's display", "", "-h"},
        {"the test's display, long", "", "--help"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = "help-" + std::to_string(row++);
        std::filesystem::create_directories(dir);
        // A program that went on to open its window would never end.
        const std::string command = std::string(c.environment) + " timeout 60 " +
                                    shellQuoted(KARV_BINARY_DIR "/gui/app/karvgui") + " " + c.args + " >'" +
                                    dir + "/stdout' 2>'" + dir + "/stderr'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(readText(dir + "/stderr"), kUsage);
        EXPECT_EQ(readText(dir + "/stdout"), "");
    }
}

// A line the parser refuses before "-h" asks for no help: the program goes
// on with what the parser found, and tells the fault once.
TEST(KarvGuiProgram, AMalformedLineBeforeHelpStartsTheProgram)
{
    const Probe p = runProgram("bogus-help", "--bogus -h");
    EXPECT_EQ(p.status, "running\n");
    EXPECT_EQ(countOf(p.windows, "Karvex GUI"), 1);
    EXPECT_EQ(p.err, std::string(kUsage) + "Unknown long option 'bogus'\n") << p.err;
}

TEST(KarvGuiProgram, StartsWithTheMainWindowAndNoPopupWithoutAnIcon)
{
    // A data folder without any of the program's files.
    const Probe p =
        runProgram("noicon", "-d -f dir/s.xml", "KARVGUI_DATA_DIR=" + shellQuoted(KARV_BINARY_DIR));
    EXPECT_EQ(p.status, "running\n");
    EXPECT_EQ(countOf(p.windows, "Karvex GUI"), 1);
    // The toolkit names its own helper windows after the program; any other
    // named window would be a popup.
    for (const std::string& name : p.windows)
        EXPECT_TRUE(name == "Karvex GUI" || name == "karvgui") << name;
    EXPECT_EQ(startUpLines(p.out), "Initially disabling graphical output\nWill try to load file dir/s.xml\n");
    // The named session file does not exist: its two console lines and
    // nothing else, no popup.
    EXPECT_EQ(p.err, "Can't open input file dir/s.xml\nError opening file!\n\n");
}

// A folder given as the session, with "-f", after "-d" or alone: the
// program comes up with its main window and the box that tells the failed
// load, and once the user has closed them it ends with status 0.
TEST(KarvGuiProgram, AFolderGivenAsTheSessionIsToldAndTheProgramEndsWithStatusZero)
{
    std::filesystem::create_directories("startup-sub");
    const struct {
        const char* name;
        const char* args;
        const char* folder;
    } cases[] = {{"folder-f", "-f startup-sub", "startup-sub"},
                 {"folder-d", "-d startup-sub", "startup-sub"},
                 {"folder", "startup-sub", "startup-sub"},
                 {"folder-dot", ".", "."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Probe p = runProgram(c.name, c.args, "START_PROBE_CLOSE=yes");
        EXPECT_EQ(p.status, "0\n");
        EXPECT_EQ(countOf(p.windows, "Karvex GUI"), 1);
        EXPECT_EQ(countOf(p.windows, "Session not restored"), 1);
        EXPECT_EQ(p.err, "The file " + std::string(c.folder) +
                             " could not be read: it is a folder. Nothing was loaded from it.\n");
    }
}

// The probe script and the program reached through folders whose paths
// hold a space (links to the source and build folders), with the program's
// console and the session in such folders too: help ends with status 0, and
// a folder given as the session is told in a box that the script closes.
TEST(KarvGuiProgram, StartsFromFoldersWhosePathsHoldASpace)
{
    namespace fs = std::filesystem;
    const fs::path links = fs::current_path() / "sp ace";
    fs::remove_all(links);
    fs::create_directories(links);
    fs::create_directory_symlink(KARV_SOURCE_DIR, links / "karv source");
    fs::create_directory_symlink(KARV_BINARY_DIR, links / "karv build");
    fs::create_directories("startup sp ace");
    ProgramPlace place;
    place.probe = (links / "karv source/tests/gui/app/start_probe.sh").string();
    place.program = (links / "karv build/gui/app/karvgui").string();

    const Probe help = runProgram("help sp ace", "-h", "", place);
    EXPECT_EQ(help.status, "0\n");
    EXPECT_EQ(help.err, kUsage);

    const Probe folder = runProgram("folder sp ace", "-f 'startup sp ace'", "START_PROBE_CLOSE=yes", place);
    EXPECT_EQ(folder.status, "0\n");
    EXPECT_EQ(countOf(folder.windows, "Karvex GUI"), 1);
    EXPECT_EQ(countOf(folder.windows, "Session not restored"), 1);
    EXPECT_EQ(folder.err,
              "The file startup sp ace could not be read: it is a folder. Nothing was loaded from it.\n");
}

// A named pipe, a link to one, a socket or an endless device given as the
// session: the program comes up at once with its main window and the box
// that names the file and what it is, and once the user has closed them it
// ends with status 0.
TEST(KarvGuiProgram, ASessionThatIsNotAnOrdinaryFileIsToldAndTheProgramEndsWithStatusZero)
{
    const testsupport::NonOrdinaryFiles others("program-others");
    std::vector<testsupport::NonOrdinaryFile> files = others.all();
    files.back() = {"endless device", "/dev/urandom", "it is a device"};
    int row = 0;
    for (const testsupport::NonOrdinaryFile& file : files) {
        SCOPED_TRACE(file.label);
        const Probe p = runProgram("other-" + std::to_string(row++), "-f " + shellQuoted(file.name),
                                   "START_PROBE_CLOSE=yes");
        EXPECT_EQ(p.status, "0\n");
        EXPECT_EQ(countOf(p.windows, "Karvex GUI"), 1);
        EXPECT_EQ(countOf(p.windows, "Session not restored"), 1);
        EXPECT_EQ(p.err, "The file " + file.name + " could not be read: " + file.what +
                             ". Nothing was loaded from it.\n");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(others.pipe()));
}

TEST(KarvGuiProgram, LoadsASessionFromAnotherFolder)
{
    writeStartUpSession();
    const struct {
        const char* name;
        const char* args;
        const char* first; // the first start-up line
    } cases[] = {{"session", "-f elsewhere/s.xml", "Will try to load file elsewhere/s.xml\n"},
                 {"session-d", "-d -f elsewhere/s.xml", "Initially disabling graphical output\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Probe p = runProgram(c.name, c.args);
        EXPECT_EQ(p.status, "running\n");
        EXPECT_EQ(countOf(p.windows, "Karvex GUI"), 1);
        for (const std::string& name : p.windows)
            EXPECT_TRUE(name == "Karvex GUI" || name == "karvgui") << name;
        const std::string lines = startUpLines(p.out);
        EXPECT_EQ(lines.rfind(c.first, 0), 0u) << lines;
        EXPECT_NE(lines.find("reading copy data: startup-data.csv\nsuccess...\n"), std::string::npos)
            << lines;
        EXPECT_EQ(p.err, "");
    }
}

// The program itself, started in the locale a user may have: the names
// reach it as given. Under "C" a UTF-8 name is not misread; in a UTF-8
// locale a name that is not UTF-8 is neither dropped nor leaves the names
// after it in its place.
TEST(KarvGuiProgram, FileNamesReachTheProgramAsGivenInEveryLocale)
{
    writeStartUpSession();
    for (const std::string folder : {"Donn\u00e9es", "M\xfcller"}) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file("elsewhere/s.xml", folder + "/s.xml",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const struct {
        const char* name;
        const char* environment;
        std::string args;
        std::string session; // as the console names it
    } cases[] = {
        {"C, UTF-8 session", "LC_ALL=C",
         "'Donn\xc3\xa9"
         "es/s.xml'",
         "Donn\u00e9es/s.xml"},
        {"UTF-8, Latin-1 data before the session", "LC_ALL=C.UTF-8", "-c 'M\xfcller.csv' elsewhere/s.xml",
         "elsewhere/s.xml"},
        {"no locale, Latin-1 data before the session", "env -u LC_ALL -u LANG -u LC_CTYPE",
         "-c 'M\xfcller.csv' 'Donn\xc3\xa9"
         "es/s.xml'",
         "Donn\u00e9es/s.xml"},
        {"UTF-8, Latin-1 session", "LC_ALL=C.UTF-8", "'M\xfcller/s.xml'", ""},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Probe p = runProgram("names-" + std::to_string(row++), c.args, c.environment);
        EXPECT_EQ(p.status, "running\n");
        EXPECT_EQ(p.err, "");
        const std::string lines = startUpLines(p.out);
        if (!c.session.empty()) {
            EXPECT_EQ(lines.rfind("Will try to load file " + c.session + "\n", 0), 0u) << lines;
        }
        EXPECT_NE(lines.find("reading copy data: startup-data.csv\nsuccess...\n"), std::string::npos)
            << lines;
    }
}

// The program itself, given files and folders whose names hold any byte
// run: it comes up without a complaint, names the session on the console
// as the windows hold its name, and reads the session and the data it
// leads to.
TEST(KarvGuiProgram, NamesOfEveryByteRunReachTheProgram)
{
    writeStartUpSession();
    int row = 0;
    for (const testnames::AwkwardName& name : testnames::awkwardFileNames()) {
        SCOPED_TRACE(name.label);
        const std::string folder = "bytes-" + name.bytes;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file("elsewhere/s.xml", folder + "/s.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        testsupport::writeText(folder + "/" + name.bytes + ".csv", kThreeRows);
        const Probe p = runProgram("bytes-" + std::to_string(row++),
                                   "-c " + shellQuoted(folder + "/" + name.bytes + ".csv") + " " +
                                       shellQuoted(folder + "/s.xml"));
        EXPECT_EQ(p.status, "running\n");
        EXPECT_EQ(countOf(p.windows, "Karvex GUI"), 1);
        EXPECT_EQ(p.err, "");
        const std::string lines = startUpLines(p.out);
        EXPECT_EQ(lines.rfind("Will try to load file " + fileNameText(folder) + "/s.xml\n", 0), 0u) << lines;
        EXPECT_NE(lines.find("reading copy data: startup-data.csv\nsuccess...\n"), std::string::npos)
            << lines;
    }
}

} // namespace
