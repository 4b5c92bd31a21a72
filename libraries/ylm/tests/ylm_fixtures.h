#pragma once
// CAD models of TIN files, for the loader's tests and for its fuzz corpus: layers (named groups)
// holding meshes, areas and points, in the form the geometry block writer stores.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "libraries/cad/primitive.h"
#include "libraries/cad/tag.h"

namespace Rux::geo2::ylm::test_support
{

using ring = std::pair<std::vector<Rux::vertex<double>>, bool>; // points, hole

inline std::unique_ptr<Rux::cad::group> layer(const std::string& name)
{
  auto g = std::make_unique<Rux::cad::group>();
  g->string_properties.set(Rux::cad::tag("name"), name);
  return g;
}

inline std::unique_ptr<Rux::cad::triangle_mesh> mesh(std::vector<Rux::cad::point3> vertices,
                                                     std::vector<std::array<std::uint32_t, 3>> triangles)
{
  auto m = std::make_unique<Rux::cad::triangle_mesh>();
  m->mesh.vertices = std::move(vertices);
  m->mesh.triangles = std::move(triangles);
  return m;
}

// One edge per ring, each a single 2D polyline; an arc ring (empty points) holds one arc instead.
inline std::unique_ptr<Rux::cad::area> area(const std::vector<ring>& rings)
{
  auto a = std::make_unique<Rux::cad::area>();
  for (const auto& [points, hole] : rings)
  {
    Rux::cad::area_edge edge;
    edge.inner = hole;
    if (points.empty())
      edge.parts.push_back(new Rux::cad::geom::arc(0.0, 1.0, 5.0, {0.0, 0.0}, true));
    else
    {
      auto line = new Rux::cad::geom::line;
      line->vertices = points;
      edge.parts.push_back(line);
    }
    a->edges.push_back(std::move(edge));
  }
  return a;
}

// A square of side 100 at the origin cut into two triangles whose corners carry 40, 42, 45 and 41,
// and a second mesh that the loader must pass over; the area layer clips to [10, 90]^2 with a hole
// [40, 60]^2, then holds a second area and an area bounded by an arc.
inline Rux::cad::group harbour_model(const std::string& geoid_layer = "GEOIDPOINTS",
                                     const std::string& area_layer = "GEOIDAREA")
{
  Rux::cad::group root;
  auto points = layer(geoid_layer);
  points->push_back(mesh({{0, 0, 40}, {100, 0, 42}, {100, 100, 45}, {0, 100, 41}}, {{0, 1, 2}, {0, 2, 3}}));
  points->push_back(mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
  root.push_back(std::move(points));
  auto areas = layer(area_layer);
  areas->push_back(
      area({{{{10, 10}, {90, 10}, {90, 90}, {10, 90}}, false}, {{{40, 40}, {60, 40}, {60, 60}, {40, 60}}, true}}));
  areas->push_back(area({{{{200, 200}, {210, 200}, {210, 210}}, false}}));
  areas->push_back(area({{{}, false}}));
  root.push_back(std::move(areas));
  return root;
}

} // namespace Rux::geo2::ylm::test_support
