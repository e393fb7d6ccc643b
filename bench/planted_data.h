#pragma once
// The simulated data of the sampler benchmarks: N individuals in 20 planted
// populations on 4 continents, 1,000 copies per individual, the seed N.
#include <malloc.h>

#include <cstdint>
#include <memory>

#include "data.h"
#include "simulate.h"

namespace bench {

constexpr int kPlantedPopulations = 20;

inline std::unique_ptr<Data> plantedData(int individuals)
{
    std::unique_ptr<Data> data;
    {
        SimParams params;
        params.individuals = individuals;
        params.populations = kPlantedPopulations;
        params.continents = 4;
        params.seed = static_cast<std::uint64_t>(individuals);
        const SimResult sim = simulateCopyMatrix(params);
        data = std::make_unique<Data>(sim.matrix, sim.names);
    }
    // The simulated matrix is gone; hand its pages back so that the peak
    // measured afterwards is the run's, as in the program, which reads the
    // data from a file.
    malloc_trim(0);
    return data;
}

} // namespace bench
