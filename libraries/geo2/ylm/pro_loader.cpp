/*
 * Reads the point records of a project file, links one layer's points into a triangle network and
 * hands that network to the caller as a terrain mesh. read_project builds a group tree with one
 * named child per project layer; read_tin walks that tree with small visitors that find a layer by
 * name and keep pointers to what they meet. Those pointers lead into the tree, so the tree has to
 * outlive the visitors, and read_tin copies vertices and triangles out before it goes.
 */
#include "libraries/geo2/ylm/pro_loader.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/tag.h"
#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/ylm/ylm_loader.h"
#include "libraries/geometry/delaunay_triangulation.h"

namespace Rux::geo2::pro
{

namespace
{

constexpr std::uint32_t name_key = Rux::cad::tag("name");
constexpr std::uint32_t text_key = Rux::cad::tag("text");

// Gives group_visitor a target before any match, so match can be walked without a null test. The
// static lives until the program ends, so the pointer stays valid.
const Rux::cad::group& empty_group()
{
  static const Rux::cad::group g;
  return g;
}

const Rux::cad::triangle_mesh& empty_mesh()
{
  static const Rux::cad::triangle_mesh m;
  return m;
}

// The point records of one layer, in record order.
std::vector<Rux::cad::point3> layer_points(CTMProjectFile& project, int layer)
{
  Rux::tm::CTMEngine& engine = project.Engine();
  std::vector<Rux::cad::point3> points;
  int count = 0;
  if (engine.TM_GetObjectCount(&count) != 0)
    return points;
  // Records are numbered from 1 up to and including count. One that cannot be read, is not a point
  // or lies on another layer is skipped without ending the loop.
  for (int record = 1; record <= count; ++record)
  {
    int type = 0, on_layer = 0, colour = 0, value5 = 0, link = 0, value7 = 0, value8 = 0, status = 0, n = 0;
    if (engine.TM_GetRecInfo(record, &type, &on_layer, &colour, &value5, &link, &value7, &value8, &status, &n) != 0 ||
        type != Rux::tm::TM_POINT || on_layer != layer)
      continue;
    int number = 0;
    Rux::cad::point3 p;
    // Coordinates are looked up by point number, not record number, so the record is translated
    // first; a failure in either call drops the point.
    if (engine.TM_PtRec2PtNum(record, &number) == 0 && engine.TM_GetPtXyz(number, &p.x, &p.y, &p.z) == 0)
      points.push_back(p);
  }
  return points;
}

// The points linked into a network; empty when they do not link (fewer than
// three, all on one line, or not finite).
Rux::cg::dtm_mesh link_points(const std::vector<Rux::cad::point3>& points, const Rux::cg::link_limits& limits)
{
  Rux::cg::dtm_mesh linked;
  if (points.size() < 3)
    return linked;
  // Laid out as x0, y0, x1, y1 and so on without heights, so a corner index i of the triangulation
  // is also the index of points[i].
  std::vector<double> coordinates;
  coordinates.reserve(points.size() * 2);
  for (const auto& p : points)
  {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return linked;
    coordinates.push_back(p.x);
    coordinates.push_back(p.y);
  }
  Rux::cg::dtm_mesh all;
  all.vertices = points;
  try
  {
    const Rux::cg::delaunay_triangulation d(coordinates);
    all.triangles.reserve(d.triangle_corners.size() / 3);
    // The triangulation runs clockwise; the network's triangles run counter-clockwise.
    for (size_t i = 0; i + 2 < d.triangle_corners.size(); i += 3)
      all.triangles.push_back({d.triangle_corners[i], d.triangle_corners[i + 2], d.triangle_corners[i + 1]});
  }
  catch (const std::exception&)
  {
    // Nothing has been added to linked yet, so the caller gets an empty network.
    return linked;
  }
  Rux::cg::filter_links(all, limits);

  // Only the points that a triangle still uses belong to the network.
  std::vector<std::uint32_t> index(points.size(), Rux::cg::delaunay_triangulation::invalid_index);
  // Vertices are numbered in the order the triangles first use them. With four points and the
  // single triangle (3, 0, 2), the new vertices are points 3, 0 and 2, the triangle becomes (0, 1,
  // 2) and point 1 is left out.
  for (const auto& t : all.triangles)
  {
    Rux::cg::dtm_mesh::triangle renumbered;
    for (int k = 0; k < 3; ++k)
    {
      std::uint32_t& slot = index[t[k]];
      if (slot == Rux::cg::delaunay_triangulation::invalid_index)
      {
        slot = static_cast<std::uint32_t>(linked.vertices.size());
        linked.vertices.push_back(points[t[k]]);
      }
      renumbered[k] = slot;
    }
    linked.triangles.push_back(renumbered);
  }
  return linked;
}

} // namespace

group_visitor::group_visitor(std::string wanted_name) : wanted(std::move(wanted_name)), match(&empty_group())
{}

// A later match overwrites an earlier one, so of several groups with the wanted name the last one
// visited counts.
bool group_visitor::enter_group(const Rux::cad::group& g)
{
  const auto name = g.string_properties.find(name_key);
  if (name != g.string_properties.end() && name->second == wanted)
    match = &g;
  return true;
}

mesh_visitor::mesh_visitor() : mesh(&empty_mesh())
{}

void mesh_visitor::visit(const Rux::cad::triangle_mesh& m)
{
  mesh = &m;
}

void area_visitor::visit(const Rux::cad::area& a)
{
  area = &a;
  found = true;
}

std::unique_ptr<Rux::cad::group> read_project(const std::string& path, const Rux::cg::link_limits& limits,
                                              const std::string& dtm_layer)
{
  // Opening a path that names no file would make a new project there.
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, so both failures
  // here end in the runtime_error that read_tin turns into a missing-file report.
  if (!std::filesystem::is_regular_file(path, ec))
    throw std::runtime_error(path + " cannot be read");
  CTMProjectFile project(path.c_str(), TRUE, FALSE, FALSE);
  if (project.m_nStatus != 0)
    throw std::runtime_error(path + " cannot be read");

  auto model = std::make_unique<Rux::cad::group>();
  const int layers = project.GetNumLayers();
  for (int i = 0; i < layers; ++i)
  {
    const std::string name = project.GetLayerName(i).GetString();
    auto layer = std::make_unique<Rux::cad::group>();
    layer->string_properties.set(name_key, name);
    // A distance of zero or less turns linking off; the layer then stays an empty group that can
    // still be found by name.
    if (name == dtm_layer && limits.distance > 0)
    {
      Rux::cg::dtm_mesh linked = link_points(layer_points(project, i), limits);
      if (!linked.triangles.empty())
      {
        auto mesh = std::make_unique<Rux::cad::triangle_mesh>();
        mesh->mesh = std::move(linked);
        mesh->string_properties.set(name_key, name);
        mesh->string_properties.set(text_key, name);
        layer->push_back(std::move(mesh));
      }
    }
    model->push_back(std::move(layer));
  }
  return model;
}

void pro_loader::register_prototype()
{
  register_tin_loader("pro", *this);
}

std::unique_ptr<tin_loader> pro_loader::clone() const
{
  return std::make_unique<pro_loader>(*this);
}

bool pro_loader::read_tin(tin_mesh& mesh, std::vector<Rux::cg::area>& areas)
{
  // Cleared first, so that a failed second read does not leave the answer of an earlier one.
  loaded = false;
  try
  {
    const Rux::cg::link_limits limits{settings::double_value("tin_link_distance_m", tin_link_distance_m),
                                      settings::double_value("tin_link_angle_deg", tin_link_angle_deg)};
    const std::string geoid_layer = settings::value("geoid_layer_name", geoid_layer_name);
    const std::string area_layer = settings::value("area_layer_name", area_layer_name);
    std::unique_ptr<Rux::cad::group> model;
    try
    {
      model = read_project(file_name(), limits, geoid_layer);
    }
    catch (const std::runtime_error&)
    {
      report_missing(file_name());
      return false;
    }

    group_visitor network_layer(geoid_layer);
    model->accept(network_layer);
    mesh_visitor network;
    network_layer.match->accept(network);
    // Copied, because the network belongs to model, which is destroyed when this block ends. If no
    // layer matched, the shared empty mesh is copied and loaded becomes false.
    mesh.vertices = network.mesh->mesh.vertices;
    mesh.triangles = network.mesh->mesh.triangles;
    // A project without a network is no model.
    loaded = !mesh.triangles.empty();

    group_visitor clip_layer(area_layer);
    model->accept(clip_layer);
    area_visitor clip;
    clip_layer.match->accept(clip);
    if (clip.found)
      areas.push_back(ylm::area_from_cad(*clip.area));
  }
  catch (const std::exception&)
  {
    // What was read so far stands.
  }
  return loaded;
}

} // namespace Rux::geo2::pro
