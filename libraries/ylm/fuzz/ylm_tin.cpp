// Any bytes as a TIN model file of the "ylm" format: the loader answers true or false and never
// throws; a network it reads names only its own vertices, and the model built from it locates
// the centres of its triangles to triangles that exist.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/geo2/shift/tin_shift.h"
#include "libraries/ylm/ylm_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The loader reads files: each input passes through one file of a scratch folder.
  static const RuxFuzzTempFolder folder("ylm-tin");
  folder.Clear();
  const std::string path = folder.Path() + "/model.ylmvom";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  Rux::geo2::ylm::ylm_loader loader;
  loader.open(path);
  Rux::geo2::tin_mesh mesh;
  std::vector<Rux::cg::area> areas;
  const bool loaded = loader.read_tin(mesh, areas);
  if (loaded != loader.loaded || (!loaded && !mesh.vertices.empty()))
  {
    std::fprintf(stderr, "result and loaded flag disagree\n");
    std::abort();
  }
  for (const auto& t : mesh.triangles)
    if (t[0] >= mesh.vertices.size() || t[1] >= mesh.vertices.size() || t[2] >= mesh.vertices.size())
    {
      std::fprintf(stderr, "triangle names no vertex\n");
      std::abort();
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
    {
      std::fprintf(stderr, "located triangle %d out of range\n", shift.current_index());
      std::abort();
    }
  }
  return 0;
}
