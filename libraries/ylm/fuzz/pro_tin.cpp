// Any bytes as a TIN model of the "pro" format (a line-database project): the
// loader answers true or false and never throws; a network it reads names only
// its own vertices, every triangle counter-clockwise, and the model built from
// it locates the centres of its triangles. A vertex may lie on no triangle:
// the network holds every linked point, also one whose links close none.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/geo2/shift/tin_shift.h"
#include "libraries/ylm/pro_loader.h"

namespace
{

[[noreturn]] void fail(const char* what)
{
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const RuxFuzzTempFolder folder("pro-tin");
  folder.Clear();
  const std::string path = folder.Path() + "/model.pro";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  Rux::geo2::pro::pro_loader loader;
  loader.open(path);
  Rux::geo2::tin_mesh mesh;
  std::vector<Rux::cg::area> areas;
  const bool loaded = loader.read_tin(mesh, areas);
  if (loaded != loader.loaded || loaded == mesh.triangles.empty())
    fail("result, loaded flag and network disagree");
  for (const auto& t : mesh.triangles)
  {
    if (t[0] >= mesh.vertices.size() || t[1] >= mesh.vertices.size() || t[2] >= mesh.vertices.size())
      fail("triangle names no vertex");
    const auto &a = mesh.vertices[t[0]], &b = mesh.vertices[t[1]], &c = mesh.vertices[t[2]];
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0)
      fail("triangle runs clockwise");
  }

  Rux::geo2::tin_shift shift;
  shift.set_model(mesh, areas);
  size_t asked = 0;
  for (const auto& t : shift.mesh().triangles)
  {
    if (++asked > 64)
      break;
    const auto& v = shift.mesh().vertices;
    Rux::geo2::vertex3d p{(v[t[0]].x + v[t[1]].x + v[t[2]].x) / 3, (v[t[0]].y + v[t[1]].y + v[t[2]].y) / 3, 0.0};
    if (shift.prepare_point(p, 0x1014) &&
        (shift.current_index() < 0 || size_t(shift.current_index()) >= shift.mesh().triangles.size()))
      fail("located triangle out of range");
  }
  return 0;
}
