#include "content_digest.h"

#include <cstring>

#include "thread_pool.h"

namespace {

constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15ULL;

std::uint64_t rotate(std::uint64_t x, int by)
{
    return (x << by) | (x >> (64 - by));
}

// One word into a lane: rotation, xor and a product by an odd constant are
// each invertible, so the step is a bijection of the lane and of the word.
std::uint64_t step(std::uint64_t lane, std::uint64_t word)
{
    return (rotate(lane, 23) ^ word) * kOdd;
}

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

void ContentDigest::add(std::uint64_t word)
{
    state_ = step(state_, word);
}

void ContentDigest::add(double value)
{
    add(bitsOf(value));
}

void ContentDigest::add(const std::vector<double>& values)
{
    add(static_cast<std::uint64_t>(values.size()));
    // Four independent lanes keep the products from waiting on each other;
    // each lane and then each lane's result go into the state in turn.
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    const std::size_t n = values.size();
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        for (std::size_t l = 0; l < 4; ++l) {
            lanes[l] = step(lanes[l], bitsOf(values[k + l]));
        }
    }
    for (; k < n; ++k) {
        lanes[0] = step(lanes[0], bitsOf(values[k]));
    }
    for (std::uint64_t lane : lanes) {
        add(lane);
    }
}

void ContentDigest::add(const std::vector<int>& values)
{
    add(static_cast<std::uint64_t>(values.size()));
    for (int v : values) {
        add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
}

void ContentDigest::add(const std::vector<std::vector<double>>& rows)
{
    add(static_cast<std::uint64_t>(rows.size()));
    // Each row on its own, spread over the engine's threads, then the rows'
    // digests in row order: the result does not depend on the threads.
    std::vector<std::uint64_t> digests(rows.size());
    threadpool::forChunks(rows.size(), 32, [&rows, &digests](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            ContentDigest row;
            row.add(rows[r]);
            digests[r] = row.state_;
        }
    });
    for (std::uint64_t d : digests) {
        add(d);
    }
}

std::uint64_t ContentDigest::value() const
{
    // A final mix so that nearby states give unrelated values.
    std::uint64_t x = state_;
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}
