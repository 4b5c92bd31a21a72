// Collections of many results files, each beside a baseline doing the same
// work in the same run:
// - every ping of 100 files gathered by the ping iterator and read through its
//   view (records read in place, not decoded) beside the same files read
//   front to back with read(), the two in turns;
// - a box query over the footprints of a survey (10^7 at full size) through
//   the quad trees beside a scan that decodes every ping and tests every
//   footprint.
// Arguments: files, pings per file, beams per ping (and for the iteration,
// whether the collection is opened with Open, which maps these files, or on
// the stream back end). The iteration also reports the time its
// collection took to open, the least a walk over mapped files can cost (the
// files mapped, every cache line read once, unmapped), and a walk with the
// least machinery that reads what the iteration reads: each record's header
// where it lies, each validated ping record checked and its footprints'
// positions summed, nothing gathered, no view made, no collection opened.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "libraries/kvt2/FileFormat.h"
#include "libraries/kvt2/Footprint.h"
#include "libraries/kvt2/KVTFileCollection.h"
#include "libraries/kvt2/PingIterator.h"
#include "libraries/kvt2/PingView.h"
#include "libraries/kvt2/SpatialIterator.h"
#include "libraries/kvt2/SyntheticSurvey.h"

namespace
{
using namespace Rux::KVT2;
namespace fs = std::filesystem;

// One survey per size, made on first use and removed at exit: lines side by
// side, heading north.
const std::vector<std::string>& Survey(int files, int pings, int beams)
{
    struct Folder
    {
        fs::path dir;
        std::vector<std::string> paths;
        ~Folder() { fs::remove_all(dir); }
    };
    static std::map<std::tuple<int, int, int>, Folder> made;
    Folder& f = made[{files, pings, beams}];
    if (!f.paths.empty())
        return f.paths;
    f.dir =
        fs::temp_directory_path() / ("collection_bench_" + std::to_string(::getpid()) + "_" + std::to_string(files) +
                                     "_" + std::to_string(pings) + "_" + std::to_string(beams));
    fs::create_directories(f.dir);
    SyntheticSurvey::Options options;
    options.beams = beams;
    options.swath = 50.0;
    for (int i = 0; i < files; ++i)
    {
        SyntheticSurvey survey(options);
        const std::string path = (f.dir / ("line" + std::to_string(i) + ".kvt")).string();
        survey.Start(path);
        for (int p = 0; p < pings; ++p)
            survey.AddPing(1.7e9 + 10000.0 * i + p, 1000.0 + 60.0 * i, 5000.0 + 1.0 * p, 0.0);
        survey.Finish();
        f.paths.push_back(path);
    }
    return f.paths;
}

// The baseline: the files read whole with read() in 64 KiB pieces.
void ReadSequentially(const std::vector<std::string>& paths, std::vector<char>& buffer)
{
    for (const std::string& p : paths)
    {
        const int fd = ::open(p.c_str(), O_RDONLY);
        while (::read(fd, buffer.data(), buffer.size()) > 0)
            benchmark::DoNotOptimize(buffer.data());
        ::close(fd);
    }
}

// A file mapped whole for reading, unmapped when it goes; empty when the
// file cannot be opened or mapped, or is empty.
struct MappedFile
{
    const char* bytes = nullptr;
    uint64_t size = 0;
    explicit MappedFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st
        {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0)
        {
            void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED)
            {
                bytes = static_cast<const char*>(map);
                size = uint64_t(st.st_size);
            }
        }
        if (fd >= 0)
            ::close(fd);
    }
    ~MappedFile()
    {
        if (bytes)
            ::munmap(const_cast<char*>(bytes), size_t(size));
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
};

// The floor of the mapped back end: each file mapped, a byte of every cache
// line read, the file unmapped. The system's page tables and the memory the
// bytes come from cost this much whatever the walk does.
long TouchMapped(const std::vector<std::string>& paths)
{
    long sum = 0;
    for (const std::string& p : paths)
    {
        const MappedFile file(p);
        const auto* bytes = reinterpret_cast<const volatile char*>(file.bytes);
        for (uint64_t at = 0; at < file.size; at += 64)
            sum += bytes[at];
    }
    return sum;
}

