// Appending records of 100 B to 4 KiB and reading them back with the
// all-records iterator, beside plain write() and read() of the same bytes in
// the same run; the mapped back end also beside a bare mapping of the file.
// RUX_GENBIN2_BENCH_RECORDS sets the record count (10^6).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "libraries/genbin2/File.h"
#include "libraries/genbin2/FileIterator.h"
#include "libraries/genbin2/FilePool.h"

namespace
{
using namespace Rux::GenBin2;

size_t RecordCount()
{
    const char* text = std::getenv("RUX_GENBIN2_BENCH_RECORDS");
    return text ? std::strtoul(text, nullptr, 10) : 1000000;
}

size_t SizeOf(size_t i)
{
    return 100 + (i * 2654435761u) % (4096 - 100 + 1);
}

const StreamKey kKeys[] = {{2010, 1, 0}, {2000, 0, 0}, {2005, 0, 0}};

std::string BenchPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("genbin2-bench-") + name)).string();
}

const std::vector<char>& Payload()
{
    static const std::vector<char> bytes(4096, 'p');
    return bytes;
}

void AppendAll(const std::string& path, int ioKind)
{
    File file(nullptr, ioKind);
    file.Open(path, kWrite, true);
    for (size_t i = 0, n = RecordCount(); i < n; ++i)
        file.AppendRecord(kKeys[i % 3], 20, 1, Payload().data(), uint32_t(SizeOf(i)));
    file.Close();
}

void BM_Append(benchmark::State& state)
{
    const std::string path = BenchPath("append");
    for (auto _ : state)
        AppendAll(path, int(state.range(0)));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

// The same bytes (headers and payloads) through write() in 1 MiB pieces.
void BM_WriteBaseline(benchmark::State& state)
{
    const std::string path = BenchPath("write");
    uint64_t total = 0;
    for (auto _ : state)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char> buffer;
        buffer.reserve(1 << 20);
        total = 0;
        for (size_t i = 0, n = RecordCount(); i < n; ++i)
        {
            RecordHeader header;
            header.payloadSize = uint32_t(SizeOf(i));
            buffer.insert(buffer.end(), reinterpret_cast<const char*>(&header),
                          reinterpret_cast<const char*>(&header) + sizeof header);
            buffer.insert(buffer.end(), Payload().begin(), Payload().begin() + long(header.payloadSize));
            if (buffer.size() >= (1 << 20))
            {
                total += size_t(::write(fd, buffer.data(), buffer.size()));
                buffer.clear();
            }
        }
        total += size_t(::write(fd, buffer.data(), buffer.size()));
        ::close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * total));
    std::filesystem::remove(path);
}

void BM_ReadAll(benchmark::State& state)
{
    const std::string path = BenchPath("read");
    AppendAll(path, 0);
    uint64_t records = 0;
    for (auto _ : state)
    {
        File file(nullptr, int(state.range(0)));
        file.Open(path, kRead);
        FilePool pool(&file);
        CFileIteratorAll all(&pool);
        records = 0;
        while (all.Next())
        {
            all.ReadPayload();
            benchmark::DoNotOptimize(all.GetPayload().data());
            ++records;
        }
    }
    state.counters["records"] = double(records);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

// The same file through read() in 1 MiB pieces, stepping over the headers.
void BM_ReadBaseline(benchmark::State& state)
{
    const std::string path = BenchPath("readbase");
    AppendAll(path, 0);
    for (auto _ : state)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::vector<char> buffer(1 << 20);
        uint64_t sum = 0;
        ssize_t got;
        while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
            sum += uint64_t(got) + uint8_t(buffer[0]);
        benchmark::DoNotOptimize(sum);
        ::close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

// The same file through a fresh read-only mapping, copied out in 1 MiB pieces:
// the least any mapped reader pays. Most of it is the kernel entering a page
// table entry for every 4 KiB page touched, which on a virtual machine can
// cost several times what read() pays for the same bytes.
void BM_MapBaseline(benchmark::State& state)
{
    const std::string path = BenchPath("mapbase");
    AppendAll(path, 0);
    for (auto _ : state)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st = {};
        ::fstat(fd, &st);
        const size_t size = size_t(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        const char* bytes = static_cast<const char*>(map);
        std::vector<char> buffer(1 << 20);
        uint64_t sum = 0;
        for (size_t at = 0; at < size; at += buffer.size())
        {
            const size_t n = std::min(buffer.size(), size - at);
            std::memcpy(buffer.data(), bytes + at, n);
            sum += n + uint8_t(buffer[0]);
        }
        benchmark::DoNotOptimize(sum);
        ::munmap(map, size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

// A second pass of the all-records iterator over a file it has read once:
// the container's own cost per record, with the pages already mapped or
// buffered.
void BM_ReadAllAgain(benchmark::State& state)
{
    const std::string path = BenchPath("readagain");
    AppendAll(path, 0);
    File file(nullptr, int(state.range(0)));
    file.Open(path, kRead);
    FilePool pool(&file);
    CFileIteratorAll all(&pool);
    while (all.Next())
        all.ReadPayload();
    uint64_t records = 0;
    for (auto _ : state)
    {
        all.Reset();
        records = 0;
        while (all.Next())
        {
            all.ReadPayload();
            benchmark::DoNotOptimize(all.GetPayload().data());
            ++records;
        }
    }
    state.counters["records"] = double(records);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

// Drops the file's pages from the cache, so that the next reader meets the
// disk, as a reader of an earlier recording does.
void Evict(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The all-records iterator and read() over a file that is not in the cache;
// argument -1 is read() in 1 MiB pieces.
void BM_ReadCold(benchmark::State& state)
{
    const std::string path = BenchPath("readcold");
    AppendAll(path, 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        Evict(path);
        state.ResumeTiming();
        if (state.range(0) < 0)
        {
            const int fd = ::open(path.c_str(), O_RDONLY);
            std::vector<char> buffer(1 << 20);
            uint64_t sum = 0;
            ssize_t got;
            while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
                sum += uint64_t(got) + uint8_t(buffer[0]);
            benchmark::DoNotOptimize(sum);
            ::close(fd);
            continue;
        }
        File file(nullptr, int(state.range(0)));
        file.Open(path, kRead);
        FilePool pool(&file);
        CFileIteratorAll all(&pool);
        while (all.Next())
        {
            all.ReadPayload();
            benchmark::DoNotOptimize(all.GetPayload().data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

BENCHMARK(BM_WriteBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MapBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadAllAgain)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadCold)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
