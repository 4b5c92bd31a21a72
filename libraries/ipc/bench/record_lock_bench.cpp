// A record written to or read from a shared buffer under the buffer's lock,
// one lock per record, as the modules and the worker exchange most results;
// beside the same bytes copied under a bare futex lock in the same run (the
// least a cross-process lock around a copy can cost). Rounds of both
// alternate within each iteration, and the copies are compared before any
// figure is reported.
#include "libraries/ipc/MultiIPCBuffer.h"
#include "platform/win32/Futex.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{

constexpr uint32_t kRecords = 1000;

// A three-state futex lock (0 free, 1 held, 2 held with waiters).
struct BareLock
{
    std::atomic<uint32_t> word{0};
    void Lock()
    {
        uint32_t expected = 0;
        if (word.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            return;
        if (expected != 2)
            expected = word.exchange(2, std::memory_order_acquire);
        while (expected != 0)
        {
            Rux::Win32::Futex::Wait(&word, 2, Rux::Win32::Futex::kInfinite);
            expected = word.exchange(2, std::memory_order_acquire);
        }
    }
    void Unlock()
    {
        if (word.exchange(0, std::memory_order_release) == 2)
            Rux::Win32::Futex::Wake(&word, 1);
    }
};

void RecordsBesideBareLock(benchmark::State& state, bool write)
{
    const uint32_t recordSize = uint32_t(state.range(0));
    Rux::MultiIPCBuffer buffer(write ? "bench_record_write" : "bench_record_read");
    buffer.LockExclusive(1000);
    buffer.AddBlock(1, recordSize * kRecords, recordSize);
    buffer.SetRecordCount(0, kRecords);
    std::vector<char> local(size_t(recordSize) * kRecords), bare(local.size()), out(local.size()),
        bareOut(local.size());
    for (size_t i = 0; i < local.size(); ++i)
        local[i] = char(i * 13 + 1);
    if (!write)
    {
        std::memcpy(buffer.GetRecordData(0, 0), local.data(), local.size());
        bare = local;
    }
    buffer.Unlock();
    BareLock lock;
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (uint32_t r = 0; r < kRecords; ++r)
        {
            char* mine = local.data() + size_t(r) * recordSize;
            if (write)
            {
                buffer.LockExclusive(1000);
                std::memcpy(buffer.GetRecordData(0, r), mine, recordSize);
                buffer.Unlock();
            }
            else
            {
                buffer.LockShared(1000);
                std::memcpy(out.data() + size_t(r) * recordSize, buffer.GetRecordData(0, r), recordSize);
                buffer.Unlock();
            }
        }
        const auto t1 = Clock::now();
        for (uint32_t r = 0; r < kRecords; ++r)
        {
            lock.Lock();
            if (write)
                std::memcpy(bare.data() + size_t(r) * recordSize, local.data() + size_t(r) * recordSize, recordSize);
            else
                std::memcpy(bareOut.data() + size_t(r) * recordSize, bare.data() + size_t(r) * recordSize, recordSize);
            lock.Unlock();
        }
        const auto t2 = Clock::now();
        benchmark::ClobberMemory();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Both sides moved the same bytes, record for record.
    buffer.LockShared(1000);
    const bool same = write ? std::memcmp(buffer.GetRecordData(0, 0), local.data(), local.size()) == 0 && bare == local
                            : out == local && bareOut == local;
    buffer.Unlock();
    if (!same)
    {
        state.SkipWithError("the two sides copied different bytes");
        return;
    }
    const double records = double(state.iterations()) * kRecords;
    state.counters["locked_ns"] = oursSeconds / records * 1e9;
    state.counters["bare_ns"] = bareSeconds / records * 1e9;
    state.counters["ratio"] = oursSeconds / bareSeconds;
}

void BM_RecordWriteBesideBareLock(benchmark::State& state)
{
    RecordsBesideBareLock(state, true);
}
void BM_RecordReadBesideBareLock(benchmark::State& state)
{
    RecordsBesideBareLock(state, false);
}
BENCHMARK(BM_RecordWriteBesideBareLock)->Arg(64)->Arg(512);
BENCHMARK(BM_RecordReadBesideBareLock)->Arg(64)->Arg(512);

} // namespace
