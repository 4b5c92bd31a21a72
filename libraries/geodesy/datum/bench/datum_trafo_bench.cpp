// Points per second of the datum engine beside PROJ doing the same work in the
// same run: ED50 / UTM zone 31N grid to WGS 84 geographic through the
// seven-parameter shift, and back. "Datum/EngineGridToWgs84AndBack" and
// "Proj/GridToWgs84AndBack" are the pair to compare. The engine's line also
// counts the heap allocations of its conversions (the "allocations" counter,
// per conversion), which must stay 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <proj.h>
#include <random>
#include <vector>

#include "libraries/geodesy/datum/DatumTrafo.h"

namespace
{
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The replacement pair is malloc and free; GCC sees only the names once the
// static initialisers of the other benchmarks inline them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
// Every other form goes to the same pair, so that whatever a library
// allocates with, it frees with a matching call.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void* operator new(std::size_t size, std::align_val_t align)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = std::max<std::size_t>(std::size_t(align), sizeof(void*));
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return operator new(size, align);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

namespace
{
// ED50 (slot 0) / UTM 31N and WGS 84 (slot 1) with the shift from WGS 84 to ED50.
sDatumTrafoDef Ed50Definition()
{
    sDatumTrafoDef d{};
    auto datum = [](sHdrEllipsoidRecord& r, int n, const char* name, double a, double rf) {
        r.number = n;
        std::strncpy(r.datumName, name, sizeof r.datumName - 1);
        std::strncpy(r.ellipsoidName, name, sizeof r.ellipsoidName - 1);
        r.semiMajorAxis = a;
        r.metresPerUnit = 1.0;
        r.inverseFlattening = rf;
    };
    datum(d.datums[0], 1, "ED50", 6378388.0, 297.0);
    datum(d.datums[1], 2, "WGS84", 6378137.0, 298.257223563);
    // ED50 to WGS 84 inverted exactly enough for a speed run: negated values.
    sHdrDatumShiftRecord& s = d.shifts[0];
    s.sourceDatum = 2;
    s.targetDatum = 1;
    s.translation[0] = 89.5;
    s.translation[1] = 93.8;
    s.translation[2] = 123.1;
    s.rotation[2] = 0.156;
    s.scale = -1.2;
    d.projectionType = 1;
    d.parameters[1] = 3.0 * M_PI / 180.0;
    d.parameters[2] = 500000.0;
    d.parameters[4] = 0.9996;
    d.wgs84Slot = 1;
    d.unitFactor = 1.0;
    return d;
}

const std::vector<std::array<double, 2>>& Ed50GridPoints()
{
    static const std::vector<std::array<double, 2>> points = [] {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> e(300000.0, 700000.0), n(5000000.0, 7000000.0);
        std::vector<std::array<double, 2>> v;
        for (int i = 0; i < 1024; ++i)
            v.push_back({e(rng), n(rng)});
        return v;
    }();
    return points;
}

void BM_EngineGridToWgs84AndBack(benchmark::State& state)
{
    const sDatumTrafoDef definition = Ed50Definition();
    CDatumTrafo engine(&definition, 0, 1);
    if (engine.GetDefinitionState() != 2 || !engine.Shift())
        state.SkipWithError("engine not loaded");
    size_t i = 0;
    const long before = g_allocations.load();
    for (auto _ : state)
    {
        const auto& q = Ed50GridPoints()[i++ & 1023];
        double p[3] = {q[0], q[1], 10.0};
        engine.Convert(p, 1, 0, 0, 1, 1);
        engine.Convert(p, 0, 1, 1, 0, 1);
        benchmark::DoNotOptimize(p);
    }
    state.counters["allocations"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(2 * state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineGridToWgs84AndBack)->Name("Datum/EngineGridToWgs84AndBack");

void BM_ProjGridToWgs84AndBack(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* pipeline = proj_create(context, "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl "
                                        "+step +proj=cart +ellps=intl "
                                        "+step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rz=-0.156 +s=1.2 "
                                        "+convention=position_vector +exact "
                                        "+step +inv +proj=cart +ellps=WGS84");
    if (!pipeline)
        state.SkipWithError("PROJ pipeline not made");
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& q = Ed50GridPoints()[i++ & 1023];
        PJ_COORD c = proj_coord(q[0], q[1], 10.0, 0);
        c = proj_trans(pipeline, PJ_FWD, c);
        c = proj_trans(pipeline, PJ_INV, c);
        benchmark::DoNotOptimize(c);
    }
    proj_destroy(pipeline);
    proj_context_destroy(context);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProjGridToWgs84AndBack)->Name("Proj/GridToWgs84AndBack");
} // namespace
