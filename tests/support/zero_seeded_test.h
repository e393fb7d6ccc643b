#pragma once
// A fixture whose tests start from the random source seeded with 0, so that
// every draw of a test repeats from run to run (seed 0 prints no line).
#include <gtest/gtest.h>

#include "rng.h"

namespace testsupport {

class ZeroSeededTest : public ::testing::Test {
  protected:
    void SetUp() override { initRng(true); }
};

} // namespace testsupport
