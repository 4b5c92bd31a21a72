// Reading and writing geometry block files beside copying the same bytes raw, in the same run:
// a model of 10^6 mesh vertices and 10^5 small primitives should read and write within twice the
// raw copy. Writing nested groups is linear in the model's size whatever the depth.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "libraries/cad/file_writer.h"
#include "libraries/cad/payload_reader.h"

namespace
{
using namespace Rux::cad;

const group& large_model()
{
    static const group root = [] {
        group r;
        auto* layer = new group;
        layer->string_properties.set(tag("name"), "survey");
        r.push_back(layer);
        auto* mesh = new triangle_mesh;
        constexpr std::uint32_t side = 1000; // 10^6 vertices
        mesh->mesh.vertices.reserve(side * side);
        for (std::uint32_t i = 0; i < side; ++i)
            for (std::uint32_t j = 0; j < side; ++j)
                mesh->mesh.vertices.push_back({double(i), double(j), -0.01 * (i + j)});
        for (std::uint32_t i = 0; i + 1 < side; ++i)
            for (std::uint32_t j = 0; j + 1 < side; ++j)
            {
                const std::uint32_t a = i * side + j;
                mesh->mesh.triangles.push_back({a, a + 1, a + side});
                mesh->mesh.triangles.push_back({a + 1, a + side + 1, a + side});
            }
        layer->push_back(mesh);
        for (int k = 0; k < 100000; ++k)
        {
            if (k % 2 == 0)
            {
                auto& p = layer->add_point({double(k), 1.0, 2.0});
                p.string_properties.set(tag("name"), "P" + std::to_string(k));
            }
            else
            {
                auto* l = new line;
                geom::line part;
                part.vertices = {{0, double(k)}, {1, double(k)}};
                l->add_element(part);
                l->color_properties.set(tag("lcol"), {1, 0, 0, 1});
                layer->push_back(l);
            }
        }
        return r;
    }();
    return root;
}

const std::string& large_bytes()
{
    static const std::string bytes = Rux::ylm::write_to_string(large_model());
    return bytes;
}

void BM_ReadModel(benchmark::State& state)
{
    const std::string& bytes = large_bytes();
    for (auto _ : state)
    {
        std::istringstream in(bytes);
        benchmark::DoNotOptimize(Rux::ylm::read_model(in));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// The baseline: the same bytes read from the same kind of stream into one buffer.
void BM_ReadRawBaseline(benchmark::State& state)
{
    const std::string& bytes = large_bytes();
    for (auto _ : state)
    {
        std::istringstream in(bytes);
        std::string buffer(bytes.size(), '\0');
        in.read(buffer.data(), std::streamsize(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_WriteModel(benchmark::State& state)
{
    const group& model = large_model();
    for (auto _ : state)
        benchmark::DoNotOptimize(Rux::ylm::write_to_string(model));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(large_bytes().size()));
}

// The baseline: the same number of bytes appended to a new string.
void BM_WriteRawBaseline(benchmark::State& state)
{
    const std::string& bytes = large_bytes();
    for (auto _ : state)
    {
        std::string out;
        out.append(bytes);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// Groups nested state.range(0) deep, each with a point; time per byte should not grow with depth.
void BM_WriteNested(benchmark::State& state)
{
    group root;
    group* current = &root;
    for (std::int64_t depth = 0; depth < state.range(0); ++depth)
    {
        auto* inner = new group;
        current->push_back(inner);
        geom::line_3d part;
        part.vertices.assign(1000, {1, 2, 3});
        auto* l = new line;
        l->add_element(part);
        current->push_back(l);
        current = inner;
    }
    std::size_t size = 0;
    for (auto _ : state)
    {
        const std::string bytes = Rux::ylm::write_to_string(root);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetComplexityN(std::int64_t(size));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}
} // namespace

BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRawBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRawBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNested)->RangeMultiplier(2)->Range(25, 200)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
