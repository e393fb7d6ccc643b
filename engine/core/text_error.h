#pragma once
// The one exception type of the engine and the documents: a failure that
// carries the message text shown to the user.
#include <stdexcept>
#include <string>

class TextError : public std::runtime_error {
  public:
    explicit TextError(const std::string& message) : std::runtime_error(message) {}
};
