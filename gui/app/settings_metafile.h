#pragma once
// The session settings file: both data sets (file names, run parameters,
// what was loaded), the first data set's names, population order, label
// flags, classification and its state and tree, and every display option
// of the main window, in one text file of tagged lines:
//
//     <kvgui_settings>
//     <values>                    first data set
//     <copyfile>data.csv</copyfile>
//     ...                         keys, views, the data's own row names
//                                 and the lists
//     </values>
//     <Iteration>                 only with a tree: the state on show
//     <Pop>(a,b)(c)</Pop>
//     </Iteration>
//     <Tree>((a:...,b:...):...,c:...);</Tree>
//     <values2>                   second data set
//     ...
//     </values2>
//     <settings>                  display options and colour scale
//     ...
//     </settings>
//     </kvgui_settings>
//
// One object lives as long as the main window. It is idle (mode 0), writing
// (1) or reading (2). Saving and loading are whole sequences here (save(),
// load()); the block writers and readers they call are public so that each
// can be exercised on its own.
//
// Saving replaces the file whole or not at all: the text goes to a
// temporary file beside it, which is renamed over it only when every line
// and the close succeeded. Loading resets the session, reads both data-set
// blocks (which read the data, sample and tree files they name), installs
// the state and tree stored in the file, applies the first data set's
// population names and label flags again, reads the display options and
// finally restores the saved population order when it still fits the tree.
// Whatever happens, the reader is released and the object is idle again
// when a sequence ends, so a save always works after a failed load.
#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "file_guard.h"
#include "main_window_link.h"

class AtomicFileWriter;
class InputData;
namespace sessionrules {
struct RowPairing;
}
class SessionWindow;
class Progress;
class TagFileReader;

// How a load runs: the caller's progress reporter, its hook for showing the
// loaded values, console lines, and the display switch around the load.
struct SessionLoadOptions {
    Progress* progress = nullptr;
    // Called after the values of data set `which` (0 first, 1 second) were
    // read, so a file manager can show them in its boxes.
    std::function<void(int which)> valuesLoaded;
    bool announce = false;            // "READING VALUES", "READING TREE", "READING SETTINGS"
    bool displayOffDuringLoad = true; // switch the display off first
    bool displayOnAfter = true;       // switch it on at the end, also after a failure
};

class SettingsMetafile : public FileHolder {
  public:
    // File "kvgui_settings.xml" in ".", both documents taken from `main`,
    // idle, no tree flag.
    explicit SettingsMetafile(SessionWindow* main);
    ~SettingsMetafile() override;

    SettingsMetafile(const SettingsMetafile&) = delete;
    SettingsMetafile& operator=(const SettingsMetafile&) = delete;

    wxFileName fileName; // the session file; its full path is opened
    InputData* primary;
    InputData* secondary;
    SessionWindow* mainWindow;
    std::unique_ptr<TagFileReader> reader;     // open while reading
    std::unique_ptr<AtomicFileWriter> outFile; // open while saving
    std::ostream* out = nullptr;               // what the writers write to
    int mode = 0;                              // 0 idle, 1 writing, 2 reading
    bool hasTree = false;                      // a values block said "usingtree" 1; never cleared

    // The path opened for reading and writing.
    wxString fullPath() const;

    // The session file read or last written, which no other write replaces
    // (file_guard.h); a save replaces it.
    std::vector<FileInUse> filesInUse() const override;

    // ---- Whole sequences (settings_metafile.cpp) ----------------------------

    // Writes the whole file: header, both data-set blocks, display options,
    // footer. Refused (false) unless idle, by the guard when the file holds
    // something else in use (file_guard.h), or when a name cannot be stored
    // (unstorableNames, on standard error). False, with the file on
    // disk as it was, when the file cannot be created ("Error opening file!"
    // and an empty line on standard error) or a write fails.
    bool save();

    // Loads the whole session (see the top of this file). A load that
    // could not read a data, sample or tree file that the session says was
    // loaded is incomplete, naming those files; so is one whose stored tree
    // could not be installed over the data read. A file that exists but
    // cannot be opened or read, holds no session, or whose first block is
    // missing or cut short changes nothing, and the outcome says why.
    SessionLoadOutcome load(const SessionLoadOptions& how);

    // True when the last load failed or was incomplete, the file to be
    // saved is the one it read, and neither data set has read anything
    // since: a save would replace a session that was never on show whole.
    // Also true, whatever was read since, when the file to be saved is the
    // last one a load found to hold no session it could read: a save would
    // replace a file the user never saw as a session (a data file given
    // where a session was meant, a file that could not be read, a session
    // cut short in its first block). A save that writes that file ends this.
    bool saveReplacesUnrestored() const;

    // Whether save() may replace the file: the guard every write passes
    // (file_guard.h), which says why not.
    bool mayBeSaved() const;

    // Why save() would store a file name other than the one a box names:
    // the names, of either data set, that hold a carriage return or a line
    // feed, which a value of the session cannot hold. The text of the box
    // that refuses the save; empty when every name can be stored.
    std::string unstorableNames() const;

    // ---- Writing (settings_metafile_write.cpp) -------------------------------
    // Each writes only in writing mode with a stream.

