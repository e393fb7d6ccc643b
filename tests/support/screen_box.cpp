/*
 * Measures a modal box of this process as the X server shows it. measure opens its own display
 * connection, starts a 20 ms timer and then runs show, whose modal loop lets the timer fire. Each
 * tick looks for a viewable top-level window with the given title whose _NET_WM_PID is this
 * process, and reads its rectangle in root coordinates. Once that rectangle has held still, it is
 * recorded, whileShown runs, and a WM_DELETE_WINDOW message closes the box. The display is closed
 * only after show has returned and the timer has stopped.
 */
#include "screen_box.h"

#include <unistd.h>

// Before the X headers, whose macros (None) the test framework's names would meet.
#include "unexpected_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <wx/timer.h>

namespace screenbox {

namespace {

// The viewable top-level window of this process titled `title`, or 0.
Window findOwnWindow(Display* display, const wxString& title)
{
    // With True the atom is not created, so it is None when no client ever set it; then no window
    // can be matched.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    const Window root = DefaultRootWindow(display);
    Window rootBack = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &rootBack, &parent, &children, &count) == 0)
        return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable)
            continue;
        char* name = nullptr;
        const bool titled = XFetchName(display, children[i], &name) != 0 && name != nullptr &&
                            wxString::FromUTF8(name) == title;
        if (name != nullptr)
            XFree(name);
        if (!titled || pidAtom == None)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Asks for one 32-bit item; Xlib hands format-32 data back as longs, hence the unsigned
        // long read below.
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr) {
            if (format == 32 && items == 1 &&
                static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == getpid())
                found = children[i];
            XFree(data);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

void sendClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The same client message a window manager sends when the title bar's close box is pressed.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

Seen measure(const wxString& title, const std::function<void()>& show,
             const std::function<void()>& whileShown)
{
    Seen seen;
    Display* display = XOpenDisplay(nullptr);
    // Without a display, show is never run, and both the box and the screen stay empty.
    if (display == nullptr)
        return seen;
    seen.screen =
        wxSize(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
    wxRect last;
    int steady = 0;
    int ticks = 0;
    bool closed = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // After the close is sent the timer may fire again before show returns; this keeps it from
        // measuring or closing twice.
        if (closed)
            return;
        ++ticks;
        const Window window = findOwnWindow(display, title);
        if (window != 0) {
            XWindowAttributes a;
            Window child = 0;
            int x = 0, y = 0;
            if (XGetWindowAttributes(display, window, &a) != 0 &&
                XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) !=
                    0) {
                const wxRect now(x, y, a.width, a.height);
                // steady counts repeats, not readings: equal readings give 0, 1, 2, 3, so it
                // reaches 3 on the fourth.
                steady = now == last ? steady + 1 : 0;
                last = now;
            }
            // Three equal readings: the toolkit has finished sizing it.
            if (steady >= 3) {
                seen.box = last;
                closed = true;
                if (whileShown)
                    whileShown();
                sendClose(display, window);
            }
        } else if (ticks > 1500) {
            closed = true;
        }
    });
    timer.Start(20);
    {
        // The box is shown for real and closed here; any other box meets
        // the guard.
        windowtest::DialogsDriven driven(windowtest::titled(title));
        show();
    }
    timer.Stop();
    XCloseDisplay(display);
    return seen;
}

} // namespace screenbox
