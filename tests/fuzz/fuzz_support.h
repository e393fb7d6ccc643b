// What the file-reading fuzz targets share: a silenced console, one
// temporary file for the input, and an invariant check that aborts.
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

} // namespace fuzzsupport
