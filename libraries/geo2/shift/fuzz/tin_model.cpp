// A TIN model built from any points, triangles and clip areas, triangulated with any link limits
// and asked at any points: a point is found or refused and a found one gets a finite value,
// never a crash, a read outside the mesh or an exception other than the triangulation's refusal.
//
// Input (little-endian): vertex count byte, triangle count byte, ring count byte, flags byte
// (bit 0: triangulate, bit 1: filter links), two doubles (link distance, link angle); then the
// vertices (three doubles each), the triangles (three u32 each), the rings (a point count byte,
// a hole byte, then two doubles per point; a hole byte of 2 starts a new area), and the rest as
// query points (two doubles each).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/shift/tin_shift.h"

using Rux::geo2::tin_mesh;
using Rux::geo2::vertex3d;

namespace
{

struct reader
{
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  bool take(void* out, size_t n)
  {
    if (size - at < n)
      return false;
    std::memcpy(out, data + at, n);
    at += n;
    return true;
  }
  double number()
  {
    double v = 0.0;
    take(&v, sizeof v);
    return v;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  reader in{data, size};
  uint8_t head[4] = {};
  if (!in.take(head, 4))
    return 0;
  const double distance = in.number(), angle = in.number();
  tin_mesh mesh;
  for (int i = 0; i < head[0]; ++i)
  {
    vertex3d v;
    v.x = in.number();
    v.y = in.number();
    v.z = in.number();
    mesh.vertices.push_back(v);
  }
  for (int i = 0; i < head[1]; ++i)
  {
    tin_mesh::triangle t{};
    in.take(t.data(), sizeof t);
    mesh.triangles.push_back(t);
  }
  std::vector<Rux::cg::area> areas(1);
  for (int i = 0; i < head[2]; ++i)
  {
    uint8_t count = 0, hole = 0;
    in.take(&count, 1);
    in.take(&hole, 1);
    if (hole == 2)
      areas.emplace_back();
    Rux::cg::area::edge ring;
    ring.hole = hole == 1;
    for (int k = 0; k < count; ++k)
    {
      const double x = in.number(), y = in.number();
      ring.points.push_back({x, y});
    }
    areas.back().edges.push_back(ring);
  }
  if (areas.front().edges.empty())
    areas.clear();

  Rux::geo2::settings::set_value("tin_link_distance_m", std::to_string(distance));
  Rux::geo2::settings::set_value("tin_link_angle_deg", std::to_string(angle));
  Rux::geo2::tin_shift shift;
  shift.set_model(mesh, areas);
  if (head[3] & 1)
  {
    try
    {
      shift.triangulate((head[3] & 2) != 0);
    }
    catch (const std::runtime_error&)
    {}
  }
  for (const auto& t : shift.mesh().triangles)
    if (t[0] >= shift.mesh().vertices.size() || t[1] >= shift.mesh().vertices.size() ||
        t[2] >= shift.mesh().vertices.size())
    {
      std::fprintf(stderr, "triangle names no vertex\n");
      std::abort();
    }
  while (in.size - in.at >= 16)
  {
    Rux::geo2::vertex3d p{in.number(), in.number(), 0.0};
    for (const uint16_t kind : {uint16_t(0x1014), uint16_t(0x112)})
    {
      if (!shift.prepare_point(p, kind))
        continue;
      if (shift.current_index() < 0 || size_t(shift.current_index()) >= shift.mesh().triangles.size())
      {
        std::fprintf(stderr, "located triangle %d out of range\n", shift.current_index());
        std::abort();
      }
      try
      {
        const double z = shift.apply(p).z;
        if (std::isfinite(p.x) && std::isfinite(p.y) && !std::isfinite(z) && std::fabs(p.x) < 1e100 &&
            std::fabs(p.y) < 1e100)
        {
          const auto& c = shift.current();
          std::fprintf(stderr, "no finite value at (%g, %g) in %g %g %g / %g %g %g / %g %g %g\n", p.x, p.y, c[0].x,
                       c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z);
          std::abort();
        }
      }
      catch (const Rux::geo2::undefined_result&)
      {}
    }
  }
  return 0;
}
