// Recorded databases of 20 and 200 MB of heartbeat events (one chain through
// the whole event block, the worst case for the iterator: the smallest
// records), generated once per run.
//
// Figures, in the same run and from the page cache:
// - BM_ReadPlain/N: read() of the whole file in 1 MB pieces;
// - BM_WalkPlain/N: the same chain followed by hand over plain reads, the
//   cost of the walk itself;
// - BM_IterateEvents/N: open and walk every record of the chain (aim: within
//   2x of BM_ReadPlain at 200 MB);
// - BM_SaveRecorded/N: open for writing and save the settings of the
//   recording (aim: the same at 20 and 200 MB; the cost follows the settings,
//   not the events).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "libraries/database/DbIterator.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SysDefList.h"

namespace
{
template <typename T> void Put(std::vector<BYTE>& b, const T& v)
{
    const size_t at = b.size();
    b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}

std::string MakeRecording(int megabytes)
{
    static std::map<int, std::string> made;
    if (auto it = made.find(megabytes); it != made.end())
        return it->second;
    const std::string path =
        "/tmp/rux-db-events-bench-" + std::to_string(::getpid()) + "-" + std::to_string(megabytes) + ".db";
    const uint64_t records = uint64_t(megabytes) * 1024 * 1024 / 24;
    std::vector<BYTE> hdr;
    auto record33 = [&](int32_t id, const std::vector<BYTE>& payload, int32_t link) {
        Put(hdr, uint32_t(payload.size()));
        Put(hdr, uint8_t(0));
        Put(hdr, id);
        hdr.insert(hdr.end(), payload.begin(), payload.end());
        Put(hdr, link);
    };
    std::vector<BYTE> version;
    Put(version, int32_t(700));
    Put(version, int32_t(18));
    record33(151, version, -1);
    record33(149, std::vector<BYTE>(size_t(GetHdrRecordSize(149)), 0), 0);
    std::vector<BYTE> settings(64 * 1024, 7);

    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    std::vector<BYTE> head;
    Put(head, int32_t(3));
    Put(head, uint32_t(33));
    Put(head, uint32_t(hdr.size()));
    head.insert(head.end(), hdr.begin(), hdr.end());
    Put(head, uint32_t(34));
    Put(head, uint32_t(settings.size()));
    head.insert(head.end(), settings.begin(), settings.end());
    Put(head, uint32_t(7));
    Put(head, uint32_t(records * 24));
    (void)!::write(fd, head.data(), head.size());
    std::vector<BYTE> chunk;
    for (uint64_t i = 0; i < records; ++i)
    {
        Put(chunk, int32_t(i + 1 < records ? (i + 1) * 24 : -1));
        Put(chunk, int32_t(0));
        Put(chunk, int32_t(61000));
        Put(chunk, int32_t(0));
        Put(chunk, double(i) * 0.001);
        if (chunk.size() >= (1u << 20))
        {
            (void)!::write(fd, chunk.data(), chunk.size());
            chunk.clear();
        }
    }
    (void)!::write(fd, chunk.data(), chunk.size());
    ::close(fd);
    made[megabytes] = path;
    return path;
}

void BM_ReadPlain(benchmark::State& state)
{
    const std::string path = MakeRecording(int(state.range(0)));
    std::vector<char> buffer(1 << 20);
    for (auto _ : state)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        uint64_t sum = 0;
        ssize_t n;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
            sum += uint64_t(buffer[size_t(n) - 1]);
        ::close(fd);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 1024 * 1024);
}
BENCHMARK(BM_ReadPlain)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// The same walk written out by hand over plain reads of 1 MB windows, with
// the same forward and block checks: what following the chain costs before
// any iterator is involved.
void BM_WalkPlain(benchmark::State& state)
{
    const std::string path = MakeRecording(int(state.range(0)));
    std::vector<BYTE> window(1 << 20);
    uint64_t count = 0;
    for (auto _ : state)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        uint64_t pos = 4;
        uint32_t block[2] = {0, 0};
        while (::pread(fd, block, sizeof block, off_t(pos)) == off_t(sizeof block) && block[0] != 7)
            pos += sizeof block + block[1];
        const uint64_t dataStart = pos + sizeof block, length = block[1];
        uint64_t offset = 0, valid = 0, windowStart = 0, windowLength = 0;
        count = 0;
        for (;;)
        {
            if (offset < windowStart || offset + 24 > windowStart + windowLength)
            {
                const ssize_t n = ::pread(fd, window.data(), window.size(), off_t(dataStart + offset));
                windowStart = offset;
                windowLength = n > 0 ? uint64_t(n) : 0;
                if (windowLength < 24)
                    break;
            }
            const BYTE* record = window.data() + (offset - windowStart);
            int32_t link;
            double seconds;
            std::memcpy(&link, record, 4);
            std::memcpy(&seconds, record + 16, 8);
            valid += seconds > -1.0;
            ++count;
            if (link <= int64_t(offset) || uint64_t(link) + 24 > length)
                break;
            offset = uint64_t(link);
        }
        ::close(fd);
        benchmark::DoNotOptimize(valid);
    }
    state.counters["records"] = double(count);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 1024 * 1024);
}
BENCHMARK(BM_WalkPlain)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void IterateEvents(benchmark::State& state, bool readAhead)
{
    CDbIterator::SetReadAheadEnabled(readAhead);
    const std::string path = MakeRecording(int(state.range(0)));
    CHdrList header;
    {
        CRUXDatabase loader;
        loader.Attach(&header, nullptr, nullptr);
        loader.LoadFile(path.c_str(), false, 0, 0);
    }
    uint64_t count = 0;
    for (auto _ : state)
    {
        CRUXDatabase db;
        db.Open(path.c_str(), true, false, 0);
        CDbIterator it(db, header, 149, 1);
        count = 0;
        uint64_t valid = 0;
        while (it.Next(false))
        {
            valid += it.GetRecordTime().IsValid();
            ++count;
        }
        benchmark::DoNotOptimize(valid);
    }
    state.counters["records"] = double(count);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 1024 * 1024);
    CDbIterator::SetReadAheadEnabled(true);
}

