// Log-gamma of a whole array at once, for the cached posterior's bulk
// rescoring of pair terms.
#pragma once

#include <cstddef>

// out[i] = State::lgammaFast(z[i]) for i in [0, n): the same Lanczos formula
// with the same operations in the same order, NaN where z is not a positive
// finite number. The divisions run in vector instructions (with AVX2 where
// the processor has it), the logarithms are std::log's: every value equals
// the scalar one bit for bit. `work` must hold 2 n doubles; out may not
// alias z or work.
void lgammaBatch(const double* z, double* out, double* work, std::size_t n);
