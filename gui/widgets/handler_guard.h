#pragma once
// The one boundary between a window's event handlers and the document and
// engine code they call. A failure inside is reported, never passed on: its
// text goes to standard error and into a message box captioned "Error", and
// the window that asked stays open. Nothing a user does ends the program.
#include <functional>

class wxWindow;

// Runs `work`. A TextError or any other std::exception (or anything else
// thrown) is printed on standard error and shown in an "Error" message box
// over `parent` (may be null). True when `work` finished without throwing.
bool runGuarded(wxWindow* parent, const std::function<void()>& work);
