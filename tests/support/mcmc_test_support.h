#pragma once
// Helpers shared by the sampler tests: small data sets, the enumeration of
// every partition of a few individuals, a reader of the records of an MCMC
// file, the document's whole run and the adjusted Rand index.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data.h"
#include "mcmc_file.h"
#include "mcmc_sampler.h"
#include "run_model.h"
#include "state.h"
#include "text_test_support.h"

namespace enginetest {

// Data over the given matrix with names "I0", "I1", ...
inline Data makeData(const std::vector<std::vector<double>>& matrix)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < matrix.size(); ++i)
        names.push_back("I" + std::to_string(i));
    return Data(matrix, names);
}

// Every partition of n items as a restricted growth string: labels[i] is the
// block of item i, blocks numbered in order of first appearance.
inline void extendPartitions(std::size_t pos, int maxLabel, std::vector<int>& labels,
                             std::vector<std::vector<int>>& result)
{
    if (pos == labels.size()) {
        result.push_back(labels);
        return;
    }
    for (int l = 0; l <= maxLabel + 1; ++l) {
        labels[pos] = l;
        extendPartitions(pos + 1, std::max(maxLabel, l), labels, result);
    }
}

inline std::vector<std::vector<int>> allPartitions(int n)
{
    std::vector<std::vector<int>> result;
    std::vector<int> labels(static_cast<std::size_t>(n), 0);
    extendPartitions(0, -1, labels, result);
    return result;
}

// The canonical labels of a state's partition (blocks in order of first
// appearance).
inline std::vector<int> canonicalLabels(const std::vector<int>& indPop)
{
    std::map<int, int> relabel;
    std::vector<int> labels;
    labels.reserve(indPop.size());
    for (const int p : indPop) {
        const auto found = relabel.find(p);
        if (found == relabel.end()) {
            const int next = static_cast<int>(relabel.size());
            relabel.emplace(p, next);
            labels.push_back(next);
        } else {
            labels.push_back(found->second);
        }
    }
    return labels;
}

// Code of a canonical labelling of n items (labels below n): base-n digits.
inline int labelCode(const std::vector<int>& labels)
{
    int code = 0;
    const int n = static_cast<int>(labels.size());
    for (const int l : labels)
        code = code * n + l;
    return code;
}

// Population string "(I0,I2)(I1)" of a labelling.
inline std::string popText(const std::vector<int>& labels, const Data& data)
{
    const int blocks = labels.empty() ? 0 : *std::max_element(labels.begin(), labels.end()) + 1;
    std::string text;
    for (int b = 0; b < blocks; ++b) {
        text += '(';
        bool first = true;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (labels[i] != b)
                continue;
            if (!first)
                text += ',';
            text += data.getName(static_cast<int>(i));
            first = false;
        }
        text += ')';
    }
    return text;
}

// One record of an MCMC file, as far as the tests read it.
struct RecordLines {
    std::vector<std::string> lines; // from "<Iteration>" to "</Iteration>"
    std::string value(const std::string& tag) const
    {
        const std::string open = "<" + tag + ">";
        const std::string close = "</" + tag + ">";
        for (const std::string& line : lines) {
            if (line.compare(0, open.size(), open) == 0) {
                const std::size_t end = line.find(close);
                return line.substr(open.size(),
                                   end == std::string::npos ? std::string::npos : end - open.size());
            }
        }
        return std::string("<missing>");
    }
};

inline std::vector<std::string> fileLines(const std::string& path)
{
    return testsupport::linesOf(testsupport::readText(path));
}

inline std::vector<RecordLines> readRecords(const std::string& path)
{
    std::vector<RecordLines> records;
    bool inside = false;
    for (const std::string& line : fileLines(path)) {
        if (line == "<Iteration>") {
            records.emplace_back();
            inside = true;
        }
        if (inside)
            records.back().lines.push_back(line);
        if (line == "</Iteration>")
            inside = false;
    }
    return records;
}

// Labels of the individuals from a "<Pop>(a,b)(c)</Pop>" line, by row name.
inline std::vector<int> labelsFromPopLine(const std::string& line, const Data& data)
{
    std::vector<int> labels(data.copyMatrix.size(), -1);
    int block = -1;
    std::string name;
    for (const char ch : line) {
        if (ch == '(') {
            ++block;
            name.clear();
        } else if (ch == ',' || ch == ')') {
            if (block >= 0 && !name.empty()) {
                const int row = data.findRow(name);
                if (row >= 0)
                    labels[static_cast<std::size_t>(row)] = block;
            }
            name.clear();
        } else {
            name += ch;
        }
    }
    return labels;
}

// The data set document's run: header, empty comment, burn-in without
// records, counters zeroed, sampling with a record every `skip` steps.
inline void documentRun(const Data& data, const std::string& path, int burnin, int length, int skip)
{
    using namespace runmodel;
    McmcSampler sampler(&data,
                        State::StateRandom(&data, -1, defaultHyperprior(), kAlpha, kBetaModel,
                                           kDefaultCFactor, nullptr, kDataType, kCopyModel),
                        nullptr, kDataType, 0.0, false);
    std::ostringstream quiet;
    sampler.setConsole(quiet);
    std::ofstream file(path);
    sampler.writeHeader(file, kDefaultCFactor, burnin, length, skip);
    writeMcmcComment(file, "");
    for (int i = 0; i < burnin; ++i)
        sampler.run(i, 1, 1, nullptr, burnin);
    sampler.resetCounters();
    for (int j = 0; j < length; ++j)
        sampler.run(j, 1, skip, &file, length);
    sampler.writeFooter(file);
    file.close();
    ASSERT_TRUE(file);
}

// Adjusted Rand index of two labellings of the same items.
inline double adjustedRandIndex(const std::vector<int>& x, const std::vector<int>& y)
{
    std::map<std::pair<int, int>, double> joint;
    std::map<int, double> rows;
    std::map<int, double> cols;
    for (std::size_t i = 0; i < x.size(); ++i) {
        joint[{x[i], y[i]}] += 1;
        rows[x[i]] += 1;
        cols[y[i]] += 1;
    }
    const auto pairs = [](double n) { return n * (n - 1) / 2; };
    double index = 0;
    for (const auto& cell : joint)
        index += pairs(cell.second);
    double a = 0;
    for (const auto& r : rows)
        a += pairs(r.second);
    double b = 0;
    for (const auto& c : cols)
        b += pairs(c.second);
    const double expected = a * b / pairs(static_cast<double>(x.size()));
    const double maximum = (a + b) / 2;
    if (maximum == expected)
        return 1.0;
    return (index - expected) / (maximum - expected);
}

} // namespace enginetest
