// Sorting the pings of a document by KP along its survey line, 10^4 and 10^5
// pings, beside std::stable_sort of the same KPs alone in the same run. Ten
// times the pings should take at most fifteen times the time: the counter
// "per_ping_ns" of the two sizes shows it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "libraries/kvt2/Document.h"

namespace
{
using namespace Rux::KVT2;

// A document with one line running east and n pings at random eastings.
CKVT MakeDocument(size_t n)
{
    CKVT doc;
    doc.survey_line.SetSection(0, 0, 0, 1.0e6, 0, 0, 0, 1.0e6, 0, 0, 0);
    doc.systems.push_back(std::make_unique<CSystem>());
    doc.systems[0]->system_id = 1;
    CTransducer t;
    t.system_id = 1;
    std::mt19937 random(42);
    std::uniform_real_distribution<double> east(0.0, 1.0e6);
    t.pings.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        CPing& p = t.pings[i];
        p.set_time_seconds(4.9e9 + double(i));
        p.set_ping_id(uint32_t(i));
        p.reference = {east(random), 10.0, -20.0};
        p.resize_beams(8);
    }
    doc.AddTransducer(t);
    return doc;
}

void SortPingsByKp(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    const CKVT original = MakeDocument(n);
    for (auto _ : state)
    {
        state.PauseTiming();
        CKVT doc = original;
        state.ResumeTiming();
        doc.SortPingsByKp();
        benchmark::DoNotOptimize(doc.systems[0]->transducers[0]->pings.data());
    }
    state.counters["per_ping_ns"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The baseline: the KPs alone, computed the same way, sorted stably.
void StableSortKpsOnly(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    CKVT doc = MakeDocument(n);
    const auto& pings = doc.systems[0]->transducers[0]->pings;
    for (auto _ : state)
    {
        std::vector<double> kps;
        kps.reserve(n);
        for (const auto& p : pings)
        {
            const Position at = p.GetValidatedPosition();
            kps.push_back(doc.survey_line.GetKP(at.x, at.y));
        }
        std::stable_sort(kps.begin(), kps.end());
        benchmark::DoNotOptimize(kps.data());
    }
    state.counters["per_ping_ns"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(SortPingsByKp)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StableSortKpsOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
