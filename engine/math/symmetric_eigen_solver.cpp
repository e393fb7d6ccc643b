#include "symmetric_eigen_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include <Eigen/Eigenvalues>

#include "plane_rotations.h"

namespace {

// c and s with c^2 + s^2 = 1 and (c x + s z, c z - s x) = (r, 0); without
// overflow or underflow in the squares. z != 0.
void givens(float x, float z, float& c, float& s)
{
    if (std::fabs(x) > std::fabs(z)) {
        const float t = z / x;
        c = 1.0f / std::sqrt(1.0f + t * t);
        if (x < 0.0f)
            c = -c;
        s = t * c;
    } else {
        const float t = x / z;
        s = 1.0f / std::sqrt(1.0f + t * t);
        if (z < 0.0f)
            s = -s;
        c = t * s;
    }
}

} // namespace

SymmetricEigenSolver::SymmetricEigenSolver(const Eigen::MatrixXf& lower)
{
    const Eigen::Index n = lower.rows();
    values.resize(n);
    if (n == 0) {
        ok = true;
        return;
    }

    // Scaled to entries of at most 1, so that no square below overflows.
    float scale = 0.0f;
    for (Eigen::Index j = 0; j < n; ++j)
        scale = std::max(scale, lower.col(j).tail(n - j).cwiseAbs().maxCoeff());
    if (!(scale > 0.0f))
        scale = 1.0f;
    Eigen::VectorXf d;
    Eigen::VectorXf e;
    {
        Eigen::Tridiagonalization<Eigen::MatrixXf> tri(n);
        tri.compute(lower / scale);
        d = tri.diagonal();
        e = tri.subDiagonal();
        vectors = tri.matrixQ();
    }

    // An off-diagonal entry counts as zero when it is negligible next to its
    // two diagonal neighbours, or next to the whole matrix (a change of that
    // size is a rounding error of the input): many eigenvalues of a
    // principal component product lie near 0.
    const float eps = std::numeric_limits<float>::epsilon();
    const float tiny = eps * std::max(d.cwiseAbs().maxCoeff(), e.size() > 0 ? e.cwiseAbs().maxCoeff() : 0.0f);
    std::vector<PlaneRotation> pending;
    const std::size_t flushAt = std::max<std::size_t>(static_cast<std::size_t>(n) * 64, 1 << 16);
    pending.reserve(flushAt + static_cast<std::size_t>(n));

    Eigen::Index end = n - 1;
    long long sweeps = 0;
    const long long maxSweeps = 30LL * n;
    while (end > 0) {
        for (Eigen::Index i = 0; i < end; ++i) {
            if (std::fabs(e(i)) <= tiny || std::fabs(e(i)) <= eps * (std::fabs(d(i)) + std::fabs(d(i + 1))))
                e(i) = 0.0f;
        }
        while (end > 0 && e(end - 1) == 0.0f)
            --end;
        if (end == 0)
            break;
        if (++sweeps > maxSweeps)
            break;
        Eigen::Index start = end - 1;
        while (start > 0 && e(start - 1) != 0.0f)
            --start;

        // Wilkinson shift: the eigenvalue of the trailing 2 x 2 block nearer
        // to its last diagonal entry.
        const float t = (d(end - 1) - d(end)) * 0.5f;
        const float b = e(end - 1);
        float mu = d(end);
        if (t == 0.0f) {
            mu -= std::fabs(b);
        } else {
            const float h = std::hypot(t, b);
            mu -= b * (b / (t + (t > 0.0f ? h : -h)));
        }

        // One implicit QR step on the block start..end: the first rotation
        // is that of the shifted matrix, the others chase the bulge it makes
        // below the subdiagonal down and out of the block.
        float x = d(start) - mu;
        float z = e(start);
        for (Eigen::Index k = start; k < end && z != 0.0f; ++k) {
            float c;
            float s;
            givens(x, z, c, s);
            if (k > start)
                e(k - 1) = c * x + s * z;
            const float a = d(k);
            const float off = e(k);
            const float a2 = d(k + 1);
            d(k) = c * c * a + 2.0f * c * s * off + s * s * a2;
            d(k + 1) = s * s * a - 2.0f * c * s * off + c * c * a2;
            e(k) = c * s * (a2 - a) + (c * c - s * s) * off;
            if (k + 1 < end) {
                z = s * e(k + 1);
                e(k + 1) *= c;
            }
            x = e(k);
            pending.push_back({k, c, s});
        }
        if (pending.size() >= flushAt) {
            applyPlaneRotations(vectors.data(), n, n, pending.data(), pending.size());
            pending.clear();
        }
    }
    ok = sweeps <= maxSweeps;
    if (!ok)
        return;
    applyPlaneRotations(vectors.data(), n, n, pending.data(), pending.size());

    // Increasing order; equal eigenvalues keep the order of the diagonal.
    // The columns follow by swaps along the cycles of the permutation.
    std::vector<Eigen::Index> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), Eigen::Index(0));
    std::stable_sort(order.begin(), order.end(), [&](Eigen::Index i, Eigen::Index j) { return d(i) < d(j); });
    std::vector<char> placed(static_cast<std::size_t>(n), 0);
    for (Eigen::Index a = 0; a < n; ++a) {
        values(a) = d(order[static_cast<std::size_t>(a)]) * scale;
        // Column a takes column order[a], which takes column order[order[a]], ...
        Eigen::Index to = a;
        while (!placed[static_cast<std::size_t>(to)]) {
            placed[static_cast<std::size_t>(to)] = 1;
            const Eigen::Index from = order[static_cast<std::size_t>(to)];
            if (placed[static_cast<std::size_t>(from)])
                break;
            vectors.col(to).swap(vectors.col(from));
            to = from;
        }
    }
}
