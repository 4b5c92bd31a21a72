// Writing and reading a results file through KVTFile (every part of every
// ping, then every ping record read back), beside plain write() and read() of
// the same bytes in the same run. Arguments: pings, beams. The reading side
// opens the file only to read it, so through the mapped back end, and reads
// the stored records without decoding them; its second form also reads
// every footprint's position through the ping view, as scans do.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/PingView.h"

namespace
{
using namespace Rux::KVT2;
namespace fs = std::filesystem;

std::string BenchPath(const char* name)
{
    return (fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()) + ".kvt")).string();
}

CPing BenchPing(size_t beams)
{
    CPing p;
    p.set_time_seconds(4.9e9);
    p.reference = {500000.0, 6000000.0, 0.0};
    p.resize_beams(beams);
    p.add_attribute(attributes::Quality());
    for (size_t i = 0; i < beams; ++i)
    {
        p.beams[i].beam_id = uint16_t(i + 1);
        p.beams[i].offset[0] = int16_t(i * 7);
        p.beams[i].offset[2] = int16_t(-2000 - int(i % 50));
        p.beams[i].status = CPing::kAccepted;
    }
    return p;
}

void WriteAndRead(benchmark::State& state, bool throughView)
{
    const auto pings = size_t(state.range(0));
    const auto beams = size_t(state.range(1));
    CPing ping = BenchPing(beams);
    const std::string path = BenchPath("kvt_bench");
    int64_t bytes = 0;
    for (auto _ : state)
    {
        {
            KVTFile f;
            f.open(path, KVTFile::kOpenCreate);
            for (size_t i = 0; i < pings; ++i)
            {
                ping.set_ping_id(uint32_t(i));
                f.append_whole_ping(1, 1, ping);
            }
        }
        KVTFile f(true); // opened only to be read: the mapped back end, as single-file readers use
        f.open(path, KVTFile::kOpenRead);
        Rux::GenBin2::StreamRecordList list;
        f.container().GetStreamRecords({kValidatedPingStream, 1, 1}, list);
        std::vector<char> payload;
        auto memory = std::make_shared<RawPingMemory>();
        memory->Blocks.resize(1);
        double depth = 0.0;
        for (const auto& at : list.records)
        {
            Rux::GenBin2::RecordHeader h;
            f.container().SeekToRecord(at.position);
            f.container().ReadRecordHeader(h);
            if (!throughView)
            {
                payload.resize(h.payloadSize);
                f.container().ReadBytes(payload.data(), h.payloadSize);
                continue;
            }
            RawPingBlock& block = memory->Blocks.front();
            block.Header = h;
            block.Position = at.position;
            block.Payload.resize(h.payloadSize);
            f.container().ReadBytes(block.Payload.data(), h.payloadSize);
            const PingView view(memory);
            for (int32_t i = 0; i < view.GetFootprintCount(); ++i)
                depth += view.GetFootprintPosition(i).z;
        }
        benchmark::DoNotOptimize(payload.data());
        benchmark::DoNotOptimize(depth);
        bytes = int64_t(fs::file_size(path));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    fs::remove(path);
}

// The baseline: the file's bytes written with write() in 64 KiB pieces and read back.
void BM_PlainWriteRead(benchmark::State& state)
{
    const auto pings = size_t(state.range(0));
    const auto beams = size_t(state.range(1));
    const std::string source = BenchPath("kvt_bench_src");
    {
        KVTFile f;
        f.open(source, KVTFile::kOpenCreate);
        CPing ping = BenchPing(beams);
        for (size_t i = 0; i < pings; ++i)
            f.append_whole_ping(1, 1, ping);
    }
    std::vector<char> image(fs::file_size(source));
    {
        const int fd = ::open(source.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, image.data(), image.size()));
        ::close(fd);
    }
    fs::remove(source);
    const std::string path = BenchPath("kvt_bench_plain");
    constexpr size_t kPiece = 65536;
    // Touched before timing, so the baseline does not pay for first faults on its buffer.
    std::vector<char> back(image.size());
    std::memset(back.data(), 1, back.size());
    for (auto _ : state)
    {
        int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        for (size_t at = 0; at < image.size(); at += kPiece)
            benchmark::DoNotOptimize(::write(fd, image.data() + at, std::min(kPiece, image.size() - at)));
        ::close(fd);
        fd = ::open(path.c_str(), O_RDONLY);
        for (size_t at = 0; at < back.size(); at += kPiece)
            benchmark::DoNotOptimize(::read(fd, back.data() + at, std::min(kPiece, back.size() - at)));
        ::close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * image.size()));
    fs::remove(path);
}

void BM_KVTFileWriteRead(benchmark::State& state)
{
    WriteAndRead(state, false);
}

void BM_KVTFileWriteReadView(benchmark::State& state)
{
    WriteAndRead(state, true);
}

BENCHMARK(BM_KVTFileWriteRead)->Args({1000000, 16})->Args({10000, 1024})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KVTFileWriteReadView)
    ->Args({1000000, 16})
    ->Args({10000, 1024})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PlainWriteRead)->Args({1000000, 16})->Args({10000, 1024})->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
