#include "thread_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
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
        startWorkers(count - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            body_ = &body;
            n_ = n;
            grain_ = grain;
            chunks_ = chunks;
            next_.store(0);
            pending_ = workers_.size();
            error_ = nullptr;
            errorChunk_ = chunks;
            ++generation_;
        }
        wake_.notify_all();
        work();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
        body_ = nullptr;
        if (error_) {
            std::exception_ptr error = error_;
            error_ = nullptr;
            lock.unlock();
            std::rethrow_exception(error);
        }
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

    // Takes chunks until none is left.
    void work()
    {
        insideChunk = true;
        for (;;) {
            const std::size_t c = next_.fetch_add(1);
            if (c >= chunks_)
                break;
            try {
                (*body_)(c * grain_, std::min(n_, (c + 1) * grain_));
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex_);
                if (c < errorChunk_) {
                    errorChunk_ = c;
                    error_ = std::current_exception();
                }
            }
        }
        insideChunk = false;
    }

    // seen: the generation when the worker was started; it takes part in
    // every loop published after it.
    void workerLoop(unsigned long seen)
    {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
                if (stop_)
                    return;
                seen = generation_;
            }
            work();
            std::lock_guard<std::mutex> lock(mutex_);
            if (--pending_ == 0)
                done_.notify_one();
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

    // The loop in progress, guarded by mutex_ except next_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t, std::size_t)>* body_ = nullptr;
    std::size_t n_ = 0;
    std::size_t grain_ = 1;
    std::size_t chunks_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t pending_ = 0;
    unsigned long generation_ = 0;
    bool stop_ = false;
    std::exception_ptr error_;
    std::size_t errorChunk_ = 0;
};

} // namespace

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
