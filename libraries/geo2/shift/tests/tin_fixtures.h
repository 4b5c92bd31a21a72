#pragma once
// A TIN loader of a small text form, for tests of the TIN operation and the geoid TIN.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/shift/tin_operation.h"

namespace Rux::geo2::test_support
{

// A loader of a small text form: "v x y z" vertices, "t a b c" triangles, "a" starts an area and
// "r hole x y x y ..." adds a ring to it.
class text_tin_loader : public tin_loader
{
public:
  void register_prototype() override { register_tin_loader("ylm", *this); }
  std::unique_ptr<tin_loader> clone() const override { return std::make_unique<text_tin_loader>(*this); }
  bool read_tin(tin_mesh& mesh, std::vector<Rux::cg::area>& areas) override
  {
    ++reads;
    std::ifstream in(file_name());
    if (!in)
      return false;
    std::string line;
    while (std::getline(in, line))
    {
      std::istringstream s(line);
      std::string key;
      s >> key;
      if (key == "v")
      {
        vertex3d v;
        s >> v.x >> v.y >> v.z;
        mesh.vertices.push_back(v);
      }
      else if (key == "t")
      {
        tin_mesh::triangle t;
        s >> t[0] >> t[1] >> t[2];
        mesh.triangles.push_back(t);
      }
      else if (key == "a")
        areas.emplace_back();
      else if (key == "r" && !areas.empty())
      {
        Rux::cg::area::edge ring;
        s >> ring.hole;
        Rux::cg::point p;
        while (s >> p.x >> p.y)
          ring.points.push_back(p);
        areas.back().edges.push_back(ring);
      }
    }
    loaded = true;
    return true;
  }
  static inline int reads = 0;
};

} // namespace Rux::geo2::test_support
