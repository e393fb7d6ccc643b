// The batched log-gamma, on every implementation this processor runs,
// against the scalar State::lgamma.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lanczos.h"
#include "lgamma_batch.h"
#include "state.h"

namespace {

// TearDown walks this list in order and stops at the first path the processor accepts, so after
// each test the first runnable one of these is selected again.
const char* const kPaths[] = {"avx512", "avx2", "scalar"};

// Arguments across the range the posterior meets: tiny prior rates, values
// near the zeros of lgamma at 1 and 2, and large copy counts.
std::vector<double> sampleArguments()
{
    std::vector<double> z = {1e-300, 1e-12, 3.7e-5, 0.01, 0.5,     0.999999, 1.0,   1.0000001, 1.5,  2.0,
                             2.5,    3.0,   7.25,   10.0, 123.456, 1e4,      2.5e6, 1e12,      1e100};
    // Adds 40 arguments 0.37·i², from 0.37 up to 592, so the list holds 59 values and the length
    // loop below runs n from 0 to 59.
    for (int i = 1; i <= 40; ++i)
        z.push_back(0.37 * i * i);
    return z;
}

std::vector<double> batch(const std::vector<double>& z, std::size_t n)
{
    std::vector<double> out(n);
    // lgammaBatch takes a scratch buffer; this one holds two doubles per argument, and for n = 0
    // all three buffers are empty.
    std::vector<double> work(2 * n);
    lgammaBatch(z.data(), out.data(), work.data(), n);
    return out;
}

// Compares the raw bits, so 0.0 and -0.0 count as different, and two NaNs count as equal only when
// their bits match.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

class LgammaBatchPath : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override
    {
        // lgammaBatchUsePath both selects the path and reports whether it runs here; a false
        // return skips the test instead of failing it.
        if (!lgammaBatchUsePath(GetParam()))
            GTEST_SKIP() << GetParam() << " does not run on this processor";
    }
    void TearDown() override
    {
        for (const char* p : kPaths)
            if (lgammaBatchUsePath(p))
                break;
    }
};

TEST_P(LgammaBatchPath, EveryValueIsTheScalarValueBitForBit)
{
    // Confirms the selection took effect, so the comparisons below really exercise the chosen
    // path.
    ASSERT_STREQ(GetParam(), lgammaBatchPath());
    const std::vector<double> z = sampleArguments();
    // Every length from 0 up, so that each vector remainder is met.
    for (std::size_t n = 0; n <= z.size(); ++n) {
        const std::vector<double> out = batch(z, n);
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " z=" << z[i]);
            EXPECT_TRUE(sameBits(out[i], State::lgamma(z[i]))) << out[i] << " vs " << State::lgamma(z[i]);
        }
    }
}

TEST_P(LgammaBatchPath, InvalidArgumentsGiveNaNWithoutTouchingTheirNeighbours)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> z = {2.5, 0.0, -0.0, 3.5, -1.0, inf, nan, -inf, 4.5};
    const std::vector<double> out = batch(z, z.size());
    for (std::size_t i = 0; i < z.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "z=" << z[i]);
        // NaN > 0.0 is false, so NaN falls to the NaN branch together with both zeros, negatives
        // and both infinities.
        if (z[i] > 0.0 && z[i] != inf)
            EXPECT_TRUE(sameBits(out[i], State::lgamma(z[i])));
        else
            EXPECT_TRUE(std::isnan(out[i]));
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, LgammaBatchPath, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(LgammaBatch, ThePathInUseRunsHere)
{
    const std::string path = lgammaBatchPath();
    EXPECT_TRUE(path == "avx512" || path == "avx2" || path == "scalar");
    EXPECT_TRUE(lgammaBatchUsePath(path.c_str()));
    // An unknown name is refused, and the last line checks that the refusal left the selected path
    // unchanged.
    EXPECT_FALSE(lgammaBatchUsePath("no such path"));
    EXPECT_EQ(lgammaBatchPath(), path);
}

// The one Lanczos formula against the C library, well inside the accuracy
// of nine coefficients.
TEST(Lanczos, AgreesWithTheLibrary)
{
    for (const double z : sampleArguments()) {
        SCOPED_TRACE(testing::Message() << "z=" << z);
        const double expected = std::lgamma(z);
        // For z = 10, lgamma is about 12.80, so the tolerance is about 1.29e-11; near the zeros at
        // 1 and 2 the absolute 1e-13 floor dominates.
        EXPECT_NEAR(expected, lanczos::lgamma(z), 1e-12 * std::fabs(expected) + 1e-13);
    }
}

} // namespace
