#pragma once
// Where the files a session names are found, and what name a session
// written somewhere gives a file so that it is found again.
//
// A stored name (relative or absolute) that names no file is looked for in
// the working folder first (relative names only), then beside the session
// file under its stored relative path, then beside the session file under
// its own name alone, so a session moved or copied with its files still
// finds them. A session written names each file it read by a name that
// leads back to that very file from the session's own folder, whatever the
// working folder is when it is opened, and from the folder it was saved from.
#include <vector>

#include <wx/string.h>

#include "file_source.h"

// The path a read of the stored name `path` opens: `path` itself (relative to
// the working folder) when it names a file; otherwise, in `sessionFolder`
// (absolute), the stored relative path and then the file's name alone;
// `path` itself when none of them names a file or `sessionFolder` is empty.
wxString lookUpStoredName(const wxString& path, const wxString& sessionFolder);

// The file the stored name `path` leads to from `sessionFolder` (absolute)
// alone, whatever the working folder: an absolute `path` that names a
// file, else in `sessionFolder` the stored relative path and then the
// file's name alone; empty when none of them names a file.
wxString lookUpBesideSession(const wxString& path, const wxString& sessionFolder);

// The folder and name that lead from the working folder to `read`, the file
// a read of the folder and name `named` opened (found by the look-up): the
// name stays as it is where the path read ends with it, and the folder
// becomes the one the file was read from (relative to the working folder
// when it lies under it, absolute otherwise); otherwise the folder and name
// of the path read. `named` itself when it leads to `read` as it stands.
FileSource folderReadFrom(const FileSource& named, const wxString& read);

// `path` made absolute against the working folder, as a piece read
// remembers the file it came from.
wxString absolutePath(const wxString& path);

// Whether `a` and `b` name the same existing file (through links, another
// spelling of the folders, a relative or an absolute path alike).
bool sameFile(const wxString& a, const wxString& b);

// The name a session written into `sessionFolder` (absolute) stores for a
// file: `stored` as it is when it has no path read or when it leads to the
// file read (so that a session saved again where it was read keeps its
// bytes); otherwise the path read, relative to `sessionFolder` when the file
// lies under it and that relative name leads to the file read, absolute
// otherwise. A name leads to the file read when it does from `sessionFolder`
// alone (lookUpBesideSession) and also by the whole look-up run from the
// working folder (lookUpStoredName), so the session reopens with the file
// read from its own folder and from the folder it was saved from. The folder
// and the name alone are split as the file manager splits a chosen file.
FileSource nameToStore(const FileSource& stored, const wxString& sessionFolder);

// How the look-up settled a name a session gave a file box.
struct SettledName {
    FileSource given;         // as the session gave it
    FileSource settled;       // the folder and name the box holds; `read`: the file (absolute)
    bool foundBeside = false; // found beside the session, not where it leads from here
};

// The names a session gives its file boxes (`given`, one a box; an empty
// name stays empty), settled together by the look-up from `sessionFolder`
// (absolute; empty: the names as they stand). A name that leads to a file
// from the working folder stands as it is; one found beside the session
// takes the folder it was found in (see folderReadFrom). A name that no file
// holds yet goes into the folder where a name of the same folder was found;
// failing that, when the look-up found the other names beside the session,
// beside the session as they were found there (under its stored relative
// path, or its name alone); otherwise it stands as it is.
std::vector<SettledName> settleStoredNames(const std::vector<FileSource>& given,
                                           const wxString& sessionFolder);
