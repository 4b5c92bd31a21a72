// Reading the 631 state-plane systems and building their operations, beside PROJ's proj_create of
// the same texts (its WKT parser and CRS objects) in the same run.
#include <benchmark/benchmark.h>

#include <proj.h>

#include <fstream>
#include <string>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/wkt/wkt_reader.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

const std::vector<std::string>& state_plane_texts()
{
  // The list is read once and shared by both benchmarks. A file that cannot be opened simply
  // leaves it empty, which each benchmark checks before its loop.
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    std::ifstream in("/usr/share/gdal/esri_StatePlane_extra.wkt");
    std::string line;
    while (std::getline(in, line))
    {
      const auto comma = line.find(',');
      // Only the first comma splits the line, so the commas inside the WKT survive:
      // 2000,PROJCS["x",...] is stored as PROJCS["x",...]. Lines without a comma or without PROJCS
      // are left out.
      if (comma != std::string::npos && line.find("PROJCS") != std::string::npos)
        out.push_back(line.substr(comma + 1));
    }
    return out;
  }();
  return texts;
}

void baseline_proj_create(benchmark::State& state)
{
  const std::vector<std::string>& texts = state_plane_texts();
  if (texts.empty())
  {
    state.SkipWithError("no state-plane list (gdal-data)");
    return;
  }
  // One context serves every pass, which keeps its creation out of the timing. It must outlive
  // each object created in it, so it is destroyed after the loop.
  PJ_CONTEXT* ctx = proj_context_create();
  for (auto _ : state)
    for (const std::string& text : texts)
    {
      PJ* crs = proj_create(ctx, text.c_str());
      benchmark::DoNotOptimize(crs);
      proj_destroy(crs);
    }
  proj_context_destroy(ctx);
  // An item is one system, not one pass over the list: 10 passes over 631 texts count as 6310.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void reader_build_operations(benchmark::State& state)
{
  const std::vector<std::string>& texts = state_plane_texts();
  if (texts.empty())
  {
    state.SkipWithError("no state-plane list (gdal-data)");
    return;
  }
  for (auto _ : state)
    for (const std::string& text : texts)
    {
      // A new reader and manager for each text keep one system from affecting the next; their
      // construction and destruction are timed too.
      wkt_reader reader;
      coordinate_manager manager;
      benchmark::DoNotOptimize(reader.read(text, manager, true));
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

} // namespace

BENCHMARK(baseline_proj_create)->Unit(benchmark::kMillisecond);
BENCHMARK(reader_build_operations)->Unit(benchmark::kMillisecond);
