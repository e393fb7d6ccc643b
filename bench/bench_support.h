#pragma once
// Small helpers shared by the benchmark programs.
#include <sys/resource.h>

#include <iostream>
#include <sstream>
#include <streambuf>

namespace bench {

// Peak resident memory of this process so far, in MB.
inline double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Sends standard output nowhere while it lives (the runs draw progress bars).
class QuietConsole {
  public:
    QuietConsole() : saved(std::cout.rdbuf(sink.rdbuf())) {}
    ~QuietConsole() { std::cout.rdbuf(saved); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

  private:
    std::ostringstream sink;
    std::streambuf* saved;
};

} // namespace bench
