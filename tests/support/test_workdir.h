#pragma once
// CTest runs every test of a binary as its own process, in parallel, in the
// binary's one working directory. Tests write their files by plain names,
// so two tests of one binary could write and read the same file at once.
// When the process runs exactly one test, it moves into a directory of
// that test's own. Tests that work in other folders move there for a while.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

inline void enterOwnWorkingDirectory()
{
    const std::string filter = ::testing::GTEST_FLAG(filter);
    if (filter.empty() || filter.find_first_of("*?:-") != std::string::npos)
        return;
    std::error_code error;
    std::filesystem::create_directories(filter, error);
    if (!error)
        std::filesystem::current_path(filter, error);
}

// Works in `dir` while it lives.
class InFolder {
  public:
    explicit InFolder(const std::filesystem::path& dir) : saved_(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~InFolder() { std::filesystem::current_path(saved_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::filesystem::path saved_;
};

} // namespace testsupport
