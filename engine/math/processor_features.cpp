#include "processor_features.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KARV_X86_FEATURES 1
#endif

namespace {

#ifdef KARV_X86_FEATURES
// The first question initialises the compiler's table of the processor's
// features; callers may run before the static constructors that would.
void initFeatures()
{
    __builtin_cpu_init();
}
#endif

} // namespace

bool processorHasAvx2()
{
#ifdef KARV_X86_FEATURES
    initFeatures();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

bool processorHasFma()
{
#ifdef KARV_X86_FEATURES
    initFeatures();
    return __builtin_cpu_supports("fma") != 0;
#else
    return false;
#endif
}

bool processorHasAvx512f()
{
#ifdef KARV_X86_FEATURES
    initFeatures();
    return __builtin_cpu_supports("avx512f") != 0;
#else
    return false;
#endif
}
