// Points per second of the datum shifts beside baselines doing the same work
// in the same run: CCorrectionGrid::Apply (positioned reads of the files) beside
// a bilinear interpolation of the same grid held in memory, and the
// seven-parameter shift beside PROJ's helmert on the same geocentric points.
// The "Datum/..." and "Baseline/..." or "Proj/..." lines of one task are the
// pair to compare.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <proj.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/datum/DatumShiftCreation.h"
#include "libraries/geodesy/datum/DatumShift.h"
#include "libraries/geodesy/datum/ShiftGrids.h"

namespace
{
// 401 by 301 nodes, 1000 apart, cover 0 to 400000 east and 0 to 300000 north. These limits are
// whole numbers small enough to be exact in the float header.
constexpr int kColumns = 401, kRows = 301;
constexpr double kX0 = 0.0, kY0 = 0.0, kStep = 1000.0;

// Made-up corrections that vary from node to node: column 10, row 0 gives about 50.94 east. Values
// stay far from the -999 passed to the grid as its no-data value.
double Field(int c, int r, int component)
{
    return component == 0 ? 50.0 + 0.01 * c + 0.003 * r + std::sin(c * 0.1) : -30.0 + 0.02 * r - 0.001 * c;
}

// One correction-grid pair (north-first) in a temporary folder for the run.
struct BenchGrid
{
    std::string folder;
    std::vector<float> east, north; // in memory, row 0 south
    BenchGrid()
    {
        // mkdtemp writes the final name into this array, so it has to be writable memory and not a
        // literal.
        char name[] = "/tmp/rux-bench-grid-XXXXXX";
        folder = mkdtemp(name);
        east.resize(size_t(kColumns) * kRows);
        north.resize(east.size());
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
            {
                east[size_t(r) * kColumns + c] = float(Field(c, r, 0));
                north[size_t(r) * kColumns + c] = float(Field(c, r, 1));
            }
        for (int component = 0; component < 2; ++component)
        {
            // Six 4-byte floats make 24 bytes, matching CCorrectionGrid::kDataOffset. The order is
            // minimum, maximum and step, first for x and then for y.
            const float header[6] = {float(kX0), float(kX0 + (kColumns - 1) * kStep), float(kStep),
                                     float(kY0), float(kY0 + (kRows - 1) * kStep),    float(kStep)};
            std::ofstream out(folder + (component == 0 ? "/benchE.bin" : "/benchN.bin"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(header), sizeof header);
            const std::vector<float>& v = component == 0 ? east : north;
            // The vectors start with the south row and the files with the north row, so rows are
            // written from 300 down to 0. This is the layout of the north-first branch of
            // CellIndex.
            for (int r = kRows - 1; r >= 0; --r)
                out.write(reinterpret_cast<const char*>(&v[size_t(r) * kColumns]), kColumns * sizeof(float));
        }
    }
    ~BenchGrid() { std::filesystem::remove_all(folder); }
};

BenchGrid& Grid()
{
    // Built on first use and shared by both grid benchmarks; the folder is removed when the
    // program exits.
    static BenchGrid grid;
    return grid;
}

const std::vector<std::pair<double, double>>& GridPoints()
{
    static const std::vector<std::pair<double, double>> points = [] {
        // The fixed seed gives both benchmarks the same points in each run. Their number is a
        // power of two, so "& 1023" wraps the index without a division.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> x(0.0, (kColumns - 1) * kStep), y(0.0, (kRows - 1) * kStep);
        std::vector<std::pair<double, double>> v;
        for (int i = 0; i < 1024; ++i)
            v.emplace_back(x(rng), y(rng));
        return v;
    }();
    return points;
}

void BM_CorrectionGridApply(benchmark::State& state)
{
    // The grid opens before the loop, so reading its files is not part of the measured time.
    const CCorrectionGrid grid(Grid().folder + "/benchE.bin", Grid().folder + "/benchN.bin", -999.0, 15);
    // After this call the loop below runs no iterations, so an unusable grid yields an error and
    // not a misleadingly fast figure.
    if (grid.Kind() < 0)
        state.SkipWithError("grid not usable");
    size_t i = 0;
    for (auto _ : state)
    {
        // Copies the point, because Apply changes its arguments and the shared list must stay as
        // it is.
        auto [e, n] = GridPoints()[i++ & 1023];
        grid.Apply(e, n);
        benchmark::DoNotOptimize(e);
        benchmark::DoNotOptimize(n);
    }
    // One point per iteration, so the reported rate is points per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CorrectionGridApply)->Name("Datum/CorrectionGridApply");

// The same bilinear correction from the grid held in memory.
void BM_InMemoryBilinear(benchmark::State& state)
{
    const BenchGrid& g = Grid();
    size_t i = 0;
    for (auto _ : state)
    {
        auto [e, n] = GridPoints()[i++ & 1023];
        // For e 1500 and n 2250, gx is 1.5 and gy 2.25: column 1, row 2, fractions 0.5 and 0.25,
        // and k is 2 * 401 + 1 = 803.
        const double gx = (e - kX0) / kStep, gy = (n - kY0) / kStep;
        // A point on the last column would have no right-hand neighbour. Clamping to the cell
        // before it gives fraction 1 there and keeps all four reads inside the vector.
        const int c = std::min(int(gx), kColumns - 2), r = std::min(int(gy), kRows - 2);
        const double fx = gx - c, fy = gy - r;
        const size_t k = size_t(r) * kColumns + c;
        auto at = [&](const std::vector<float>& v) {
            // In the names the first digit is the column step and the second the row step north.
            // With both fractions 1 the sum reduces to w11.
            const double w00 = v[k], w10 = v[k + 1], w01 = v[k + kColumns], w11 = v[k + kColumns + 1];
            return w00 + (w10 - w00) * fx + (w01 - w00) * fy + (w00 - w10 - w01 + w11) * fx * fy;
        };
        e += at(g.east);
        n += at(g.north);
        benchmark::DoNotOptimize(e);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InMemoryBilinear)->Name("Baseline/InMemoryBilinear");

const std::vector<std::array<double, 3>>& GeocentricPoints()
{
    static const std::vector<std::array<double, 3>> points = [] {
        std::mt19937 rng(11);
        // The points fill a cube and need not lie near the earth's surface, which is enough for a
        // shift that is the same linear formula everywhere.
        std::uniform_real_distribution<double> d(-6.4e6, 6.4e6);
        std::vector<std::array<double, 3>> v;
        for (int i = 0; i < 1024; ++i)
            v.push_back({d(rng), d(rng), d(rng)});
        return v;
    }();
    return points;
}

void BM_Helmert(benchmark::State& state)
{
    // Declared before the shift, which receives pointers to them, so they are destroyed after it.
    CEllipsoid a("International 1924", 6378388.0, 6356911.946127947, 1.0);
    CEllipsoid b("WGS 84", 6378137.0, 6356752.314245179, 1.0);
    sHdrDatumShiftRecord e{};
    e.variant = 1;
    // Three translations, three rotations and the scale. They must equal the numbers in the PROJ
    // string of BM_ProjHelmert, or the two results no longer compare the same work.
    const double p[7] = {-87, -98, -121, 0.5, -0.3, 1.2, 2.5};
    for (int i = 0; i < 3; ++i)
    {
        e.translation[i] = p[i];
        e.rotation[i] = p[3 + i];
    }
    e.scale = p[6];
    std::unique_ptr<CDatumShift> shift(CreateDatumShiftObject(0, 0, e, {}, nullptr, nullptr, &a, &b, nullptr));
    size_t i = 0;
    // The two points are created once and refilled, so construction is not measured.
    CCartesianPoint in(&a), out(&a);
    for (auto _ : state)
    {
        const auto& q = GeocentricPoints()[i++ & 1023];
        in.X = q[0];
        in.Y = q[1];
        in.Z = q[2];
        shift->CartesianToCartesian(in, out);
        benchmark::DoNotOptimize(out.X);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Helmert)->Name("Datum/HelmertSevenParameters");

void BM_ProjHelmert(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    // PROJ needs the convention whenever rotations are given, since it decides their sign.
    PJ* helmert = proj_create(context, "+proj=helmert +x=-87 +y=-98 +z=-121 +rx=0.5 +ry=-0.3 +rz=1.2 +s=2.5 "
                                       "+convention=position_vector");
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& q = GeocentricPoints()[i++ & 1023];
        // The last value is the time, which has no effect here because the string has no rates of
        // change.
        PJ_COORD c = proj_coord(q[0], q[1], q[2], 0);
        c = proj_trans(helmert, PJ_FWD, c);
        benchmark::DoNotOptimize(c);
    }
    // The transformation goes first, as it uses the context it was created in.
    proj_destroy(helmert);
    proj_context_destroy(context);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProjHelmert)->Name("Proj/Helmert");
} // namespace
