#pragma once
// The values of each record of an MCMC file that the trace plots show.
#include <functional>
#include <vector>

class Data;
class TagFileReader;

// The traced values of one record, as a state built from the record with its
// own parameters (State::StateFromIteration with readParams) gives them.
struct McmcTracePoint {
    int K = 0;          // number of populations
    double alpha = 0.0; // the record's alpha, or the argument without one
    double beta = 0.0;  // the sum over the populations b of the prior rate getBeta(-1, b)
    double delta = 0.0; // the first delta, -1 without any
    double F = 0.0;     // the first F, -1 without any
};

// Calls use(point) for every record from the reader's position on, in file
// order, and returns the number of records. The arguments are those of
// State::StateFromIteration. A record and the model are refused as that
// constructor refuses them (reader and record errors pass out unchanged);
// the records before a refused one have been passed to `use`.
//
// The first record, and every record that would make the state draw a
// parameter or that a model other than beta model 4 over copy counts reads,
// is scored through a full State; the others are read as their partition
// and scalars alone (linear in N instead of quadratic), with the same
// results bit for bit.
int forEachTracePoint(TagFileReader& reader, const Data* data, const std::vector<double>& hyperprior,
                      double alpha, int betaModel, double c, const Data* lengthData, int dataType,
                      int copymodel, const std::function<void(const McmcTracePoint&)>& use);
