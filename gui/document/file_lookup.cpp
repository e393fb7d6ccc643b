#include "file_lookup.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <wx/filename.h>

#include "document_util.h"

wxString lookUpStoredName(const wxString& path, const wxString& sessionFolder)
{
    if (sessionFolder.empty() || path.empty() || wxFileName::Exists(path)) {
        return path;
    }
    const wxString beside = lookUpBesideSession(path, sessionFolder);
    return beside.empty() ? path : beside;
}

wxString lookUpBesideSession(const wxString& path, const wxString& sessionFolder)
{
    if (path.empty()) {
        return wxString();
    }
    const wxFileName named(path);
    if (named.IsAbsolute() && wxFileName::Exists(path)) {
        return path;
    }
    if (sessionFolder.empty()) {
        return wxString();
    }
    // Beside the session file under the stored relative path, then under
    // the file's own name alone (the folder moved with its files).
    std::vector<wxFileName> candidates;
    if (named.IsRelative()) {
        wxFileName beside(named);
        beside.MakeAbsolute(sessionFolder);
        candidates.push_back(beside);
    }
    candidates.emplace_back(sessionFolder, named.GetFullName());
    for (const wxFileName& candidate : candidates) {
        if (candidate.FileExists()) {
            return candidate.GetFullPath();
        }
    }
    return wxString();
}

FileSource folderReadFrom(const FileSource& named, const wxString& read)
{
    const wxString path = joinFilePath(named.dir, named.file);
    if (read.empty() || read == path) {
        return named;
    }
    const wxFileName absolute(absolutePath(read));
    // The name as the box shows it, when the path read ends with it.
    const wxFileName name(named.file);
    wxFileName folder = wxFileName::DirName(absolute.GetPath(wxPATH_GET_VOLUME));
    wxString file = absolute.GetFullName();
    if (!named.file.empty() && !name.IsAbsolute() && name.GetFullName() == absolute.GetFullName()) {
        const wxArrayString& nameDirs = name.GetDirs();
        const wxArrayString& readDirs = folder.GetDirs();
        bool ends = nameDirs.size() <= readDirs.size();
        for (std::size_t i = 0; ends && i < nameDirs.size(); ++i) {
            ends = nameDirs[nameDirs.size() - 1 - i] == readDirs[readDirs.size() - 1 - i];
        }
        if (ends) {
            for (std::size_t i = 0; i < nameDirs.size(); ++i) {
                folder.RemoveLastDir();
            }
            file = named.file;
        }
    }
    wxFileName relative(folder);
    if (relative.MakeRelativeTo() && (relative.GetDirCount() == 0 || relative.GetDirs()[0] != "..")) {
        folder = relative;
    }
    return FileSource{folder.GetPath(wxPATH_GET_VOLUME), file, read};
}

wxString absolutePath(const wxString& path)
{
    if (path.empty()) {
        return path;
    }
    wxFileName absolute(path);
    absolute.MakeAbsolute();
    return absolute.GetFullPath();
}

bool sameFile(const wxString& a, const wxString& b)
{
    if (a.empty() || b.empty()) {
        return false;
    }
    std::error_code error;
    return std::filesystem::equivalent(toFileName(a), toFileName(b), error) && !error;
}

namespace {

// The folder and name of `file` as a session stores them.
FileSource split(const wxFileName& file, const wxString& read)
{
    return FileSource{file.GetPath(wxPATH_GET_VOLUME), file.GetFullName(), read};
}

} // namespace

FileSource nameToStore(const FileSource& stored, const wxString& sessionFolder)
{
    if (stored.read.empty()) {
        return stored;
    }
    // A name is written only when it leads to the file read from the
    // session's own folder and also, by the whole look-up a read makes, from
    // the folder the session is saved from: a relative name that the working
    // folder holds another file of would reopen here with that file.
    const auto leadsToRead = [&](const wxString& name) {
        return sameFile(lookUpBesideSession(name, sessionFolder), stored.read) &&
               sameFile(lookUpStoredName(name, sessionFolder), stored.read);
    };
    // Found from where the session lies: the name stays as it is.
    if (leadsToRead(joinFilePath(stored.dir, stored.file))) {
        return stored;
    }
    const wxFileName absolute(absolutePath(stored.read));
    wxFileName relative(absolute);
    if (!sessionFolder.empty() && relative.MakeRelativeTo(sessionFolder) &&
        (relative.GetDirCount() == 0 || relative.GetDirs()[0] != "..") &&
        leadsToRead(relative.GetFullPath())) {
        return split(relative, stored.read);
    }
    return split(absolute, stored.read);
}
