#pragma once
// The record loop shared by the summaries of an MCMC file: visits every
// <Iteration> record from the reader's current position on.
#include "tag_file_reader.h"

// Calls use(recordIndex) with the reader standing on each record's
// "<Iteration>" line, in file order; `use` must leave the reader there (as
// State::StateFromIteration does). Returns the number of records visited.
template <class Use> int forEachIterationRecord(TagFileReader& reader, Use&& use)
{
    int count = 0;
    long long found = reader.findTag("<Iteration>");
    while (found >= 0 && reader.good()) {
        use(count);
        ++count;
        reader.readLine(); // the "<Iteration>" line itself
        found = reader.findTag("<Iteration>");
    }
    return count;
}
