// Opening a Grid5 file with 10^5 partition table entries (the registry of every partition with
// its per-level sparse index), beside reading the same file's bytes in the same run. The file
// is made by the committed reference writer (tools/grid5_ref.py make bigtables).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "libraries/grids/grid5/Grid5.h"

namespace
{
const std::string& BigFile()
{
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "grid5-bench-big.sd").string();
        const std::string tool = (std::filesystem::path(RUX_GRID5_TOOLS) / "grid5_ref.py").string();
        if (std::system(("/usr/bin/python3 '" + tool + "' make bigtables '" + file + "'").c_str()) != 0)
            std::abort();
        return file;
    }();
    return path;
}

void OpenGrid(benchmark::State& state)
{
    const std::string& path = BigFile();
    for (auto _ : state)
    {
        Rux::Grid5::grid g;
        if (!g.open(path, true))
            state.SkipWithError("the grid does not open");
        benchmark::DoNotOptimize(g.partition_container(1).partitions().size());
    }
}
BENCHMARK(OpenGrid)->Unit(benchmark::kMillisecond);

// The open and then every partition made and its index walked: what a first use of all of them
// costs beyond the open (the open only counts them).
void OpenGridAndMakePartitions(benchmark::State& state)
{
    const std::string& path = BigFile();
    for (auto _ : state)
    {
        Rux::Grid5::grid g;
        if (!g.open(path, true))
            state.SkipWithError("the grid does not open");
        const auto& container = g.partition_container(1);
        benchmark::DoNotOptimize(container.partitions()[0].area);
        benchmark::DoNotOptimize(container.matrix(0).count());
    }
}
BENCHMARK(OpenGridAndMakePartitions)->Unit(benchmark::kMillisecond);

void ReadBytesBaseline(benchmark::State& state)
{
    const std::string& path = BigFile();
    for (auto _ : state)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(std::filesystem::file_size(path), '\0');
        in.read(bytes.data(), std::streamsize(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(ReadBytesBaseline)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
