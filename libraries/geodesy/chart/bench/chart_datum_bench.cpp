// Chart-datum separations per second beside the work they cannot avoid, in
// the same run: ComputeSeparation with an EGM96 geoid model (proj-data's
// egm96_15.gtx) and a level-model grid, and as the baseline two bare bilinear
// look-ups of the same two grids held in plain arrays. The positions follow a
// survey line. Compare "ChartDatum/Separation" with "Bare/TwoBilinear";
// "Models/TwoGetHeight" shows the part the two model objects take.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geodesy/chart/ChartDatum.h"
#include "libraries/geodesy/geoid/GeoidModel.h"

namespace
{
namespace fs = std::filesystem;
// Read directly for the bare grid, and also the test for whether the benchmarks can run: without
// it Installation leaves ok false and each benchmark skips with an error.
const char* const kEgm = "/usr/share/proj/egm96_15.gtx";

// A GTX grid in memory and its bilinear value, as plain as it gets.
struct BareGrid
{
    double lat0 = 0, lon0 = 0, dlat = 0, dlon = 0;
    int rows = 0, cols = 0;
    std::vector<float> values;

    // Reads a 40-byte header of four doubles and two 32-bit counts, then rows x cols floats, all
    // most significant byte first. A short file returns false, and the fields may then be partly
    // set, so a caller must not use the grid.
    bool Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        unsigned char h[40];
        if (!in.read(reinterpret_cast<char*>(h), 40))
            return false;
        // Building the integer by shifts makes the result independent of the host's byte order;
        // memcpy then reinterprets the bits without breaking the aliasing rules.
        auto d = [&](int at) {
            uint64_t v = 0;
            for (int i = 0; i < 8; ++i)
                v = v << 8 | h[at + i];
            double r;
            std::memcpy(&r, &v, 8);
            return r;
        };
        auto n = [&](int at) {
            // The upper bytes are widened to unsigned first, because a byte of 128 or more shifted
            // left by 24 would not fit a signed int.
            return int(uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | h[at + 2] << 8 | h[at + 3]);
        };
        lat0 = d(0), lon0 = d(8), dlat = d(16), dlon = d(24), rows = n(32), cols = n(36);
        std::vector<unsigned char> raw(size_t(rows) * size_t(cols) * 4);
        if (!in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size())))
            return false;
        values.resize(raw.size() / 4);
        for (size_t i = 0; i < values.size(); ++i)
        {
            const uint32_t v =
                uint32_t(raw[4 * i]) << 24 | uint32_t(raw[4 * i + 1]) << 16 | raw[4 * i + 2] << 8 | raw[4 * i + 3];
            std::memcpy(&values[i], &v, 4);
        }
        return true;
    }
    // The position must lie inside the grid: only the upper end is clamped, and there is no test
    // for a negative index. In the level grid 52.1N 3.4E gives y = 4.2 and x = 3.4, so cell (4, 3)
    // with fractions 0.2 and 0.4.
    double At(double lat, double lon) const
    {
        const double y = (lat - lat0) / dlat, x = (lon - lon0) / dlon;
        // Stopping at the last cell but one keeps the neighbours v[cols] and v[cols + 1] in range;
        // a point on the last of 9 rows has y = 8, r = 7 and fraction 1.
        const int r = std::min(int(y), rows - 2), c = std::min(int(x), cols - 2);
        const double fy = y - r, fx = x - c;
        const float* v = &values[size_t(r) * size_t(cols) + size_t(c)];
        return (1 - fy) * ((1 - fx) * v[0] + fx * v[1]) + fy * ((1 - fx) * v[cols] + fx * v[cols + 1]);
    }
};

// The level grid: 50N to 54N by 0.5 degree, 0E to 8E by 1 degree.
void WriteLevelGrid(const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes from last to first, which on a little-endian host gives the order Read
    // expects: the count 9 goes out as 0, 0, 0, 9.
    auto put = [&](const void* p, int n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (int i = n - 1; i >= 0; --i)
            out.put(char(b[i]));
    };
    // Field order must match the offsets in Read: first latitude, first longitude, latitude step,
    // longitude step, then rows and columns.
    for (double v : {50.0, 0.0, 0.5, 1.0})
        put(&v, 8);
    for (int32_t v : {9, 9})
        put(&v, 4);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
        {
            // Rows run northwards and columns eastwards, in the order At indexes them. Node (4,
            // 3), at 52N 3E, holds 0.5 + 0.4 - 0.06 + 0.036 = 0.876. The product term keeps the
            // surface from being a plane.
            const float v = float(0.5 + 0.1 * r - 0.02 * c + 0.003 * r * c);
            put(&v, 4);
        }
}

// The id ends up in the closing AUTHORITY entry and is the number the benchmarks hand to
// SetHeightModels, so 5 and 1005 must agree in both places.
std::string ModelWkt(int id, const std::string& name, const std::string& file)
{
    std::ostringstream s;
    s << "TRANSFORM[\"" << name << " to height\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"WGS 84\",6378137,298.257223563,"
      << "AUTHORITY[\"EPSG\",\"7030\"]]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],"
      << "VERT_CS[\"H\",VERT_DATUM[\"V\",2005],UNIT[\"metre\",1]],PARAM_MT[\"Geoid_Height_Model\","
      << "PARAMETER[\"geoid_model_name\",\"" << name << "\"],PARAMETER[\"geoid_model_file\",\"" << file
      << "\"],PARAMETER[\"file_format\",\"GTX\"]],AUTHORITY[\"RUX\",\"" << id << "\"]]";
    return s.str();
}

