#pragma once
// Message boxes shown for real in window tests, and measured where the X
// server has them. The toolkit's own message box is a native dialog that the
// program cannot look into: only the server knows how large it became and
// where it lies. A box is found by its title among the viewable top-level
// windows of this process, measured, and closed as its close box would.
#include <functional>

#include <wx/gdicmn.h>
#include <wx/string.h>

namespace screenbox {

struct Seen {
    wxRect box;    // the box's window on the screen (empty when never seen)
    wxSize screen; // the screen it was shown on
};

// Runs `show` (which shows one modal box titled `title` and returns when it
// is closed) and measures that box once its size has settled; then runs
// `whileShown` and closes the box with the title bar's close box. Gives up
// (and closes nothing) after thirty seconds without the box.
Seen measure(const wxString& title, const std::function<void()>& show,
             const std::function<void()>& whileShown = {});

} // namespace screenbox
