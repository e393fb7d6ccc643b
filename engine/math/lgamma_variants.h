#pragma once
// The instruction-set variants of the log-gamma batches. Each is defined in
// a source file of its own, compiled for its instructions, and called only
// through the dispatchers in lgamma_batch.cpp and lgamma_series.cpp, on a
// processor that has them. The declarations here are the one place their
// signatures are written.
#include <cstddef>

#include "lgamma_series.h"

#if defined(KARV_BATCH_AVX2)
void lgammaBatchAvx2(const double* z, double* out, double* work, std::size_t n);
#endif
#if defined(KARV_BATCH_AVX512)
void lgammaBatchAvx512(const double* z, double* out, double* work, std::size_t n);
#endif

#if defined(KARV_SERIES_AVX2)
void lgammaSeriesAvx2(const double* z, double* out, std::size_t n);
double lgammaSeriesSumAvx2(const double* beta, const double* x, const double* logm, const double* live,
                           std::size_t n, const double* lgBeta);
double lgammaSeriesSumNearAvx2(const double* beta, const double* x, const double* logm, const double* lgBeta,
                               const double* live, std::size_t n, const LgammaRiseLines& near);
double lgammaSeriesSparseSumAvx2(const double* beta, const double* x, const double* logm,
                                 const double* lgBeta, const unsigned char* live, std::size_t n,
                                 double* work);
#endif
#if defined(KARV_SERIES_AVX512)
void lgammaSeriesAvx512(const double* z, double* out, std::size_t n);
double lgammaSeriesSumAvx512(const double* beta, const double* x, const double* logm, const double* live,
                             std::size_t n, const double* lgBeta);
double lgammaSeriesSumNearAvx512(const double* beta, const double* x, const double* logm,
                                 const double* lgBeta, const double* live, std::size_t n,
                                 const LgammaRiseLines& near);
double lgammaSeriesSparseSumAvx512(const double* beta, const double* x, const double* logm,
                                   const double* lgBeta, const unsigned char* live, std::size_t n,
                                   double* work);
#endif