// A catalogue of the two models in a scratch folder, started as the program starts it.
struct Installation
{
    fs::path root;
    BareGrid egm, level;
    bool ok = false;

    Installation()
    {
        if (!fs::exists(kEgm))
            return;
        // The process id keeps the folders of concurrent runs apart.
        root = fs::temp_directory_path() / ("rux-chart-bench-" + std::to_string(::getpid()));
        // The catalogue's model files, and the data files in the installation's geoid folder.
        fs::create_directories(root / "catalogue/Geoid");
        fs::create_directories(root / "install/Geoid");
        ::setenv("RUX_INSTALL_DIR", (root / "install").c_str(), 1);
        WriteLevelGrid(root / "install/Geoid/level_ns.gtx");
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before start_model_catalogues runs below.
        std::ofstream(root / "catalogue/Geoid/egm.wkt") << ModelWkt(5, "EGM96", "egm96_15.gtx");
        std::ofstream(root / "catalogue/Geoid/level.wkt") << ModelWkt(1005, "Level", "level_ns.gtx");
        namespace g = Rux::geo2;
        g::settings::install(g::settings_store{});
        g::settings::set_path(g::path_project, (root / "catalogue").string() + "/");
        g::settings::set_directory(g::directory_geoid, "Geoid");
        g::start_model_catalogues();
        // Set last, and only when both bare grids were read, so a partly built installation is
        // never used for timing.
        ok = egm.Read(kEgm) && level.Read((root / "install/Geoid/level_ns.gtx").string());
    }
    ~Installation()
    {
        Rux::geo2::stop_model_catalogues();
        // With an error code the removal reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Built on the first call and destroyed at program exit. The benchmarks call it before their
// loops, so the set-up is not timed.
Installation& Shared()
{
    static Installation installation;
    return installation;
}

// The mask restarts the line after 4096 positions. Latitude runs from 52.1 to about 52.2024 and
// longitude from 3.4 to 3.5638, which stays within a single cell of the level grid.
double TrackLat(std::size_t i)
{
    return 52.1 + double(i & 4095) * 2.5e-5;
}
double TrackLon(std::size_t i)
{
    return 3.4 + double(i & 4095) * 4.0e-5;
}

void BM_Separation(benchmark::State& state)
{
    if (!Shared().ok)
    {
        state.SkipWithError("egm96_15.gtx is not installed");
        return;
    }
    sDatumTrafoDef def{};
    def.projectionType = 1000;
    def.datums[0].number = 1;
    std::strcpy(def.datums[0].datumName, "WGS84");
    std::strcpy(def.datums[0].ellipsoidName, "WGS84");
    def.datums[0].semiMajorAxis = 6378137.0;
    def.datums[0].metresPerUnit = 1.0;
    def.datums[0].inverseFlattening = 298.257223563;
    def.unitFactor = 1.0;
    CChartDatum chart(&def, 0, 0);
    // A result of -999 is taken as a failed load; timing a chart without its models would give a
    // meaningless rate.
    if (chart.SetHeightModels(5, 1005, 0.0, 1.0, 0, true) == -999)
    {
        state.SkipWithError("the models did not load");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        // The position is generated inside the timed loop in all three benchmarks, so its cost
        // weighs on each alike.
        double p[3] = {TrackLat(i), TrackLon(i), 0.0};
        ++i;
        benchmark::DoNotOptimize(chart.ComputeSeparation(p, 0, 0, 0, 0, false, kSeparationOnly));
    }
    // One item is one position, so the reported rate is separations per second.
    state.SetItemsProcessed(state.iterations());
}

// The two models' own look-ups, without the chart datum around them.
void BM_Models(benchmark::State& state)
{
    if (!Shared().ok)
    {
        state.SkipWithError("egm96_15.gtx is not installed");
        return;
    }
    sDatumTrafoDef def{};
    def.projectionType = 1000;
    def.datums[0].number = 1;
    def.datums[0].semiMajorAxis = 6378137.0;
    def.datums[0].metresPerUnit = 1.0;
    def.datums[0].inverseFlattening = 298.257223563;
    CChartDatum chart(&def, 0, 0);
    if (chart.SetHeightModels(5, 1005, 0.0, 1.0, 0, true) == -999)
    {
        state.SkipWithError("the models did not load");
        return;
    }
    // Fetched once, after the load check and outside the loop, so that only the two look-ups and
    // the position are timed; chart stays in scope throughout.
    CGeoidModel* geoid = chart.State().geoidModel;
    CGeoidModel* level = chart.State().levelModel;
    std::size_t i = 0;
    for (auto _ : state)
    {
        const double lat = TrackLat(i), lon = TrackLon(i);
        ++i;
        benchmark::DoNotOptimize(geoid->GetHeight(lat, lon, 0.0) + level->GetHeight(lat, lon, 0.0));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Bare(benchmark::State& state)
{
    if (!Shared().ok)
    {
        state.SkipWithError("egm96_15.gtx is not installed");
        return;
    }
    // Binding the references here keeps the call to Shared, with its check of the static, out of
    // the timed loop.
    const BareGrid& egm = Shared().egm;
    const BareGrid& level = Shared().level;
    std::size_t i = 0;
    for (auto _ : state)
    {
        const double lat = TrackLat(i), lon = TrackLon(i);
        ++i;
        benchmark::DoNotOptimize(egm.At(lat, lon) + level.At(lat, lon));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Separation)->Name("ChartDatum/Separation/track");
BENCHMARK(BM_Models)->Name("Models/TwoGetHeight/track");
BENCHMARK(BM_Bare)->Name("Bare/TwoBilinear/track");

} // namespace