// The least machinery: each file mapped and walked record by record from
// the end of the file header, the bytes asked for ahead as the iteration
// asks for them; the depth of every footprint of every validated ping
// record summed as the view sums it (reference, beam offset, footprint
// offset), so that the sums must agree.
double WalkLeast(const std::vector<std::string>& paths)
{
    constexpr uint64_t kAhead = 2048;
    double depth = 0.0;
    for (const std::string& p : paths)
    {
        const MappedFile file(p);
        const char* bytes = file.bytes;
        const uint64_t size = file.size;
        const char* asked = bytes;
        for (uint64_t at = Rux::GenBin2::kFileHeaderSize; at + sizeof(Rux::GenBin2::RecordHeader) <= size;)
        {
            for (const char* ahead = bytes + std::min(at + kAhead, size); asked < ahead; asked += 64)
                __builtin_prefetch(asked);
            Rux::GenBin2::RecordHeader header;
            std::memcpy(&header, bytes + at, sizeof header);
            const uint64_t payload = at + sizeof header;
            if (payload + header.payloadSize > size)
                break;
            if (header.recordType == kPingBodyRecord && header.recordVersion >= 7)
            {
                const PingData d(Rux::View::memory_view(bytes + payload, bytes + payload + header.payloadSize));
                double reference = 0.0;
                std::memcpy(&reference, d.begin() + PingData::kReference + 16, sizeof reference);
                const char* footprints = d.begin() + d.footprints;
                const char* offsets = d.begin() + PingData::kOffsets;
                double sum = 0.0;
                for (int32_t i = 0; i < d.footprint_count; ++i)
                {
                    const char* f = footprints + size_t(i) * PingData::kFootprintSize;
                    int16_t v[3];
                    uint32_t status;
                    std::memcpy(v, f + 2, sizeof v);
                    std::memcpy(&status, f + 8, sizeof status);
                    // The beam offset first, then the footprint's (centimetres
                    // ahead of the general decoding): the view's order of
                    // additions, so that the sums agree to the bit.
                    double z = reference;
                    if (i < d.offset_count)
                    {
                        int16_t b[3];
                        std::memcpy(b, offsets + size_t(i) * PingData::kOffsetSize, sizeof b);
                        z += b[2] * 0.01;
                    }
                    const uint32_t bits = status & kPackingMask;
                    sum += z + (bits == kCentimetres ? v[2] * 0.01 : DecodePacked(v, bits).z);
                }
                depth += sum;
            }
            at = payload + header.payloadSize;
        }
    }
    return depth;
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Every ping gathered and read through its view: each footprint's position.
// throughOpen: the collection is opened with Open, read only (these local
// files then map); otherwise each file is added on the stream back end, the
// one Open keeps for files that do not map. openMs: the part of the work
// that opened the collection.
double IteratePings(const std::vector<std::string>& paths, bool throughOpen, size_t& pings, size_t& footprints,
                    double& openMs)
{
    Rux::IProgress silent;
    const Clock::time_point t0 = Clock::now();
    KVTFileCollection c(100);
    if (throughOpen)
        c.Open(paths, true, false);
    else
    {
        for (const std::string& p : paths)
            c.AddFile(p, KVTFile::kOpenRead, false, false, false);
        c.SortByStartTime();
    }
    openMs = Milliseconds(t0, Clock::now());
    PingIterator it(c, silent);
    PingHolder holder;
    double depth = 0.0;
    pings = footprints = 0;
    while (it.Next(holder))
    {
        ++pings;
        if (!holder.AsView())
            continue;
        const PingView& view = *holder.View();
        // Summed per ping: the sink the benchmark keeps would otherwise
        // stay in memory and cost a store and a reload per footprint.
        double sum = 0.0;
        for (int32_t i = 0; i < view.GetFootprintCount(); ++i, ++footprints)
            sum += view.GetFootprintPosition(i).z;
        depth += sum;
    }
    return depth;
}

// The iteration beside the baseline, the two taking turns: the machine's
// speed drifts (other guests, memory bandwidth) by more than the difference
// measured, so each round's iteration is set against the read of the round.
// Counters: the medians of both times and of the rounds' ratios, and the
// ratios' quartiles; the medians of the opening's time, of the mapped
// floor's and of the least walk's, and of their ratios to the read.
void BM_PingIterationBesideSequentialRead(benchmark::State& state)
{
    const auto& paths = Survey(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    const bool throughOpen = state.range(3) != 0;
    constexpr int kRounds = 15;
    std::vector<char> buffer(65536);
    std::vector<double> read, iterate, ratio, open, openRatio, touch, touchRatio, least, leastRatio;
    size_t pings = 0, footprints = 0;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round)
        {
            double openMs = 0.0;
            const Clock::time_point t0 = Clock::now();
            ReadSequentially(paths, buffer);
            const Clock::time_point t1 = Clock::now();
            const double iterated = IteratePings(paths, throughOpen, pings, footprints, openMs);
            const Clock::time_point t2 = Clock::now();
            benchmark::DoNotOptimize(TouchMapped(paths));
            const Clock::time_point t3 = Clock::now();
            const double walked = WalkLeast(paths);
            const Clock::time_point t4 = Clock::now();
            // Both summed the same footprints in the same order.
            if (walked != iterated)
            {
                state.SkipWithError("the least walk and the iteration read other depths");
                return;
            }
            read.push_back(Milliseconds(t0, t1));
            iterate.push_back(Milliseconds(t1, t2));
            ratio.push_back(iterate.back() / read.back());
            open.push_back(openMs);
            openRatio.push_back(openMs / read.back());
            touch.push_back(Milliseconds(t2, t3));
            touchRatio.push_back(touch.back() / read.back());
            least.push_back(Milliseconds(t3, t4));
            leastRatio.push_back(least.back() / read.back());
        }
    const auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[size_t(q * double(v.size() - 1) + 0.5)];
    };
    state.counters["iterate_ms"] = quantile(iterate, 0.5);
    state.counters["read_ms"] = quantile(read, 0.5);
    state.counters["ratio"] = quantile(ratio, 0.5);
    state.counters["ratio_q1"] = quantile(ratio, 0.25);
    state.counters["ratio_q3"] = quantile(ratio, 0.75);
    state.counters["open_ms"] = quantile(open, 0.5);
    state.counters["open_ratio"] = quantile(openRatio, 0.5);
    state.counters["map_touch_ms"] = quantile(touch, 0.5);
    state.counters["map_touch_ratio"] = quantile(touchRatio, 0.5);
    state.counters["least_walk_ms"] = quantile(least, 0.5);
    state.counters["least_walk_ratio"] = quantile(leastRatio, 0.5);
    state.counters["pings"] = double(pings);
    state.counters["footprints"] = double(footprints);
}

