#pragma once
// Captures what is written on the process's standard error at the file
// descriptor, for its lifetime: the toolkit's own diagnostics (such as a
// "Gtk-CRITICAL" line) go there through C stdio, past std::cerr, so only the
// descriptor sees them.
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

class StderrCapture {
  public:
    StderrCapture()
    {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = dup(fileno(stderr));
        if (file_ == nullptr || saved_ < 0 || dup2(fileno(file_), fileno(stderr)) < 0) {
            ADD_FAILURE() << "standard error cannot be captured";
        }
    }
    ~StderrCapture()
    {
        restore();
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture and returns everything written since it began.
    std::string text()
    {
        restore();
        std::string out;
        if (file_ != nullptr) {
            std::rewind(file_);
            char buffer[4096];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
                out.append(buffer, n);
            }
        }
        return out;
    }

  private:
    void restore()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, fileno(stderr));
            close(saved_);
            saved_ = -1;
        }
    }

    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

// The number of times `needle` occurs in `text`.
inline int occurrences(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace testsupport
