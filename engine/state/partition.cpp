/*
 * Turns the "<Pop>" text of a record into a Partition. A Partition holds each row's population
 * index (indPop), each population's member rows in text order (indinp), and each population's
 * summed counts (popSize). fromString parses the bracketed name list and requires every data row
 * exactly once. fromRecord adds the checks that rest on the record: rows for which isSet holds
 * must stand alone, and the "<K>" count must match.
 */
#include "partition.h"

#include <iostream>

#include "data.h"
#include "file_text_rules.h"
#include "iteration_record.h"
#include "text_error.h"
#include "text_items.h"

Partition Partition::fromString(const Data& data, const std::string& text)
{
    const std::size_t n = data.copyMatrix.size();
    if (data.rowSums.size() != n || data.indCounts.size() != n)
        throw TextError("State creation error: the copy data are incomplete!");
    Partition result;
    std::vector<int>& pops = result.indPop;
    std::vector<int>& sizes = result.popSize;
    std::vector<std::vector<int>>& lists = result.indinp;
    pops.assign(n, -1);
    int current = -1;
    static const char* const separators = "(),";
    std::size_t prev = 0;
    // Example "(a,b)(c)": the separators sit at 0, 2, 4, 5 and 7. The '(' at 0 opens population 0
    // and names a, the ',' at 2 names b, and the ')' at 4 names nothing. The '(' at 5 opens
    // population 1 and names c. Text between a ')' and the next separator is never read.
    std::size_t pos = text.find_first_of(separators);
    std::string name;
    while (pos != std::string::npos) {
        const char at = text[prev];
        if (at == '(') {
            // Only a leading '(' gives pos equal to prev, so the next separator is sought to give
            // the first name an end.
            if (pos == 0)
                pos = text.find_first_of(separators, prev + 1);
            // The last separator opens nothing.
            if (pos == std::string::npos)
                break;
            lists.emplace_back();
            sizes.push_back(0);
            ++current;
        }
        if (at == '(' || at == ',') {
            name.assign(text, prev + 1, pos - prev - 1);
            // Decoded as the data's names were, so that a sample written with
            // raw Latin-1 names still fits its data.
            decodeFileTextInPlace(name);
            if (current < 0) {
                std::cerr << "Individual " << textitems::printable(name)
                          << " stands before the first population!" << std::endl;
                throw TextError("State creation error: name outside a population!");
            }
            const int row = data.findRow(name);
            if (row < 0) {
                std::cerr << "Individual " << textitems::printable(name) << " not recognised!" << std::endl;
                std::cerr << "Options are: " << data.optionsText() << std::endl;
                throw TextError("State creation error: name not found!");
            }
            const std::size_t r = static_cast<std::size_t>(row);
            if (pops[r] != -1) {
                std::cerr << "Individual " << textitems::printable(name)
                          << " is listed twice in the state input string!" << std::endl;
                throw TextError("State creation error: individual listed twice!");
            }
            pops[r] = current;
            // A size adds each row's getCount, not one per row.
            sizes[static_cast<std::size_t>(current)] += data.getCount(row);
            lists[static_cast<std::size_t>(current)].push_back(row);
        }
        prev = pos;
        pos = text.find_first_of(separators, pos + 1);
    }
    // Every data row must have been named; the first one missing is reported by index and name.
    for (std::size_t i = 0; i < n; ++i) {
        if (pops[i] == -1) {
            std::cerr << "Error: Individual " << i << " named "
                      << textitems::printable(data.getName(static_cast<int>(i)))
                      << " not found in state input string." << std::endl;
            throw TextError("State creation error");
        }
    }
    return result;
}

namespace {

// The number a "<K>" line gives: digits alone, blanks around them allowed;
// -1 for any other text.
long long populationCount(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return -1;
    long long value = 0;
    for (std::size_t i = first; i <= last; ++i) {
        // Stopping above 1e9 before multiplying keeps value*10+9 within long long. Example: " 12 "
        // gives 12, while "1 2" and "+3" give -1.
        if (text[i] < '0' || text[i] > '9' || value > 1000000000)
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

Partition Partition::fromRecord(const Data& data, const IterationRecord& record)
{
    Partition result = fromString(data, record.popLine);
    for (const std::vector<int>& members : result.indinp) {
        // A population of one row may hold any row; in larger ones no row may satisfy isSet.
        if (members.size() < 2)
            continue;
        for (const int row : members) {
            if (data.isSet(row))
                throw TextError("Error: the record puts the continent " +
                                textitems::printable(data.getName(row)) +
                                " in one population with other rows!");
        }
    }
    const std::size_t pops = result.indinp.size();
    // Checked only when there is a "<K>" line. Unreadable text gives -1 and so never matches.
    // Example: <K>3 with a <Pop> line of two groups is refused.
    if (record.haveK && populationCount(record.kText) != static_cast<long long>(pops))
        throw TextError("Error: the record's <K> is \"" + textitems::printable(record.kText) +
                        "\" but its <Pop> line holds " + std::to_string(pops) + " populations!");
    return result;
}
