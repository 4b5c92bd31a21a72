// Geoid look-ups per second on PROJ's EGM96 grid beside PROJ's own vgridshift
// doing the same work in the same run: the grid sampled from its file with
// positioned reads, the grid held in memory, and proj_trans through
// "+proj=vgridshift +grids=egm96_15.gtx". The positions follow a survey line
// (a vessel moves little between two fixes), then jump about the world.
// Compare "Geoid/File..." and "Geoid/Memory..." with "Proj/...".
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <proj.h>
#include <random>
#include <vector>

#include "libraries/geodesy/geoid/GeoidData.h"
#include "libraries/geodesy/geoid/GeoidInfo.h"
#include "libraries/geodesy/geoid/tests/gtx_grid.h"

namespace
{

const char* const kEgm = "/usr/share/proj/egm96_15.gtx";

struct Position
{
    double lat, lon;
};

const std::vector<Position>& Track()
{
    static const std::vector<Position> track = [] {
        std::vector<Position> p;
        for (int i = 0; i < 4096; ++i) // 4096 fixes, about 4 m apart, heading north-east
            p.push_back({52.1 + i * 2.5e-5, 3.4 + i * 4.0e-5});
        return p;
    }();
    return track;
}

const std::vector<Position>& World()
{
    static const std::vector<Position> world = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> lat(-89.0, 89.0), lon(-179.0, 179.0);
        std::vector<Position> p;
        for (int i = 0; i < 4096; ++i)
            p.push_back({lat(random), lon(random)});
        return p;
    }();
    return world;
}

std::unique_ptr<CGeoidGrid> Egm(bool inMemory)
{
    return geoid_test::OpenGtx(kEgm, inMemory);
}

void Ours(benchmark::State& state, bool inMemory, const std::vector<Position>& points)
{
    auto grid = Egm(inMemory);
    if (!grid)
    {
        state.SkipWithError("egm96_15.gtx is not installed");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        const Position& p = points[i++ & 4095];
        benchmark::DoNotOptimize(grid->InterpolateBilinear(p.lat, p.lon, 0.0));
    }
    state.SetItemsProcessed(state.iterations());
}

void Proj(benchmark::State& state, const std::vector<Position>& points)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* shift = proj_create(context, "+proj=vgridshift +grids=egm96_15.gtx");
    if (!shift)
    {
        proj_context_destroy(context);
        state.SkipWithError("PROJ cannot open egm96_15.gtx");
        return;
    }
    const double toRad = M_PI / 180.0;
    std::size_t i = 0;
    for (auto _ : state)
    {
        const Position& p = points[i++ & 4095];
        PJ_COORD c = proj_coord(p.lon * toRad, p.lat * toRad, 0.0, 0.0);
        c = proj_trans(shift, PJ_FWD, c);
        benchmark::DoNotOptimize(c);
    }
    proj_destroy(shift);
    proj_context_destroy(context);
    state.SetItemsProcessed(state.iterations());
}

void BM_FileTrack(benchmark::State& s)
{
    Ours(s, false, Track());
}
void BM_MemoryTrack(benchmark::State& s)
{
    Ours(s, true, Track());
}
void BM_ProjTrack(benchmark::State& s)
{
    Proj(s, Track());
}
void BM_FileWorld(benchmark::State& s)
{
    Ours(s, false, World());
}
void BM_MemoryWorld(benchmark::State& s)
{
    Ours(s, true, World());
}
void BM_ProjWorld(benchmark::State& s)
{
    Proj(s, World());
}
BENCHMARK(BM_FileTrack)->Name("Geoid/FileBilinear/track");
BENCHMARK(BM_MemoryTrack)->Name("Geoid/MemoryBilinear/track");
BENCHMARK(BM_ProjTrack)->Name("Proj/Vgridshift/track");
BENCHMARK(BM_FileWorld)->Name("Geoid/FileBilinear/world");
BENCHMARK(BM_MemoryWorld)->Name("Geoid/MemoryBilinear/world");
BENCHMARK(BM_ProjWorld)->Name("Proj/Vgridshift/world");

} // namespace
