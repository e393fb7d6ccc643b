#pragma once
// Captures what the code under test prints on the console. The program
// writes its console lines through std::cout and std::cerr, so swapping their
// stream buffers sees every line in the order written; the test framework's
// own messages go through C stdio and stay in the test log.
#include <iostream>
#include <sstream>
#include <string>

namespace testsupport {

// Redirects std::cout and std::cerr, or only one of them, into strings for
// its lifetime. Captures nest: an inner one takes the text of its streams
// while it lives and then gives them back to the outer one, so an inner
// capture of standard output leaves standard error to the outer capture.
class ConsoleCapture {
  public:
    enum class Streams { outAndErr, outOnly, errOnly };

    explicit ConsoleCapture(Streams streams = Streams::outAndErr)
        : oldOut_(streams == Streams::errOnly ? nullptr : std::cout.rdbuf(out_.rdbuf())),
          oldErr_(streams == Streams::outOnly ? nullptr : std::cerr.rdbuf(err_.rdbuf()))
    {
    }
    ~ConsoleCapture()
    {
        if (oldOut_ != nullptr)
            std::cout.rdbuf(oldOut_);
        if (oldErr_ != nullptr)
            std::cerr.rdbuf(oldErr_);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Standard output and standard error written since the capture began or
    // was last cleared.
    std::string outText() const { return out_.str(); }
    std::string errText() const { return err_.str(); }
    void clear()
    {
        out_.str("");
        err_.str("");
    }

  private:
    std::ostringstream out_;
    std::ostringstream err_;
    std::streambuf* oldOut_;
    std::streambuf* oldErr_;
};

// Runs `action` with standard output (or standard error) captured and
// returns what it wrote there; the other stream is left alone. An exception
// passes through once the stream is back.
template <typename F> std::string stdoutOf(F&& action)
{
    ConsoleCapture console(ConsoleCapture::Streams::outOnly);
    action();
    return console.outText();
}

template <typename F> std::string stderrOf(F&& action)
{
    ConsoleCapture console(ConsoleCapture::Streams::errOnly);
    action();
    return console.errText();
}

} // namespace testsupport
