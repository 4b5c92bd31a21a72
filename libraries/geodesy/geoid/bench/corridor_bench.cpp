// Height look-ups along a survey line through a corridor model (200 cross
// sections of three points, imported from echo-sounder geoid text, saved as
// the model's project and opened) beside the baseline of the geodetic
// library's bare TIN locate over the same points, in the same run.
// "Corridor/GetLineHeight" should stay within 2x of "Corridor/BareTinLocate".
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "libraries/geo2/shift/tin_shift.h"
#include "libraries/geodesy/geoid/GeoidLine.h"
#include "libraries/geodesy/geoid/GeoidModel.h"

namespace
{

constexpr int kSections = 200;
constexpr int kPositions = 4096;

// The input both benchmarks share. points holds the section vertices for the bare TIN, track the
// query positions, and model the opened corridor, owned here for the rest of the run.
struct Corridor
{
    std::vector<Rux::geo2::vertex3d> points;
    std::vector<std::pair<double, double>> track;
    std::unique_ptr<CGeoidModel> model;
};

double RouteNorthing(double e)
{
    return 6000.0 + 150.0 * std::sin(e / 900.0);
}

double Surface(double e, double n)
{
    // Over the sections' eastings, 1000 to 5975, this stays between about 40.5 and 46.5, so a real
    // height cannot be mistaken for the -999 that marks a miss.
    return 40.0 + 0.001 * e + 0.5 * std::sin(n / 300.0);
}

// The corridor, imported and saved once per run.
const Corridor& TheCorridor()
{
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count; the static keeps the import from being repeated.
    static const Corridor corridor = [] {
        Corridor c;
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rux-bench-corridor";
        std::filesystem::create_directories(folder);
        const std::string data = (folder / "route.geoid").string();
        {
            // The inner block closes the stream, so the text is flushed to disk before ImportLines
            // reads it.
            std::ofstream out(data);
            for (int k = 0; k < kSections; ++k)
            {
                const double e = 1000.0 + 25.0 * k;
                for (int line = 2; line <= 4; ++line)
                {
                    const double n = RouteNorthing(e) + 40.0 * (line - 3);
                    out << line << " 0 " << k * 0.025 << " 0 0 0 " << e << ' ' << n << ' ' << Surface(e, n) << '\n';
                    c.points.push_back({e, n, Surface(e, n)});
                }
            }
        }
        c.model = std::make_unique<CGeoidModel>();
        CGeoidModel& m = *c.model;
        m.m_id = 900;
        m.m_kind = 30;
        m.m_fileName = data;
        m.m_definition.DataOption = 30;
        m.m_definition.FileOption = -1;
        m.ImportLines(nullptr);
        // The name moves from the text file to the project only after the import has read the
        // text.
        m.m_fileName = (folder / "route.pro").string();
        m.SaveLines(nullptr, -1, nullptr);
        m.OpenLines(-1);
        // Positions along the centre line, a sounding every 1.2 m.
        for (int i = 0; i < kPositions; ++i)
        {
            // The last position is 1010 + 1.2 * 4095 = 5924, short of the last section at 5975,
            // and the 3 m offset stays well inside the 40 m half width.
            const double e = 1010.0 + 1.2 * i;
            c.track.emplace_back(e, RouteNorthing(e) + 3.0);
        }
        return c;
    }();
    return corridor;
}

void GetLineHeight(benchmark::State& state)
{
    const Corridor& c = TheCorridor();
    int missed = 0;
    for (auto _ : state)
    {
        double sum = 0.0;
        for (const auto& [e, n] : c.track)
        {
            const double h = c.model->GetHeight(e, n, 0.0);
            // Misses add up over all iterations, so divide the counter by the iteration count for
            // one pass.
            missed += h == -999.0;
            sum += h;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPositions);
    state.counters["missed"] = missed;
}

void BareTinLocate(benchmark::State& state)
{
    const Corridor& c = TheCorridor();
    Rux::geo2::tin_shift shift;
    Rux::geo2::tin_mesh mesh;
    mesh.vertices = c.points;
    shift.set_model(mesh, {});
    // The mesh has vertices but no triangles, so they are built here, after set_model and outside
    // the timed loop.
    shift.triangulate(false);
    int missed = 0;
    for (auto _ : state)
    {
        double sum = 0.0;
        for (const auto& [e, n] : c.track)
        {
            Rux::geo2::vertex3d p{e, n, 0.0};
            if (shift.locate(p, Rux::geo2::tin_shift::tin_kind))
                sum += shift.apply(p).z;
            else
                ++missed;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPositions);
    state.counters["missed"] = missed;
}

BENCHMARK(BareTinLocate)->Name("Corridor/BareTinLocate");
BENCHMARK(GetLineHeight)->Name("Corridor/GetLineHeight");

} // namespace
