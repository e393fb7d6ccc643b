#pragma once
// The files of a folder with their bytes, and which of them changed between
// two looks, and what one path holds: what a test checks when nothing but
// the files it names may be written.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "text_test_support.h"

namespace testsupport {

// Every file of a folder (not below it) with its bytes.
inline std::map<std::string, std::string> filesIn(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = readText(entry.path().string());
        }
    }
    return files;
}

// The names of the files whose bytes differ between two looks at a folder
// (added and removed ones included).
inline std::vector<std::string> changed(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after) {
        const auto was = before.find(name);
        if (was == before.end() || was->second != bytes) {
            names.push_back(name);
        }
    }
    for (const auto& [name, bytes] : before) {
        if (after.count(name) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

// What is at `path`, for a test that checks a file was left as it was: a
// link and where it leads, a folder, or a file's bytes.
inline std::string whatIsAt(const std::filesystem::path& path)
{
    if (std::filesystem::is_symlink(path)) {
        return "a link to " + std::filesystem::read_symlink(path).string();
    }
    if (std::filesystem::is_directory(path)) {
        return "a folder";
    }
    return readText(path.string());
}

} // namespace testsupport
