#include "file_lookup.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "document_util.h"
#include "file_identity.h"

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const wxString& text)
{
    return fs::path(toFileName(text));
}

wxString textOf(const fs::path& path)
{
    return fromFileName(path.string());
}

// `path` made absolute against the working folder with nothing folded, so
// that the file system takes each ".." after the link before it.
fs::path absoluteAsGiven(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : path, error);
    return error ? path : absolute;
}

// The folder as the file system resolves it: links followed, "." and ".."
// taken where they stand; a part that does not exist yet is taken as written.
fs::path resolved(const fs::path& folder)
{
    const fs::path absolute = absoluteAsGiven(folder);
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    if (error) {
        return absolute.lexically_normal();
    }
    // A folder comes back without the separator a folder that exists may
    // keep at its end.
    return canonical.has_filename() || canonical == canonical.root_path() ? canonical
                                                                          : canonical.parent_path();
}

// `file` with its folder resolved and its own name kept.
fs::path resolvedFile(const fs::path& file)
{
    const fs::path absolute = absoluteAsGiven(file);
    return resolved(absolute.parent_path()) / absolute.filename();
}

// Whether a file (not a folder) is there.
bool isFile(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error) && !fs::is_directory(path, error);
}

// The first place the look-up finds the stored name `path` in, and how.
std::pair<fs::path, FoundBy> findStoredName(const wxString& path, const fs::path& session)
{
    if (path.empty()) {
        return {fs::path(), FoundBy::nowhere};
    }
    const fs::path named = pathOf(path);
    const bool meantFromSession = isSessionRelative(path) && !session.empty();
    std::vector<std::pair<fs::path, FoundBy>> places;
    if (!meantFromSession) {
        places.emplace_back(named, FoundBy::asItStands);
    }
    if (!session.empty()) {
        if (named.is_relative()) {
            places.emplace_back(session / named,
                                meantFromSession ? FoundBy::underSessionFolder : FoundBy::besideUnderPath);
        }
        places.emplace_back(session / named.filename(), FoundBy::besideByName);
    }
    for (const auto& place : places) {
        if (isFile(place.first)) {
            return place;
        }
    }
    return {fs::path(), FoundBy::nowhere};
}

// The path of the resolved folder `folder` from the resolved folder `base`
// ("." for `base` itself) when it lies in `base` or below it.
std::optional<fs::path> pathBelow(const fs::path& folder, const fs::path& base)
{
    const fs::path below = folder.lexically_relative(base);
    if (below.empty() || !below.is_relative() || *below.begin() == "..") {
        return std::nullopt;
    }
    return below;
}

fs::path sessionPath(const wxString& sessionFolder)
{
    return sessionFolder.empty() ? fs::path() : resolved(pathOf(sessionFolder));
}

// How a box shows the resolved folder `folder`: relative to the working
// folder when it lies in it or below it, as the console then names the
// files read; absolute otherwise.
wxString boxFolder(const fs::path& folder)
{
    const std::optional<fs::path> below = pathBelow(folder, resolved(fs::current_path()));
    if (!below) {
        return textOf(folder);
    }
    return *below == "." ? wxString() : textOf(*below);
}

// The folder and name of `file`, absolute.
FileSource split(const fs::path& file)
{
    return FileSource{textOf(file.parent_path()), textOf(file.filename())};
}

} // namespace

bool isSessionRelative(const wxString& path)
{
    return path.StartsWith("./");
}

FileSource storedNameOf(const wxString& file, const wxString& sessionFolder)
{
    if (file.empty()) {
        return FileSource();
    }
    const fs::path resolvedPath = resolvedFile(pathOf(file));
    if (!sessionFolder.empty()) {
        const std::optional<fs::path> below =
            pathBelow(resolvedPath.parent_path(), sessionPath(sessionFolder));
        if (below) {
            const wxString dir = *below == "." ? wxString(".") : "./" + textOf(below->generic_string());
            return FileSource{dir, textOf(resolvedPath.filename())};
        }
    }
    return split(resolvedPath);
}

wxString fileOfStoredName(const wxString& path, const wxString& sessionFolder)
{
    const fs::path session = sessionPath(sessionFolder);
    const auto [found, by] = findStoredName(path, session);
    switch (by) {
    case FoundBy::asItStands:
        return path;
    case FoundBy::nowhere:
        // Where the name means: a relative name under the session's folder,
        // never in a folder only the working folder gives it.
        if (path.empty() || session.empty() || pathOf(path).is_absolute()) {
            return path;
        }
        return textOf(resolvedFile(session / pathOf(path)));
    default:
        return textOf(resolvedFile(found));
    }
}

