#pragma once
// CTest runs every test of a binary as its own process, in parallel, in the
// binary's one working directory. Tests write their files by plain names,
// so two tests of one binary could write and read the same file at once.
// When the process runs exactly one test, it moves into a directory of
// that test's own.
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

} // namespace testsupport
