#include "atomic_file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_identity.h"

namespace {

// The folder part of `path` ("." when it has none) and its last part.
void splitPath(const std::string& path, std::string& dir, std::string& name)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        dir = ".";
        name = path;
    } else {
        dir = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// A temporary file beside `target`, created here so that no other file is
// ever overwritten by it. Empty when none could be created.
std::string createTemporary(const std::string& target)
{
    std::string dir;
    std::string name;
    splitPath(target, dir, name);
    const std::string stem =
        (dir == "/" ? "" : dir) + "/." + name + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = stem + std::to_string(attempt);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return std::string();
}

// Why the user may not write the existing file `path`, as the system's own
// open for writing finds it: by the effective ids, with the file's mode
// bits, its access list, a read-only file system and an immutable file taken
// into account, and root let through as by any open. The open truncates
// nothing and is closed at once, so the file keeps its bytes and its times.
// Nothing when the user may write it.
std::optional<std::string> whyNotWritable(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return systemReason(errno);
    }
    ::close(fd);
    return std::nullopt;
}

} // namespace

AtomicFileWriter::~AtomicFileWriter()
{
    abandon();
}

bool AtomicFileWriter::openNew(const std::string& target)
{
    abandon();
    struct stat info {};
    nameTaken_ = !target.empty() && ::lstat(target.c_str(), &info) == 0;
    if (target.empty() || nameTaken_) {
        return false;
    }
    target_ = target;
    inPlace_ = false;
    keepMode_ = false;
    noReplace_ = true;
    written_ = createTemporary(target_);
    if (written_.empty()) {
        return false;
    }
    file_.clear();
    file_.open(written_, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file_.is_open()) {
        std::remove(written_.c_str());
        written_.clear();
        return false;
    }
    return true;
}

bool AtomicFileWriter::open(const std::string& target)
{
    abandon();
    nameTaken_ = false;
    whyRefused_.clear();
    if (target.empty()) {
        return false;
    }
    target_ = target;
    inPlace_ = false;
    keepMode_ = false;
    noReplace_ = false;

    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        // Opening a pipe for writing waits for a reader, and a socket cannot
        // be opened at all: neither is touched.
        if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
            whyRefused_ = whyNotOrdinaryFile(target).value_or(std::string());
            return false;
        }
        // An existing file: replace what a link names, not the link.
        if (char* resolved = ::realpath(target.c_str(), nullptr)) {
            target_ = resolved;
            std::free(resolved);
        }
        if (S_ISREG(info.st_mode)) {
            // The rename needs only the folder's permission: a file the user
            // may not write is refused here, before anything is written, or
            // the rename would replace it all the same.
            if (std::optional<std::string> why = whyNotWritable(target_)) {
                whyRefused_ = std::move(*why);
                return false;
            }
            keepMode_ = true;
            mode_ = static_cast<unsigned int>(info.st_mode & 07777);
        } else {
            inPlace_ = true;
        }
    }

    written_ = inPlace_ ? target_ : createTemporary(target_);
    if (written_.empty()) {
        return false;
    }
    file_.clear();
    file_.open(written_, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file_.is_open()) {
        if (!inPlace_) {
            std::remove(written_.c_str());
        }
        written_.clear();
        return false;
    }
    return true;
}

bool AtomicFileWriter::finish()
{
    if (written_.empty()) {
        return false;
    }
    if (!finished_) {
        file_.flush();
        const bool written = static_cast<bool>(file_);
        file_.close();
        finishedOk_ = written && !file_.fail();
        finished_ = true;
    }
    return finishedOk_;
}

bool AtomicFileWriter::commit()
{
    if (written_.empty()) {
        return false;
    }
    bool ok = finish();
    if (ok && noReplace_) {
        // A hard link never replaces a file that appeared meanwhile; where
        // the file system has none, the rename follows a last look.
        if (::link(written_.c_str(), target_.c_str()) != 0) {
            struct stat info {};
            nameTaken_ = errno == EEXIST || ::lstat(target_.c_str(), &info) == 0;
            ok = !nameTaken_ && std::rename(written_.c_str(), target_.c_str()) == 0;
        }
    } else if (ok && !inPlace_) {
        if (keepMode_) {
            ::chmod(written_.c_str(), static_cast<mode_t>(mode_));
        }
        ok = std::rename(written_.c_str(), target_.c_str()) == 0;
    }
    if (ok && noReplace_) {
        // Linked in place (or renamed, when it is already gone).
        std::remove(written_.c_str());
    }
    if (!ok && !inPlace_) {
        std::remove(written_.c_str());
    }
    written_.clear();
    finished_ = false;
    return ok;
}

void AtomicFileWriter::abandon()
{
    if (file_.is_open()) {
        file_.close();
    }
    if (!written_.empty() && !inPlace_) {
        std::remove(written_.c_str());
    }
    written_.clear();
    finished_ = false;
}
