#pragma once
// The one boundary between a window's event handlers and the document and
// engine code they call. A failure inside is reported, never passed on: its
// text goes to standard error and into a message box captioned "Error", and
// the window that asked stays open. Nothing a user does ends the program.
// An export whose file could not be written is shown in the same box.
#include <functional>
#include <string>

#include "file_bytes.h"

class wxWindow;

// Runs `work`. A TextError or any other std::exception (or anything else
// thrown) is printed on standard error and shown in an "Error" message box
// over `parent` (may be null). True when `work` finished without throwing.
bool runGuarded(wxWindow* parent, const std::function<void()>& work);

// The window whose handler runs `work` in runGuarded now (the innermost
// one); null outside. What the document tells while it works (a write
// refused) is told over it.
wxWindow* guardedHandlerWindow();

// Shows `text` in the "Error" message box over `parent` (may be null): icon
// error, OK only, the text as errorBoxText gives it. Prints nothing: for a
// failure already told on standard error.
void showErrorBox(wxWindow* parent, const std::string& text);

// Tells the user of the window `parent`, which ran an export, that it wrote
// nothing (its file could not be written, or there was nothing to write):
// the outcome's failure in the "Error" box. The exporter has already
// printed that line on standard error. Nothing for a file written.
void showExportFailure(wxWindow* parent, const ExportOutcome& outcome);

// What the "Error" box shows of an error's text: the text itself, or, for a
// long report (a reader lists every offending item), its first lines (at
// most twenty and 2000 characters) and a last line saying that the whole
// report is on standard error, so that the box fits on the screen.
std::string errorBoxText(const std::string& text);
