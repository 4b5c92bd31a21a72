/*
 * Reads a TIN and its clip areas from a CAD model file for the geodetic library. read_tin opens
 * the file, has it read into a group, and calls read_mesh and then read_areas on that group. Both
 * find their layer by name and send a visitor into it, which gathers what it meets and sets its
 * found flag. area_from_cad turns the boundary of one area into plain rings. A missing layer
 * travels as an exception up to read_tin, which turns it into its result.
 */
#include "libraries/ylm/ylm_loader.h"

#include <stdexcept>

#include "libraries/cad/payload_reader.h"
#include "libraries/cad/tag.h"
#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/ylm/pro_loader.h"
#include "platform/win32/FileStream.h"

namespace Rux::cad
{

void mesh_visitor::visit(const triangle_mesh& m)
{
  if (found)
    return;
  vertices = m.mesh.vertices;
  triangles = m.mesh.triangles;
  found = true;
}

} // namespace Rux::cad

namespace Rux::geo2::ylm
{

namespace
{

constexpr std::uint32_t name_key = Rux::cad::tag("name");

// Collects the points of the 2D polylines of one edge; anything else spoils it.
class ring_collector : public Rux::cad::geom::visitor
{
public:
  void visit(const Rux::cad::geom::spline&) override { spoiled = true; }
  void visit(const Rux::cad::geom::elliptical_arc&) override { spoiled = true; }
  void visit(const Rux::cad::geom::arc_3d&) override { spoiled = true; }
  void visit(const Rux::cad::geom::arc&) override { spoiled = true; }
  void visit(const Rux::cad::geom::line_3d&) override { spoiled = true; }
  void visit(const Rux::cad::geom::line& l) override
  {
    // Parts are joined by appending, so a point that ends one part and starts the next stands in
    // the ring twice.
    for (const auto& v : l.vertices)
      points.push_back({v.x, v.y});
  }

  std::vector<Rux::cg::point> points;
  bool spoiled = false;
};

} // namespace

void area_visitor::visit(const Rux::cad::area& a)
{
  found = true;
  areas.push_back(area_from_cad(a));
}

const Rux::cad::primitive& find_named_element(const Rux::cad::group& group, const std::string& name)
{
  for (const Rux::cad::primitive& child : group.children)
  {
    const auto text = child.string_properties.find(name_key);
    if (text != child.string_properties.end() && text->second == name)
      return child;
  }
  throw std::runtime_error("no group element named '" + name + "' found");
}

bool read_mesh(tin_mesh& mesh, const Rux::cad::group& group, const std::string& layer_name)
{
  Rux::cad::mesh_visitor visitor;
  find_named_element(group, layer_name).accept(visitor);
  if (!visitor.found)
    return false;
  mesh.vertices = std::move(visitor.vertices);
  mesh.triangles = std::move(visitor.triangles);
  return true;
}

void read_areas(std::vector<Rux::cg::area>& areas, const Rux::cad::group& group, const std::string& layer_name)
{
  area_visitor visitor;
  find_named_element(group, layer_name).accept(visitor);
  if (visitor.found)
    areas = std::move(visitor.areas);
}

Rux::cg::area area_from_cad(const Rux::cad::area& area)
{
  Rux::cg::area out;
  for (const Rux::cad::area_edge& edge : area.edges)
  {
    // A new collector for each edge keeps the points of one ring out of the next.
    ring_collector ring;
    for (const Rux::cad::geom::primitive& part : edge.parts)
    {
      part.accept(ring);
      // Rings finished earlier are dropped as well: an area with one line ring and one arc ring
      // comes back without edges.
      if (ring.spoiled)
        return {};
    }
    out.edges.push_back({std::move(ring.points), edge.inner});
  }
  return out;
}

void ylm_loader::register_prototype()
{
  register_tin_loader("ylm", *this);
}

bool ylm_loader::read_tin(tin_mesh& mesh, std::vector<Rux::cg::area>& areas)
{
  // Cleared first, so that a failure before read_mesh cannot return the result of an earlier read.
  loaded = false;
  try
  {
    const std::string geoid_layer = settings::value("geoid_layer_name", geoid_layer_name);
    const std::string area_layer = settings::value("area_layer_name", area_layer_name);
    Rux::InFile in(file_name(), std::ios::binary);
    if (!in)
    {
      report_missing(file_name());
      return false;
    }
    const std::unique_ptr<Rux::cad::group> model = ::Rux::ylm::read_model(in);
    // The mesh goes first: if the area layer is missing, read_areas throws with loaded already
    // set, and the network still counts as read.
    loaded = read_mesh(mesh, *model, geoid_layer);
    read_areas(areas, *model, area_layer);
  }
  catch (const std::exception&)
  {
    // An unreadable file or a missing layer: what was read so far stands.
  }
  return loaded;
}

void register_geometry_tin_loaders()
{
  ylm_loader().register_prototype();
  pro::pro_loader().register_prototype();
}

} // namespace Rux::geo2::ylm
