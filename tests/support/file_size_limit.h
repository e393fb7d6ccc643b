#pragma once
// A full disk in a test: while a FileSizeLimit lives, no regular file the
// process writes may grow past the given size. A write past it fails (as
// on a full disk) instead of ending the process, and the limit in force
// before comes back when the object goes.
#include <csignal>

#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        saved_ = ::getrlimit(RLIMIT_FSIZE, &before_) == 0;
        if (!saved_) {
            return;
        }
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before_;
        small.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        if (saved_) {
            ::setrlimit(RLIMIT_FSIZE, &before_);
            std::signal(SIGXFSZ, oldHandler_);
        }
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit is in force.
    bool ok() const { return ok_; }

  private:
    rlimit before_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool saved_ = false;
    bool ok_ = false;
};

} // namespace testsupport
