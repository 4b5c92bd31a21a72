// The facade's listings and height queries beside plain baselines, in the same run. GetPrimitives
// over 5*10^4 and 5*10^5 points should cost at most 12 times as much for the larger model (linear
// in the model, beside a bare traversal of the same tree); a height query on a 10^6-triangle mesh
// through the facade's index should be at least 100 times faster than testing every triangle
// (items_per_second compares the two per query).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

#include "libraries/cad/mesh_height.h"
#include "libraries/cad/visitor.h"
#include "libraries/cad/ylm_file.h"

namespace
{
using namespace Rux::cad;

CYlmFile& facade_with_points(int count)
{
    static std::map<int, std::unique_ptr<CYlmFile>> files;
    auto& f = files[count];
    if (!f)
    {
        f = std::make_unique<CYlmFile>();
        const int32_t layer = f->AddLayer("POINTS", Rux::color{1, 0, 0, 1});
        std::vector<sYlmPointInfo> points;
        points.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
        {
            points[std::size_t(i)].name = "p" + std::to_string(i);
            points[std::size_t(i)].x = i;
        }
        f->AddPoints(layer, points);
    }
    return *f;
}

void GetPrimitivesOfPoints(benchmark::State& state)
{
    CYlmFile& f = facade_with_points(int(state.range(0)));
    std::vector<sYlmPrimitiveInfo> records;
    for (auto _ : state)
    {
        f.GetPrimitives(CYlmFile::KindPoint, records);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(GetPrimitivesOfPoints)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

// Baseline: the traversal alone, collecting the names.
void TraversalOfPoints(benchmark::State& state)
{
    const CYlmFile& f = facade_with_points(int(state.range(0)));
    for (auto _ : state)
    {
        std::vector<std::string> names;
        function_call_visitor walk(
            [&names](const primitive& p) { names.push_back(p.string_properties.value_or(tag("name"), "")); });
        f.GetModel().accept(walk);
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(TraversalOfPoints)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

const Rux::cg::triangle_mesh<point3, std::uint32_t>& large_mesh()
{
    static const auto mesh = [] {
        Rux::cg::triangle_mesh<point3, std::uint32_t> m;
        constexpr std::uint32_t side = 708; // about 10^6 triangles
        for (std::uint32_t i = 0; i < side; ++i)
            for (std::uint32_t j = 0; j < side; ++j)
                m.vertices.push_back({double(i), double(j), std::sin(0.01 * i) * std::cos(0.013 * j)});
        for (std::uint32_t i = 0; i + 1 < side; ++i)
            for (std::uint32_t j = 0; j + 1 < side; ++j)
            {
                const std::uint32_t a = i * side + j;
                m.triangles.push_back({a, a + 1, a + side});
                m.triangles.push_back({a + 1, a + side + 1, a + side});
            }
        return m;
    }();
    return mesh;
}

void HeightQueriesIndexed(benchmark::State& state)
{
    const mesh_height_index index(large_mesh());
    double sum = 0;
    std::uint64_t k = 0;
    for (auto _ : state)
    {
        for (int q = 0; q < 100000; ++q, ++k)
            sum += index.height(double((k * 7919) % 70700) / 100.0, double((k * 104729) % 70700) / 100.0).value_or(0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 100000);
}
BENCHMARK(HeightQueriesIndexed)->Unit(benchmark::kMillisecond);

// Baseline: every triangle tested for each query (100 queries a round; compare items per second).
void HeightQueriesBruteForce(benchmark::State& state)
{
    const auto& m = large_mesh();
    double sum = 0;
    std::uint64_t k = 0;
    for (auto _ : state)
    {
        for (int q = 0; q < 100; ++q, ++k)
        {
            const double x = double((k * 7919) % 70700) / 100.0, y = double((k * 104729) % 70700) / 100.0;
            for (const auto& t : m.triangles)
                if (point_in_triangle(m.vertices[t[0]], m.vertices[t[1]], m.vertices[t[2]], x, y))
                {
                    sum += m.vertices[t[0]].z;
                    break;
                }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(HeightQueriesBruteForce)->Unit(benchmark::kMillisecond);
} // namespace
