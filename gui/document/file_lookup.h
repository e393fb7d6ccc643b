#pragma once
// What a file name stored in a session means, both ways.
//
// A session stores each file in one of two forms. A file that lies in the
// session's own folder or below it is stored as "./" and its path from that
// folder ("." or "./sub" as the folder, the file's name alone as the name),
// and means that path under whatever folder the session lies in, so a
// session folder copied or moved keeps to its own files. Any other file is
// stored by its absolute path. Neither form depends on the working folder.
//
// Reading a stored name back: a "./" name is looked for under the session's
// folder, then beside the session under its own name. Any other relative
// name (sessions written before, or by hand) is looked for in the working
// folder, then under the session's folder, then beside the session under
// its own name; an absolute name as it stands, then beside the session
// under its own name. Paths are resolved as the file system resolves them:
// a ".." after a linked folder leads where the link leads.
#include <string>
#include <vector>

#include <wx/string.h>

#include "file_source.h"

// The name a session written into `sessionFolder` stores for `file` (a path
// relative to the working folder, or absolute): "./" and its path when the
// file lies in that folder or below it, the folders compared as the file
// system resolves them; its absolute path otherwise. The file's own name is
// kept (a link stays a link). No name for no file.
FileSource storedNameOf(const wxString& file, const wxString& sessionFolder);

// The file the stored name `path` (a session's folder and name joined)
// leads to from a session in `sessionFolder` (absolute; empty: no session,
// the name as it stands): the first file the look-up above finds; when
// none is there yet, the place the name means (a relative name under the
// session's folder, an absolute one as it stands).
wxString fileOfStoredName(const wxString& path, const wxString& sessionFolder);

// Whether a stored name is one a session means from its own folder.
bool isSessionRelative(const wxString& path);

// The file a piece named by `source` stands for: the path read where it was
// read, the folder and name joined otherwise.
wxString fileOf(const FileSource& source);

// `path` made absolute against the working folder, its folder resolved as
// the file system resolves it (links followed), its own name kept.
wxString absolutePath(const wxString& path);

// `folder` made absolute and resolved as the file system resolves it.
wxString resolvedFolder(const wxString& folder);

// The folder of file `path`, absolute and resolved as the file system
// resolves it; empty for an empty path.
wxString folderOf(const wxString& path);

// Whether `a` and `b` name the same existing file (through links, another
// spelling of the folders, a relative or an absolute path alike).
bool sameFile(const wxString& a, const wxString& b);

// Whether `name` holds a carriage return or a line feed: a name that no line
// of a file can hold, so that neither a session nor the header of a sample
// or tree file can store it.
bool holdsLineBreak(const wxString& name);

// The files among `files` whose names a file written into `folder` cannot
// store: those whose name, as given or as stored from that folder
// (storedNameOf), holds a line break. Their names as given, in UTF-8.
std::vector<std::string> unstorableNames(const std::vector<wxString>& files, const wxString& folder);

// Where the look-up found a stored name.
enum class FoundBy {
    asItStands,         // a relative name in the working folder, an absolute one where it points
    underSessionFolder, // a "./" name under the session's folder, where it leads
    besideUnderPath,    // any other name, under the session's folder by its stored path
    besideByName,       // beside the session under its own name
    nowhere
};

// How the look-up settled a name a session gave a file box.
struct SettledName {
    FileSource given;                 // as the session gave it
    FileSource settled;               // the folder and name the box holds
    FoundBy found = FoundBy::nowhere; // where the look-up found it
    // Found beside the session rather than where the name leads: a read
    // says so.
    bool foundBeside() const { return found == FoundBy::besideUnderPath || found == FoundBy::besideByName; }
};

// The names one session gives its file boxes (`given`, one a box; an empty
// name stays empty), settled together by the look-up from `sessionFolder`
// (absolute; empty: the names as they stand). A name found as it stands
// stays as it is; a "./" name found under the session's folder takes that
// folder (relative to the working folder when it lies in it); a name found
// only beside the session takes the absolute folder it was found in. A name that no file holds yet goes into
// the folder where a name of the same stored folder was found; failing
// that, when the look-up found the other names beside the session, beside
// the session as they were found there; failing that, a relative name
// other than a "./" one stands as it is when other names were found in the
// working folder; otherwise every name goes where it means
// (fileOfStoredName), never into a folder that only the working folder
// gives it.
std::vector<SettledName> settleStoredNames(const std::vector<FileSource>& given,
                                           const wxString& sessionFolder);
