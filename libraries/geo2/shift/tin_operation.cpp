/*
 * Turns a TIN definition into an operation with its own loader and network, and runs heights
 * through that network in both directions. Construction fixes the working kind and tolerance of
 * the two ends, then load() fills the shift. After that forward() and reverse() take the same
 * path: convert the angle unit, test that the input matches, return the stored end if nothing
 * needs computing, otherwise shift the point and store both ends. Calls change both ends and the
 * shift's current triangle, so one operation must not serve two threads at once.
 */
#include "libraries/geo2/shift/tin_operation.h"

#include <algorithm>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/shift/grid_shift_operation.h"

namespace Rux::geo2
{

void register_tin_loader(const std::string& name, const tin_loader& prototype)
{
  loader_registry& registry = loader_registry::instance();
  if (!registry.find_tin_loader(name))
    registry.add_tin_loader(name, prototype.clone());
}

// ---- definitions ----

shift_tin::shift_tin() : shift("TIN shift", shift_kind_tin)
{
  dimension = shift_dimension::height;
  kind = tin_shift::tin_kind;
  format = -1;
  interpolation_method = -1;
}

std::unique_ptr<operation> shift_tin::create_operation() const
{
  if (dimension != shift_dimension::height)
    return nullptr;
  return std::make_unique<tin_height_operation>(kind, grid_format_name(format), scale, mask_value, file_name);
}

int32_t shift_tin::operation_type() const
{
  return dimension == shift_dimension::height ? operation_kind::tin_height : operation_kind::null;
}

// Paths are compared as plain strings, so two spellings of one file count as different.
bool shift_tin::equals_with_files(const shift& other) const
{
  const auto* o = dynamic_cast<const shift_tin*>(&other);
  return o && equals(other) && file_name == o->file_name;
}

shift_ylm::shift_ylm(const std::string& file)
{
  format = grid_format_from_name("ylm");
  interpolation_method = interpolation_tin;
  file_name = file;
}

shift_pro::shift_pro(const std::string& file)
{
  format = grid_format_from_name("pro");
  interpolation_method = interpolation_tin;
  file_name = file;
}

// ---- operations ----

tin_shift_operation::tin_shift_operation(uint16_t kind_in, int32_t op_type, std::string format,
                                         const std::array<double, 3>& scales_in, double mask)
    : operation(kind_in, kind_in, std::string(), std::string(), op_type), format_name(std::move(format)),
      definition_kind(kind_in), scales(scales_in), mask_value(mask)
{
  set_kind(kind_in);
}

tin_shift_operation::tin_shift_operation(const tin_shift_operation& other)
    : operation(other), format_name(other.format_name), definition_kind(other.definition_kind), scales(other.scales),
      mask_value(other.mask_value)
{
  // Copying reads the file again. If the other has no loader, after release() or for an
  // unregistered format, the copy starts with an empty network and shift_point() fails for every
  // point.
  if (other.loader_)
    load(other.loader_->file_name());
}

void tin_shift_operation::set_kind(uint16_t k)
{
  definition_kind = k;
  // Geographic degrees are worked in radians.
  const uint16_t working = (k & 0x200) ? uint16_t((k & ~0x200) | 0x100) : k;
  // Only the ends take the working kind; definition_kind keeps the degree bit. A kind of 0x0214
  // gives ends of 0x0114 with the radian tolerance.
  source.set(source.datum_name, source.datum_index, working);
  target.set(target.datum_name, target.datum_index, working);
  source.tolerance = target.tolerance = tin_tolerance(working);
}

void tin_shift_operation::load(const std::string& file_path)
{
  loader_.reset();
  const auto* prototype = dynamic_cast<const tin_loader*>(loader_registry::instance().find_tin_loader(format_name));
  if (!prototype)
    return;
  loader_ = prototype->clone();
  loader_->open(file_path);
  if (loader_->loaded)
    return;
  tin_mesh mesh;
  std::vector<Rux::cg::area> areas;
  if (!loader_->read_tin(mesh, areas))
    return;
  // The shift reads an empty list as no clipping, so an area without edges must not stay behind
  // and switch clipping on.
  areas.erase(std::remove_if(areas.begin(), areas.end(), [](const Rux::cg::area& a) { return a.edges.empty(); }),
              areas.end());
  shift.set_model(mesh, areas);
  // Asked after set_model(), which drops flat and broken triangles, so a file with no usable
  // triangle is triangulated too. triangulate() also clears the areas just set.
  if (!shift.has_triangles())
    shift.triangulate(true);
}

bool tin_shift_operation::shift_point(vertex3d& p, uint16_t kind_in, bool add)
{
  vertex3d q = p;
  try
  {
    if (!shift.prepare_point(q, kind_in))
      return false;
    const vertex3d s = shift.apply(q);
    // s.z is the height minus the model value, so p.z - s.z recovers the value. With height 50 and
    // value 30, s.z is 20: forward gives 20, reverse gives 80.
    p.z = add ? p.z + (p.z - s.z) : s.z;
    return true;
  }
  catch (const geo_error&)
  {
    return false;
  }
}

coordinate tin_shift_operation::answer_input(const coordinate& input, coordinate& end)
{
  // end must be the member source or target itself, because its address decides which one is the
  // opposite end.
  report_invalid_input(input, &end == &target ? source : target);
  (&end == &target ? source : target).clear_status();
  store(end, apply_input_policy(input.point, true));
  end.status = grid_validity::valid | grid_validity::height_failed;
  return end;
}

coordinate tin_shift_operation::forward(const coordinate& input)
{
  coordinate c = input;
  c.convert_angle_unit(source.kind);
  // Matching uses the converted copy, while answer_input() gets the input in its own unit.
  if (!source_matches(c))
    return answer_input(input, target);
  if (!needs_forward(c.point))
    return target;
  store(source, c.point);
  vertex3d r = c.point;
  if (shift_point(r, c.kind, false))
    store(target, r);
  else
  {
    store(target, apply_area_policy(c.point, true));
    target.status |= grid_validity::height_failed;
  }
  return target;
}

coordinate tin_shift_operation::reverse(const coordinate& input)
{
  coordinate c = input;
  c.convert_angle_unit(target.kind);
  if (!target_matches(c))
    return answer_input(input, source);
  if (!needs_reverse(c.point))
    return source;
  store(target, c.point);
  // The shift leaves x and y alone, so the model is read at the same place as in forward(): 20
  // with value 30 returns to 50.
  vertex3d r = c.point;
  if (shift_point(r, c.kind, true))
    store(source, r);
  else
  {
    store(source, apply_area_policy(c.point, true));
    source.status |= grid_validity::height_failed;
  }
  return source;
}

tin_height_operation::tin_height_operation(uint16_t kind_in, const std::string& format,
                                           const std::array<double, 3>& scales_in, double mask,
                                           const std::string& file_path)
    : tin_shift_operation(kind_in, operation_kind::grid_height, format, scales_in, mask)
{
  // The base constructor has already run set_kind(), so the ends keep the kind passed in and only
  // definition_kind changes, for example from 0x1014 to 0x10F0.
  definition_kind = uint16_t((definition_kind & 0xFFF0) | 0x00F0);
  load(file_path);
}

tin_height_operation::tin_height_operation(const tin_shift_operation& other) : tin_shift_operation(other)
{}

} // namespace Rux::geo2
