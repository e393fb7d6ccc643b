// Reading a copy-count matrix file: the full parse into Data against a plain
// line-by-line read of the same file, to see what parsing costs on top of I/O.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>

#include "data.h"
#include "simulate.h"

namespace {

// The simulated file, written once per process and removed at exit.
class MatrixFile {
  public:
    explicit MatrixFile(int individuals)
        : path_((std::filesystem::temp_directory_path() /
                 ("karv_data_read_bench_" + std::to_string(individuals) + "_" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".csv"))
                    .string())
    {
        SimParams params;
        params.individuals = individuals;
        params.populations = 20;
        params.continents = 4;
        params.seed = 2000;
        writeMatrixFile(simulateCopyMatrix(params), path_);
    }
    ~MatrixFile() { std::remove(path_.c_str()); }
    MatrixFile(const MatrixFile&) = delete;
    MatrixFile& operator=(const MatrixFile&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// One file per size, written when first asked for.
const std::string& matrixPath(int individuals)
{
    static std::map<int, std::unique_ptr<MatrixFile>> files;
    std::unique_ptr<MatrixFile>& file = files[individuals];
    if (!file) {
        file = std::make_unique<MatrixFile>(individuals);
    }
    return file->path();
}

void BM_ReadLinesOnly(benchmark::State& state)
{
    const std::string& path = matrixPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::ifstream in(path);
        std::string line;
        std::size_t bytes = 0;
        while (std::getline(in, line)) {
            bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
        state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    }
}
BENCHMARK(BM_ReadLinesOnly)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReadData(benchmark::State& state)
{
    const std::string& path = matrixPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Data data(path, 0, false, false);
        benchmark::DoNotOptimize(data.totalCopies);
        if (data.numRows != state.range(0)) {
            state.SkipWithError("wrong number of rows read");
        }
    }
}
BENCHMARK(BM_ReadData)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// Keep freed memory in the process between iterations, so that both
// benchmarks measure reading and parsing rather than the first-touch page
// faults of a fresh 32 MB matrix (which cost more than the parse on some
// virtual machines and say nothing about the reader).
int main(int argc, char** argv)
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
