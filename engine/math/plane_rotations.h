// A sequence of plane rotations applied to the columns of a matrix: how the
// symmetric eigen-solver turns its eigenvector matrix by the rotations of
// its QR sweeps.
#pragma once

#include <cstddef>

// Rotation of columns k and k + 1: they become c q_k + s q_{k+1} and
// c q_{k+1} - s q_k.
struct PlaneRotation {
    std::ptrdiff_t k;
    float c;
    float s;
};

// Applies rotations[0..count) in order to the column-major rows x cols
// matrix q (leading dimension ld >= rows; every k + 1 < cols). Rows are
// independent, so the rotations pass over a block of rows at a time while it
// stays in cache; every row sees the same operations in the same order, and
// no implementation contracts a multiply and an add: the result is the same
// bit for bit on every implementation.
//
// The loops are compiled once per instruction set (AVX2 and the baseline
// one, "scalar") and the widest that the processor runs is chosen at run
// time.
void applyPlaneRotations(float* q, std::ptrdiff_t rows, std::ptrdiff_t ld, const PlaneRotation* rotations,
                         std::size_t count);

// Which implementation runs: "avx2" or "scalar".
const char* planeRotationsPath();

// Makes the named implementation the one that runs, for tests and
// benchmarks; false (and no change) where it is not built or the processor
// lacks its instructions.
bool planeRotationsUsePath(const char* name);
