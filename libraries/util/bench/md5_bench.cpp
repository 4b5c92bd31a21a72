/*
 * Measures the MD5 block transform on a buffer already in memory and reports its throughput in
 * bytes, once for a single block and once for 64 KiB.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "libraries/util/MD5.h"

// Whole blocks streamed through the transform, as the text digest does.
static void BM_Md5Transform(benchmark::State& state)
{
    std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state)
    {
        // The state starts afresh in each iteration, so every pass does the same work.
        std::uint32_t s[4] = {Rux::kMd5InitialState[0], Rux::kMd5InitialState[1], Rux::kMd5InitialState[2],
                              Rux::kMd5InitialState[3]};
        for (std::size_t i = 0; i + 64 <= data.size(); i += 64)
            Rux::Md5Transform(s, data.data() + i, s);
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5Transform)->Arg(64)->Arg(64 * 1024);
