// Writes the seed corpus of the ylm TIN fuzz entry point: the test fixtures as geometry block
// files, one model per file.
//
//     make_ylm_tin_corpus <folder>
#include <cstdio>
#include <string>

#include "libraries/cad/file_writer.h"
#include "libraries/ylm/tests/ylm_fixtures.h"

using namespace Rux::geo2::ylm::test_support;

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: make_ylm_tin_corpus <folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  Rux::ylm::write_file(folder + "harbour", harbour_model());
  Rux::ylm::write_file(folder + "no_area_layer", harbour_model("GEOIDPOINTS", "OTHER"));
  Rux::cad::group loose;
  auto points = layer("GEOIDPOINTS");
  points->add_point({1, 2, 3});
  points->add_point({4, 5, 6});
  loose.push_back(std::move(points));
  Rux::ylm::write_file(folder + "points_only", loose);
  Rux::cad::group flat;
  auto net = layer("GEOIDPOINTS");
  net->push_back(mesh({{0, 0, 1}, {10, 0, 1}, {20, 0, 1}, {0, 10, 2}}, {{0, 1, 2}, {0, 1, 3}}));
  flat.push_back(std::move(net));
  Rux::ylm::write_file(folder + "degenerate", flat);
  return 0;
}
