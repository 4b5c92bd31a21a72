// Lexing speed over real WKT texts, beside a baseline that only classifies each byte of
// the same text once (the least any lexer must do).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "libraries/geo2/wkt/const_wkt_object.h"
#include "libraries/geo2/wkt/lexer.h"
#include "libraries/geo2/wkt/wkt_object.h"

using namespace Rux::geo2::wkt;

namespace
{

const std::string& corpus()
{
  // A static local is filled once, at the first call. The benchmarks call this ahead of their
  // timed loops, so reading the file is never part of a measurement.
  static const std::string text = [] {
    std::ifstream in(std::string(RUX_WKT_SOURCE_DIR) + "/tests/testdata/projinfo_wkt1.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string one = ss.str();
    // Whole copies are appended, so no object is cut in the middle: a file of 300,000 bytes is
    // taken four times and gives 1,200,000.
    std::string all;
    // About a megabyte, so that the timing is not of the cache alone.
    while (all.size() < (1u << 20))
      all += one;
    return all;
  }();
  return text;
}

void baseline_classify_bytes(benchmark::State& state)
{
  const std::string& text = corpus();
  static const std::array<uint8_t, 256> classes = [] {
    std::array<uint8_t, 256> c{};
    for (int i = 0; i < 256; ++i)
    {
      const char ch = static_cast<char>(i);
      // Setting bit 0x20 folds capitals onto small letters, so 'A' (0x41) is tested as 'a' (0x61).
      // Bytes from 0x80 up fall outside both ranges and get class 0.
      c[i] = (ch >= '0' && ch <= '9') ? 1 : ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') ? 2 : (ch == '"') ? 3 : 0;
    }
    return c;
  }();
  for (auto _ : state)
  {
    uint64_t histogram[4] = {};
    for (char ch : text)
      ++histogram[classes[static_cast<uint8_t>(ch)]];
    // Without a use of the counts the compiler could drop the whole counting loop.
    benchmark::DoNotOptimize(histogram);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(baseline_classify_bytes);

void lexer_tokenize(benchmark::State& state)
{
  const std::string& text = corpus();
  // The lexer and the vector outlive the iterations: tokenize_into() clears the vector but keeps
  // its capacity, so later passes time scanning rather than allocation.
  lexer lx({0});
  std::vector<token> toks;
  for (auto _ : state)
  {
    lx.tokenize_into(text, toks);
    benchmark::DoNotOptimize(toks.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(lexer_tokenize);

void tree_parse(benchmark::State& state)
{
  const std::string& text = corpus();
  for (auto _ : state)
  {
    // The tree is made and destroyed inside the loop, so the time covers freeing its nodes as well
    // as parsing.
    wkt_object tree(text);
    benchmark::DoNotOptimize(tree.children.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(tree_parse);

void view_build(benchmark::State& state)
{
  const std::string& text = corpus();
  for (auto _ : state)
  {
    // This covers copying the text, lexing it, linking the nodes and releasing them all again.
    const_wkt_object view(text);
    benchmark::DoNotOptimize(view.first_child());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(view_build);

} // namespace

BENCHMARK_MAIN();
