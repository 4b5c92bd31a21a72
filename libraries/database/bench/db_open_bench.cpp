// Opening a database and loading its header list, beside a plain fread of the
// same file in the same run. Databases of 1,000, 10,000 and 100,000 header
// records are generated once (a realistic mix of record kinds and sizes);
// both sides read from the page cache.
//
// Figures: "ratio" is the load's time over fread's for the same file, the
// two timed in turns (the aim is 2 at most); "ns_per_record" should stay
// level from 1k to 100k records (within 1.5x), i.e. the load is linear.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MemFile.h"

namespace
{
// Record kinds of a survey template with their stored sizes; kinds whose
// catalogue size is open get a size of their own.
std::vector<std::pair<int, uint32_t>> RecordKinds()
{
    std::vector<std::pair<int, uint32_t>> kinds;
    for (int id : {2, 122, 139, 153, 210, 269})
    {
        const int size = GetHdrRecordSize(id);
        kinds.emplace_back(id, size > 0 ? uint32_t(size) : 48u);
    }
    return kinds;
}

std::string MakeDatabase(int records)
{
    const std::string path = "/tmp/rux-db-open-bench-" + std::to_string(::getpid()) + "-" + std::to_string(records);
    const auto kinds = RecordKinds();
    CHdrList list;
    std::vector<BYTE> payload;
    for (int i = 0; i < records; ++i)
    {
        const auto& [id, size] = kinds[size_t(i) % kinds.size()];
        payload.assign(size, BYTE(i));
        if (size >= 4)
            std::memcpy(payload.data(), &i, 4);
        list.AddRecord(id, int(size), payload.data(), -1);
    }
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    const int32_t blocks = 1;
    file.Write(&blocks, 4);
    list.Write(file, TRUE);
    file.Close();
    return path;
}

const std::string& Database(int records)
{
    static std::map<int, std::string> paths;
    auto it = paths.find(records);
    if (it == paths.end())
        it = paths.emplace(records, MakeDatabase(records)).first;
    return it->second;
}

// The baseline: the whole file into memory with stdio.
size_t FreadWhole(const std::string& path, std::vector<char>& buffer)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    size_t total = 0;
    for (;;)
    {
        if (total == buffer.size())
            buffer.resize(std::max<size_t>(buffer.size() * 2, 1 << 16));
        const size_t n = std::fread(buffer.data() + total, 1, buffer.size() - total, f);
        if (n == 0)
            break;
        total += n;
    }
    std::fclose(f);
    return total;
}

void BM_FreadWholeFile(benchmark::State& state)
{
    const std::string& path = Database(int(state.range(0)));
    std::vector<char> buffer;
    for (auto _ : state)
        benchmark::DoNotOptimize(FreadWhole(path, buffer));
    state.counters["ns_per_record"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreadWholeFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The file read whole with fread and then opened and loaded, the two in
// turns within each iteration (the machine's speed drifts by more than the
// difference measured), timed by hand so that freeing the loaded list is
// not counted. Before any figure is reported, the last list loaded is
// written back and must give the bytes fread read.
template <typename OpenFile> void OpenAndLoad(benchmark::State& state, OpenFile open)
{
    const int records = int(state.range(0));
    const std::string& path = Database(records);
    std::vector<char> freadBuffer;
    size_t freadBytes = 0;
    double loadSeconds = 0, freadSeconds = 0;
    CHdrList last;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        freadBytes = FreadWhole(path, freadBuffer);
        benchmark::DoNotOptimize(freadBuffer.data());
        const auto t1 = std::chrono::steady_clock::now();
        auto file = open(path);
        CHdrList list;
        const BOOL loaded = list.Load(*file, FALSE, 0);
        benchmark::DoNotOptimize(loaded);
        const auto t2 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(seconds);
        loadSeconds += seconds;
        freadSeconds += std::chrono::duration<double>(t1 - t0).count();
        if (!loaded || list.GetCount() != records)
        {
            state.SkipWithError("the generated database did not load");
            return;
        }
        last.Swap(list);
    }
    // The block count the file starts with, then the list as Write stores it.
    CMemFile image;
    const int32_t blocks = 1;
    image.Write(&blocks, 4);
    const BOOL written = last.Write(image, FALSE);
    const ULONGLONG length = image.GetLength();
    BYTE* bytes = image.Detach();
    const bool same = written && length == freadBytes && std::memcmp(bytes, freadBuffer.data(), freadBytes) == 0;
    std::free(bytes);
    if (!same)
    {
        state.SkipWithError("the loaded list is not what fread read");
        return;
    }
    const double runs = double(state.iterations());
    state.counters["load_us"] = loadSeconds / runs * 1e6;
    state.counters["fread_us"] = freadSeconds / runs * 1e6;
    state.counters["ratio"] = loadSeconds / freadSeconds;
    state.counters["ns_per_record"] = loadSeconds / runs / double(records) * 1e9;
}

void BM_OpenAndLoadHeaderList(benchmark::State& state)
{
    OpenAndLoad(state, [](const std::string& path) { return std::make_unique<CFile>(path.c_str(), CFile::modeRead); });
}
BENCHMARK(BM_OpenAndLoadHeaderList)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same parse from bytes already in memory (read with fread first, which
// is counted): what the list itself costs, without any file layer.
void BM_FreadThenLoadFromMemory(benchmark::State& state)
{
    std::vector<char> bytes;
    OpenAndLoad(state, [&bytes](const std::string& path) {
        const size_t n = FreadWhole(path, bytes);
        return std::make_unique<CMemFile>(reinterpret_cast<BYTE*>(bytes.data()), UINT(n));
    });
}
BENCHMARK(BM_FreadThenLoadFromMemory)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

struct RemoveFiles
{
    ~RemoveFiles()
    {
        for (int n : {1000, 10000, 100000})
            std::remove(("/tmp/rux-db-open-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n)).c_str());
    }
} g_removeFiles;
} // namespace

// main() comes from hdrlist_bench.cpp: one bench program per folder.
