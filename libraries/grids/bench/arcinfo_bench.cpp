// An ArcInfo ASCII grid of 2000 x 2000 cells of 1 m (values with two
// decimals, one cell in 97 no-data) imported into a new grid file, written
// straight into the level-0 bins (argument 0) or through the inserter
// (argument 1), beside GDAL opening the same file and reading its band into
// doubles, in alternating rounds of each iteration. After the rounds every
// cell the import stored is compared with GDAL's value, and every no-data
// cell with an empty bin; a difference fails the benchmark.
//
// GDAL comes from the run-time library that its command-line tools install;
// its C entry points are declared here, so the benchmark needs no
// development package. Without the library the benchmark reports an error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "libraries/grids/GridIO.h"

#if RUX_HAVE_GDAL
extern "C"
{
    void GDALAllRegister();
    void* GDALOpen(const char* path, int access);
    void GDALClose(void* dataset);
    void* GDALGetRasterBand(void* dataset, int band);
    int GDALRasterIO(void* band, int readWrite, int x, int y, int width, int height, void* data, int bufferWidth,
                     int bufferHeight, int type, int pixelSpace, int lineSpace);
    double GDALGetRasterNoDataValue(void* band, int* has);
    void CPLSetConfigOption(const char* key, const char* value);
}
#endif

namespace arcinfo_bench
{
constexpr int kSide = 2000;
constexpr double kNoData = -9999.0;

std::string BenchFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("grids-bench-arcinfo-") + name)).string();
}

// The value of cell (c, r), r counted from the top row as the file lists them.
double CellValue(int c, int r)
{
    if ((c * 7919 + r * 104729) % 97 == 0)
        return kNoData;
    return double((c * 37 + r * 53) % 400000) / 100.0 - 200.0;
}

const std::string& SourceFile()
{
    static const std::string path = [] {
        const std::string p = BenchFile("source.asc");
        std::ofstream out(p, std::ios::binary);
        out << "ncols " << kSide << "\nnrows " << kSide << "\nxllcorner 1000.0\nyllcorner 5000.0\n"
            << "cellsize 1.0\nNODATA_value -9999\n";
        char text[32];
        std::string line;
        for (int r = 0; r < kSide; ++r)
        {
            line.clear();
            for (int c = 0; c < kSide; ++c)
            {
                const double v = CellValue(c, r);
                std::snprintf(text, sizeof text, v == kNoData ? "%.0f" : "%.2f", v);
                if (c)
                    line += ' ';
                line += text;
            }
            line += '\n';
            out << line;
        }
        // Written once for both arguments, removed when the run ends.
        std::atexit([] { std::filesystem::remove(BenchFile("source.asc")); });
        return p;
    }();
    return path;
}

void BM_ArcInfoImportBesideGdal(benchmark::State& state)
{
#if RUX_HAVE_GDAL
    const bool direct = state.range(0) == 0;
    const std::string& source = SourceFile();
    const std::string target = BenchFile("target.grd");
    GDALAllRegister();
    // Doubles, as the import reads them; the driver's default would round
    // fractional values to single precision.
    CPLSetConfigOption("AAIGRID_DATATYPE", "Float64");
    std::vector<double> raster(size_t(kSide) * kSide);
    double gdalNoData = 0;
    using Clock = std::chrono::steady_clock;
    double importSeconds = 0, gdalSeconds = 0;
    bool ok = true;
    CRUXGrid grid;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        grid.Close();
        ok = ok && grid.Create(target, 1.0, 0, true);
        const int fields[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        ok = ok && grid.AddLayer("Depth", fields);
        CRUXGridImportFromArcInfo importer(&grid);
        importer.SetPath(source);
        importer.SetDirectWrite(direct);
        ok = ok && importer.Run(nullptr) == RuxGridIO::kDone;
        const auto t1 = Clock::now();
        void* dataset = GDALOpen(source.c_str(), 0);
        void* band = dataset ? GDALGetRasterBand(dataset, 1) : nullptr;
        ok = ok && band &&
             GDALRasterIO(band, 0, 0, 0, kSide, kSide, raster.data(), kSide, kSide, 7 /* Float64 */, 0, 0) == 0;
        int hasNoData = 0;
        gdalNoData = band ? GDALGetRasterNoDataValue(band, &hasNoData) : 0.0;
        ok = ok && hasNoData;
        if (dataset)
            GDALClose(dataset);
        benchmark::DoNotOptimize(raster.data());
        const auto t2 = Clock::now();
        importSeconds += std::chrono::duration<double>(t1 - t0).count();
        gdalSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
    {
        state.SkipWithError("the import or GDAL's read failed");
        return;
    }
    // Every cell as GDAL read it, against the bin at its centre.
    const CRUXGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<uint8_t> record(size_t(codec.GetRecordLength()));
    int64_t differ = 0;
    for (int r = 0; r < kSide && differ == 0; ++r)
        for (int c = 0; c < kSide; ++c)
        {
            const double expected = raster[size_t(r) * kSide + size_t(c)];
            const double x = 1000.0 + c + 0.5, y = 5000.0 + (kSide - 1 - r) + 0.5;
            const bool has = grid.GetBinRecordAt(0, 0, x, y, record.data()) && codec.HasData(record.data());
            if (expected == gdalNoData ? has : !has || codec.GetValue(record.data(), 0) != expected)
                ++differ;
        }
    grid.Close();
    std::filesystem::remove(target);
    if (differ)
    {
        state.SkipWithError("the imported grid differs from GDAL's reading");
        return;
    }
    state.counters["import_ms"] = importSeconds / double(state.iterations()) * 1e3;
    state.counters["gdal_ms"] = gdalSeconds / double(state.iterations()) * 1e3;
    state.counters["ratio"] = importSeconds / gdalSeconds;
#else
    state.SkipWithError("GDAL's library was not found when this benchmark was built");
    for (auto _ : state)
        ;
#endif
}
BENCHMARK(BM_ArcInfoImportBesideGdal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace arcinfo_bench
