// The import of a 2.5' global grid in the nga layout (about 150 MB, written
// once per run into the temporary folder) beside the baseline of reading the
// same bytes sequentially with plain reads into a small buffer, in the same
// run. "Import/NgaBesidePlainReads" alternates the two within each iteration,
// checks every imported node against the file and reports both times and
// their ratio (the goal: at most 2); its counter peak_per_values is the growth
// of the peak resident memory during the import over the size of the value
// array (the goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/geodesy/geoid/GeoidModel.h"

namespace
{

constexpr int kNgaColumns = 8640, kNgaRows = 4321;

// The grid file, written on first use: records of one row from the north, framed by their lengths.
const std::string& NgaFile()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "rux-bench-geoid-2p5.nga").string();
        const std::uintmax_t size = std::uintmax_t(kNgaRows) * (kNgaColumns + 2) * 4;
        std::error_code ec;
        if (std::filesystem::file_size(p, ec) == size)
            return p;
        std::ofstream out(p, std::ios::binary);
        std::vector<float> record(kNgaColumns + 2);
        const int32_t length = kNgaColumns * 4;
        std::memcpy(&record[0], &length, 4);
        std::memcpy(&record[kNgaColumns + 1], &length, 4);
        for (int r = 0; r < kNgaRows; ++r)
        {
            const double lat = 90.0 - r / 24.0;
            for (int c = 0; c < kNgaColumns; ++c)
                record[1 + c] = static_cast<float>(20.0 * std::sin(lat * 0.05) + 10.0 * std::cos(c / 24.0 * 0.03));
            out.write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size() * 4));
        }
        return p;
    }();
    return path;
}

// The peak resident memory in bytes (VmHWM); ResetPeak starts it again from the present.
long PeakBytes()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb * 1024;
}

void ResetPeak()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w"))
    {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The bytes of the file, as the reference reads them: a megabyte at a time into a buffer kept
// between calls.
long NgaPlainReads(const std::string& path, std::vector<char>& buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    long total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
        total += buffer[static_cast<std::size_t>(got) - 1] + got;
    ::close(fd);
    return total;
}

// The model that imports the file as an nga grid.
void PrepareNga(CGeoidModel& m, const std::string& path)
{
    m.m_id = 5;
    m.m_kind = 10;
    m.m_fileName = path;
    m.m_definition.DataOption = 16;
    m.m_definition.Mask = -999.0;
}

void PlainReads(benchmark::State& state)
{
    const std::string& path = NgaFile();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(NgaPlainReads(path, buffer));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(PlainReads)->Name("Import/PlainReads")->Unit(benchmark::kMillisecond);

void ImportNga(benchmark::State& state)
{
    const std::string& path = NgaFile();
    double peakRatio = 0.0;
    for (auto _ : state)
    {
        CGeoidModel m;
        PrepareNga(m, path);
        ResetPeak();
        const long before = PeakBytes();
        if (!m.ImportGrid(nullptr))
        {
            state.SkipWithError("the nga grid did not import");
            break;
        }
        const double values = 4.0 * m.m_grid->m_nodeCount;
        peakRatio = (PeakBytes() - before) / values;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    state.counters["peak_per_values"] = peakRatio;
}
BENCHMARK(ImportNga)->Name("Import/Nga")->Unit(benchmark::kMillisecond);

// Every node of the import is the file's value of its row and column, the closing column the
// first once more (the bench's heights are all kept).
bool NgaImportMatchesFile(const std::string& path, const CGeoidGrid& grid)
{
    if (grid.m_rows != kNgaRows || grid.m_columns != kNgaColumns + 1 || !grid.Values())
        return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<float> record(kNgaColumns + 2);
    for (int r = 0; r < kNgaRows; ++r)
    {
        in.read(reinterpret_cast<char*>(record.data()), std::streamsize(record.size() * 4));
        record[kNgaColumns + 1] = record[1];
        if (!in || std::memcmp(grid.Values() + std::size_t(r) * (kNgaColumns + 1), &record[1], (kNgaColumns + 1) * 4))
            return false;
    }
    return true;
}

void ImportNgaBesidePlainReads(benchmark::State& state)
{
    const std::string& path = NgaFile();
    std::vector<char> buffer(1 << 20);
    using Clock = std::chrono::steady_clock;
    double importSeconds = 0.0, readSeconds = 0.0, peakRatio = 0.0;
    bool same = true;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(NgaPlainReads(path, buffer));
        const auto t1 = Clock::now();
        CGeoidModel m;
        PrepareNga(m, path);
        ResetPeak();
        const long before = PeakBytes();
        const auto t2 = Clock::now();
        const bool imported = m.ImportGrid(nullptr);
        const auto t3 = Clock::now();
        if (!imported)
        {
            state.SkipWithError("the nga grid did not import");
            return;
        }
        peakRatio = (PeakBytes() - before) / (4.0 * m.m_grid->m_nodeCount);
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        importSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.PauseTiming();
        same = same && NgaImportMatchesFile(path, *m.m_grid);
        state.ResumeTiming();
    }
    if (!same)
        state.SkipWithError("the imported nodes differ from the file");
    state.counters["import_ms"] = importSeconds / double(state.iterations()) * 1e3;
    state.counters["reads_ms"] = readSeconds / double(state.iterations()) * 1e3;
    state.counters["ratio"] = importSeconds / readSeconds;
    state.counters["peak_per_values"] = peakRatio;
}
BENCHMARK(ImportNgaBesidePlainReads)->Name("Import/NgaBesidePlainReads")->Unit(benchmark::kMillisecond);

} // namespace
