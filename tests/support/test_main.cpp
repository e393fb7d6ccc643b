/*
 * Runs all tests with C numeric formatting, each in its own folder.
 */
#include <clocale>

#include <gtest/gtest.h>

#include "test_workdir.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    // After flag parsing, because the folder is named from the test filter.
    testsupport::enterOwnWorkingDirectory();
    return RUN_ALL_TESTS();
}
