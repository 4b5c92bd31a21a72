// Projecting a model of 10^6 line vertices into a display list beside passing the same vertices
// through the coordinate function alone, in the same run: the projection should stay within twice
// the bare coordinate work. The function is a Mercator projection, as for geographic drawings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "libraries/cad/primitive.h"
#include "libraries/cad/tag.h"
#include "libraries/canvas/projection.h"
#include "libraries/geo2/projections/mercator.h"

namespace
{
using namespace Rux::cad;

constexpr int lines = 1000;
constexpr int vertices_per_line = 1000;

const group& large_model()
{
    // Built on the first call and kept for the whole run, so both benchmarks walk the same
    // vertices; each calls this before its timed loop, which keeps construction out of the
    // measurement.
    static const group root = [] {
        group r;
        auto* layer = new group;
        layer->color_properties.set(tag("lcol"), {1, 0, 0, 1});
        r.push_back(layer);
        for (int i = 0; i < lines; ++i)
        {
            auto* l = new line;
            geom::line part;
            part.vertices.reserve(vertices_per_line);
            // x runs from 0 to 0.999. The sine's argument peaks at 0.001 * 1998 = 1.998, below pi,
            // so y stays between 0 and 0.9.
            for (int j = 0; j < vertices_per_line; ++j)
                part.vertices.push_back({0.001 * j, 0.9 * std::sin(0.001 * (i + j))});
            l->add_element(part);
            layer->push_back(l);
        }
        return r;
    }();
    return root;
}

draw2d::coordinate_function mercator()
{
    // Static, so the lambda can use m without capturing it and stays valid after this function
    // returns.
    static const Rux::geo2::mercator m;
    return [](const Rux::vertex3d<double, double>& p) { return m.apply(p); };
}

void coordinate_function_alone(benchmark::State& state)
{
    const auto& model = large_model();
    const auto f = mercator();
    for (auto _ : state)
    {
        // A fresh vector with no reserve: its repeated growth and its release are timed along with
        // f.
        std::vector<Rux::vertex<double>> out;
        // The casts are unchecked. They hold because large_model() nests line objects in a group
        // under the root; another kind of child would make them undefined behaviour.
        for (const auto& layer : model.children)
            for (const auto& child : static_cast<const group&>(layer).children)
                for (const auto& part : static_cast<const line&>(child).parts)
                    for (const auto& v : static_cast<const geom::line&>(part).vertices)
                    {
                        const auto t = f({v.x, v.y, 0.0});
                        out.push_back({t.x, t.y});
                    }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * lines * vertices_per_line);
}

void make_projection_of_lines(benchmark::State& state)
{
    const auto& model = large_model();
    for (auto _ : state)
    {
        auto display = draw2d::make_projection(model, mercator(), 0.1, false, false, "m");
        benchmark::DoNotOptimize(display.get());
    }
    // The same item count as the baseline, so the two rates compare per vertex.
    state.SetItemsProcessed(state.iterations() * lines * vertices_per_line);
}

} // namespace

BENCHMARK(coordinate_function_alone)->Unit(benchmark::kMillisecond);
BENCHMARK(make_projection_of_lines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
