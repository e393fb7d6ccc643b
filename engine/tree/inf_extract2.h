#pragma once
// The highest-posterior state of an MCMC file: every record is read with its
// own parameter values (beta, alpha, delta, F) and scored by the posterior
// recomputed from the data; the best one is kept and handed to the user.
#include <memory>
#include <vector>

class Data;
class State;
class TagFileReader;

class InfExtract2 {
  public:
    // Reads every record from the reader's position on. Ties keep the earlier
    // record. A file without any "<Iteration>" record gives the state read
    // from the position where the search started (c 1.0, parameters read when
    // c != 0). Reader and record errors pass out unchanged.
    InfExtract2(const Data* data, TagFileReader* reader, const std::vector<double>& hyperprior, double alpha,
                int betaModel, double c, bool verbose, const Data* lengthData, int dataType, int copymodel);
    ~InfExtract2();
    InfExtract2(const InfExtract2&) = delete;
    InfExtract2& operator=(const InfExtract2&) = delete;

    // Hands the best state over; afterwards the object holds none.
    std::unique_ptr<State> takeBestState() { return std::move(bestState); }
    const State* getBestState() const { return bestState.get(); }
    // 0-based index of the best record in file order (-1 without records).
    int getBestIndex() const { return bestIndex; }
    int getRecordCount() const { return records; }
    const Data* getData() const { return data; }
    bool isVerbose() const { return verbose; }

  private:
    const Data* data;
    std::unique_ptr<State> bestState;
    bool verbose;
    int bestIndex = -1;
    int records = 0;
};
