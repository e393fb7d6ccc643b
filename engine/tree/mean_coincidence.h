#pragma once
// Mean co-membership of the individuals over the records of an MCMC file:
// entry (i, j) is the fraction of records in which individuals i and j share
// a population. The diagonal is 1 and the matrix is symmetric.
#include <iosfwd>
#include <memory>
#include <vector>

class Data;
class State;
class TagFileReader;

class MeanCoincidence {
  public:
    // Reads every record from the reader's position on (a new reader stands
    // at the start of the file). Throws "No iterations found in file!" when
    // there is none; reader and record errors pass out unchanged. The matrix
    // is built over `storage` when that holds N rows of N values (a matrix
    // of the same size let go of); otherwise its storage is new.
    MeanCoincidence(const Data* data, TagFileReader* reader, bool verbose,
                    std::vector<std::vector<double>> storage = {});
    ~MeanCoincidence();
    MeanCoincidence(const MeanCoincidence&) = delete;
    MeanCoincidence& operator=(const MeanCoincidence&) = delete;

    // Permutes rows and columns alike: new[i][j] = old[allvec[i]][allvec[j]];
    // `order` becomes allvec. Throws for a list shorter than N or an entry
    // outside 0..N-1, changing nothing.
    void reorder(const std::vector<int>& allvec);

    // "coincidence," and the names of `order`, then one line per row: its
    // name, ", " and the values separated by ",".
    void printCsv(std::ostream& out) const;

    // Improves a copy of start (or the state kept from an earlier call) by
    // single-individual moves toward the matrix while a move lowers the
    // distance. Throws "No working state available!" without any state.
    void makeMinDistanceState(double power, const State* start);

    const std::vector<std::vector<double>>& getMeanX() const { return meanX; }
    // Moves the matrix out (the object keeps an empty one).
    std::vector<std::vector<double>> takeMeanX() { return std::move(meanX); }
    const std::vector<int>& getOrder() const { return order; }
    const State* getState() const { return state.get(); }
    int getRecordCount() const { return records; }

  private:
    const Data* data;
    std::unique_ptr<State> state;
    bool verbose;
    std::vector<std::vector<double>> meanX;
    std::vector<int> order;
    int records = 0;
};
