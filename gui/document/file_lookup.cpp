#include "file_lookup.h"

#include <filesystem>
#include <optional>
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

namespace {

// Which step of the look-up found a stored name.
enum class FoundBy { asItStands, besideUnderPath, besideByName, nowhere };

FoundBy howFound(const wxString& path, const wxString& found, const wxString& sessionFolder)
{
    if (found == path) {
        return wxFileName::Exists(path) ? FoundBy::asItStands : FoundBy::nowhere;
    }
    // Beside the session, under the stored relative path (tried first) or
    // under the name alone.
    wxFileName underPath(path);
    if (underPath.IsRelative()) {
        underPath.MakeAbsolute(sessionFolder);
        if (found == underPath.GetFullPath()) {
            return FoundBy::besideUnderPath;
        }
    }
    return FoundBy::besideByName;
}

} // namespace

std::vector<SettledName> settleStoredNames(const std::vector<FileSource>& given,
                                           const wxString& sessionFolder)
{
    std::vector<SettledName> names(given.size());
    std::vector<FoundBy> steps(given.size(), FoundBy::nowhere);
    // The first step that found a name beside the session, for the names no
    // file holds yet.
    std::optional<FoundBy> besideStep;
    for (std::size_t i = 0; i < given.size(); ++i) {
        SettledName& name = names[i];
        name.given = FileSource{given[i].dir, given[i].file};
        name.settled = name.given;
        if (given[i].file.empty()) {
            continue;
        }
        const wxString path = joinFilePath(given[i].dir, given[i].file);
        const wxString found = lookUpStoredName(path, sessionFolder);
        steps[i] = howFound(path, found, sessionFolder);
        if (steps[i] == FoundBy::nowhere) {
            continue;
        }
        name.settled = folderReadFrom(name.given, found);
        name.settled.read = absolutePath(found);
        name.foundBeside = steps[i] != FoundBy::asItStands;
        if (name.foundBeside && !besideStep) {
            besideStep = steps[i];
        }
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        SettledName& name = names[i];
        if (steps[i] != FoundBy::nowhere || given[i].file.empty()) {
            continue;
        }
        // Beside a file the session names in the same folder...
        const auto sibling = [&] {
            for (std::size_t j = 0; j < given.size(); ++j) {
                if (steps[j] != FoundBy::nowhere && given[j].dir == given[i].dir) {
                    return static_cast<int>(j);
                }
            }
            return -1;
        }();
        wxString place;
        if (sibling >= 0) {
            name.settled.dir = names[static_cast<std::size_t>(sibling)].settled.dir;
            place = joinFilePath(name.settled.dir, name.settled.file);
        } else if (besideStep) {
            // ... else beside the session, as the others were found there.
            const wxFileName named(joinFilePath(given[i].dir, given[i].file));
            wxFileName beside(sessionFolder, named.GetFullName());
            if (*besideStep == FoundBy::besideUnderPath && named.IsRelative()) {
                beside = named;
                beside.MakeAbsolute(sessionFolder);
            }
            place = beside.GetFullPath();
            name.settled = folderReadFrom(name.given, place);
        } else {
            place = joinFilePath(given[i].dir, given[i].file);
        }
        name.settled.read = absolutePath(place);
    }
    return names;
}
