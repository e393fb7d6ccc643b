#include "mcmc_trace.h"

#include "data.h"
#include "iteration_record.h"
#include "mcmc_file.h"
#include "partition.h"
#include "state.h"

namespace {

McmcTracePoint pointOfState(const State& s)
{
    McmcTracePoint point;
    double betaSum = 0.0;
    for (int p = 0; p < s.numPops(); ++p)
        betaSum += s.getBeta(-1, p);
    point.K = s.numPops();
    point.alpha = s.alpha;
    point.beta = betaSum;
    point.delta = s.delta.empty() ? -1.0 : s.delta.front();
    point.F = s.F.empty() ? -1.0 : s.F.front();
    return point;
}

} // namespace

int forEachTracePoint(TagFileReader& reader, const Data* data, const std::vector<double>& hyperprior,
                      double alpha, int betaModel, double c, const Data* lengthData, int dataType,
                      int copymodel, const std::function<void(const McmcTracePoint&)>& use)
{
    // Beta model 4 over copy counts alone draws nothing for a record that
    // gives F and delta, and everything else a state checks (the data, c and
    // the hyperprior) does not depend on the record: once the first record
    // has passed as a full state, such records need only their values.
    const bool lightModel = betaModel == 4 && dataType == -1;
    bool modelChecked = false;
    return forEachIterationRecord(reader, [&](int) {
        if (lightModel && modelChecked) {
            IterationRecord record = IterationRecord::read(&reader, true);
            record.check(betaModel);
            if (record.haveF && record.haveDelta) {
                const Partition partition = Partition::fromRecord(*data, record);
                // State::getBeta(-1, b) under beta model 4, with the donor
                // sums summed in member order as the state's cache does.
                const double f = record.F.front();
                const double M = data->numRows;
                double betaSum = 0.0;
                for (const std::vector<int>& members : partition.indinp) {
                    double donor = 0.0;
                    for (const int m : members)
                        donor += data->rowSums[static_cast<std::size_t>(m)] / c;
                    const double base = donor / (data->totalCopies / c + 1);
                    betaSum += base * ((1 - f) / f) * (M / (M - 1));
                }
                McmcTracePoint point;
                point.K = static_cast<int>(partition.popSize.size());
                point.alpha = record.haveAlpha ? record.alpha : alpha;
                point.beta = betaSum;
                point.delta = record.delta.front();
                point.F = f;
                use(point);
                return;
            }
        }
        const State s = State::StateFromIteration(data, &reader, hyperprior, alpha, betaModel, c, true,
                                                  lengthData, dataType, copymodel);
        modelChecked = true;
        use(pointOfState(s));
    });
}
