// Log-gamma of a whole array at once, for the literal evaluation of the
// posterior, which scores every pair of populations.
#pragma once

#include <cstddef>

// out[i] = State::lgammaFast(z[i]) for i in [0, n): the same Lanczos formula
// (lanczos.h) with the same operations in the same order, NaN where z is not
// a positive finite number. The divisions run in vector instructions, the
// logarithms are std::log's: every value equals the scalar one bit for bit,
// on every implementation. `work` must hold 2 n doubles; out may not alias z
// or work.
//
// The loops are compiled once per instruction set (AVX-512, AVX2, and the
// baseline one, named "scalar" as the log-gamma series' path) and the widest
// that the processor runs is chosen at run time.
void lgammaBatch(const double* z, double* out, double* work, std::size_t n);

// Which implementation runs: "avx512", "avx2" or "scalar".
const char* lgammaBatchPath();

// Makes the named implementation the one that runs, for tests and
// benchmarks; false (and no change) where it is not built or the processor
// lacks its instructions.
bool lgammaBatchUsePath(const char* name);
