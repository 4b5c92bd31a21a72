// What the worker's sensor buffers cost. One second of a survey: 50 buffers of
// 500 records each take 10 new records and answer 20 interpolations; beside it a
// std::deque of (time, value) with std::lower_bound doing the same. And a refill
// of 500 history records from a shared buffer, beside copying the same records
// out and std::sort-ing them by time.
#include <benchmark/benchmark.h>

#include "libraries/core/TimeConversion.h"
#include "libraries/drivers/RingBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kBuffers = 50;
constexpr int kCapacity = 500;
constexpr int kAddsPerSecond = 10;
constexpr int kQueriesPerSecond = 20;

// Every time here is an offset from one fixed base, so runs produce the same tags, and subtracting
// BenchTime(0) gives the seconds back.
CRUXTime BenchTime(double seconds)
{
    return CRUXTime(sMjdTime{60000, 100.0}) + seconds;
}

// The time passes through SYSTEMTIME, which holds whole milliseconds; the 0.1 s spacing of the
// records survives that. The obsId of 5 is the one RingBufferLoad500 asks for.
sNavBufEntry BenchRecord(double seconds, double value)
{
    sNavBufEntry e{};
    e.time = CRUXTimeToSystemTime(BenchTime(seconds));
    e.obsId = 5;
    e.value = value;
    e.stdDev = 0.1f;
    return e;
}

