// lgammaBatch in AVX-512 instructions; this file is compiled for them, with
// no fused multiply-add contraction, and is called only where the processor
// has them.
#if defined(KARV_BATCH_AVX512)
#include "lgamma_batch_kernel.h"
#include "lgamma_variants.h"

void lgammaBatchAvx512(const double* z, double* out, double* work, std::size_t n)
{
    batch::run(z, out, work, n);
}
#endif
