#pragma once
// The file manager in a test: its questions and help answered without a
// dialog, and what it asked recorded.
#include <string>
#include <utility>
#include <vector>

#include <wx/defs.h>
#include <wx/stattext.h>

#include "console_capture.h"
#include "data_window.h"
#include "window_input.h"

namespace filestest {

// One message box the window asked for.
struct Asked {
    std::string message;
    std::string caption;
    long style;
    wxWindow* parent;
};

// While it lives, every question of every file manager is recorded and
// answered with `answer`, and every help request recorded.
class UserAnswers {
  public:
    explicit UserAnswers(int answerWith = wxOK)
        : answer(answerWith), savedAsk_(DataWindow::askUser), savedHelp_(DataWindow::showHelp)
    {
        DataWindow::askUser = [this](const wxString& message, const wxString& caption, long style,
                                     wxWindow* parent) {
            asked.push_back({message.utf8_string(), caption.utf8_string(), style, parent});
            return answer;
        };
        DataWindow::showHelp = [this](const wxString& message, const wxString& caption, long style,
                                      wxWindow* parent) {
            helped.push_back({message.utf8_string(), caption.utf8_string(), style, parent});
            return wxOK;
        };
    }
    ~UserAnswers()
    {
        DataWindow::askUser = savedAsk_;
        DataWindow::showHelp = savedHelp_;
    }
    UserAnswers(const UserAnswers&) = delete;
    UserAnswers& operator=(const UserAnswers&) = delete;

    int answer;
    std::vector<Asked> asked;
    std::vector<Asked> helped;

  private:
    DataWindow::AskUser savedAsk_;
    DataWindow::AskUser savedHelp_;
};

// While it lives, "Generate sample" runs the sampler through `runner`.
class SampleRunnerOverride {
  public:
    explicit SampleRunnerOverride(DataWindow::SampleRunner runner) : saved_(DataWindow::runSample)
    {
        DataWindow::runSample = std::move(runner);
    }
    ~SampleRunnerOverride() { DataWindow::runSample = saved_; }
    SampleRunnerOverride(const SampleRunnerOverride&) = delete;
    SampleRunnerOverride& operator=(const SampleRunnerOverride&) = delete;

  private:
    DataWindow::SampleRunner saved_;
};

// While it lives, "Generate tree" builds the tree through `runner`.
class TreeBuildOverride {
  public:
    explicit TreeBuildOverride(DataWindow::SampleRunner runner) : saved_(DataWindow::runTreeBuild)
    {
        DataWindow::runTreeBuild = std::move(runner);
    }
    ~TreeBuildOverride() { DataWindow::runTreeBuild = saved_; }
    TreeBuildOverride(const TreeBuildOverride&) = delete;
    TreeBuildOverride& operator=(const TreeBuildOverride&) = delete;

  private:
    DataWindow::SampleRunner saved_;
};

// Presses `button` with the console captured; returns what it printed on
// standard output and standard error.
inline std::string pressQuietly(wxButton* button)
{
    testsupport::ConsoleCapture console;
    windowtest::press(button);
    return console.outText() + console.errText();
}

// The file manager's status line.
inline std::string statusOf(const DataWindow* files)
{
    return files->statusText->GetLabel().utf8_string();
}

} // namespace filestest