void RingBuffersOneSecond(benchmark::State& state)
{
    std::vector<std::unique_ptr<CNavRingBuffer>> buffers;
    for (int b = 0; b < kBuffers; ++b)
    {
        buffers.push_back(std::make_unique<CNavRingBuffer>(kCapacity));
        for (int i = 0; i < kCapacity; ++i)
            buffers.back()->AddRecord(BenchRecord(i * 0.1, i));
    }
    // Continues where the filling stopped, so times keep rising: record 499 is at 49.9 s and the
    // first new one at 50.0 s.
    int tick = kCapacity;
    double sum = 0.0;
    for (auto _ : state)
    {
        for (auto& buffer : buffers)
        {
            for (int i = 0; i < kAddsPerSecond; ++i)
                buffer->AddRecord(BenchRecord((tick + i) * 0.1, tick + i));
            for (int q = 0; q < kQueriesPerSecond; ++q)
            {
                double v = 0.0;
                // The queries step back from just past the newest record. With tick = 500 the
                // records added end at 50.9 s and the queries run from 51.0 down to 50.069 s, so
                // the first three lie beyond the last record.
                buffer->InterpolateValue(BenchTime((tick + 10) * 0.1 - 0.049 * q), nullptr, v, 0, 0, -1);
                sum += v;
            }
        }
        // Advanced once per pass, after all buffers, so that each buffer receives the same
        // records.
        tick += kAddsPerSecond;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(RingBuffersOneSecond);

struct sSample
{
    double time;
    double value;
};

void DequeBaselineOneSecond(benchmark::State& state)
{
    std::vector<std::deque<sSample>> buffers(kBuffers);
    for (auto& d : buffers)
        for (int i = 0; i < kCapacity; ++i)
            d.push_back({i * 0.1, double(i)});
    int tick = kCapacity;
    double sum = 0.0;
    for (auto _ : state)
    {
        for (auto& d : buffers)
        {
            for (int i = 0; i < kAddsPerSecond; ++i)
            {
                // The same time conversion a record's tag needs.
                const SYSTEMTIME st = CRUXTimeToSystemTime(BenchTime((tick + i) * 0.1));
                const double t = CRUXTime(SystemTimeToMjdTime(st)) - BenchTime(0);
                d.push_back({t, double(tick + i)});
                // Dropping the oldest sample holds the deque at 500, the capacity given to the
                // ring buffers.
                if (d.size() > kCapacity)
                    d.pop_front();
            }
            for (int q = 0; q < kQueriesPerSecond; ++q)
            {
                const double t = (tick + 10) * 0.1 - 0.049 * q;
                auto hi =
                    std::lower_bound(d.begin(), d.end(), t, [](const sSample& s, double x) { return s.time < x; });
                // A time past the newest sample finds no upper neighbour, so the last pair is used
                // and the clamp holds the newest value. For t = 51.0 with samples 508 at 50.8 and
                // 509 at 50.9, w is 2, clamped to 1, and the result is 509.
                if (hi == d.end())
                    --hi;
                // Keeps hi - 1 inside the deque when the time is at or before the first sample.
                // Both adjustments need at least two samples, which the initial fill provides.
                if (hi == d.begin())
                    ++hi;
                const auto lo = hi - 1;
                const double w = (t - lo->time) / (hi->time - lo->time);
                sum += lo->value + (hi->value - lo->value) * std::clamp(w, 0.0, 1.0);
            }
        }
        tick += kAddsPerSecond;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(DequeBaselineOneSecond);

// A shared buffer holding a history block of 500 records in ring order.
struct HistoryBlock
{
    std::string dir;
    std::unique_ptr<CIpcBuffer> writer;
    std::unique_ptr<CIpcBuffer> reader;

    HistoryBlock()
    {
        char pattern[] = "/tmp/rux-ring-bench-XXXXXX";
        dir = mkdtemp(pattern);
        setenv("RUX_IPC_DIR", (dir + "/objects").c_str(), 1);
        // The process id keeps two runs at the same time from using one name; writer and reader
        // must be given the same one.
        const std::string name = "RB" + std::to_string(getpid());
        writer = std::make_unique<CIpcBuffer>(CString(name.c_str()), 1);
        const int types[] = {86};
        // Room for all records: 56 * 500 = 28000 bytes. The record size must agree with
        // sNavBufEntry, which is copied in and out by its sizeof.
        const int sizes[] = {56 * kCapacity};
        const int recordSizes[] = {56};
        writer->Lock();
        writer->AddBlocks(1, types, sizes, recordSizes);
        for (int i = 0; i < kCapacity; ++i)
        {
            // Written in ring order: the oldest record sits in the middle.
            const int k = (i + kCapacity / 2) % kCapacity;
            // Slot 0 gets record 250, slot 249 the newest, 499, and slot 250 the oldest, 0. A
            // refill therefore can't take slot order for time order.
            const sNavBufEntry e = BenchRecord(k * 0.1, k);
            std::memcpy(writer->GetBuffer().GetRecordData(0, static_cast<uint32_t>(i)), &e, sizeof e);
        }
        // Set once the records are in place and before the lock is released, so a reader that
        // takes the lock finds the count and the data in agreement.
        writer->GetBuffer().SetRecordCount(0, kCapacity);
        writer->Unlock();
        reader = std::make_unique<CIpcBuffer>(CString(name.c_str()), 0);
    }
    ~HistoryBlock()
    {
        // Both buffers are released before their directory is deleted. The error_code overload
        // reports a failed removal without throwing from the destructor.
        reader.reset();
        writer.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

HistoryBlock& Block()
{
    static HistoryBlock block;
    return block;
}

void RingBufferLoad500(benchmark::State& state)
{
    CNavRingBuffer ring(kCapacity);
    for (auto _ : state)
    {
        ring.LoadFromIpcBlock(5, *Block().reader);
        benchmark::DoNotOptimize(ring.GetFirstTime());
    }
}
BENCHMARK(RingBufferLoad500);

void CopyAndSortBaseline500(benchmark::State& state)
{
    // Both vectors are allocated once outside the loop, so the timing holds copying, converting
    // and sorting but no allocation.
    std::vector<sNavBufEntry> records(kCapacity);
    std::vector<std::pair<double, int>> order(kCapacity);
    for (auto _ : state)
    {
        CIpcBuffer& reader = *Block().reader;
        reader.Lock();
        std::memcpy(records.data(), reader.GetBuffer().GetRecordData(0, 0), sizeof(sNavBufEntry) * kCapacity);
        // The lock covers the copy alone; time conversion and sorting work on the private copy.
        reader.Unlock();
        // Pairs compare by time first and by slot on a tie. Only these pairs are sorted, not the
        // records: afterwards the front names slot 250, where the oldest record sits.
        for (int i = 0; i < kCapacity; ++i)
            order[size_t(i)] = {CRUXTime(SystemTimeToMjdTime(records[size_t(i)].time)) - BenchTime(0), i};
        std::sort(order.begin(), order.end());
        benchmark::DoNotOptimize(order.front());
    }
}
BENCHMARK(CopyAndSortBaseline500);
} // namespace
