#pragma once
// A data set of sixty individuals in four groups of fifteen, North1 ...
// West15, for window tests that read the data again in another order or
// show other trees of the same individuals: its matrix file for any order
// of the individuals, and tree files of the four groups as populations.
#include <string>
#include <vector>

#include "document_test_util.h"

namespace groupdata {

inline const std::vector<std::string> kGroups = {"North", "South", "East", "West"};

// The individuals of `group`, in number order.
inline std::vector<std::string> groupNames(const std::string& group)
{
    std::vector<std::string> names;
    for (int k = 1; k <= 15; ++k)
        names.push_back(group + std::to_string(k));
    return names;
}

// All sixty, group by group.
inline std::vector<std::string> sixtyNames()
{
    std::vector<std::string> names;
    for (const std::string& group : kGroups)
        for (const std::string& name : groupNames(group))
            names.push_back(name);
    return names;
}

// The matrix file of `names`: each pair's count a function of the two
// names alone, so that the same individuals in any order are the same data.
inline std::string matrixOf(const std::vector<std::string>& names)
{
    std::vector<std::vector<double>> rows;
    for (const std::string& r : names) {
        rows.emplace_back();
        for (const std::string& c : names) {
            const double count =
                static_cast<double>((r.size() * 7 + c.size() * 3 + r[0] + c.back()) % 50 + 1);
            rows.back().push_back(r == c ? 0.0 : count);
        }
    }
    return "#Cfactor 0.5\n" + documenttest::matrixText(names, rows);
}

// A newick ladder of `names`, each a leaf; the whole without a length of
// its own.
inline std::string ladder(const std::vector<std::string>& names)
{
    std::string tree = names.at(0) + ":1e-05";
    for (std::size_t i = 1; i < names.size(); ++i)
        tree = "(" + tree + "," + names[i] + ":1e-05)" + (i + 1 < names.size() ? ":1e-05" : "");
    return tree;
}

// A tree file whose state lists the groups as populations in the order of
// `groups`, and whose tree joins them as `shape` says: `shape` is a newick
// text with the group names in place of their subtrees ("((North,South),
// (East,West))").
inline std::string treeFile(const std::vector<std::string>& groups, std::string shape)
{
    std::string pops;
    for (const std::string& group : groups) {
        std::string members;
        for (const std::string& name : groupNames(group))
            members += (members.empty() ? "" : ",") + name;
        pops += "(" + members + ")";
    }
    for (const std::string& group : kGroups) {
        const std::size_t at = shape.find(group);
        if (at != std::string::npos)
            shape.replace(at, group.size(), ladder(groupNames(group)) + ":0.5");
    }
    return "<outputFile>\n<Iteration>\n<Pop>" + pops + "</Pop>\n</Iteration>\n<Tree>" + shape +
           ";</Tree>\n</outputFile>\n";
}

} // namespace groupdata
