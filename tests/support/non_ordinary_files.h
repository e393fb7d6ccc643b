#pragma once
// Names that are not ordinary files, for the tests of the readers and
// writers that must refuse them at once (a named pipe, a link to one, a
// socket, a device), and a guard that keeps such a test from hanging or
// eating the machine's memory when a read or a write is not refused: a pipe
// with no writer blocks open() for ever, and /dev/zero never ends.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "test_workdir.h"

namespace testsupport {

// One name that is not an ordinary file, and what a refusal says it is.
struct NonOrdinaryFile {
    std::string label; // for SCOPED_TRACE
    std::string name;
    std::string what; // "it is a named pipe"
};

// A named pipe, a link to it and a bound Unix socket in the fresh folder
// `dir` (absolute names), with /dev/zero: one of each kind a reader refuses
// besides a folder. The socket is closed and the folder removed when the
// object goes.
class NonOrdinaryFiles {
  public:
    explicit NonOrdinaryFiles(const std::string& dir) : dir_(std::filesystem::absolute(dir))
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        pipe_ = (dir_ / "pipe.xml").string();
        EXPECT_EQ(::mkfifo(pipe_.c_str(), 0600), 0);
        const std::string link = (dir_ / "pipe-link.xml").string();
        std::filesystem::create_symlink("pipe.xml", link);
        // Bound by its name in the folder: the whole path may be longer than
        // a socket address holds.
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_GE(socket_, 0);
        {
            const InFolder here(dir_);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string name = "socket.xml";
            name.copy(address.sun_path, name.size());
            EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        }
        files_ = {{"named pipe", pipe_, "it is a named pipe"},
                  {"link to a named pipe", link, "it is a named pipe"},
                  {"socket", (dir_ / "socket.xml").string(), "it is a socket"},
                  {"device", "/dev/zero", "it is a device"}};
    }
    ~NonOrdinaryFiles()
    {
        if (socket_ >= 0)
            ::close(socket_);
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    NonOrdinaryFiles(const NonOrdinaryFiles&) = delete;
    NonOrdinaryFiles& operator=(const NonOrdinaryFiles&) = delete;

    const std::vector<NonOrdinaryFile>& all() const { return files_; }
    // The pipe that the pipe rows lead to.
    const std::string& pipe() const { return pipe_; }
    const std::filesystem::path& folder() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::string pipe_;
    int socket_ = -1;
    std::vector<NonOrdinaryFile> files_;
};

// While it lives, a read or a write that is not refused cannot hang the test
// or eat the machine's memory:
// - after two seconds, and every half second after that, the guard opens
//   the pipe itself and closes it again, so that an open() waiting on it
//   goes on (a reader then meets the end, a writer a broken pipe, which does
//   not end the process); overran() tells that the guard had to step in;
// - the process may not grow by more than 1 GiB, so that a read of an
//   endless device fails for want of memory (not under the sanitizers,
//   which reserve their own address space);
// - after a minute the process ends with a failure message.
class HangGuard {
  public:
    explicit HangGuard(std::string pipe) : pipe_(std::move(pipe))
    {
        oldPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
        limitMemory();
        watcher_ = std::thread([this] { watch(); });
    }
    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watcher_.join();
        if (limited_)
            ::setrlimit(RLIMIT_AS, &before_);
        std::signal(SIGPIPE, oldPipeHandler_);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

    bool overran() const { return overran_; }

  private:
    void watch()
    {
        using namespace std::chrono;
        const auto start = steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex_);
        auto next = start + seconds(2);
        while (!wake_.wait_until(lock, next, [this] { return done_; })) {
            if (steady_clock::now() - start > minutes(1)) {
                std::fprintf(stderr, "A read or write of a file that is not an ordinary file still runs "
                                     "after a minute: ending the test.\n");
                std::_Exit(1);
            }
            const int fd = ::open(pipe_.c_str(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
            overran_ = true;
            next = steady_clock::now() + milliseconds(500);
        }
    }

    void limitMemory()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        return;
#endif
#endif
        std::ifstream status("/proc/self/status");
        std::string key;
        unsigned long long kb = 0;
        while (status >> key) {
            if (key == "VmSize:" && status >> kb)
                break;
        }
        if (kb == 0 || ::getrlimit(RLIMIT_AS, &before_) != 0)
            return;
        rlimit limited = before_;
        const rlim_t wanted = static_cast<rlim_t>(kb * 1024 + (1ULL << 30));
        if (limited.rlim_max != RLIM_INFINITY && limited.rlim_max < wanted)
            return;
        limited.rlim_cur = wanted;
        limited_ = ::setrlimit(RLIMIT_AS, &limited) == 0;
    }

    std::string pipe_;
    std::thread watcher_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> overran_{false};
    rlimit before_{};
    bool limited_ = false;
    void (*oldPipeHandler_)(int) = SIG_DFL;
};

} // namespace testsupport
