// Any bytes as a survey database file handed to the sounding grid's adapter:
// the header list is read, its geodetic records set up the datum, and the
// adapter's operations must run on whatever was loaded. The seeds are
// databases made by libraries/geo2/db/tools/make_fuzz_seeds.py.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz/TempFolder.h"
#include "libraries/geodesy/chart/ChartDatumAdapter.h"

namespace
{
struct GeographicGrid
{
    int GetGridMode() const { return 1; }
    double GetLongitudeOrigin() const { return 170.0; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("chart-adapter");
    const std::string path = folder.Path() + "/survey.db";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    GeographicGrid grid;
    ChartDatumGridOf<GeographicGrid> source(grid);
    CChartDatumAdapter adapter(&source);
    adapter.InitFromFile(path);
    double x = 0.0, y = 0.0;
    adapter.NativeToProjected(adapter, 20.0, 50.0, x, y);
    adapter.ProjectedToNative(adapter, x, y, x, y);
    adapter.NativeToGeographic(adapter, 20.0, 50.0, x, y);
    CRealRectPosUp in(-1.0, 53.0, 1.0, 51.0), out;
    adapter.GeographicToNativeRect(adapter, in, out);
    folder.Clear();
    return 0;
}
