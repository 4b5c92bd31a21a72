// Loading an NTv2 grid whole (header, sub-grid, conversion of every node to
// doubles) beside the baseline of reading the same file's bytes sequentially
// into memory, in the same run. The target is within twice the baseline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/shift/grid_2d_loader.h"

namespace
{

std::string grid_path()
{
  const std::string folder = Rux::geo2::settings::proj_data_folder();
  return folder.empty() ? std::string() : folder + "CHENYX06.gsb";
}

void BM_ReadBytesBaseline(benchmark::State& state)
{
  const std::string path = grid_path();
  if (path.empty() || !std::filesystem::exists(path))
  {
    state.SkipWithError("CHENYX06.gsb of proj-data is not installed");
    return;
  }
  for (auto _ : state)
  {
    std::ifstream in(path, std::ios::binary);
    const auto size = std::filesystem::file_size(path);
    std::vector<char> bytes(size);
    in.read(bytes.data(), std::streamsize(size));
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

void BM_LoadNtv2Whole(benchmark::State& state)
{
  const std::string path = grid_path();
  if (path.empty() || !std::filesystem::exists(path))
  {
    state.SkipWithError("CHENYX06.gsb of proj-data is not installed");
    return;
  }
  for (auto _ : state)
  {
    Rux::geo2::grid_2d_loader front;
    front.create("ntv2", path);
    front.initialize(0x212, {1, 1, 1}, 0.0);
    std::vector<double> x, y;
    if (!front.read_data(x, y))
      state.SkipWithError("grid did not load");
    benchmark::DoNotOptimize(x.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

} // namespace

BENCHMARK(BM_ReadBytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNtv2Whole)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
