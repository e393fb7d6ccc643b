#include "thread_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace threadpool {

namespace {

// Set while the thread runs a chunk: a loop started there runs inline.
thread_local bool insideChunk = false;

int defaultThreads()
{
    if (const char* text = std::getenv("KARV_THREADS")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value >= 1)
            return static_cast<int>(std::min<long>(value, 1024));
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : static_cast<int>(hardware);
}

// Whether the calling thread looks at the clock after its done-th chunk:
// after 1, 4, 16 and 64 chunks, then after every 64th, so that a loop of
// many tiny chunks spends next to nothing on the clock.
bool timeToLook(std::size_t done)
{
    return done == 1 || done == 4 || done == 16 || done % 64 == 0;
}

// One loop handed to the workers. Shared with them, so that a worker that
// wakes after the loop has ended still finds its counters (and takes no
// chunk); the body is only called for a chunk taken before the end.
struct Job {
    const std::function<void(std::size_t, std::size_t)>* body = nullptr;
    std::size_t n = 0;
    std::size_t grain = 1;
    std::size_t chunks = 0;
    std::atomic<std::size_t> next{0};     // the next chunk to take
    std::atomic<std::size_t> finished{0}; // chunks done
    std::mutex errorMutex;
    std::exception_ptr error;
    std::size_t errorChunk = 0;

    // Runs chunk c and counts it; true when it was the last one to finish.
    bool runChunk(std::size_t c)
    {
        try {
            (*body)(c * grain, std::min(n, (c + 1) * grain));
        } catch (...) {
            std::lock_guard<std::mutex> lock(errorMutex);
            if (!error || c < errorChunk) {
                errorChunk = c;
                error = std::current_exception();
            }
        }
        return finished.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks;
    }
};

class Pool {
  public:
    static Pool& instance()
    {
        static Pool pool;
        return pool;
    }

    ~Pool() { stopWorkers(); }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    int threads()
    {
        std::lock_guard<std::mutex> lock(configMutex_);
        if (threads_ == 0)
            threads_ = defaultThreads();
        return threads_;
    }

    void setThreads(int threads)
    {
        std::lock_guard<std::mutex> lock(configMutex_);
        std::lock_guard<std::mutex> running(runMutex_);
        stopWorkers();
        threads_ = threads == 0 ? defaultThreads() : std::max(1, threads);
    }

    void run(std::size_t n, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body)
    {
        if (grain == 0)
            grain = 1;
        const std::size_t chunks = chunkCount(n, grain);
        if (chunks == 0)
            return;
        const int count = threads();
        // One chunk, one thread, a nested loop, or another thread's loop in
        // progress: everything here, in chunk order.
        std::unique_lock<std::mutex> running(runMutex_, std::defer_lock);
        if (chunks == 1 || count <= 1 || insideChunk || !running.try_lock()) {
            runInline(n, grain, chunks, body);
            return;
        }
        // The calling thread starts alone and calls for help only once the
        // chunks it has done promise enough work to outweigh waking the
        // workers: a short loop never wakes a thread, and never waits for one.
        const bool outer = insideChunk;
        insideChunk = true;
        const auto start = std::chrono::steady_clock::now();
        std::shared_ptr<Job> job;
        std::size_t c = 0;
        std::exception_ptr error;
        std::size_t errorChunk = chunks;
        for (; c < chunks; ++c) {
            try {
                body(c * grain, std::min(n, (c + 1) * grain));
            } catch (...) {
                if (!error) {
                    error = std::current_exception();
                    errorChunk = c;
                }
            }
            const std::size_t done = c + 1;
            if (timeToLook(done)) {
                const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
                if (worthSharing(elapsed.count(), done, chunks)) {
                    job = std::make_shared<Job>();
                    job->body = &body;
                    job->n = n;
                    job->grain = grain;
                    job->chunks = chunks;
                    job->next.store(done);
                    job->finished.store(done);
                    job->error = error;
                    job->errorChunk = errorChunk;
                    share(job, count - 1, chunks - done - 1);
                    break;
                }
            }
        }
        if (job) {
            for (;;) {
                const std::size_t next = job->next.fetch_add(1, std::memory_order_relaxed);
                if (next >= chunks)
                    break;
                job->runChunk(next);
            }
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [&] { return job->finished.load(std::memory_order_acquire) == chunks; });
            current_.reset();
            error = job->error;
        }
        insideChunk = outer;
        if (error)
            std::rethrow_exception(error);
    }

  private:
    Pool() = default;

    // Every chunk in order on the calling thread; the first exception is
    // thrown again after the last chunk, as on the workers.
    static void runInline(std::size_t n, std::size_t grain, std::size_t chunks,
                          const std::function<void(std::size_t, std::size_t)>& body)
    {
        const bool outer = insideChunk;
        insideChunk = true;
        std::exception_ptr error;
        for (std::size_t c = 0; c < chunks; ++c) {
            try {
                body(c * grain, std::min(n, (c + 1) * grain));
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
        }
        insideChunk = outer;
        if (error)
            std::rethrow_exception(error);
    }

    // Publishes the loop and wakes as many workers as there are chunks left
    // for them (at most `workers`).
    void share(const std::shared_ptr<Job>& job, int workers, std::size_t left)
    {
        startWorkers(workers);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            current_ = job;
            ++generation_;
        }
        const std::size_t wake = std::min<std::size_t>(left, workers_.size());
        if (wake >= workers_.size())
            wake_.notify_all();
        else
            for (std::size_t i = 0; i < wake; ++i)
                wake_.notify_one();
    }

    // seen: the generation when the worker was started; it takes part in
    // loops published after it.
    void workerLoop(unsigned long seen)
    {
        insideChunk = true;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || (generation_ != seen && current_); });
                if (stop_)
                    return;
                seen = generation_;
                job = current_;
            }
            for (;;) {
                const std::size_t c = job->next.fetch_add(1, std::memory_order_relaxed);
                if (c >= job->chunks)
                    break;
                if (job->runChunk(c)) {
                    // The lock orders this call after the caller's last look.
                    std::lock_guard<std::mutex> lock(mutex_);
                    done_.notify_all();
                }
            }
        }
    }

    void startWorkers(int workers)
    {
        if (static_cast<int>(workers_.size()) == workers)
            return;
        stopWorkers();
        unsigned long generation = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            generation = generation_;
        }
        for (int i = 0; i < workers; ++i)
            workers_.emplace_back([this, generation] { workerLoop(generation); });
    }

    void stopWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_)
            t.join();
        workers_.clear();
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
    }

    std::mutex configMutex_; // the thread count
    std::mutex runMutex_;    // one loop on the workers at a time
    int threads_ = 0;        // 0: not yet read
    std::vector<std::thread> workers_;

    // The loop handed to the workers, guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::shared_ptr<Job> current_;
    unsigned long generation_ = 0;
    bool stop_ = false;
};

} // namespace

bool worthSharing(double elapsedSeconds, std::size_t done, std::size_t chunks)
{
    if (done == 0 || done + 1 >= chunks)
        return false;
    const double remaining = elapsedSeconds / static_cast<double>(done) * static_cast<double>(chunks - done);
    return remaining >= kShareAboveSeconds;
}

int threadCount()
{
    return Pool::instance().threads();
}

void setThreadCount(int threads)
{
    Pool::instance().setThreads(threads);
}

void forChunks(std::size_t n, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body)
{
    Pool::instance().run(n, grain, body);
}

} // namespace threadpool
