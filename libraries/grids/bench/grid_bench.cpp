// A sounding grid of about 10^7 level-0 cells written partition row by
// partition row and read back row by row by the raster iterator, beside plain
// write() and read() of the same record bytes in the same run. The grid writes
// each partition twice (zeroed when appended, its records at write-back).
// RUX_GRIDS_BENCH_SIDE sets the side of the square in cells (3162).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "libraries/grids/GridIterators.h"

namespace
{
// The environment is read afresh on each call. The default of 3162 gives 3162 * 3162 = 9,998,244
// cells.
int Side()
{
    const char* text = std::getenv("RUX_GRIDS_BENCH_SIDE");
    return text ? std::atoi(text) : 3162;
}

std::string BenchPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("grids-bench-") + name)).string();
}

constexpr int kRecordLength = 9; // flags and value

// One row of records, enough for both writers: the flag byte of each 9-byte record is 1 and its
// value bytes stay zero.
std::vector<uint8_t> Row()
{
    std::vector<uint8_t> row(static_cast<size_t>(Side()) * kRecordLength, 0);
    for (size_t k = 0; k < row.size(); k += kRecordLength)
        row[k] = 1;
    return row;
}

void WriteGrid(const std::string& path)
{
    const int side = Side();
    const std::vector<uint8_t> row = Row();
    CRUXGrid grid;
    grid.Create(path, 1.0, 0);
    const int fields[] = {0, 2};
    grid.AddLayer("Depth", fields);
    grid.SetOrigin(0.0, 0.0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; x += 32)
        {
            // A partition holds 32 cells a side, so a row goes in as pieces of 32 records and the
            // last piece is what is left: with side 3162 the piece at x = 3136 has 26. Cell (70,
            // 40) lands in partition (32770, 32769), at bin row 8.
            const int n = std::min(32, side - x);
            grid.SetBinRecords(0, 0, 32768 + x / 32, 32768 + y / 32, 0, y % 32, &row[static_cast<size_t>(x) * 9], n);
        }
    grid.Close();
}

void BM_GridWrite(benchmark::State& state)
{
    const std::string path = BenchPath("grid");
    for (auto _ : state)
        WriteGrid(path);
    state.SetBytesProcessed(state.iterations() * int64_t{Side()} * Side() * kRecordLength);
}

void BM_PlainWrite(benchmark::State& state)
{
    const std::string path = BenchPath("plain");
    const std::vector<uint8_t> row = Row();
    for (auto _ : state)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Writes in the same pieces as the grid: 32 records are 288 bytes, and the last piece of a
        // 3162-cell row is 234.
        for (int y = 0; y < Side(); ++y)
            for (size_t x = 0; x < row.size(); x += 32 * kRecordLength)
                benchmark::DoNotOptimize(::write(fd, &row[x], std::min<size_t>(32 * kRecordLength, row.size() - x)));
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{Side()} * Side() * kRecordLength);
}

void BM_GridRasterRead(benchmark::State& state)
{
    const std::string path = BenchPath("grid");
    // The file BM_GridWrite left is reused. When it has to be written here, that happens before
    // the timed loop.
    if (!std::filesystem::exists(path))
        WriteGrid(path);
    for (auto _ : state)
    {
        CRUXGrid grid;
        grid.Open(path, true);
        CRUXGridBinIterator rows(&grid);
        rows.InitLevel(0, false, false);
        // The buffer is sized by the width the iterator reports, not by Side(), because ReadRow
        // fills a row of the level's own extent.
        std::vector<uint8_t> line(static_cast<size_t>(rows.GetWidth()) * kRecordLength);
        rows.FirstRow();
        int r = 0;
        // FirstRow already stands on a row, so that row is read before NextRow moves on.
        do
            benchmark::DoNotOptimize(rows.ReadRow(0, line.data()));
        while (rows.NextRow(r));
    }
    state.SetBytesProcessed(state.iterations() * int64_t{Side()} * Side() * kRecordLength);
}

void BM_PlainRead(benchmark::State& state)
{
    // Reads the file BM_PlainWrite leaves behind, so that benchmark has to be registered and run
    // first.
    const std::string path = BenchPath("plain");
    std::vector<uint8_t> row = Row();
    for (auto _ : state)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        while (::read(fd, row.data(), 32 * kRecordLength) > 0)
            benchmark::ClobberMemory();
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{Side()} * Side() * kRecordLength);
}

// The iteration counts are fixed, so a run writes and reads the same amount each time. The order
// matters, since the readers use the writers' files.
BENCHMARK(BM_GridWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GridRasterRead)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace

BENCHMARK_MAIN();
