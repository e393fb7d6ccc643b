// The thread pool: chunks that depend on the loop alone, every index once,
// the lowest failing chunk's exception, nested loops on the calling thread,
// and the thread count from setThreadCount and the environment.
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "thread_pool.h"

namespace {

// Restores the default thread count when a test ends.
class ThreadPoolTest : public ::testing::Test {
  protected:
    ~ThreadPoolTest() override { threadpool::setThreadCount(0); }
};

TEST_F(ThreadPoolTest, ChunksDependOnTheLoopAloneAndCoverEveryIndexOnce)
{
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
        for (const std::size_t grain : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
            std::set<std::pair<std::size_t, std::size_t>> first;
            for (const int threads : {1, 2, 8}) {
                SCOPED_TRACE("n " + std::to_string(n) + " grain " + std::to_string(grain) + " threads " +
                             std::to_string(threads));
                threadpool::setThreadCount(threads);
                EXPECT_EQ(threads, threadpool::threadCount());
                std::mutex mutex;
                std::set<std::pair<std::size_t, std::size_t>> chunks;
                std::vector<int> hits(n, 0);
                threadpool::forChunks(n, grain, [&](std::size_t begin, std::size_t end) {
                    for (std::size_t i = begin; i < end; ++i)
                        ++hits[i]; // each index belongs to one chunk
                    std::lock_guard<std::mutex> lock(mutex);
                    chunks.insert({begin, end});
                });
                EXPECT_EQ(std::vector<int>(n, 1), hits);
                EXPECT_EQ(threadpool::chunkCount(n, grain), chunks.size());
                const std::size_t g = grain == 0 ? 1 : grain;
                for (const auto& [begin, end] : chunks) {
                    EXPECT_EQ(0u, begin % g);
                    EXPECT_EQ(std::min(n, begin + g), end);
                }
                if (threads == 1)
                    first = chunks;
                else
                    EXPECT_EQ(first, chunks);
            }
        }
    }
}

TEST_F(ThreadPoolTest, WorkIsSharedAmongThreads)
{
    threadpool::setThreadCount(4);
    std::mutex mutex;
    std::set<std::thread::id> ids;
    // Chunks that wait for each other until four threads have joined in (or
    // give up after a while, should the machine be busy).
    threadpool::forChunks(64, 1, [&](std::size_t, std::size_t) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ids.insert(std::this_thread::get_id());
        }
        for (int spin = 0; spin < 2000; ++spin) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (ids.size() >= 4)
                    return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    EXPECT_GE(ids.size(), 2u);
    EXPECT_LE(ids.size(), 4u);
}

// The calling thread calls for help only when the chunks it has done promise
// at least a millisecond more: an empty loop of hundreds of chunks never
// wakes a worker, a loop of a few long chunks does at once.
TEST(ThreadPoolSharing, HelpIsCalledOnlyForEnoughWorkLeft)
{
    struct Row {
        double elapsed;
        std::size_t done;
        std::size_t chunks;
        bool share;
    };
    const Row rows[] = {
        {0.2e-6, 1, 208, false},  // empty chunks
        {40e-6, 1, 208, true},    // a row of a few hundred populations each
        {40e-6, 1, 25, false},    // 0.96 ms left
        {40e-6, 1, 27, true},     // 1.04 ms left
        {3e-3, 1, 2, false},      // one chunk left: the caller takes it
        {3e-3, 2, 3, false},      // none left
        {0.0, 0, 100, false},     // nothing measured yet
        {0.1e-3, 64, 4096, true}, // many tiny chunks that add up
        {0.1e-3, 64, 256, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.elapsed) + " s for " + std::to_string(row.done) + " of " +
                     std::to_string(row.chunks));
        EXPECT_EQ(row.share, threadpool::worthSharing(row.elapsed, row.done, row.chunks));
    }
}

TEST_F(ThreadPoolTest, TheLowestFailingChunkIsReportedAfterEveryChunkRan)
{
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        threadpool::setThreadCount(threads);
        std::vector<int> ran(40, 0);
        try {
            threadpool::forChunks(40, 1, [&](std::size_t begin, std::size_t) {
                ran[begin] = 1;
                if (begin == 31 || begin == 17 || begin == 25)
                    throw std::runtime_error("chunk " + std::to_string(begin));
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string("chunk 17"), e.what());
        }
        EXPECT_EQ(std::vector<int>(40, 1), ran);
        // The pool still works afterwards.
        std::vector<int> again(10, 0);
        threadpool::forChunks(10, 2, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i)
                again[i] = 1;
        });
        EXPECT_EQ(std::vector<int>(10, 1), again);
    }
}

TEST_F(ThreadPoolTest, NestedLoopsRunOnTheCallingThread)
{
    threadpool::setThreadCount(4);
    std::vector<long> sums(16, 0);
    threadpool::forChunks(16, 1, [&](std::size_t begin, std::size_t) {
        const std::thread::id outer = std::this_thread::get_id();
        threadpool::forChunks(100, 7, [&](std::size_t b, std::size_t e) {
            EXPECT_EQ(outer, std::this_thread::get_id());
            for (std::size_t i = b; i < e; ++i)
                sums[begin] += static_cast<long>(i);
        });
    });
    EXPECT_EQ(std::vector<long>(16, 4950), sums);
}

TEST_F(ThreadPoolTest, ThreadCountComesFromTheEnvironmentUnlessSet)
{
    const char* saved = std::getenv("KARV_THREADS");
    const std::string before = saved != nullptr ? saved : "";
    setenv("KARV_THREADS", "3", 1);
    threadpool::setThreadCount(0);
    EXPECT_EQ(3, threadpool::threadCount());
    threadpool::setThreadCount(5);
    EXPECT_EQ(5, threadpool::threadCount());
    threadpool::setThreadCount(-2);
    EXPECT_EQ(1, threadpool::threadCount());
    // Unreadable values fall back to the hardware's count.
    const unsigned hardware = std::thread::hardware_concurrency();
    for (const char* bad : {"0", "-4", "two", "3x", ""}) {
        SCOPED_TRACE(bad);
        setenv("KARV_THREADS", bad, 1);
        threadpool::setThreadCount(0);
        EXPECT_EQ(hardware == 0 ? 1 : static_cast<int>(hardware), threadpool::threadCount());
    }
    if (saved != nullptr)
        setenv("KARV_THREADS", before.c_str(), 1);
    else
        unsetenv("KARV_THREADS");
}

} // namespace