    void writeHeader();
    void writeFooter();
    // The block of the first (0) or the second (1) data set; for the first,
    // the stored state and tree follow it when a tree is installed.
    void writeValues(int which);
    // One line "<key>value</key>" (writes whatever the mode).
    void writeTag(const std::string& key, const std::string& value);
    // "copynames": the own names of the rows of `d`'s data, in row order
    // (empty without data), which the per-row lists are paired through.
    void writeCopyNames(const InputData& d);
    void writeIndNames();
    void writePopNames();
    void writePopOrder();
    void writeDisplayLabels();
    void writeClassification();
    void writeClassificationColours();
    static std::string intToString(int n);

    // ---- Reading the data-set blocks (settings_metafile_values.cpp) ----------

    // Opens a new reader on the file and finds "<kvgui_settings>": reading
    // mode. False, holding no reader, when the file cannot be opened
    // ("Error opening file!" and an empty line on standard error), cannot
    // be read or lacks that line.
    bool openForReading();
    enum class Opening { opened, noFile, unreadable, noSession };
    // As openForReading, telling a file that does not exist from one that
    // exists but cannot be opened or read (a folder among them; why is kept
    // for the load to tell) and from one that was read and holds no session.
    Opening openReader();
    // Releases the reader; idle.
    void closeReader();
    // Reads the block of data set `which` (0 resets the session first) and,
    // for the first, its views and lists; for the second, its three view
    // keys. Only in reading mode. Progress runs from `from` towards `to`.
    void readValuesBlock(const std::function<void(int)>& valuesLoaded, int which, Progress* progress,
                         int from, int to);
    // Reads the values keys of one block at `block` into `doc`, reloading
    // the copy data, sample and tree that the flags ask for; each key in its
    // own guard. Returns `block`.
    long long readValues(long long block, InputData* doc, Progress* progress, int from, int to);
    // The first data set's lists; false (after printing why) when a key is
    // missing or a list does not fit. The per-row lists (row names,
    // classification index and colours), when data were read, must name
    // every row and are put on the rows through the data's own names the
    // block keeps ("copynames"), so each entry stays on its individual when
    // the data's rows moved; the population names, when a tree is
    // installed, must name every population. A list that does not fit is
    // not applied, and the load says so.
    bool readIndNames(long long block);
    bool readPopNames(long long block);
    bool readPopOrder(long long block);
    bool readDisplayLabels(long long block);
    bool readClassification(long long block);
    void readClassificationColours(long long block);
    static int toInt(const std::string& text);

    // ---- The display options (settings_metafile_settings.cpp) ---------------

    void writeSettings();
    // Reads the "<settings>" block into the side panel and applies it. Only
    // in reading mode.
    void readSettings(Progress* progress, int from, int to);

  private:
    // The value of `key` in the data-set block at `block`, never in a
    // later block (sessionrules::lineInBlock). A key the block lacks, or
    // any key without a block, prints "Tag <key> not found in FILE" on
    // standard output and throws "Tag not found in file!", as every
    // missing key is told.
    std::string value(const std::string& key, long long block);
    // The value of the display option `key` at or after `block` (where the
    // reader stands when negative: the options are read without their
    // block's line too), told when missing as value() tells it.
    std::string settingValue(const std::string& key, long long block);
    // The value of `key` in the first data set's block at `block`, without
    // a word when the block has none.
    std::optional<std::string> valueInFirstBlock(const std::string& key, long long block);
    // How the rows the block's per-row lists were saved over lie in the
    // first data set's data, which were read.
    sessionrules::RowPairing pairSavedRows(long long block);
    // Runs `step` in the guard of one key: a failure's text goes to
    // standard output and the reading goes on.
    static void guardedKey(const std::function<void()>& step);

    void readFirstBlockViews(long long block);
    void readSecondBlockViews(long long block, Progress* progress, int& from, int to);
    void applySetting(int id, const std::string& text);
    void applyContinentSize(const std::string& text);

    // After the stored tree replaced the tree file's: the first block's
    // population names and label flags again.
    void reapplyFirstBlockNames();
    // The saved population order, when it fits the tree in force.
    void restoreOrder(const std::vector<int>& order);

    // The folder of the session file, absolute and resolved as the file
    // system resolves it: the folder its stored names are read from and
    // written for.
    wxString sessionFolder() const;

    bool storedTreeWanted_ = false;        // this load's first block said "usingtree" 1
    std::vector<std::string> unreadFiles_; // what this load could not read
    // Why this load did not apply the row names, the population names, the
    // classification and its colours; empty for a list that was applied or
    // not checked.
    enum { kIndNamesList, kPopNamesList, kClassificationList, kClassificationColoursList };
    std::array<std::string, 4> unfitLists_;
    // Why this load did not show the tree saved in the file; empty when it
    // did, or had no data to show it over (the data file is then told).
    std::string storedTreeUnshown_;
    bool readingStoredTree_ = false; // the population names are applied to the tree saved in the file
    // The last load could not restore the session in `path`; the data
    // sets had then made so many reads.
    struct Unrestored {
        wxString path;
        unsigned long primaryReads = 0;
        unsigned long secondaryReads = 0;
    };
    std::optional<Unrestored> unrestored_;
    // The last file a load found to hold no session it could read (none at
    // all, a file that cannot be read, a first block missing or cut short),
    // until a save writes it or a load of it succeeds.
    std::optional<wxString> notSessionPath_;
    std::string unreadableWhy_;                 // why the last openReader() found the file unreadable
    std::optional<std::vector<int>> orderRead_; // the population order this load read
    wxString inUse_;                            // the session read or last written, absolute
};
