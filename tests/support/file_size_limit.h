#pragma once
// A write cut short, as on a nearly full disk: while a FileSizeLimit lives,
// no file of the process may grow past `bytes`; a write beyond fails with
// an error instead of ending the process (SIGXFSZ ignored).
#include <sys/resource.h>

#include <csignal>
#include <cstddef>

#include <gtest/gtest.h>

namespace testsupport {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::size_t bytes)
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &before_), 0);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before_;
        small.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit before_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

} // namespace testsupport
