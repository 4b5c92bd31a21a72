// Decoding a profile-sized text file of a million lines through a delimited
// and a fixed-column layout, beside the least a reader must do over the same
// file: read each line and convert its numbers with from_chars.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "libraries/ascii/format/Decoder.h"

namespace
{
using namespace Rux::Format::ASCII;
constexpr int kLines = 1000000;

// "depth,velocity,temperature,salinity" and the same values in fixed columns of 10.
const std::string& BenchFile(bool fixed)
{
    // Both files are written at the first call, which the benchmarks make before their timed
    // loops.
    static const auto make = [](bool f) {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("rux_decoder_bench_" + std::to_string(::getpid()) + (f ? "_fixed" : "_csv")))
                                     .string();
        std::FILE* out = std::fopen(path.c_str(), "w");
        for (int i = 0; i < kLines; ++i)
        {
            // The longest texts are 9999.99 for the depth and eight characters for the velocity,
            // so at least two blanks precede each number in the fixed file. The baseline needs
            // them to tell the numbers apart.
            const double depth = i * 0.01, velocity = 1480 + (i % 997) * 0.013, t = 4 + (i % 31) * 0.1,
                         s = 35 + (i % 13) * 0.01;
            if (f)
                std::fprintf(out, "%10.2f%10.3f%10.2f%10.3f\n", depth, velocity, t, s);
            else
                std::fprintf(out, "%.2f,%.3f,%.2f,%.3f\n", depth, velocity, t, s);
        }
        std::fclose(out);
        return path;
    };
    static const std::string csv = make(false), columns = make(true);
    return fixed ? columns : csv;
}

CLayout BenchLayout(bool fixed)
{
    CLayout layout;
    layout.Separation = fixed ? 0 : 44;
    for (int i = 0; i < 4; ++i)
    {
        CField f;
        f.ValueType = Real;
        f.FormatType = 32;
        // Starts are 1, 11, 21 and 31 and ends 11, 21, 31 and 41, matching the four notations of
        // width 10.
        f.Start = 1 + 10 * i;
        f.Length = 10;
        f.End = f.Start + f.Length;
        // The fields get the IDs 1 to 4, so record[1] is the depth.
        layout.AddField(f);
    }
    return layout;
}

void BM_DecodeFile(benchmark::State& state)
{
    const bool fixed = state.range(0) != 0;
    const std::string& path = BenchFile(fixed);
    const CLayout layout = BenchLayout(fixed);
    for (auto _ : state)
    {
        // Opening the file is timed here as in the baseline.
        CDecoder decoder(path, layout);
        FieldValueMap record;
        double sum = 0;
        // std::get throws when the value is missing, so a line that fails to decode ends the run
        // instead of passing as fast work.
        while (decoder.ReadNextLine(record))
            sum += std::get<double>(record[1]);
        // Keeps the compiler from removing the work whose sum is otherwise unused.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The baseline: getline and from_chars of the four numbers, nothing else.
void BM_BaselineGetlineFromChars(benchmark::State& state)
{
    const bool fixed = state.range(0) != 0;
    const std::string& path = BenchFile(fixed);
    for (auto _ : state)
    {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        double sum = 0;
        while (std::getline(in, line))
        {
            const char* p = line.data();
            const char* end = p + line.size();
            for (int i = 0; i < 4 && p < end; ++i)
            {
                // from_chars does not skip leading blanks, so blanks and commas are consumed here;
                // one loop serves both files.
                while (p < end && (*p == ' ' || *p == ','))
                    ++p;
                double v = 0;
                p = std::from_chars(p, end, v).ptr;
                if (i == 0)
                    sum += v;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
} // namespace

// Argument 0 runs the delimited file and 1 the fixed columns.
BENCHMARK(BM_DecodeFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BaselineGetlineFromChars)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
