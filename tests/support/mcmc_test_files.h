#pragma once
// Small data sets and hand-made MCMC files for the tests of the summaries,
// the tree builder and the drivers.
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data.h"
#include "text_test_support.h"

namespace enginetest {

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

// One iteration record in the form the sampler writes ("<K>" the number of
// populations of `pops`).
struct Record {
    std::string pops;        // "(a,b)(c)"
    double posterior = -1.0; // the "<Posterior>" line (readers ignore it)
    double alpha = 1.0;
    double F = 0.5;
    double delta = 1.0;
    int number = 0;
    int K = -1; // the "<K>" line; -1: the number of populations of `pops`
};

inline std::string recordText(const Record& r)
{
    std::ostringstream out;
    out << "<Iteration>\n<Pop>" << r.pops << "</Pop>\n<Posterior>" << r.posterior << "</Posterior>\n<K>"
        << (r.K >= 0 ? r.K : std::count(r.pops.begin(), r.pops.end(), '(')) << "</K>\n<alpha>" << r.alpha
        << "</alpha>\n<beta>1</beta>\n<delta>" << r.delta << "</delta>\n<F>" << r.F
        << "</F>\n<AccSAMS>0</AccSAMS>\n<AccMS>0</AccMS>\n"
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

// Planted groups over n rows (n <= 26) with super-individual rows merged in:
// a continent "*Cont" (rows 0 and 1; the merged row keeps index 0) and a
// plain group "Grp" (rows 2 to 4, merged into row 1 after the first merge).
// The rows are Cont, Grp, f, g, ... with individual counts 2, 3, 1, 1, ...
inline Data superIndividualData(int n)
{
    std::vector<int> group(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        group[static_cast<std::size_t>(i)] = i % 3;
    Data data = blockData(group, 20, 3);
    data.mergeSuperIndividual("*Cont", {0, 1});
    data.mergeSuperIndividual("Grp", {1, 2, 3});
    return data;
}

// `count` records of random partitions of the data's rows (members in random
// order) with random alpha, F and delta; every `fixedEvery`-th record puts
// each row in a population of its own. A continent (a flagged row) always
// stands alone, as in every sample the data can have.
inline std::vector<Record> randomRecords(const Data& data, int count, std::mt19937& gen, int fixedEvery = 5)
{
    const int n = static_cast<int>(data.copyMatrix.size());
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Record> records;
    for (int r = 0; r < count; ++r) {
        std::vector<int> rows(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            rows[static_cast<std::size_t>(i)] = i;
        std::shuffle(rows.begin(), rows.end(), gen);
        const int k = r % fixedEvery == fixedEvery - 1 ? n : 1 + static_cast<int>(gen() % 5);
        std::vector<std::string> pops(static_cast<std::size_t>(k));
        std::vector<std::string> alone;
        for (int j = 0; j < n; ++j) {
            std::string& p = pops[static_cast<std::size_t>(k == n ? j : static_cast<int>(gen() % k))];
            const int row = rows[static_cast<std::size_t>(j)];
            if (data.isSet(row))
                alone.push_back(data.getName(row));
            else
                p += (p.empty() ? "" : ",") + data.getName(row);
        }
        Record record;
        for (const std::string& p : pops)
            if (!p.empty())
                record.pops += "(" + p + ")";
        for (const std::string& name : alone)
            record.pops += "(" + name + ")";
        record.alpha = 0.5 + 2 * unit(gen);
        record.F = 0.05 + 0.9 * unit(gen);
        record.delta = 3 * unit(gen);
        record.number = r;
        records.push_back(record);
    }
    return records;
}

} // namespace enginetest
