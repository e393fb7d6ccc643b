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
    // Beside the session file under the stored relative path, then under
    // the file's own name alone (the folder moved with its files).
    const wxFileName named(path);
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
    return path;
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
    // Found where the session will look for it: the name stays as it is.
    if (sameFile(lookUpStoredName(joinFilePath(stored.dir, stored.file), sessionFolder), stored.read)) {
        return stored;
    }
    const wxFileName absolute(absolutePath(stored.read));
    wxFileName relative(absolute);
    if (!sessionFolder.empty() && relative.MakeRelativeTo(sessionFolder) &&
        (relative.GetDirCount() == 0 || relative.GetDirs()[0] != "..")) {
        const FileSource beside = split(relative, stored.read);
        // A file of that name in the working folder would be found first.
        if (sameFile(lookUpStoredName(joinFilePath(beside.dir, beside.file), sessionFolder), stored.read)) {
            return beside;
        }
    }
    return split(absolute, stored.read);
}
