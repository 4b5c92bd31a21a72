// Saving and loading pings of 512 beams (the body and the raw footprint,
// uncertainty and launch-angle records of each), beside copying the same bytes
// in the same run. RUX_KVT2_BENCH_PINGS sets the ping count (10^5).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "libraries/kvt2/Ping.h"

namespace
{
using namespace Rux::KVT2;

size_t PingCount()
{
    // Text that does not start with a number parses as 0, and both benchmarks then loop over no
    // pings.
    const char* text = std::getenv("RUX_KVT2_BENCH_PINGS");
    return text ? std::strtoul(text, nullptr, 10) : 100000;
}

// A few distinct pings, reused round robin, so that building them costs nothing measured.
const std::vector<CPing>& Pings()
{
    // Built once, on the first call; later calls from either benchmark return the same eight
    // pings.
    static const std::vector<CPing> pings = [] {
        std::vector<CPing> out;
        for (uint32_t k = 0; k < 8; ++k)
        {
            CPing p;
            p.set_time_seconds(4.9e9 + k);
            p.reference = {500000.0 + k, 6000000.0, -2.5};
            // Must come before the loop, which writes by index into the beams, raw footprints,
            // uncertainties and launch angles.
            p.resize_beams(512);
            for (size_t i = 0; i < 512; ++i)
            {
                p.beams[i].beam_id = uint16_t(i);
                // i is unsigned, so the subtraction wraps for i below 258 and the cast to int16_t
                // brings the negative value back: beam 0 gives -1800, beam 511 gives 1777. The
                // launch angles below rely on the same, from -15000 to 15660.
                p.beams[i].offset[0] = int16_t(i * 7 - 1800);
                p.beams[i].offset[2] = int16_t(-2000 - int(i % 50));
                p.beams[i].status = 0x40000;
                // Wraps at 256, so beam 256 has quality 0 again.
                p.beams[i].quality = uint8_t(i);
                p.beams[i].intensity = float(i % 100);
                p.raw_footprints.footprints[i].travel_time = uint32_t(100000 + i);
                p.tpu.horizontal[i] = 0.05f + 0.001f * float(i % 10);
                p.tpu.vertical[i] = 0.1f;
                p.launch_angles.angles[i] = {int16_t(i * 60 - 15000), uint16_t(i * 30)};
            }
            p.set_ping_id(k);
            out.push_back(std::move(p));
        }
        return out;
    }();
    return pings;
}

struct Stored
{
    std::vector<char> body, raw, tpu, angles;
};

void Save(const CPing& p, Stored& s)
{
    Rux::serialize_to_bytes(s.body, p);
    Rux::serialize_to_bytes(s.raw, p.raw_footprints);
    Rux::serialize_to_bytes(s.tpu, p.tpu);
    Rux::serialize_to_bytes(s.angles, p.launch_angles);
}

// Mirrors Save buffer by buffer; note that the target comes first here, while serialize_to_bytes
// takes the buffer first.
void Load(const Stored& s, CPing& p)
{
    Rux::deserialize_from_bytes(p, s.body);
    Rux::deserialize_from_bytes(p.raw_footprints, s.raw);
    Rux::deserialize_from_bytes(p.tpu, s.tpu);
    Rux::deserialize_from_bytes(p.launch_angles, s.angles);
}

void BM_SaveAndLoadPings(benchmark::State& state)
{
    const size_t n = PingCount();
    Stored s;
    CPing p;
    size_t bytes = 0;
    for (auto _ : state)
    {
        // Restarted in each iteration, so that it holds the total of one pass, which is multiplied
        // by the iteration count at the end.
        bytes = 0;
        for (size_t i = 0; i < n; ++i)
        {
            Save(Pings()[i % Pings().size()], s);
            Load(s, p);
            bytes += s.body.size() + s.raw.size() + s.tpu.size() + s.angles.size();
        }
        benchmark::DoNotOptimize(p.beams.data());
    }
    state.counters["pings"] = double(n);
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

// The baseline: the same stored bytes copied out and back in, per ping.
void BM_CopySameBytes(benchmark::State& state)
{
    const size_t n = PingCount();
    // Serialized before the timed loop, so only the copying is measured.
    std::vector<Stored> stored(Pings().size());
    for (size_t k = 0; k < stored.size(); ++k)
        Save(Pings()[k], stored[k]);
    Stored out, back;
    size_t bytes = 0;
    for (auto _ : state)
    {
        bytes = 0;
        for (size_t i = 0; i < n; ++i)
        {
            const Stored& s = stored[i % stored.size()];
            // Two copies per ping stand against one save and one load. The bytes are counted once
            // in both benchmarks, which keeps their rates comparable.
            out = s;
            back = out;
            bytes += s.body.size() + s.raw.size() + s.tpu.size() + s.angles.size();
        }
        benchmark::DoNotOptimize(back.body.data());
    }
    state.counters["pings"] = double(n);
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

// One iteration is one pass over all the pings, so the ping count alone sets how much work is
// timed.
BENCHMARK(BM_SaveAndLoadPings)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
