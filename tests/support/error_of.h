#pragma once
// The message of an expected error, so that a test compares the text the
// user would see.
#include <exception>
#include <string>

#include "text_error.h"

namespace testsupport {

// What errorOf gives when the action throws nothing.
inline const std::string kNothingThrown = "(nothing thrown)";

// The message of the TextError that `action` throws. Another exception gives
// its message behind "(not a TextError) ", and no exception kNothingThrown,
// so that a comparison with the expected message fails either way.
template <typename F> std::string errorOf(F&& action)
{
    try {
        action();
    } catch (const TextError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("(not a TextError) ") + e.what();
    }
    return kNothingThrown;
}

} // namespace testsupport
