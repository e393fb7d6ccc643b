#pragma once
// The one boundary between a window's event handlers and the document and
// engine code they call. A failure inside is reported, never passed on: its
// text goes to standard error and into a message box captioned "Error", and
// the window that asked stays open. Nothing a user does ends the program.
#include <functional>
#include <string>

class wxWindow;

// Runs `work`. A TextError or any other std::exception (or anything else
// thrown) is printed on standard error and shown in an "Error" message box
// over `parent` (may be null). True when `work` finished without throwing.
bool runGuarded(wxWindow* parent, const std::function<void()>& work);

// What the "Error" box shows of an error's text: the text itself, or, for a
// long report (a reader lists every offending item), its first lines (at
// most twenty and 2000 characters) and a last line saying that the whole
// report is on standard error, so that the box fits on the screen.
std::string errorBoxText(const std::string& text);
