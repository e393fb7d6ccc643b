#include "file_identity.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "text_error.h"

namespace fs = std::filesystem;

bool sameExistingFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) {
        return false;
    }
    struct stat first {};
    struct stat second {};
    // A name that cannot be followed (a link that leads to itself or
    // nowhere) is still one entry of its folder, whichever way it is spelt.
    const bool followed = ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0;
    if (!followed && (::lstat(a.c_str(), &first) != 0 || ::lstat(b.c_str(), &second) != 0)) {
        return false;
    }
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace {

// The name a write to `name` creates when no file is there: a link that
// leads nowhere is followed to the name it gives (read from the link's own
// folder), through every further link. A chain that does not end (a loop)
// leaves the name as it is.
fs::path nameWrittenThrough(const fs::path& name)
{
    // As many links as the system itself follows in one name.
    constexpr int kMostLinks = 40;
    fs::path written = name;
    for (int link = 0; link < kMostLinks; ++link) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(written, error))) {
            return written;
        }
        const fs::path target = fs::read_symlink(written, error);
        if (error) {
            return written;
        }
        written = target.is_absolute() ? target : written.parent_path() / target;
    }
    return name;
}

} // namespace

bool sameWriteTarget(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) {
        return false;
    }
    std::error_code error;
    const bool aExists = fs::exists(a, error);
    const bool bExists = fs::exists(b, error);
    if (aExists || bExists) {
        return aExists && bExists && sameExistingFile(a, b);
    }
    // Neither exists yet: each would be created under its own name in its
    // folder, as the file system resolves that folder; a dangling link
    // creates the file it leads to.
    const fs::path first = nameWrittenThrough(a);
    const fs::path second = nameWrittenThrough(b);
    if (first.filename() != second.filename() || first.filename().empty()) {
        return false;
    }
    const fs::path firstFolder = first.has_parent_path() ? first.parent_path() : fs::path(".");
    const fs::path secondFolder = second.has_parent_path() ? second.parent_path() : fs::path(".");
    if (sameExistingFile(firstFolder.string(), secondFolder.string())) {
        return true;
    }
    const fs::path x = fs::weakly_canonical(fs::absolute(firstFolder, error), error);
    const fs::path y = fs::weakly_canonical(fs::absolute(secondFolder, error), error);
    return !error && x == y;
}

std::optional<std::string> whyNotOrdinaryFile(const std::string& name)
{
    struct stat info {};
    if (name.empty() || ::stat(name.c_str(), &info) != 0) {
        return std::nullopt;
    }
    if (S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        return std::string("it is a folder");
    }
    if (S_ISFIFO(info.st_mode)) {
        return std::string("it is a named pipe");
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        return std::string("it is a device");
    }
    if (S_ISSOCK(info.st_mode)) {
        return std::string("it is a socket");
    }
    return std::string("it is not an ordinary file");
}

std::string systemReason(int error)
{
    std::string why = std::strerror(error);
    if (!why.empty()) {
        why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    }
    return why;
}

void requireOrdinaryFile(const std::string& name)
{
    if (const std::optional<std::string> why = whyNotOrdinaryFile(name)) {
        throw TextError("The file " + name + " could not be read: " + *why + ".");
    }
}
