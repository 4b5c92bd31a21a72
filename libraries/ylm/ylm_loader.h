#pragma once
// TIN models kept in geometry block files. The file is read into a CAD model;
// the first triangle mesh of the geoid layer is the network and the areas of
// the area layer are its clip areas. The layers are the root's direct children
// named by the geodetic settings "geoid_layer_name" and "area_layer_name";
// names are compared exactly.
//
// The geodetic library below knows nothing of CAD files, so the loader
// reaches the registry through the start-up hook that geo2_initialize runs:
// a program installs `register_geometry_tin_loaders` with
// `set_tin_loader_hook` before the library starts.

#include <memory>
#include <string>
#include <vector>

#include "libraries/cad/visitor.h"
#include "libraries/geo2/shift/tin_operation.h"
#include "libraries/geometry/area.h"

namespace Rux::cad
{

// Keeps a copy of the first triangle mesh met; later meshes are ignored.
class mesh_visitor : public visitor
{
public:
  void visit(const triangle_mesh& m) override;

  bool found = false;
  std::vector<point3> vertices;
  std::vector<std::array<std::uint32_t, 3>> triangles;
};

} // namespace Rux::cad

namespace Rux::geo2::ylm
{

// Collects every area met, converted by area_from_cad.
class area_visitor : public Rux::cad::visitor
{
public:
  void visit(const Rux::cad::area& a) override;

  bool found = false;
  std::vector<Rux::cg::area> areas;
};

// The first direct child whose "name" property equals name; std::runtime_error
// "no group element named '<name>' found" when there is none.
const Rux::cad::primitive& find_named_element(const Rux::cad::group& group, const std::string& name);
// The first mesh of the named layer replaces the output's vertices and
// triangles; false (output untouched) when the layer holds none.
bool read_mesh(tin_mesh& mesh, const Rux::cad::group& group, const std::string& layer_name);
// The areas of the named layer replace the output when there is at least one.
void read_areas(std::vector<Rux::cg::area>& areas, const Rux::cad::group& group, const std::string& layer_name);
// One ring per edge, the points of its boundary polylines one after another,
// with the edge's hole flag. A boundary part that is not a 2D polyline makes
// the whole area empty.
Rux::cg::area area_from_cad(const Rux::cad::area& area);

class ylm_loader : public tin_loader
{
public:
  void register_prototype() override;
  std::unique_ptr<tin_loader> clone() const override { return std::make_unique<ylm_loader>(*this); }
  // Never throws: an unreadable file or a missing geoid layer is a false
  // result; a missing area layer leaves the areas as given.
  bool read_tin(tin_mesh& mesh, std::vector<Rux::cg::area>& areas) override;
};

// The start-up hook of the programs: registers the geometry-file TIN loaders,
// "ylm" and the line-database project loader "pro" (pro_loader.h).
void register_geometry_tin_loaders();

} // namespace Rux::geo2::ylm
