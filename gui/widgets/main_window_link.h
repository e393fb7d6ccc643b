#pragma once
// What the tool windows below the main window (the file manager first) use
// of it, without depending on its library: the main window implements this
// and hands itself over as the link. Its menus, side panel and display
// switch stay the main window's own; the tool windows ask for the effect.
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "view_mode.h"

class InputData;
class wxWindow;

// How a session load ended, for the file manager's status line.
enum class SessionLoadResult {
    loaded,     // the whole session was read: "Status: Metafile read success"
    notOpened,  // there is no file to open; nothing changed:
                // "Status: Metafile read failure"
    notSession, // the file holds no session that can be read: no
                // "<kvgui_settings>" line (a data file, a binary file), it
                // exists but cannot be opened or read (a folder), or its
                // first block is missing or cut short; nothing changed:
                // "Status: Metafile read failure", a box saying why, and
                // the first save to it asks first
    failed,     // a step failed part way; what was read before stays and the
                // display is on again: "Status: Metafile read failure (caught)"
    incomplete, // read to its end, but a data, sample or tree file that the
                // session says was loaded could not be read, a list of
                // names did not fit the data or tree read, or the tree
                // saved in the session could not be shown:
                // "Status: Metafile read failure"
};

// How a session load ended and, when it is incomplete, the files it could
// not read (full paths as named in the session) and a line for what was
// not applied because it did not fit: the tree saved in the session, then
// each list.
struct SessionLoadOutcome {
    SessionLoadResult result = SessionLoadResult::notOpened;
    std::string error; // the failure's text when result is failed; why no
                       // session was read when it is notSession
    std::vector<std::string> unreadFiles;
    std::vector<std::string> unfitLists;
};

class MainWindowLink {
  public:
    virtual ~MainWindowLink() = default;

    // The main window itself: parent of the tool windows and the window
    // they repaint.
    virtual wxWindow* linkWindow() = 0;
    // The document of the first data set (0) or the second (1); null where
    // there is none.
    virtual const InputData* dataSetDocument(int which) const = 0;
    // The menus and the view after a load into the first data set: the raw
    // copy data (a data file), the coincidence (an MCMC sample) or the
    // aggregated view (a tree). What was loaded is then drawn as a refresh
    // draws it (the continents rescaled over the scale ends in force).
    virtual void viewLoaded(ViewMode view) = 0;
    // The menus after the first data set lost its sample or its tree (a
    // data read keeps neither when they do not fit): the views that show
    // what is gone are disabled, with their Second View twins.
    virtual void viewsAvailable(bool sample, bool tree) = 0;
    // Data were read into either data set in the file manager
    // `fileManager`: the second view stops showing a sample or tree of the
    // second data set that the read dropped; while the second data set is
    // in use and the two no longer hold the same individuals, the main
    // window says so over it.
    virtual void dataSetRead(wxWindow* fileManager) = 0;
    // Data, a sample or a tree was loaded (read or generated) into the
    // second data set: the Second View items follow what it holds, and
    // what the main window draws next is what a refresh draws. The views
    // chosen stay; the file manager repaints the main window after this.
    virtual void secondDataSetLoaded() {}
    // The data of either data set changed in a file manager (data, a
    // sample or a tree read or generated): the open plot windows show what
    // is loaded now.
    virtual void dataSetsChanged() = 0;
    // The strips beside the heat map that a side-panel box shows.
    enum class Strip { xLabels, yLabels, xTree, yTree };
    // Ticks the strip's box ("Show X labels?", "Show Y labels?", "Show X
    // tree?", "Show Y tree?") and does what the box's own click does: shows
    // the strip, lays the display out and repaints while the display is on.
    virtual void tickStrip(Strip strip) = 0;
    // The display switch and its state; switching on applies every
    // side-panel box and shows the display.
    virtual void switchDisplay(bool on) = 0;
    virtual bool isDisplayEnabled() const = 0;
    // Applies every side-panel box; with show, shows the display.
    virtual void applySettings(bool show) = 0;

    // The session file: its path (empty until one is chosen) and a new one.
    virtual wxString sessionFile() const = 0;
    virtual void setSessionFile(const wxString& path) = 0;
    // Saves the whole session into the session file ("Write file"). True
    // when the file was written whole; on false the file on disk is exactly
    // as it was (a failure to create it also prints "Error opening file!"
    // on standard error).
    virtual bool saveSession() = 0;
    // Loads the whole session from the session file ("Read file"), under a
    // progress dialog over `progressParent` (none when null), with the
    // display off while it reads and on afterwards. `valuesLoaded` (may be
    // empty) is called with 0 once the first data set's file names and run
    // parameters are loaded, and with 1 for the second, so the file manager
    // can show them in its boxes. Prints "READING VALUES", "READING TREE"
    // and "READING SETTINGS" as it goes.
    virtual SessionLoadOutcome loadSession(wxWindow* progressParent,
                                           const std::function<void(int which)>& valuesLoaded) = 0;
    // True when a save now would replace a session file that the last load
    // could not restore in full (and nothing was read since): the file
    // manager asks before it writes.
    virtual bool saveReplacesUnrestoredSession() const = 0;
    // Whether a save may replace the session file now: not a file in use
    // (file_guard.h), which the guard then tells. The file manager asks it
    // before anything else, so that no question comes before a refusal.
    virtual bool sessionFileMayBeReplaced() const { return true; }
    // Why a save would not store the files the boxes name (a name that holds
    // a line break): the text of the box that refuses it; empty when it may.
    virtual std::string sessionSaveRefusal() const { return std::string(); }
};