// The walk as the program runs it: the next windows read on a thread of their
// own while the walk works through the current one.
void BM_IterateEvents(benchmark::State& state)
{
    IterateEvents(state, true);
}

// The same walk reading every window itself.
void BM_IterateEventsOneThread(benchmark::State& state)
{
    IterateEvents(state, false);
}
BENCHMARK(BM_IterateEventsOneThread)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IterateEvents)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SaveRecorded(benchmark::State& state)
{
    const std::string path = MakeRecording(int(state.range(0)));
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CDbSettingsBlocks settings;
    {
        CRUXDatabase loader;
        loader.Attach(&header, &history, &systems);
        loader.AttachSettings(&settings);
        loader.LoadFile(path.c_str(), false, 0, 0);
    }
    for (auto _ : state)
    {
        CRUXDatabase db;
        db.Attach(&header, &history, &systems);
        db.AttachSettings(&settings);
        errno = 0;
        if (!db.SaveFile(path.c_str(), true, 0))
        {
            // The reason, for a run on a machine short of disk space.
            static std::string reason;
            reason = std::string("save failed: ") + (errno != 0 ? std::strerror(errno) : "no system error") +
                     (db.IsReadOnlyFallback() ? ", opened read only" : "");
            state.SkipWithError(reason.c_str());
        }
    }
}
BENCHMARK(BM_SaveRecorded)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

struct Cleanup
{
    ~Cleanup()
    {
        for (int mb : {20, 200})
            ::unlink(
                ("/tmp/rux-db-events-bench-" + std::to_string(::getpid()) + "-" + std::to_string(mb) + ".db").c_str());
    }
} g_cleanup;

} // namespace
