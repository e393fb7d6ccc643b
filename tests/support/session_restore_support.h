#pragma once
// The session tests on the example data set, driven through the real main
// window and file manager: the example laid out in a folder of the test's
// own, what a user sees of the first data set, the heat map's picture, and
// a session read with the file manager.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "console_capture.h"
#include "data.h"
#include "data_window.h"
#include "data_window_test.h"
#include "display_settings.h"
#include "example_session_text.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_test.h"
#include "session_test.h"
#include "test_workdir.h"
#include "text_test_support.h"

namespace restoretest {

namespace fs = std::filesystem;
using testsupport::readText;
using testsupport::testFile;
using testsupport::writeText;

inline const std::string kExamples = KARV_SOURCE_DIR "/examples/";

// A fresh folder of this test's own, as an absolute path.
inline fs::path freshFolder(const std::string& name)
{
    const fs::path dir = fs::absolute(testFile(name));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The example data set in dir/examples and its session, with a
// classification added, as dir/base.xml, naming the files' folder `folder`
// (as the program writes it, or as an earlier version wrote it from `dir`).
inline void layOutExample(const fs::path& dir, const std::string& folder = "./examples")
{
    fs::create_directories(dir / "examples");
    for (const char* name :
         {"example_matrix.csv", "example_super.txt", "example_mcmc.xml", "example_tree.xml"})
        fs::copy_file(kExamples + name, dir / "examples" / name);
    std::string session = testsupport::exampleSessionNaming(folder);
    const std::string empty = "<classificationlabels></classificationlabels>";
    session.replace(session.find(empty), empty.size(),
                    "<classificationlabels>North;South</classificationlabels>");
    const std::string index = "<classificationindex>-1;-1;-1;";
    session.replace(session.find(index), index.size(), "<classificationindex>0;1;0;");
    writeText((dir / "base.xml").string(), session);
}

// What a user sees of the first data set.
struct Shown {
    std::vector<std::string> names;
    std::vector<std::vector<double>> counts;
    std::vector<std::vector<double>> sample;
    std::string stateAndTree;
    std::vector<std::string> popnames;
    std::vector<int> poporder;
    std::vector<int> popDisplayOrder;
    std::vector<int> treeIndOrder;
    std::vector<int> displaylabels;
    std::vector<std::string> classificationlabels;
    std::vector<int> classificationindex;
    ViewMode view = ViewMode::Raw;

    bool operator==(const Shown& o) const
    {
        return names == o.names && counts == o.counts && sample == o.sample &&
               stateAndTree == o.stateAndTree && popnames == o.popnames && poporder == o.poporder &&
               popDisplayOrder == o.popDisplayOrder && treeIndOrder == o.treeIndOrder &&
               displaylabels == o.displaylabels && classificationlabels == o.classificationlabels &&
               classificationindex == o.classificationindex && view == o.view;
    }
};

inline std::vector<std::string> texts(const std::vector<wxString>& from)
{
    std::vector<std::string> out;
    for (const wxString& s : from)
        out.push_back(s.utf8_string());
    return out;
}

inline Shown shownOf(KarvMainWindow& w)
{
    InputData& d = *w.primaryData;
    Shown s;
    if (d.copyData) {
        s.counts = d.copyData->copyMatrix;
        for (std::size_t i = 0; i < d.copyData->copyMatrix.size(); ++i)
            s.names.push_back(d.getIndName(static_cast<int>(i)).utf8_string());
    }
    s.sample = d.pairwiseCoincidence;
    if (d.tree) {
        std::ostringstream text;
        d.printStateAndTree(text);
        s.stateAndTree = text.str();
    }
    s.popnames = texts(d.popnames);
    s.poporder = d.poporder;
    s.popDisplayOrder = d.popDisplayOrder;
    s.treeIndOrder = d.treeIndOrder;
    s.displaylabels = d.displaylabels;
    s.classificationlabels = texts(d.classificationlabels);
    s.classificationindex = d.classificationindex;
    s.view = w.display->settings->mainView;
    return s;
}

// A main window on session file `path`, loaded whole.
inline KarvMainWindow* loadedWindow(const std::string& path)
{
    KarvMainWindow* w = apptest::newWindow(path);
    const apptest::Loaded loaded = apptest::loadSession(*w);
    EXPECT_EQ(loaded.outcome.result, SessionLoadResult::loaded) << loaded.err;
    EXPECT_EQ(loaded.err, "");
    EXPECT_EQ(apptest::messageLines(loaded.out), "");
    return w;
}

inline void deleteQuietly(KarvMainWindow* w)
{
    testsupport::ConsoleCapture quiet;
    delete w;
}

// The example matrix with other counts for the same individuals: every
// digit 1 of a count becomes 2.
inline std::string recountedMatrix()
{
    std::istringstream in(readText(kExamples + "example_matrix.csv"));
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) != 0 && line.rfind("RECIPIENT", 0) != 0) {
            for (std::size_t i = line.find(','); i < line.size(); ++i)
                if (line[i] == '1')
                    line[i] = '2';
        }
        out += line + "\n";
    }
    return out;
}

// The heat map as a PNG file's bytes.
inline std::string picture(KarvMainWindow& w, const std::string& path)
{
    testsupport::ConsoleCapture quiet;
    EXPECT_TRUE(w.display->saveImage(wxString::FromUTF8(path)).written) << quiet.errText();
    return readText(path);
}

inline const char* const kExampleFiles[] = {"example_matrix.csv", "example_super.txt", "example_mcmc.xml",
                                            "example_tree.xml"};

// The example session and its four files, side by side in `dir`; the
// session's folder names replaced by `folder` unless it is empty.
inline void copyExample(const fs::path& dir, const std::string& folder = "")
{
    fs::create_directories(dir);
    for (const char* name : kExampleFiles)
        fs::copy_file(kExamples + name, dir / name);
    writeText((dir / "example_session.xml").string(), folder.empty()
                                                          ? readText(kExamples + "example_session.xml")
                                                          : testsupport::exampleSessionNaming(folder));
}

// Reads session `path` with a new main window's file manager; the window,
// with the file manager's status and the boxes it showed.
struct ReadWithFileManager {
    KarvMainWindow* window = nullptr;
    DataWindow* files = nullptr;
    std::string status;
    std::vector<filestest::Asked> boxes;
};

inline ReadWithFileManager readWithFileManager(const std::string& path)
{
    ReadWithFileManager read;
    read.window = apptest::newWindow(path);
    filestest::UserAnswers answers;
    apptest::choose(read.window, wxID_OPEN);
    read.files = read.window->dataWindow;
    if (read.files != nullptr) {
        filestest::pressQuietly(read.files->readSettingsButton);
        read.status = filestest::statusOf(read.files);
    }
    read.boxes = answers.asked;
    return read;
}

} // namespace restoretest
