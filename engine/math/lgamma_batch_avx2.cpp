// lgammaBatch in AVX2 instructions (without FMA, which would round
// differently); this file is compiled for them and is called only where the
// processor has them.
#if defined(KARV_BATCH_AVX2)
#include "lgamma_batch_kernel.h"
#include "lgamma_variants.h"

void lgammaBatchAvx2(const double* z, double* out, double* work, std::size_t n)
{
    batch::run(z, out, work, n);
}
#endif
