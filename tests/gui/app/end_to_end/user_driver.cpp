/*
 * Runs the script's steps one timer tick at a time and supplies the input helpers those steps use.
 * Each tick of Notify either starts the next step by calling its act, or polls the acting step's
 * done, runs its check and moves on. Whether a window can take the pointer depends on the paint
 * counts that PaintWatch gathers. Clicks and keys go through a single wxUIActionSimulator, and
 * menu commands are queued as events. A failed or late step goes through fail, which records the
 * failure, saves the screen and ends the process with exit status 3.
 */
#include "user_driver.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <X11/Xlib.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

namespace apptest {

// Keys are used only as addresses, never dereferenced; returning Event_Skip lets every event go on
// to its own handlers as usual.
int PaintWatch::FilterEvent(wxEvent& event)
{
    // A window made later at the same address starts unpainted.
    if (event.GetEventType() == wxEVT_PAINT)
        ++paints_[event.GetEventObject()];
    else if (event.GetEventType() == wxEVT_DESTROY)
        paints_.erase(event.GetEventObject());
    return Event_Skip;
}

UserDriver::UserDriver() = default;

// A tick either polls the step that has acted or starts the next one, never both, so a step's act
// and its done always fall in different ticks.
void UserDriver::Notify()
{
    // An action that runs a loop of its own (a click whose handler shows a
    // progress dialog) gets further ticks from that loop: they wait.
    if (inTick_)
        return;
    inTick_ = true;
    const auto now = std::chrono::steady_clock::now();
    if (acting_) {
        Step& step = steps_[next_];
        // done is polled once per tick (every kTickMs, 20 ms); the check runs only once done is
        // true, and next_ moves on only after the check.
        if (step.done()) {
            acting_ = false;
            if (step.check)
                step.check();
            if (::testing::Test::HasFatalFailure())
                fail("a check failed after \"" + step.what + "\"");
            ++next_;
        } else if (now - since_ > std::chrono::milliseconds(step.timeoutMs)) {
            fail("\"" + step.what + "\" showed no effect within " + std::to_string(step.timeoutMs / 1000) +
                 " s" + (step.seen ? "; the program shows: " + step.seen() : std::string()));
        }
    } else if (next_ < steps_.size()) {
        Step& step = steps_[next_];
        current_ = step.what;
        std::cout << "[ user     ] " << step.what << std::endl;
        acting_ = true;
        // since_ is taken before act, so time spent inside act, including a nested loop it runs,
        // counts against the step's timeout.
        since_ = std::chrono::steady_clock::now();
        step.act();
        // An ASSERT_* inside act (such as the one in clickAt) only returns from that helper; this
        // test turns it into a failed step.
        if (::testing::Test::HasFatalFailure())
            fail("\"" + step.what + "\" could not be done");
    }
    inTick_ = false;
    // Tested after inTick_ is cleared; once the last step's check has run, the timer stops
    // ticking.
    if (finished())
        Stop();
}

void UserDriver::fail(const std::string& why)
{
    // ADD_FAILURE does not stop anything by itself; the screenshot and the exit below follow in
    // any case.
    ADD_FAILURE() << why << " (the screen then: failure.png)";
    // What the user saw.
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    wxBitmap shot(size.x, size.y);
    {
        wxMemoryDC dc(shot);
        // The memory DC goes out of scope before SaveFile, so the bitmap is no longer selected
        // into it when it is saved.
        dc.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    shot.SaveFile("failure.png", wxBITMAP_TYPE_PNG);
    // The program may be inside a dialog's loop: it cannot be wound down
    // from here, and the failure is already reported.
    std::cout << "[  FAILED  ] the user gave up: " << why << std::endl;
    // std::_Exit skips destructors and atexit handlers and does not flush stdio, so the output is
    // flushed here first.
    std::fflush(nullptr);
    std::_Exit(3);
}

bool UserDriver::ready(const wxWindow* window) const
{
    if (window == nullptr || !window->IsShownOnScreen())
        return false;
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
    // Native controls (buttons, boxes) get no paint events of their own:
    // they are drawn with the window that holds them.
    return top != nullptr && paints.painted(top);
}

void UserDriver::click(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    // The middle of the client area, for example (40, 12) for an 80×24 control.
    clickAt(window, wxPoint(size.x / 2, size.y / 2));
}

void UserDriver::clickAt(wxWindow* window, const wxPoint& at)
{
    // On failure, this returns from clickAt without moving the pointer, and Notify then reports
    // it.
    ASSERT_TRUE(ready(window)) << "the control to click is not on the screen";
    sim_.MouseMove(window->ClientToScreen(at));
    sim_.MouseClick();
}

wxRect UserDriver::serverWindowRect(const std::string& title)
{
    // This uses a separate connection to the server, opened and closed on every call; without a
    // display it gives an empty rectangle.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return wxRect();
    wxRect found;
    const Window root = DefaultRootWindow(display);
    Window rootBack = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootBack, &parent, &children, &count) != 0) {
        // Only the root's direct children are searched, so their x and y are screen positions; the
        // loop stops at the first viewable child with that exact title.
        for (unsigned i = 0; i < count && found.IsEmpty(); ++i) {
            char* name = nullptr;
            XWindowAttributes a;
            if (XFetchName(display, children[i], &name) != 0 && name != nullptr && title == name &&
                XGetWindowAttributes(display, children[i], &a) != 0 && a.map_state == IsViewable)
                found = wxRect(a.x, a.y, a.width, a.height);
            // XFetchName and XQueryTree allocate with Xlib, so their results are released with
            // XFree.
            if (name != nullptr)
                XFree(name);
        }
        if (children != nullptr)
            XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

void UserDriver::clickScreen(const wxPoint& screen)
{
    sim_.MouseMove(screen);
    sim_.MouseClick();
}

void UserDriver::pointAt(const wxPoint& screen)
{
    sim_.MouseMove(screen);
}

void UserDriver::type(const std::string& text)
{
    sim_.Text(text.c_str());
}

void UserDriver::key(int keycode, int modifiers)
{
    sim_.Char(keycode, modifiers);
}

void UserDriver::replaceText(wxTextCtrl* box, const std::string& text)
{
    click(box);
    // Ctrl+A selects the box's whole text, so the typed text replaces it.
    key('A', wxMOD_CONTROL);
    type(text);
}

void UserDriver::retypeName(wxTextCtrl* box, std::size_t erase, const std::string& text)
{
    click(box);
    // This deletes `erase` characters counted back from the end of the text, whatever they are.
    key(WXK_END);
    for (std::size_t i = 0; i < erase; ++i)
        key(WXK_BACK);
    type(text);
}

void UserDriver::choose(wxFrame* frame, int id)
{
    // If the item is missing or disabled, the ASSERTs return before anything is queued.
    wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
    ASSERT_NE(item, nullptr) << "no menu item " << id;
    ASSERT_TRUE(item->IsEnabled()) << "the menu item \"" << item->GetItemLabelText().utf8_string()
                                   << "\" is disabled";
    // The tick is toggled before the event is built, so SetInt carries the item's new state.
    if (item->IsCheckable())
        item->Check(!item->IsChecked());
    auto* event = new wxCommandEvent(wxEVT_MENU, id);
    event->SetEventObject(frame);
    event->SetInt(item->IsCheckable() && item->IsChecked() ? 1 : 0);
    // QueueEvent takes ownership of the heap event, which is handled in a later pass of the loop
    // and not within this tick.
    frame->GetEventHandler()->QueueEvent(event);
}

} // namespace apptest
