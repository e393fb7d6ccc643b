#pragma once
// A partition of the rows of a data set into populations as a population
// string gives it, "(a,b)(c)": the readers of MCMC records that need only
// the partition (the summaries of a sample, the traces) take this instead of
// a State, which would also build its O(N^2) population sums.
#include <string>
#include <vector>

class Data;
struct IterationRecord;

struct Partition {
    // Reads a population string: every '(' opens a population, and the names
    // after a '(' or a ',' (up to the next '(', ')' or ',') are its members.
    // Names are looked up among rows 0..N-1 as Data::getName gives them.
    // Refuses with a TextError (after a line on standard error) an unknown
    // name, a name listed twice, a name before the first '(' and a row listed
    // nowhere, and data whose row sums or counts do not cover every row.
    static Partition fromString(const Data& data, const std::string& text);

    // The partition of a sample record's "<Pop>" line (fromString), refused
    // besides (with a TextError) as a state the sample cannot hold: a "<K>"
    // line that does not give the number of populations, and a continent (a
    // row of a fixed '*' group) sharing its population with other rows, which
    // the model gives no probability.
    static Partition fromRecord(const Data& data, const IterationRecord& record);

    std::vector<int> indPop;              // population of each row
    std::vector<int> popSize;             // per population: its members' individual counts summed
    std::vector<std::vector<int>> indinp; // per population: its rows, in the order of the string
};
