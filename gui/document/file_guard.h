#pragma once
// The one guard that every write of a file a user gets passes on its way to
// the checked writer (AtomicFileWriter): a run's sample, a tree file, a
// session file, a picture or a table exported. A write never replaces a file
// in use: one that holds something on show in either data set (its data,
// super-individual groups, sample or tree) or the session file read or last
// written. The one exception is the writer's own piece that the write
// replaces: a data set's run over its own sample, its tree over its own tree,
// a session saved over the session in use.
//
// What is in use is asked, at the moment of the write, of every holder alive
// (each data-set document and the session file register themselves as they
// are made), so that no writer and no piece can be left out. Files are
// compared as files, not as names: through symbolic and hard links, relative
// and absolute spellings alike. A name that no file holds yet replaces
// nothing.
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

class AtomicFileWriter;

// What a file holds: the four pieces of a data set, a session, or a picture or
// table exported (which nothing shows, so an export is never in use).
enum class FilePiece { data, superIndividuals, sample, tree, session, exported };

// A file in use: the path it was read from or written to, what it holds, and
// how the refusal names that ("MCMC sample shown for the first data set").
struct FileInUse {
    wxString path;
    FilePiece piece = FilePiece::data;
    std::string what;
};

// Something whose files are in use while it lives: registered with the guard
// while it exists.
//
// Holders belong to the main window whose data sets and session they are
// (their scope); a write of a holder is kept off the files of the holders of
// its own main window and of those that belong to none. The program has one
// main window, so that is every file in use; a test may keep several alive
// side by side, each a program of its own. An export (no holder) is kept off
// every file in use.
class FileHolder {
  public:
    FileHolder();
    virtual ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    // The files it holds now.
    virtual std::vector<FileInUse> filesInUse() const = 0;

    // The main window it belongs to; null for none.
    const void* fileScope() const { return scope_; }
    void setFileScope(const void* scope) { scope_ = scope; }

  private:
    const void* scope_ = nullptr;
};

namespace fileguard {

// A write: who writes (null for an export) and what it puts in the file.
struct Write {
    const FileHolder* by = nullptr;
    FilePiece piece = FilePiece::exported;
};

inline const char* const kFileInUseCaption = "File in use";

// Why `write` may not replace the file `path` leads to: the text of the "File
// in use" box, naming the file as `path` gives it and what it holds; empty
// when the write replaces no file in use.
std::string refusal(const wxString& path, const Write& write);

// The guard itself: true when `write` may replace `path`. Otherwise the
// refusal goes to standard error and to the teller, and false.
bool mayReplace(const wxString& path, const Write& write);

// How a write came out of the guard and the writer's open.
enum class Opened { yes, refused, failed };

// Passes the guard, then opens `writer` on `path` (AtomicFileWriter::open).
// refused: the guard said why; failed: the file could not be created (the
// caller says so in its own words), or the writer would not open it for
// what it is (a named pipe, a socket), which is first said on standard
// error: "The file NAME could not be written: it is a named pipe. Nothing
// was written."
Opened open(AtomicFileWriter& writer, const wxString& path, const Write& write);
// As open(), with `failedLine` on standard error when the file cannot be
// created; true when the writer is open.
bool open(AtomicFileWriter& writer, const wxString& path, const Write& write, const std::string& failedLine);

// Tells the user a refusal: set by the windows (the "File in use" box over
// the window whose button asked for the write); by default nothing beyond the
// line on standard error. An empty function restores the default.
void setTeller(std::function<void(const std::string& message)> teller);

} // namespace fileguard
