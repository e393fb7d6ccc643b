// applyPlaneRotations in AVX2 instructions (without FMA, which would round
// differently); this file is compiled for them and is called only where the
// processor has them.
#if defined(KARV_ROTATIONS_AVX2)
#include "plane_rotations_kernel.h"

void applyPlaneRotationsAvx2(float* q, std::ptrdiff_t rows, std::ptrdiff_t ld, const PlaneRotation* rotations,
                             std::size_t count)
{
    rotations::run(q, rows, ld, rotations, count);
}
#endif
