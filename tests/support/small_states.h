#pragma once
// The small states the tests build again and again: a state of the counts
// model (beta model 4, alpha 1, no chunk lengths, copy model 1) read from a
// population string or drawn at random, the population string of one
// population per row, and a state's population string as the state prints
// it.
#include <sstream>
#include <string>
#include <vector>

#include "data.h"
#include "state.h"

namespace enginetest {

inline State stateFromText(const Data& data, const std::string& pops, const std::vector<double>& prior,
                           double c = 1.0)
{
    return State::StateFromText(&data, pops, prior, 1.0, 4, false, c, nullptr, -1, 1);
}

// K = -1 gives one population per row; K > 0 draws the populations.
inline State randomState(const Data& data, const std::vector<double>& prior, int K = -1, double c = 1.0)
{
    return State::StateRandom(&data, K, prior, 1.0, 4, c, nullptr, -1, 1);
}

// "(a)(b)(c)...": one population per row of the data.
inline std::string singletonPops(const Data& data)
{
    std::string text;
    for (std::size_t i = 0; i < data.copyMatrix.size(); ++i)
        text += "(" + data.getName(static_cast<int>(i)) + ")";
    return text;
}

// "<Pop>(a,b)(c)</Pop>\n"
inline std::string printedPop(const State& state)
{
    std::ostringstream out;
    state.printPop(out);
    return out.str();
}

} // namespace enginetest
