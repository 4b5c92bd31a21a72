// Recomputing a node result after its grid position moved, beside the bare
// conversions of the coordinate transform it wraps (grid to survey-datum
// geographic and to WGS 84 geographic) doing the same points in the same run,
// on an ED50 / UTM 31N survey. "Node/RecomputeFromGrid" and
// "Baseline/BareConversions" are the pair to compare.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/transform/GeoTransformNode.h"
#include "libraries/geodesy/transform/RecordPositions.h"
#include "libraries/geo2/db/tests/crs_systems.h"
#include "libraries/ipc/ModuleResultRecords.h"

using Rux::Results::sNodeResult;

namespace
{
class NodeTransform : public CGeoTransformNode
{
public:
    void on_initialised() override {}
};

NodeTransform& Survey()
{
    static NodeTransform* t = [] {
        // The library's user folders go to a scratch folder of the run.
        char folder[] = "/tmp/rux-bench-node-XXXXXX";
        const std::string root = mkdtemp(folder);
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "RUX_MACHINE_DATA", "RUX_COMMON_FILES"})
            setenv(name, root.c_str(), 1);
        CHdrList list;
        db_test::ed50_utm31().add_to(list);
        auto* made = new NodeTransform;
        made->init(list, false);
        return made;
    }();
    return *t;
}

sNodeResult Node()
{
    sNodeResult n = sNodeResult::Default();
    n.nodeId = 1;
    n.status = 0;
    n.easting = 435424.45;
    n.northing = 4816845.42;
    n.gridHeight = 12.0;
    return n;
}

// The vessel moves a metre east per step along a 2 km line.
double Step(int64_t i)
{
    return double(i % 2000);
}

void RecomputeFromGrid(benchmark::State& state)
{
    NodeTransform& t = Survey();
    sNodeResult n = Node();
    const double e0 = n.easting;
    int64_t i = 0;
    for (auto _ : state)
    {
        n.easting = e0 + Step(i++);
        benchmark::DoNotOptimize(t.RecomputeFromGrid(n));
    }
    state.SetItemsProcessed(state.iterations());
}

void BareConversions(benchmark::State& state)
{
    NodeTransform& t = Survey();
    const sNodeResult n = Node();
    int64_t i = 0;
    for (auto _ : state)
    {
        const Rux::geo2::vertex3d p{n.easting + Step(i++), n.northing, n.gridHeight};
        benchmark::DoNotOptimize(t.transform(p, 0, record_kind::grid_ellipsoidal, 0, record_kind::geographic));
        benchmark::DoNotOptimize(t.transform(p, 0, record_kind::grid_ellipsoidal, -2, record_kind::geographic));
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(RecomputeFromGrid)->Name("Node/RecomputeFromGrid");
BENCHMARK(BareConversions)->Name("Baseline/BareConversions");
