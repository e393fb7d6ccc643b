// What the file-reading fuzz targets share: a silenced console, one
// temporary file for the input, and an invariant check that aborts. The
// targets built on wxWidgets (KARV_FUZZ_WX) abort on a failed toolkit assert
// too: the base library alone prints one and goes on, so an input that trips
// an assert would pass unnoticed.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>

#ifdef KARV_FUZZ_WX
#include <wx/debug.h>
#include <wx/string.h>
#endif

namespace fuzzsupport {

// Swallows the readers' console reports, which would flood the fuzzer's log.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
};

inline void silenceConsole()
{
    static NullBuffer nullBuffer;
    std::cout.rdbuf(&nullBuffer);
    std::cerr.rdbuf(&nullBuffer);
}

inline std::string& tempPath()
{
    static std::string path;
    return path;
}

// The input file and the sidecar a reader may leave beside it.
inline void removeTempFiles()
{
    std::remove(tempPath().c_str());
    std::remove((tempPath() + ".testdata").c_str());
}

// The folder of the temporary files: memory-backed /dev/shm where there is
// one, since rewriting a file on a disk file system flushes it to the disk
// on every close and would limit a target to a few hundred inputs a second.
inline std::string tempFolder()
{
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
}

// Makes the target's temporary file, <folder><prefix>XXXXXX, removed at exit.
inline void makeTempFile(const char* prefix)
{
    std::string pattern = tempFolder() + prefix + "XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        std::perror("mkstemp");
        std::abort();
    }
    close(fd);
    tempPath() = pattern;
    std::atexit(removeTempFiles);
}

// Replaces the temporary file's contents.
inline void writeTempFile(const char* bytes, std::size_t size)
{
    std::ofstream out(tempPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
    if (!out) {
        std::abort();
    }
}

inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

#ifdef KARV_FUZZ_WX
inline void abortOnToolkitAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                                 const wxString& msg)
{
    // The report's own conversions could assert again.
    static bool reporting = false;
    if (!reporting) {
        reporting = true;
        std::fprintf(stderr, "toolkit assert at %s:%d in %s: %s %s\n", file.utf8_string().c_str(), line,
                     func.utf8_string().c_str(), cond.utf8_string().c_str(), msg.utf8_string().c_str());
    }
    std::abort();
}

// Installed as the target starts, before the first input.
inline const bool toolkitAssertsAbort = (wxSetAssertHandler(abortOnToolkitAssert), true);
#endif

} // namespace fuzzsupport