wxString fileOf(const FileSource& source)
{
    return source.read.empty() ? joinFilePath(source.dir, source.file) : source.read;
}

wxString absolutePath(const wxString& path)
{
    return path.empty() ? path : textOf(resolvedFile(pathOf(path)));
}

wxString resolvedFolder(const wxString& folder)
{
    return textOf(resolved(pathOf(folder)));
}

wxString folderOf(const wxString& path)
{
    return path.empty() ? path : textOf(resolvedFile(pathOf(path)).parent_path());
}

bool sameFile(const wxString& a, const wxString& b)
{
    return sameExistingFile(toFileName(a), toFileName(b));
}

bool holdsLineBreak(const wxString& name)
{
    return name.find_first_of("\r\n") != wxString::npos;
}

std::vector<std::string> unstorableNames(const std::vector<wxString>& files, const wxString& folder)
{
    std::vector<std::string> names;
    for (const wxString& file : files) {
        const FileSource stored = storedNameOf(file, folder);
        if (holdsLineBreak(file) || holdsLineBreak(stored.dir) || holdsLineBreak(stored.file)) {
            names.push_back(file.utf8_string());
        }
    }
    return names;
}

std::vector<SettledName> settleStoredNames(const std::vector<FileSource>& given,
                                           const wxString& sessionFolder)
{
    const fs::path session = sessionPath(sessionFolder);
    std::vector<SettledName> names(given.size());
    // The folder that stands for each name's stored folder, where it was
    // found: for the names no file holds yet.
    std::vector<wxString> base(given.size());
    // The first way a name was found beside the session rather than where
    // it leads.
    std::optional<FoundBy> besideStep;
    // Whether a relative name was found in the working folder: the session
    // is then read from there.
    bool inWorkingFolder = false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        SettledName& name = names[i];
        name.given = FileSource{given[i].dir, given[i].file};
        name.settled = name.given;
        if (given[i].file.empty()) {
            continue;
        }
        const auto [found, by] = findStoredName(joinFilePath(given[i].dir, given[i].file), session);
        name.found = by;
        switch (by) {
        case FoundBy::nowhere:
            continue;
        case FoundBy::asItStands:
            base[i] = given[i].dir;
            inWorkingFolder = inWorkingFolder || found.is_relative();
            break;
        case FoundBy::underSessionFolder:
            base[i] = boxFolder(resolved(session / pathOf(given[i].dir)));
            name.settled = FileSource{base[i], given[i].file};
            break;
        // Found only beside the session: the whole path, as a read then
        // names it.
        case FoundBy::besideUnderPath:
            base[i] = textOf(resolved(session / pathOf(given[i].dir)));
            name.settled = FileSource{base[i], given[i].file};
            break;
        case FoundBy::besideByName:
            base[i] = textOf(session);
            name.settled = FileSource{base[i], textOf(found.filename())};
            break;
        }
        if (name.foundBeside() && !besideStep) {
            besideStep = by;
        }
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        SettledName& name = names[i];
        if (name.found != FoundBy::nowhere || given[i].file.empty()) {
            continue;
        }
        const wxString path = joinFilePath(given[i].dir, given[i].file);
        const fs::path named = pathOf(path);
        // Beside a file the session names in the same folder...
        std::optional<std::size_t> sibling;
        for (std::size_t j = 0; j < given.size() && !sibling; ++j) {
            if (names[j].found != FoundBy::nowhere && given[j].dir == given[i].dir) {
                sibling = j;
            }
        }
        if (sibling) {
            name.settled.dir = base[*sibling];
        } else if (besideStep == FoundBy::besideByName || (besideStep && named.is_absolute())) {
            // ... else beside the session, as the others were found there...
            name.settled = FileSource{boxFolder(session), textOf(named.filename())};
        } else if (!session.empty() && named.is_relative() &&
                   (besideStep || isSessionRelative(path) || !inWorkingFolder)) {
            // ... else under the session's folder by its stored path; but
            // beside the names found in the working folder, as they stand.
            name.settled.dir = boxFolder(resolved(session / pathOf(given[i].dir)));
        }
    }
    return names;
}
