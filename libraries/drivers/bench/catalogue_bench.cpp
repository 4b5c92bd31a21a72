// What loading the driver catalogue costs: 1000 drivers in each format with
// five schema files, and every system type's choice list filled; beside it the
// bare work of the same files (jsoncpp parses and plain line reads).
#include <benchmark/benchmark.h>

#include <json/json.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "libraries/drivers/DriversIO.h"

namespace
{

namespace fs = std::filesystem;

// A throwaway install tree: the constructor writes it and the destructor deletes it. The two
// environment variables set on the way stay set in the process.
struct Installation
{
    fs::path root;
    std::vector<std::string> files;

    Installation()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer; a
        // string literal would not do.
        std::string pattern = (fs::temp_directory_path() / "rux-drivers-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        const fs::path inst = root / "install";
        fs::create_directories(inst / "Drivers/Schema");
        fs::create_directories(inst / "Drivers/Definitions/Input");
        setenv("RUX_INSTALL_DIR", inst.c_str(), 1);
        setenv("RUX_MACHINE_DATA", (root / "machine").c_str(), 1);

        std::ostringstream lines, json;
        json << "{\"drivers\":[";
        for (int i = 0; i < 1000; ++i)
        {
            // Types cycle through 10 to 39 and the index fills the lower digits of the id: i = 31
            // gives type 11 and id 110031. Since i stays below 1000, no two ids meet.
            const int type = 10 + i % 30;
            const int id = type * 10000 + i;
            lines << id << ",Line driver " << i << ",Drv" << i % 20 << ".exe " << i % 7
                  << ",1300000000100025600000000,2,1,[A][B]\r\n";
            // The offset of 5000 keeps the JSON ids apart from the line ids: for i = 31 the line
            // driver is 110031 and the JSON driver 115031.
            json << (i ? "," : "") << "{\"id\":" << id + 5000 << ",\"description\":\"JSON driver " << i
                 << "\",\"executable\":\"Drv" << i % 20 << ".exe\",\"executable_arguments\":[\"-n\",\"" << i
                 << "\"],\"driver_type\":\"t" << i % 3 << "\",\"head\":\"h" << i % 4 << "\",\"baud_rate\":\"b" << i % 5
                 << "\",\"can_output_data\":true,"
                 << "\"channel_configuration\":[{\"beams\":" << i << "}]}";
        }
        json << "]}";
        Write(inst / "drivers.io", lines.str());
        Write(inst / "Drivers/drivers.io.json", json.str());
        const char* keys[] = {"driver_type", "head", "baud_rate", "deprecation_status", "sidescan_type"};
        for (int s = 0; s < 5; ++s)
        {
            std::ostringstream schema;
            schema << "{\"title\":\"schema " << s << "\",\"properties\":{";
            for (int k = 0; k < 5; ++k)
            {
                // The start key rotates with s, so the five schemas hold the same five properties
                // in different orders. Enum values are the key's first letter and a digit, such as
                // h0 to h7 for head.
                schema << (k ? "," : "") << "\"" << keys[(k + s) % 5] << "\":{\"enum\":[";
                for (int v = 0; v < 8; ++v)
                    schema << (v ? "," : "") << "\"" << keys[(k + s) % 5][0] << v << "\"";
                schema << "]}";
            }
            schema << "}}";
            Write(inst / ("Drivers/Schema/s" + std::to_string(s) + ".json"), schema.str());
        }
        for (int e = 0; e < 20; ++e)
            Write(inst / ("Drv" + std::to_string(e) + ".exe"), "");
        // Index 0 must stay the line file: the baseline reads it by lines and parses everything
        // from index 1 on as JSON.
        files = {(inst / "drivers.io").string(), (inst / "Drivers/drivers.io.json").string()};
        for (int s = 0; s < 5; ++s)
            files.push_back((inst / ("Drivers/Schema/s" + std::to_string(s) + ".json")).string());
    }
    ~Installation() { fs::remove_all(root); }

    // Binary mode keeps the \r\n line ends as written. The temporary stream closes at the end of
    // the statement, so the text is on disk before the next step.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

Installation& Setup()
{
    // Built on the first call and shared by both benchmarks; the tree is removed when statics are
    // destroyed at exit.
    static Installation installation;
    return installation;
}

void BM_CatalogueLoadAndLists(benchmark::State& state)
{
    // Called ahead of the loop so that writing the files is not timed.
    Setup();
    for (auto _ : state)
    {
        CDriversIO io;
        benchmark::DoNotOptimize(io.Load());
        DriversIO::VectorListSink list;
        std::size_t items = 0;
        // The range covers the generated types 10 to 39 as well as twenty types that no generated
        // driver has.
        for (int type = 0; type < 50; ++type)
        {
            io.FillDriverCombo(type, list);
            items += list.items.size();
        }
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_CatalogueLoadAndLists)->Unit(benchmark::kMillisecond);

void BM_BaselineJsoncppAndLines(benchmark::State& state)
{
    const Installation& inst = Setup();
    for (auto _ : state)
    {
        std::size_t count = 0;
        {
            std::ifstream in(inst.files[0], std::ios::binary);
            std::string line;
            while (std::getline(in, line))
                count += line.size();
        }
        Json::CharReaderBuilder builder;
        for (std::size_t i = 1; i < inst.files.size(); ++i)
        {
            std::ifstream in(inst.files[i], std::ios::binary);
            Json::Value doc;
            std::string errors;
            Json::parseFromStream(builder, in, &doc, &errors);
            // For an object, size() counts top-level members: one for the drivers document, two
            // for a schema. The sum only keeps the work from being optimised away.
            count += doc.size();
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_BaselineJsoncppAndLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
