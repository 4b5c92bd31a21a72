// What the header list's lookups cost beside the plain walks they replace.
//
// Enumerating every record of every id through the n-th-record lookup (the way
// callers loop n = 1..count) is set beside two baselines on the same list:
// one scan of the list per id (what a caller without the lookup does to
// collect an id's records in order; the lookup should stay within twice it),
// and a single walk over the whole list (the floor: it reads the entries in
// the order they lie in memory, the lookup in the order of their ids). Reading
// a blob is set beside one walk over the list that copies the same chunk
// bytes, and beside a memcpy of the blob. Every pair runs at 1,000 and 100,000
// records in the same run; the figure to read is the ratio of the rows' times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"

namespace
{

// A list of n records spread over the catalogue's ids with a skew, as a survey
// database has many of a few ids (observations, nodes) and one of most others.
CHdrList MakeList(int n)
{
    std::vector<int> ids;
    for (int id = 1; id < kHdrRecordIdCount; ++id)
        if (GetHdrRecordSize(id) > 0 && GetHdrRecordSize(id) <= 800 && id != HdrId::Blob_iH0400 &&
            id != HdrId::Blob_iH0401)
            ids.push_back(id);
    std::mt19937 rng(7);
    std::geometric_distribution<int> skew(0.08);
    CHdrList list;
    for (int i = 0; i < n; ++i)
    {
        const int id = ids[size_t(skew(rng)) % ids.size()];
        list.AddRecord(id, GetHdrRecordSize(id), nullptr, -1);
    }
    return list;
}

void BM_EnumerateByNthRecord(benchmark::State& state)
{
    const CHdrList list = MakeList(int(state.range(0)));
    for (auto _ : state)
    {
        uint64_t bytes = 0;
        for (int id = 0; id < kHdrRecordIdCount; ++id)
        {
            const int count = list.CountRecords(id);
            for (int n = 1; n <= count; ++n)
                bytes += list.FindEntry(id, n)->Size;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * list.GetCount());
}

// Baseline: for each id, one scan of the list that takes its records in order.
void BM_BaselineScanPerId(benchmark::State& state)
{
    const CHdrList list = MakeList(int(state.range(0)));
    std::vector<int> present;
    for (int id = 0; id < kHdrRecordIdCount; ++id)
        if (list.CountRecords(id) > 0)
            present.push_back(id);
    for (auto _ : state)
    {
        uint64_t bytes = 0;
        for (int id : present)
            for (int i = 0; i < list.GetCount(); ++i)
            {
                const sHdrEntry* e = list.GetAt(i);
                if (e->RecId == id)
                    bytes += e->Size;
            }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * list.GetCount());
}

// Floor: one walk over the list, grouping the entries by id as it goes.
void BM_BaselineOneWalk(benchmark::State& state)
{
    const CHdrList list = MakeList(int(state.range(0)));
    std::vector<uint64_t> perId(kHdrRecordIdCount);
    for (auto _ : state)
    {
        std::fill(perId.begin(), perId.end(), 0);
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const sHdrEntry* e = list.GetAt(i);
            perId[size_t(e->RecId)] += e->Size;
        }
        benchmark::DoNotOptimize(perId.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * list.GetCount());
}

BENCHMARK(BM_EnumerateByNthRecord)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BaselineScanPerId)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BaselineOneWalk)->Arg(1000)->Arg(100000);

// A 560 KB blob written among n other records, with other blobs around it.
struct BlobList
{
    explicit BlobList(int n) : list(MakeList(n))
    {
        std::vector<char> other(40000, 'o');
        list.WriteBlob(1, "other", other);
        data.resize(560 * 1024);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = char(i * 31);
        list.WriteBlob(2, "application/octet-stream", data);
        list.WriteBlob(3, "other", other);
    }
    CHdrList list;
    std::vector<char> data;
};

void BM_ReadBlob(benchmark::State& state)
{
    const BlobList b(int(state.range(0)));
    std::string type;
    std::vector<char> data;
    for (auto _ : state)
    {
        b.list.ReadBlob(2, type, data);
        benchmark::DoNotOptimize(data.data());
    }
    if (data != b.data)
        state.SkipWithError("blob read back differs");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.data.size()));
}

// Baseline: one walk over the list that copies the blob's chunk bytes, in the
// order they stand, into one stream.
void BM_BaselineOneChunkPass(benchmark::State& state)
{
    const BlobList b(int(state.range(0)));
    std::vector<char> stream;
    for (auto _ : state)
    {
        stream.clear();
        for (int i = 0; i < b.list.GetCount(); ++i)
        {
            const sHdrEntry* e = b.list.GetAt(i);
            sBlobChunkRecord chunk;
            if (e->RecId != kBlobChunkId || e->Size != sizeof chunk)
                continue;
            std::memcpy(&chunk, e->data(), offsetof(sBlobChunkRecord, data));
            if (chunk.blobId != 2)
                continue;
            const BYTE* from = e->data() + offsetof(sBlobChunkRecord, data);
            stream.insert(stream.end(), from, from + chunk.used);
        }
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.data.size()));
}

// The blob read beside a memcpy of its bytes into a buffer kept between
// calls, in alternating rounds of the same iteration.
void BM_ReadBlobBesideMemcpy(benchmark::State& state)
{
    const BlobList b(int(state.range(0)));
    std::string type;
    std::vector<char> data, copy(b.data.size());
    using Clock = std::chrono::steady_clock;
    double readSeconds = 0, copySeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        b.list.ReadBlob(2, type, data);
        benchmark::DoNotOptimize(data.data());
        const auto t1 = Clock::now();
        std::memcpy(copy.data(), b.data.data(), b.data.size());
        benchmark::DoNotOptimize(copy.data());
        const auto t2 = Clock::now();
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    if (data != b.data || copy != b.data)
        state.SkipWithError("blob read back differs");
    state.counters["read_us"] = readSeconds / double(state.iterations()) * 1e6;
    state.counters["memcpy_us"] = copySeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = readSeconds / copySeconds;
}
BENCHMARK(BM_ReadBlobBesideMemcpy)->Arg(10000)->Arg(100000);

BENCHMARK(BM_ReadBlob)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BaselineOneChunkPass)->Arg(10000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
