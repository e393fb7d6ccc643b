// The digest that tells whether a display matrix or its inputs changed.
#include "content_digest.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "thread_pool.h"

namespace {

using Matrix = std::vector<std::vector<double>>;

// A fresh digest for each call, so two calls on equal matrices must give equal values.
std::uint64_t digestOf(const Matrix& m)
{
    ContentDigest d;
    d.add(m);
    return d.value();
}

// 70 rows of 9 cells, each holding (r * 10 + c) / 2, so no two cells are equal. For example, row
// 2, column 3 holds 11.5.
Matrix sample()
{
    Matrix m(70, std::vector<double>(9));
    for (std::size_t r = 0; r < m.size(); ++r) {
        for (std::size_t c = 0; c < m[r].size(); ++c) {
            m[r][c] = static_cast<double>(r * 10 + c) * 0.5;
        }
    }
    return m;
}

TEST(ContentDigest, EveryChangeOfOneKindGivesAnotherDigest)
{
    // Each change alters only one kind of thing. Minus zero compares equal to zero, so the digest
    // must read the bits, not the value.
    const std::vector<std::pair<std::string, std::function<void(Matrix&)>>> changes = {
        {"a cell", [](Matrix& m) { m[40][3] += 1e-12; }},
        {"zero to minus zero", [](Matrix& m) { m[0][0] = -0.0; }},
        {"two cells of a row swapped", [](Matrix& m) { std::swap(m[5][1], m[5][2]); }},
        {"two rows swapped", [](Matrix& m) { std::swap(m[3], m[4]); }},
        {"a value moved to the next row",
         [](Matrix& m) {
             // The values, read in order, stay the same: only where the row boundary falls moves,
             // so the digest has to count row lengths.
             m[7].push_back(m[6].back());
             m[6].pop_back();
         }},
        {"a row shorter", [](Matrix& m) { m[69].pop_back(); }},
        {"an empty row more", [](Matrix& m) { m.emplace_back(); }},
    };
    const std::uint64_t original = digestOf(sample());
    // Equal contents built twice give the same digest.
    EXPECT_EQ(digestOf(sample()), original);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Matrix m = sample();
        change(m);
        EXPECT_NE(digestOf(m), original);
    }
}

TEST(ContentDigest, TheSameWhateverTheNumberOfThreads)
{
    const std::uint64_t threaded = digestOf(sample());
    // The first digest uses the pool's thread count as set up. One thread must give the same
    // value, and the count is then set back to 0.
    threadpool::setThreadCount(1);
    const std::uint64_t alone = digestOf(sample());
    threadpool::setThreadCount(0);
    EXPECT_EQ(alone, threaded);
}

TEST(ContentDigest, ListsOfOtherKindsCountTheirLengthAndOrder)
{
    const auto ints = [](const std::vector<int>& v) {
        ContentDigest d;
        d.add(v);
        return d.value();
    };
    // Swapped elements and a trailing zero both change the digest, so the order and the length
    // both count.
    EXPECT_NE(ints({1, 2}), ints({2, 1}));
    EXPECT_NE(ints({1, 2}), ints({1, 2, 0}));
    // Two single doubles that differ give different digests.
    ContentDigest a;
    a.add(1.5);
    ContentDigest b;
    b.add(1.25);
    EXPECT_NE(a.value(), b.value());
}

} // namespace
