// Adding and removing several blocks of a shared buffer: one move to a new
// generation for the whole call, beside the same blocks added one by one (a
// move and a copy of the whole buffer per block) and beside the floor, one
// memcpy of the final buffer's bytes.
#include "libraries/ipc/MultiIPCBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int kBlocks = 16;
constexpr int kBlockSize = 64 * 1024;

struct Blocks
{
    std::vector<int> types, sizes, records;
    Blocks()
    {
        for (int k = 0; k < kBlocks; ++k)
        {
            types.push_back(100 + k);
            sizes.push_back(kBlockSize);
            records.push_back(1024);
        }
    }
};

void BM_AddBlocksInOneCall(benchmark::State& state)
{
    const Blocks b;
    Rux::MultiIPCBuffer buffer("bench_blocks_one");
    buffer.LockExclusive(1000);
    buffer.AddBlock(1, kBlockSize, 0);
    for (auto _ : state)
    {
        buffer.AddBlocks(kBlocks, b.types.data(), b.sizes.data(), b.records.data());
        buffer.RemoveBlocksFrom(1);
    }
    buffer.Unlock();
}
BENCHMARK(BM_AddBlocksInOneCall)->Unit(benchmark::kMicrosecond);

void BM_AddBlocksOneByOne(benchmark::State& state)
{
    const Blocks b;
    Rux::MultiIPCBuffer buffer("bench_blocks_single");
    buffer.LockExclusive(1000);
    buffer.AddBlock(1, kBlockSize, 0);
    for (auto _ : state)
    {
        for (int k = 0; k < kBlocks; ++k)
            buffer.AddBlock(uint32_t(b.types[k]), uint32_t(b.sizes[k]), uint32_t(b.records[k]));
        while (buffer.GetBlockCount() > 1)
            buffer.RemoveBlock(1);
    }
    buffer.Unlock();
}
BENCHMARK(BM_AddBlocksOneByOne)->Unit(benchmark::kMicrosecond);

// The floor: the final buffer copied once each way.
void BM_BaselineMemcpy(benchmark::State& state)
{
    const size_t bytes = size_t(kBlocks + 1) * kBlockSize;
    std::vector<char> a(bytes, 1), b(bytes);
    for (auto _ : state)
    {
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(a.data(), b.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace
