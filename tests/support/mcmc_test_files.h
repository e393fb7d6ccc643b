#pragma once
// Small data sets and hand-made MCMC files for the tests of the summaries,
// the tree builder and the drivers.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data.h"
#include "text_test_support.h"

namespace mcmctest {

inline std::vector<std::string> letters(int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back(std::string(1, static_cast<char>('a' + i)));
    return names;
}

// Copy counts with a planted grouping: `within` between members of a group,
// `between` otherwise, varied a little so that no two pairs tie. Rows are
// named a, b, c, ...
inline Data blockData(const std::vector<int>& group, double within, double between)
{
    const std::size_t n = group.size();
    std::vector<std::vector<double>> m(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (i != j)
                m[i][j] = (group[i] == group[j] ? within : between) +
                          0.37 * static_cast<double>((i * 7 + j * 3) % 5);
        }
    }
    return Data(m, letters(static_cast<int>(n)));
}

// One iteration record in the form the sampler writes.
struct Record {
    std::string pops;        // "(a,b)(c)"
    double posterior = -1.0; // the "<Posterior>" line (readers ignore it)
    double alpha = 1.0;
    double F = 0.5;
    double delta = 1.0;
    int number = 0;
};

inline std::string recordText(const Record& r)
{
    std::ostringstream out;
    out << "<Iteration>\n<Pop>" << r.pops << "</Pop>\n<Posterior>" << r.posterior
        << "</Posterior>\n<K>1</K>\n<alpha>" << r.alpha << "</alpha>\n<beta>1</beta>\n<delta>" << r.delta
        << "</delta>\n<F>" << r.F << "</F>\n<AccSAMS>0</AccSAMS>\n<AccMS>0</AccMS>\n"
        << "<AccIndiv>0</AccIndiv>\n<AccHyper>0</AccHyper>\n<Number>" << r.number
        << "</Number>\n</Iteration>\n";
    return out.str();
}

inline std::string headerText()
{
    return "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
           "<runtype>MCMC</runtype>\n<inflation>1</inflation>\n<burnin>10</burnin>\n"
           "<mcmclength>30</mcmclength>\n<skip>10</skip>\n<datafilename>data.csv</datafilename>\n"
           "<copymodel>1</copymodel>\n</header>\n<comment></comment>\n";
}

// Writes an MCMC file of the given records and returns its path.
inline std::string writeMcmcFile(const std::string& path, const std::vector<Record>& records)
{
    std::ofstream out(path);
    out << headerText();
    for (const Record& r : records)
        out << recordText(r);
    out << "</outputFile>\n";
    out.close();
    EXPECT_TRUE(out.good()) << path;
    return path;
}

using testsupport::writeText;

} // namespace mcmctest
