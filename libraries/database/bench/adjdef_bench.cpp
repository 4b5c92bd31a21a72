// What the computation list's shared-memory work costs beside the bare copies
// it is made of.
//
// The run-time selection of a node's computation (the worker asks it for
// every node at every epoch) is set beside a hand-written scan of the same
// results buffer that reads the same header and node records without the
// priority walk. Writing the list to the modules' blocks is set beside
// copying the same record and entry bytes into blocks added the same way.
// Each pair runs at two sizes in the same run; the figure to read is the ratio
// of the rows' times.
#include <benchmark/benchmark.h>

#include <cstring>
#include <unistd.h>
#include <vector>

#include "libraries/database/AdjDefList.h"
#include "libraries/ipc/IpcBuffer.h"

namespace
{

CString Name(const char* what, int n)
{
    CString s;
    s.Format("ADJBENCH_%s_%d_%d", what, n, int(getpid()));
    return s;
}

// n computations on the priority list, each with results for 64 nodes; only
// the last computation has an acceptable result for node 63.
void FillResults(CIpcBuffer& buffer, int n)
{
    for (int c = 1; c <= n; ++c)
    {
        const int types[] = {1, 2};
        const int sizes[] = {kAdjResultHeaderSize, kAdjResultRecordSize * 64};
        const int recordSizes[] = {kAdjResultHeaderSize, kAdjResultRecordSize};
        const int last = buffer.AddBlocks(2, types, sizes, recordSizes);
        uint8_t head[kAdjResultHeaderSize] = {};
        std::memcpy(head + kAdjResultHeaderComputationId, &c, 4);
        buffer.WriteRecord(last - 1, 1, head);
        buffer.GetBuffer().SetRecordCount(uint32_t(last - 2), 1);
        for (int node = 0; node < 64; ++node)
        {
            uint8_t rec[kAdjResultRecordSize] = {};
            const uint32_t status = c == n ? 0 : 0x20000000;
            std::memcpy(rec + kAdjResultNodeId, &node, 4);
            std::memcpy(rec + kAdjResultStatus, &status, 4);
            buffer.WriteRecord(last, node + 1, rec);
        }
        buffer.GetBuffer().SetRecordCount(uint32_t(last - 1), 64);
    }
}

void PriorityList(CAdjDefList& list, int n)
{
    for (int c = 1; c <= n; ++c)
    {
        auto* a = new CAdjustDef(c, CString("c"));
        a->Record().status = 0;
        a->Record().priority = c - 1;
        list.AddTail(a);
    }
}

void BM_SelectComputation(benchmark::State& state)
{
    const int n = int(state.range(0));
    CIpcBuffer buffer(Name("SEL", n), 1);
    buffer.Lock();
    FillResults(buffer, n);
    CAdjDefList list;
    PriorityList(list, n);
    uint8_t header[kAdjResultHeaderSize];
    uint8_t record[kAdjResultRecordSize];
    for (auto _ : state)
        benchmark::DoNotOptimize(list.SelectComputation(&buffer, -1, 63, header, record, 1));
    buffer.Unlock();
}

// Baseline: one pass over the block pairs copying the header and the node's
// record, the least any reader of the same buffer does.
void BM_ScanResultsBaseline(benchmark::State& state)
{
    const int n = int(state.range(0));
    CIpcBuffer buffer(Name("SCAN", n), 1);
    buffer.Lock();
    FillResults(buffer, n);
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    uint8_t header[kAdjResultHeaderSize];
    uint8_t record[kAdjResultRecordSize];
    for (auto _ : state)
    {
        int found = 0;
        for (uint32_t b = 0; b + 1 < shared.GetBlockCount(); b += 2)
        {
            std::memcpy(header, shared.GetRecordData(b, 0), sizeof header);
            for (uint32_t r = 0; r < shared.GetRecordCount(b + 1); ++r)
            {
                const auto* p = static_cast<const uint8_t*>(shared.GetRecordData(b + 1, r));
                int node;
                uint32_t status;
                std::memcpy(&node, p + kAdjResultNodeId, 4);
                std::memcpy(&status, p + kAdjResultStatus, 4);
                if (node == 63 && status == 0)
                {
                    std::memcpy(record, p, sizeof record);
                    found = 1;
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
    buffer.Unlock();
}

void ListWithEntries(CAdjDefList& list, int n, std::vector<sObsDef>& observations)
{
    observations.assign(size_t(n) * 40, sObsDef{});
    for (int c = 0; c < n; ++c)
    {
        auto* a = new CAdjustDef(c + 1, CString("c"));
        for (int k = 0; k < 40; ++k)
        {
            sObsDef& o = observations[size_t(c) * 40 + size_t(k)];
            o.id = 1000001 + c * 40 + k;
            o.type = 61;
            a->AddEntry(&o, nullptr);
        }
        list.AddTail(a);
    }
}

void BM_WriteToIpc(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<sObsDef> observations;
    CAdjDefList list;
    ListWithEntries(list, n, observations);
    CIpcBuffer buffer(Name("WR", n), 1);
    buffer.Lock();
    for (auto _ : state)
    {
        buffer.GetBuffer().RemoveBlocksFrom(0);
        list.WriteToIpc(buffer);
    }
    buffer.Unlock();
}

// Baseline: the same blocks added at once and the same bytes copied in.
void BM_CopyBlocksBaseline(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<sObsDef> observations;
    CAdjDefList list;
    ListWithEntries(list, n, observations);
    std::vector<int> types, sizes, recordSizes;
    for (int c = 0; c < n; ++c)
    {
        types.insert(types.end(), {16, 18});
        sizes.insert(sizes.end(), {176, 40 * 80});
        recordSizes.insert(recordSizes.end(), {176, 80});
    }
    std::vector<sAdjObsEntryRecord> image(40);
    CIpcBuffer buffer(Name("CP", n), 1);
    buffer.Lock();
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    for (auto _ : state)
    {
        shared.RemoveBlocksFrom(0);
        shared.AddBlocks(uint32_t(types.size()), types.data(), sizes.data(), recordSizes.data());
        for (int c = 0; c < n; ++c)
        {
            const CAdjustDef* a = list.GetAt(c);
            std::memcpy(shared.GetRecordData(uint32_t(2 * c), 0), &a->Record(), 176);
            std::memcpy(shared.GetBlockData(uint32_t(2 * c + 1)), image.data(), 40 * 80);
        }
    }
    buffer.Unlock();
}

} // namespace

BENCHMARK(BM_SelectComputation)->Arg(4)->Arg(32);
BENCHMARK(BM_ScanResultsBaseline)->Arg(4)->Arg(32);
BENCHMARK(BM_WriteToIpc)->Arg(4)->Arg(32);
BENCHMARK(BM_CopyBlocksBaseline)->Arg(4)->Arg(32);
