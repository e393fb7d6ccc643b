/*
 * Tests applyPlaneRotations, which rotates pairs of adjacent columns of a column-major float
 * matrix, under each implementation that can be selected by name. planeRotationsUsePath switches a
 * process-wide selection and planeRotationsPath reads it back, so each test that switches it holds
 * a PathGuard that restores the earlier choice. Results are checked against a plain loop, and the
 * eigensolver must give bit-identical results on every implementation.
 */
#include "plane_rotations.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "symmetric_eigen_solver.h"

namespace {

// A name that this build or processor cannot run is refused by planeRotationsUsePath, and the
// tests skip it.
const char* const kPaths[] = {"avx2", "scalar"};

// Restores the implementation in force when the test began.
class PathGuard {
  public:
    // Copies the current name when constructed, and the destructor selects it again. Copying is
    // deleted, so the restore runs only once.
    PathGuard() : before(planeRotationsPath()) {}
    ~PathGuard() { planeRotationsUsePath(before.c_str()); }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;

  private:
    std::string before;
};

// Each rotation acts on columns k and k + 1, so k is drawn from 0..cols-2, which is 0..5 when cols
// is 7. c and s come from one angle, so c² + s² = 1 up to rounding.
std::vector<PlaneRotation> randomRotations(std::size_t count, std::ptrdiff_t cols, std::mt19937& gen)
{
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    std::vector<PlaneRotation> rotations;
    for (std::size_t r = 0; r < count; ++r) {
        const float a = angle(gen);
        rotations.push_back(
            {static_cast<std::ptrdiff_t>(gen() % static_cast<unsigned>(cols - 1)), std::cos(a), std::sin(a)});
    }
    return rotations;
}

class PlaneRotationsPath : public ::testing::TestWithParam<const char*> {
  protected:
    // The guard member is built before SetUp runs, so it records the path that was in force before
    // the switch.
    void SetUp() override
    {
        if (!planeRotationsUsePath(GetParam()))
            GTEST_SKIP() << GetParam() << " is not built or not run by this processor";
    }
    PathGuard guard;
};

// Each row, one rotation after another, as the header describes it: the
// columns' entries beyond `rows` (the leading dimension's padding) stay.
TEST_P(PlaneRotationsPath, RotatesEveryRowAsDescribed)
{
    ASSERT_STREQ(planeRotationsPath(), GetParam());
    std::mt19937 gen(12);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    const std::ptrdiff_t cols = 7;
    for (std::ptrdiff_t rows : {1, 5, 63, 64, 65, 130}) {
        SCOPED_TRACE("rows = " + std::to_string(rows));
        // Each column gets three padding entries. The expected copy never changes them, so
        // comparing the whole buffer also checks that they stay the same.
        const std::ptrdiff_t ld = rows + 3;
        std::vector<float> q(static_cast<std::size_t>(ld * cols));
        for (float& v : q)
            v = value(gen);
        const std::vector<PlaneRotation> rotations = randomRotations(40, cols, gen);
        std::vector<float> expected = q;
        for (std::ptrdiff_t i = 0; i < rows; ++i) {
            for (const PlaneRotation& p : rotations) {
                // Entry i of column k sits at k * ld + i. The pair (x, y) becomes (c x + s y, c y
                // - s x).
                float& a = expected[static_cast<std::size_t>(p.k * ld + i)];
                float& b = expected[static_cast<std::size_t>((p.k + 1) * ld + i)];
                const float x = a;
                const float y = b;
                a = p.c * x + p.s * y;
                b = p.c * y - p.s * x;
            }
        }
        applyPlaneRotations(q.data(), rows, ld, rotations.data(), rotations.size());
        for (std::size_t i = 0; i < q.size(); ++i)
            EXPECT_FLOAT_EQ(q[i], expected[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryImplementation, PlaneRotationsPath, ::testing::ValuesIn(kPaths));

// Every implementation gives the same numbers bit for bit, so the principal
// components do not depend on the processor.
TEST(PlaneRotations, EveryImplementationGivesTheSameEigenvectors)
{
    PathGuard guard;
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    Eigen::MatrixXf a(150, 150);
    for (Eigen::Index j = 0; j < a.cols(); ++j) {
        for (Eigen::Index i = j; i < a.rows(); ++i) {
            a(i, j) = value(gen);
            a(j, i) = a(i, j);
        }
    }
    // The reference comes from "scalar", which is also in kPaths, so compared reaches 1 and the
    // comparison is exact.
    ASSERT_TRUE(planeRotationsUsePath("scalar"));
    const SymmetricEigenSolver reference(a);
    int compared = 0;
    for (const char* path : kPaths) {
        if (!planeRotationsUsePath(path))
            continue;
        SCOPED_TRACE(path);
        ++compared;
        const SymmetricEigenSolver solver(a);
        EXPECT_EQ(solver.eigenvalues(), reference.eigenvalues());
        EXPECT_EQ(solver.eigenvectors(), reference.eigenvectors());
    }
    EXPECT_GE(compared, 1);
}

TEST(PlaneRotations, UnknownPathsAreRefused)
{
    PathGuard guard;
    const std::string path = planeRotationsPath();
    EXPECT_FALSE(planeRotationsUsePath("no such path"));
    EXPECT_EQ(planeRotationsPath(), path);
    EXPECT_TRUE(planeRotationsUsePath("scalar"));
    EXPECT_STREQ(planeRotationsPath(), "scalar");
}

} // namespace