// A box of a hundredth of the survey's width in the middle of its lines.
SpatialIterator::Box2 QueryBox(int files, int pings)
{
    const double x0 = 1000.0 + 60.0 * (files / 2), y0 = 5000.0 + pings / 2;
    return {x0 - 10.0, y0 - 10.0, x0 + 10.0, y0 + 10.0};
}

void BM_BoxQueryThroughQuadTrees(benchmark::State& state)
{
    const int files = int(state.range(0)), pings = int(state.range(1));
    const auto& paths = Survey(files, pings, int(state.range(2)));
    Rux::IProgress silent;
    KVTFileCollection c(paths, true, true, 100);
    size_t found = 0;
    for (auto _ : state)
    {
        SpatialIterator it(c, QueryBox(files, pings), silent);
        PointRecord p;
        found = 0;
        while (it.next(p))
            ++found;
    }
    state.counters["found"] = double(found);
}

// The baseline: every ping decoded, every footprint tested.
void BM_BoxQueryFullScan(benchmark::State& state)
{
    const int files = int(state.range(0)), pings = int(state.range(1));
    const auto& paths = Survey(files, pings, int(state.range(2)));
    Rux::IProgress silent;
    KVTFileCollection c(paths, true, true, 100);
    const SpatialIterator::Box2 box = QueryBox(files, pings);
    size_t found = 0;
    for (auto _ : state)
    {
        PingIterator it(c, silent);
        it.Configure(false, false, false, false, {});
        CPing ping;
        found = 0;
        while (it.NextPing(ping))
            for (int32_t b = 0; b < ping.GetFootprintCount(); ++b)
            {
                const Position q = ping.GetFootprintPosition(b);
                found += box[0] <= q.x && q.x <= box[2] && box[1] <= q.y && q.y <= box[3];
            }
    }
    state.counters["found"] = double(found);
}

// Pings of 32, 100 and 256 footprints, through Open and through the stream
// back end: the share of the work done once per ping falls as pings grow,
// the share done per byte stays.
void PingSizes(benchmark::internal::Benchmark* b)
{
    for (const int beams : {32, 100, 256})
        for (const int throughOpen : {0, 1})
            b->Args({100, 500, beams, throughOpen});
}

BENCHMARK(BM_PingIterationBesideSequentialRead)->Apply(PingSizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BoxQueryThroughQuadTrees)->Args({100, 1000, 100})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BoxQueryFullScan)->Args({100, 1000, 100})->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
