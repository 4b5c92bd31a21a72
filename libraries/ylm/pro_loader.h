#pragma once
// TIN models kept in line-database projects (".pro"). The project is read into
// a CAD model by the project reader, one group per layer named after it; the
// engine links each layer's points into a network by its link rule (the
// geodetic settings "tin_link_distance_m" and "tin_link_angle_deg"). The loader
// then takes the last mesh of the group named by "geoid_layer_name" and the
// last area of the group named by "area_layer_name"; names are compared
// exactly. A project holds no areas of its own, so a model read from one has
// no clip areas unless the CAD model was given them.
//
// Registered beside the geometry-block loader by the programs' start-up hook
// (`register_geometry_tin_loaders`).

#include <memory>
#include <string>
#include <vector>

#include "libraries/cad/visitor.h"
#include "libraries/geo2/shift/tin_operation.h"
#include "libraries/geometry/dtm_links.h"

namespace Rux::geo2::pro
{

// Remembers the last group whose "name" property equals the wanted name; the
// visit goes on into every group. Without a match it points at an empty group.
class group_visitor : public Rux::cad::visitor
{
public:
  explicit group_visitor(std::string wanted_name);
  bool enter_group(const Rux::cad::group& g) override;

  std::string wanted;
  const Rux::cad::group* match;
};

// Remembers the last triangle mesh met; an empty mesh when none.
class mesh_visitor : public Rux::cad::visitor
{
public:
  mesh_visitor();
  void visit(const Rux::cad::triangle_mesh& m) override;

  const Rux::cad::triangle_mesh* mesh;
};

// Remembers the last area met.
class area_visitor : public Rux::cad::visitor
{
public:
  void visit(const Rux::cad::area& a) override;

  bool found = false;
  const Rux::cad::area* area = nullptr;
};

// The project at path as a CAD model, read by the project reader
// (libraries/cad/pro_reader.h): one group per layer, in layer order, with the
// layer's name; every layer whose points link under the limits (a positive
// distance) gets the triangle mesh of its network, each triangle
// counter-clockwise. Throws std::runtime_error when the project cannot be
// read; a missing file is never created.
std::unique_ptr<Rux::cad::group> read_project(const std::string& path, const Rux::cg::link_limits& limits);

class pro_loader : public tin_loader
{
public:
  void register_prototype() override;
  std::unique_ptr<tin_loader> clone() const override;
  // Never throws. True only when the geoid layer gave a network: a project
  // that cannot be read, a missing geoid layer or points that do not link
  // into triangles are a false result. The last area of the area layer, when
  // there is one, is appended to the areas.
  bool read_tin(tin_mesh& mesh, std::vector<Rux::cg::area>& areas) override;
};

} // namespace Rux::geo2::pro
