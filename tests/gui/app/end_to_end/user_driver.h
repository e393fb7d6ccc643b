#pragma once
// Drives the running program as a user does, from inside its own event loop.
//
// A script is a list of steps. Each step acts once (a mouse click at a
// control's place on the screen, keys typed, or the command a menu item
// sends) and then waits until what it did shows (a status text, a control's
// value, a window that opened or closed); then its checks run and the next
// step acts. The driver is a timer: between two of its ticks the program's
// loop, or the loop of a dialog it shows, handles every event, so nothing
// is handled out of order and no step sleeps. A step whose effect does not
// show within its time fails with what it was waiting for and what the
// program showed instead, and ends the program.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

class wxFrame;
class wxTextCtrl;

namespace apptest {

// Counts the paint events each window received: a window is on the screen
// and can take input once it has been painted.
class PaintWatch : public wxEventFilter {
  public:
    PaintWatch() { wxEvtHandler::AddFilter(this); }
    ~PaintWatch() override { wxEvtHandler::RemoveFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    int FilterEvent(wxEvent& event) override;
    bool painted(const wxWindow* window) const { return paints_.count(window) > 0; }

  private:
    std::map<const wxObject*, int> paints_;
};

// Notes the modal dialog on the screen, if any.
class ModalWatch : public wxModalDialogHook {
  public:
    ModalWatch() { Register(); }
    ~ModalWatch() override { Unregister(); }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    wxDialog* current() const { return current_; }
    int shown() const { return shown_; }

  protected:
    int Enter(wxDialog* dialog) override
    {
        current_ = dialog;
        ++shown_;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { current_ = nullptr; }

  private:
    wxDialog* current_ = nullptr;
    int shown_ = 0;
};

struct Step {
    std::string what;                  // what the user does
    std::function<void()> act;         // does it
    std::function<bool()> done;        // its effect shows
    std::function<std::string()> seen; // what the program shows, for a failure
    std::function<void()> check;       // what the user sees then
    int timeoutMs = 20000;
};

class UserDriver : public wxTimer {
  public:
    UserDriver();

    void add(std::string what, std::function<void()> act, std::function<bool()> done,
             std::function<std::string()> seen = {}, std::function<void()> check = {}, int timeoutMs = 20000)
    {
        steps_.push_back(Step{std::move(what), std::move(act), std::move(done), std::move(seen),
                              std::move(check), timeoutMs});
    }
    // Starts the script; the program's loop runs it.
    void start() { Start(kTickMs); }
    bool finished() const { return next_ >= steps_.size() && !acting_; }
    // Every step has acted (the last one may end the program).
    bool allActed() const { return next_ >= steps_.size() || (next_ + 1 == steps_.size() && acting_); }
    // The step being run, for messages.
    const std::string& currentStep() const { return current_; }

    void Notify() override;

    // ---- What a user does -------------------------------------------------

    // Whether `window` is shown and its top-level window has been painted,
    // so that the pointer can reach it.
    bool ready(const wxWindow* window) const;
    // A left click in the middle of `window`, or at `at` in its client area.
    void click(wxWindow* window);
    void clickAt(wxWindow* window, const wxPoint& at);
    // The place on the screen of the viewable top-level window titled
    // `title`, as the X server has it (an empty rectangle when there is
    // none): the toolkit's own dialogs are not the program's windows, and
    // only the server knows where they are.
    static wxRect serverWindowRect(const std::string& title);
    // Moves the pointer to `screen` and clicks there.
    void clickScreen(const wxPoint& screen);
    // Moves the pointer to `screen` without clicking.
    void pointAt(const wxPoint& screen);
    // Keys typed into whatever has the keyboard (the window under the
    // pointer): plain text, one key, one key with modifiers.
    void type(const std::string& text);
    void key(int keycode, int modifiers = wxMOD_NONE);
    // Clicks `box`, selects all of its text and types `text` over it.
    void replaceText(wxTextCtrl* box, const std::string& text);
    // Clicks `box` (a file manager's name box "Filename: <name>"), goes to
    // the end and deletes the `erase` characters of the name shown, then
    // types `text`, as the user edits the name after the prefix.
    void retypeName(wxTextCtrl* box, std::size_t erase, const std::string& text);
    // Chooses a menu item: the toolkit's menus are pulled down outside the
    // program's windows, so the command the item sends is queued as the
    // toolkit queues it (a check item's tick toggled first).
    void choose(wxFrame* frame, int id);

    PaintWatch paints;
    ModalWatch modals;

  private:
    static constexpr int kTickMs = 20;

    void fail(const std::string& why);

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool acting_ = false; // the current step acted and waits
    bool inTick_ = false; // a tick is on the stack (an action may run a nested loop)
    std::string current_;
    std::chrono::steady_clock::time_point since_;
    wxUIActionSimulator sim_;
};

} // namespace apptest
