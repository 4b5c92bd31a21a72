/*
 * Turns a line-database project into the network and clip area of a TIN model. `read_tin` gets a
 * CAD model from `read_project`, then searches it in two stages for each result: one visitor picks
 * the layer by name, a second, started at that layer, picks the mesh or area. The visitors keep
 * bare pointers into the model, so their finds must be copied out while it lives.
 */
#include "libraries/ylm/pro_loader.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "libraries/cad/pro_reader.h"
#include "libraries/cad/tag.h"
#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/ylm/ylm_loader.h"
#include "platform/mfc/Encoding.h"

namespace Rux::geo2::pro
{

namespace
{

constexpr std::uint32_t name_key = Rux::cad::tag("name");

// Being static, the group outlives every visitor, so a search without a match can be walked like
// any other and yields nothing.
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

} // namespace

group_visitor::group_visitor(std::string wanted_name) : wanted(std::move(wanted_name)), match(&empty_group())
{}

bool group_visitor::enter_group(const Rux::cad::group& g)
{
  const auto name = g.string_properties.find(name_key);
  if (name != g.string_properties.end() && name->second == wanted)
    match = &g;
  // Going on below a match lets a later group of the same name, even a nested one, replace it.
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

std::unique_ptr<Rux::cad::group> read_project(const std::string& path, const Rux::cg::link_limits& limits)
{
  // Opening a path that names no file would make a new project there.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw std::runtime_error(path + " cannot be read");
  Rux::cad::pro::reader reader;
  reader.link_distance = limits.distance;
  reader.link_angle = limits.angle_deg;
  auto model = std::make_unique<Rux::cad::group>();
  std::u16string wide;
  try
  {
    wide = Rux::utf8_to_utf16(path);
  }
  catch (const std::exception&)
  {
    // Rethrown as the type that `read_tin` reports as a missing file; any other exception would
    // only reach its outer handler.
    throw std::runtime_error(path + " cannot be read");
  }
  reader.convert(wide, *model, identity(), {});
  // The reader reports a project it cannot open and leaves the model without layers.
  if (model->children.empty() && reader.report.find("Error reading file") != std::string::npos)
    throw std::runtime_error(path + " cannot be read");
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
  // Cleared first, so that a loader used again does not keep true from an earlier read when this
  // one returns early.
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
      model = read_project(file_name(), limits);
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
    // Replaces what the caller's mesh held, whereas areas are appended. A fully linked 5 by 5 grid
    // gives 25 vertices and 32 triangles, two for each of 16 cells.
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
  // Set before the area search, so an exception there still leaves the network accepted.
  return loaded;
}

} // namespace Rux::geo2::pro
