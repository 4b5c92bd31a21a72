// Opening and saving a line-database project of 10^5 records beside SQLite's
// own backup of the same database (file to memory, memory to a new file), in
// the same run. Opening checks the file (application id, schema, quick check,
// counts) and saving goes through the atomic-save helper; both together should
// stay within twice the baseline.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "libraries/cad/tm/TMEngine.h"

namespace
{
using namespace Rux::tm;

// A project of 10^5 records: sets of ten points, a tenth of the records the sets.
const std::string& Project()
{
    static const std::string path = [] {
        const std::string p = std::filesystem::temp_directory_path() / ("tm_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        const std::string file = p + "/Bench.pro";
        CTMEngine engine;
        int lock = 0;
        engine.TM_NewProject(file.c_str(), &lock);
        engine.TM_LoadAttribDefFile(nullptr); // named values are not needed for the file's size
        for (int s = 0; s < 10000; ++s)
        {
            int numbers[9] = {};
            for (int i = 0; i < 9; ++i)
            {
                int record = 0;
                engine.TM_NewPtRec(s * 10.0 + i, s * 5.0, 0.0, 0, 0, 0, &numbers[i], &record);
            }
            int set = 0;
            engine.TM_NewSetRec(0, 0, 9, numbers, &set);
            engine.TM_PutRecName(set, 8, "Line");
        }
        engine.TM_WriteProject(0, file.c_str(), &lock);
        return file;
    }();
    return path;
}

void BM_ProjectOpenAndSave(benchmark::State& state)
{
    const std::string file = Project();
    const std::string copy = file + ".saved.pro";
    int records = 0;
    for (auto _ : state)
    {
        CTMEngine engine;
        int lock = 0;
        if (engine.TM_ReadProject(file.c_str(), &lock) != TM_OK ||
            engine.TM_WriteProject(0, copy.c_str(), &lock) != TM_OK)
            state.SkipWithError("open or save failed");
        engine.TM_GetObjectCount(&records);
    }
    state.counters["records"] = records;
}
BENCHMARK(BM_ProjectOpenAndSave)->Unit(benchmark::kMillisecond);

void BM_SqliteBackupBaseline(benchmark::State& state)
{
    const std::string file = Project();
    const std::string copy = file + ".backup.pro";
    for (auto _ : state)
    {
        sqlite3 *source = nullptr, *memory = nullptr, *target = nullptr;
        sqlite3_open_v2(file.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open(":memory:", &memory);
        sqlite3_backup* in = sqlite3_backup_init(memory, "main", source, "main");
        sqlite3_backup_step(in, -1);
        sqlite3_backup_finish(in);
        std::remove(copy.c_str());
        sqlite3_open(copy.c_str(), &target);
        sqlite3_backup* out = sqlite3_backup_init(target, "main", memory, "main");
        if (sqlite3_backup_step(out, -1) != SQLITE_DONE)
            state.SkipWithError("backup failed");
        sqlite3_backup_finish(out);
        sqlite3_close(target);
        sqlite3_close(memory);
        sqlite3_close(source);
    }
}
BENCHMARK(BM_SqliteBackupBaseline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
