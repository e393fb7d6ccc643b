#pragma once
// A part of a test that runs as a user other than root, and the files that
// user may not write. Root may write any file and into any folder, so a test
// of what a user may not write would find nothing refused when the suite
// runs as root (as it does in CI): while a NotRoot lives, such a suite runs
// with the effective user and group of `nobody`. Under any other user it
// changes nothing.
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "text_test_support.h"

namespace testsupport {

// The user and group `nobody`, whom root becomes while a NotRoot lives.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

class NotRoot {
  public:
    NotRoot() : wasRoot_(::geteuid() == 0), group_(::getegid())
    {
        if (!wasRoot_) {
            ok_ = true;
        } else if (::setegid(kNoGroup) == 0) {
            ok_ = ::seteuid(kNobody) == 0;
            if (!ok_) {
                EXPECT_EQ(::setegid(group_), 0);
            }
        }
    }
    ~NotRoot()
    {
        if (wasRoot_ && ok_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(group_), 0);
        }
    }
    NotRoot(const NotRoot&) = delete;
    NotRoot& operator=(const NotRoot&) = delete;

    // Whether the part runs as a user other than root.
    bool ok() const { return ok_; }

  private:
    bool wasRoot_;
    gid_t group_;
    bool ok_ = false;
};

// Whether the suite runs as root, who alone can make a file of another user
// for a test to find refused, and whose own writes pass every permission.
inline bool runsAsRoot()
{
    return ::geteuid() == 0;
}

// The user a NotRoot runs as.
inline uid_t notRootUser()
{
    return runsAsRoot() ? kNobody : ::geteuid();
}

// A file that the user a NotRoot runs as may not write, although it lies in
// a folder that user may write: the user's own file of mode 0444, or root's
// file of mode 0644 (which only a suite run as root can make).
struct LockedFile {
    const char* label; // for SCOPED_TRACE
    bool roots;        // root's file, else the user's own
    uid_t owner() const { return roots ? 0 : notRootUser(); }
};
inline const LockedFile kLockedFiles[] = {
    {"the user's own file of mode 0444", false},
    {"root's file of mode 0644 in the user's folder", true},
};

// A fresh folder `dir` that every user may write (mode 0777).
inline void makeFolderForAnyone(const std::string& dir)
{
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_EQ(::chmod(dir.c_str(), 0777), 0);
}

// Whether this suite can make the locked file `kind`: root's file needs a
// suite run as root.
inline bool canMake(const LockedFile& kind)
{
    return !kind.roots || runsAsRoot();
}

// Makes `path`, in a folder every user may write, the locked file `kind`
// (which this suite can make) holding `bytes`.
inline void makeLockedFile(const LockedFile& kind, const std::string& path, const std::string& bytes)
{
    if (kind.roots) {
        writeText(path, bytes);
        EXPECT_EQ(::chown(path.c_str(), 0, 0), 0);
        EXPECT_EQ(::chmod(path.c_str(), 0644), 0);
        return;
    }
    const NotRoot user;
    ASSERT_TRUE(user.ok());
    writeText(path, bytes);
    EXPECT_EQ(::chmod(path.c_str(), 0444), 0);
}

// The owner and permissions of `path`, to check that a file was left as it
// was; "none" when nothing is there.
inline std::string ownerAndMode(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return "none";
    }
    std::ostringstream text;
    text << "owner " << info.st_uid << ", mode " << std::oct << (info.st_mode & 07777);
    return text.str();
}

} // namespace testsupport
