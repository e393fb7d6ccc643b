#pragma once
// The process-wide pool of worker threads that the engine splits its larger
// loops over.
//
// A small pool of our own rather than OpenMP: it needs no runtime library
// beside the standard one, and the way work is cut into chunks is ours to
// fix. Chunk boundaries depend only on the length of the loop and the grain
// the caller gives, never on the number of threads, and every caller either
// writes each result into its own place or combines per-chunk results in
// chunk order afterwards. So a result is the same bit for bit whatever the
// number of threads, including one.
//
// Threads: std::thread::hardware_concurrency() by default, or the value of
// the environment variable KARV_THREADS (a whole number of at least 1; 1 runs
// everything on the calling thread), read at the first use; setThreadCount
// overrides both. The calling thread works on chunks too, so n threads means
// n - 1 workers.
//
// The calling thread takes the chunks in order until the time they took
// promises about a millisecond of work still to do or more; only
// then are the workers woken, and only as many as there are chunks left. A
// loop of less work never leaves the calling thread and never waits for a
// worker; on a longer one the caller waits only for chunks that workers
// took. Which thread runs a chunk never changes what it computes.
//
// A loop started from inside a chunk (nested) runs on the calling thread
// alone. The random-number generator is not thread-safe: chunks never draw.
#include <cstddef>
#include <functional>

namespace threadpool {

// The number of threads loops use (at least 1).
int threadCount();

// Sets the number of threads (values below 1 mean 1; 0 restores the default
// of the environment variable or the hardware). Not to be called while a
// loop runs.
void setThreadCount(int threads);

// Calls body(begin, end) for the chunks [0, grain), [grain, 2 grain), ... of
// [0, n) (the last one shorter), spread over the pool's threads, and returns
// when every chunk is done. A grain of 0 counts as 1. When a chunk throws,
// the remaining chunks still run, and the exception of the lowest chunk that
// threw is thrown again here.
void forChunks(std::size_t n, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body);

// Estimated work left (in seconds) above which a loop calls for help.
constexpr double kShareAboveSeconds = 1e-3;

// The rule by which the calling thread calls for help: after `done` of
// `chunks` chunks in elapsedSeconds, whether the rest is estimated at
// kShareAboveSeconds or more (never with one chunk or none left).
bool worthSharing(double elapsedSeconds, std::size_t done, std::size_t chunks);

// The number of chunks forChunks(n, grain, ...) makes.
inline std::size_t chunkCount(std::size_t n, std::size_t grain)
{
    if (grain == 0)
        grain = 1;
    return (n + grain - 1) / grain;
}

} // namespace threadpool
