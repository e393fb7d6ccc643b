// The body of applyPlaneRotations. Included by one source file per
// instruction set, each compiled for that set without fused multiply-add
// contraction; everything here has internal linkage, so the copies never
// mix.
#pragma once

#include <cstddef>

#include "plane_rotations.h"

namespace {
namespace rotations {

// Rows per block: a block of the matrix (64 rows of every column) stays in
// the second-level cache while a sequence of rotations passes over it, and
// the fixed length lets the compiler put each update in whole vectors.
constexpr std::ptrdiff_t kBlockRows = 64;

inline __attribute__((always_inline)) void rotate(float* __restrict a, float* __restrict b, float c, float s,
                                                  std::ptrdiff_t rows)
{
    for (std::ptrdiff_t i = 0; i < rows; ++i) {
        const float x = a[i];
        const float y = b[i];
        a[i] = c * x + s * y;
        b[i] = c * y - s * x;
    }
}

inline __attribute__((always_inline)) void run(float* q, std::ptrdiff_t rows, std::ptrdiff_t ld,
                                               const PlaneRotation* rotations, std::size_t count)
{
    std::ptrdiff_t first = 0;
    for (; first + kBlockRows <= rows; first += kBlockRows) {
        float* block = q + first;
        for (std::size_t r = 0; r < count; ++r) {
            const PlaneRotation& p = rotations[r];
            rotate(block + p.k * ld, block + (p.k + 1) * ld, p.c, p.s, kBlockRows);
        }
    }
    if (first == rows)
        return;
    float* block = q + first;
    for (std::size_t r = 0; r < count; ++r) {
        const PlaneRotation& p = rotations[r];
        rotate(block + p.k * ld, block + (p.k + 1) * ld, p.c, p.s, rows - first);
    }
}

} // namespace rotations
} // namespace
