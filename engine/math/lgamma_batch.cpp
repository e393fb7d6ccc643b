// Chooses the widest implementation of the log-gamma batch that this
// processor runs, and holds the baseline one for every other machine.
#include "lgamma_batch.h"

#include <cstring>

#include "kernel_paths.h"
#include "lgamma_batch_kernel.h"
#include "lgamma_variants.h"
#include "processor_features.h"

namespace {

// The baseline path, and the one the table falls back to where neither vector build is present or
// runs. It is batch::run built with this file's own flags.
void batchScalar(const double* z, double* out, double* work, std::size_t n)
{
    batch::run(z, out, work, n);
}

struct Path {
    const char* name;
    void (*run)(const double*, double*, double*, std::size_t);
};

// Whether this processor can run the named path. "avx512" needs AVX512F, "avx2" needs AVX2 only
// (the series' check also asks for FMA), "scalar" always runs, and any other name gives false.
bool runs(const char* name)
{
    if (std::strcmp(name, "avx512") == 0)
        return processorHasAvx512f();
    if (std::strcmp(name, "avx2") == 0)
        return processorHasAvx2();
    return std::strcmp(name, "scalar") == 0;
}

// Widest first.
const Path kPaths[] = {
#if defined(KARV_BATCH_AVX512)
    {"avx512", &lgammaBatchAvx512},
#endif
#if defined(KARV_BATCH_AVX2)
    {"avx2", &lgammaBatchAvx2},
#endif
    {"scalar", &batchScalar},
};

const Path*& current()
{
    // The function-local static picks once, on the first call. lgammaBatchUsePath rewrites the
    // pointer through the returned reference, so every later call of lgammaBatch and
    // lgammaBatchPath follows that choice.
    static const Path* path = kernelpaths::widest(kPaths, runs);
    return path;
}

} // namespace

void lgammaBatch(const double* z, double* out, double* work, std::size_t n)
{
    current()->run(z, out, work, n);
}

const char* lgammaBatchPath()
{
    return current()->name;
}

bool lgammaBatchUsePath(const char* name)
{
    return kernelpaths::use(kPaths, runs, name, current());
}
