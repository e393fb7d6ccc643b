// Chooses the widest implementation of the plane rotations that this
// processor runs, and holds the baseline one for every other machine.
#include "plane_rotations.h"

#include <cstring>

#include "kernel_paths.h"
#include "plane_rotations_kernel.h"
#include "processor_features.h"

#if defined(KARV_ROTATIONS_AVX2)
// The AVX2 copy of the kernel, defined in a source file compiled for AVX2; it is only listed in
// kPaths when that build flag is set.
void applyPlaneRotationsAvx2(float* q, std::ptrdiff_t rows, std::ptrdiff_t ld, const PlaneRotation* rotations,
                             std::size_t count);
#endif

namespace {

// The same kernel body compiled for this file's baseline instructions, so its results match the
// AVX2 copy bit for bit.
void rotationsScalar(float* q, std::ptrdiff_t rows, std::ptrdiff_t ld, const PlaneRotation* rotations,
                     std::size_t count)
{
    rotations::run(q, rows, ld, rotations, count);
}

struct Path {
    const char* name;
    void (*run)(float*, std::ptrdiff_t, std::ptrdiff_t, const PlaneRotation*, std::size_t);
};

// "avx2" needs the processor check, "scalar" always runs, and any other name is refused.
bool runs(const char* name)
{
    if (std::strcmp(name, "avx2") == 0)
        return processorHasAvx2();
    return std::strcmp(name, "scalar") == 0;
}

// Widest first.
const Path kPaths[] = {
#if defined(KARV_ROTATIONS_AVX2)
    {"avx2", &applyPlaneRotationsAvx2},
#endif
    {"scalar", &rotationsScalar},
};

// The choice is made once, on first use, from kPaths and runs. It is returned by reference so that
// planeRotationsUsePath can replace it for every later call.
const Path*& current()
{
    static const Path* path = kernelpaths::widest(kPaths, runs);
    return path;
}

} // namespace

void applyPlaneRotations(float* q, std::ptrdiff_t rows, std::ptrdiff_t ld, const PlaneRotation* rotations,
                         std::size_t count)
{
    current()->run(q, rows, ld, rotations, count);
}

const char* planeRotationsPath()
{
    return current()->name;
}

bool planeRotationsUsePath(const char* name)
{
    return kernelpaths::use(kPaths, runs, name, current());
}
