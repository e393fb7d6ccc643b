#pragma once
// Helpers for tests of the readers: files written and read as bytes, the
// console captured, and the message of an expected TextError.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "text_error.h"

namespace testsupport {

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good());
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Redirects std::cout and std::cerr into strings for its lifetime.
class Console {
  public:
    Console() : oldOut(std::cout.rdbuf(out.rdbuf())), oldErr(std::cerr.rdbuf(err.rdbuf())) {}
    ~Console()
    {
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    std::string outText() const { return out.str(); }
    std::string errText() const { return err.str(); }

  private:
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf* oldOut;
    std::streambuf* oldErr;
};

// The message of the TextError that `action` throws; fails the test when it
// throws nothing or something else.
template <typename F> std::string errorOf(F action)
{
    try {
        action();
    } catch (const TextError& e) {
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not a TextError: " << e.what();
        return {};
    }
    ADD_FAILURE() << "nothing thrown";
    return {};
}

} // namespace testsupport
