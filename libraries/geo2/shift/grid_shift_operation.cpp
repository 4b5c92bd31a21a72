#include "libraries/geo2/shift/grid_shift_operation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/shift/loader.h"

namespace Rux::geo2
{

namespace
{

constexpr double grid_operation_epsilon = 2.220446049250313e-16;
constexpr double grid_ellipsoid_tolerance = 0.001;
// How far beyond a grid's edge, in node spacings, an estimate of the reverse still takes the edge's
// shift, as PROJ's interpolation takes it.
constexpr double interpolation_band = 1e-4;

// Whether preparing `estimate` into `prepared` moved it by no more than the interpolation band
// (a longitude brought into the grid's turn is not moved).
bool within_interpolation_band(const bounded_shift& g, const vertex3d& estimate, const vertex3d& prepared,
                               uint16_t kind, double close)
{
  double moved_x = estimate.x - prepared.x;
  if (kind & 0x0F00)
    moved_x = std::remainder(moved_x, 2.0 * pi);
  const double moved_y = estimate.y - prepared.y;
  return std::fabs(moved_x) <= std::max(close, interpolation_band * g.x_step) &&
         std::fabs(moved_y) <= std::max(close, interpolation_band * g.y_step);
}

// Geographic degrees are worked in radians.
uint16_t grid_operation_kind(uint16_t kind)
{
  return (kind & kind_bits::degree) ? uint16_t((kind & ~kind_bits::degree) | kind_bits::radian) : kind;
}

// The method and fallback of the operation on a sub-grid's shared grid: the fallback serves
// only a spline, and a spline never falls back on itself.
template <class Grid> void set_sub_grid_methods(Grid& g, int32_t method, int32_t fallback)
{
  const auto norm = [](int32_t m) { return m == 0 || m == 1 ? m : -1; };
  g.method = norm(method);
  const int32_t f = norm(fallback);
  g.fallback_method = g.method != grid_method::spline || f == grid_method::spline ? grid_method::none : f;
}

bool grid_axes_match(const datum_ellipsoid& a, const ellipsoid& e, double tolerance)
{
  return std::fabs(a.a - e.a) < tolerance && std::fabs(a.b - e.b) < tolerance;
}

} // namespace

grid_shift_operation::grid_shift_operation(uint16_t kind_in, int32_t op_type, int32_t method_in, int32_t fallback,
                                           std::string format, const std::array<double, 3>& scale_in, double mask)
    : operation(grid_operation_kind(kind_in), grid_operation_kind(kind_in), "", "", op_type),
      format_name(std::move(format)), method(method_in), fallback_method(fallback), shift_kind(kind_in),
      scale(scale_in), mask_value(mask)
{}

grid_shift_operation::grid_shift_operation(const grid_shift_operation& other)
    : operation(other), format_name(other.format_name), method(other.method), fallback_method(other.fallback_method),
      shift_kind(other.shift_kind), scale(other.scale), mask_value(other.mask_value)
{
  for (const auto& g : other.subgrids)
    subgrids.push_back(owned_copy(*g));
}

void grid_shift_operation::set_kind(uint16_t k)
{
  shift_kind = k;
  source.set(source.datum_name, source.datum_index, grid_operation_kind(k));
  target.set(target.datum_name, target.datum_index, grid_operation_kind(k));
}

void grid_shift_operation::add_subgrid(const bounded_shift& shift)
{
  subgrids.push_back(owned_copy(shift));
}

void grid_shift_operation::add_subgrid(const bounded_shift& shift, const std::string& parent)
{
  if (!parent.empty())
    for (const auto& g : subgrids)
      if (bounded_shift* p = g->find_by_name(parent))
      {
        p->add_child(shift);
        return;
      }
  add_subgrid(shift);
}

bounded_shift* grid_shift_operation::find_subgrid(const std::string& name) const
{
  if (name.empty())
    return nullptr;
  for (const auto& g : subgrids)
    if (bounded_shift* found = g->find_by_name(name))
      return found;
  return nullptr;
}

bounded_shift* grid_shift_operation::subgrid(size_t index) const
{
  if (subgrids.empty())
    return nullptr;
  return index < subgrids.size() ? subgrids[index].get() : subgrids.front().get();
}

bounded_shift* grid_shift_operation::subgrid_for(const vertex3d& point) const
{
  if (subgrids.empty())
    return nullptr;
  // A file of one top-level grid still answers from the child that holds the point.
  if (subgrids.size() == 1)
  {
    const bounded_shift* inner = subgrids.front()->innermost_at(point);
    return inner ? const_cast<bounded_shift*>(inner) : subgrids.front().get();
  }
  bounded_shift* first = nullptr;
  bounded_shift* strict = nullptr;
  for (const auto& g : subgrids)
    if (g->contains(point))
    {
      if (!first)
        first = g.get();
      if (!strict && g->contains_strictly(point))
        strict = g.get();
    }
  bounded_shift* chosen = strict ? strict : first;
  // The children are owned through the list, so the innermost one may be prepared and loaded.
  return chosen ? const_cast<bounded_shift*>(chosen->innermost_at(point)) : nullptr;
}

std::unique_ptr<grid_loader> grid_shift_operation::create_loader() const
{
  const grid_loader* prototype = loader_registry::instance().find_grid_loader(format_name);
  return prototype ? prototype->clone() : nullptr;
}

bool grid_shift_operation::init_loader(grid_loader& l, const std::string& file, double scale_value, double mask) const
{
  l.reset();
  l.set_scale(shift_kind, scale_value, mask);
  l.open(file);
  return l.read_header_and_size();
}

bool grid_shift_operation::matches_datums(const geodetic_datum& first, const geodetic_datum& second) const
{
  return target_ellipsoid_matches(first.ellipsoid, grid_ellipsoid_tolerance) &&
         source_ellipsoid_matches(second.ellipsoid, grid_ellipsoid_tolerance);
}

uint16_t grid_shift_operation::failure_flags() const
{
  uint16_t flags = 0;
  if (horizontal())
    flags |= grid_validity::position_failed | grid_validity::valid;
  if (vertical())
    flags |= grid_validity::height_failed;
  return flags;
}

vertex3d grid_shift_operation::failure_result(const vertex3d& p, uint16_t& flags)
{
  vertex3d r = p;
  flags = grid_validity::valid;
  if (horizontal())
  {
    flags |= grid_validity::position_failed;
    r = apply_area_policy(r, false);
  }
  if (vertical())
  {
    flags |= grid_validity::height_failed;
    r = apply_area_policy(r, true);
  }
  return r;
}

vertex3d grid_shift_operation::apply_forward(const vertex3d& p, const bounded_shift* g, uint16_t kind, uint16_t& flags)
{
  try
  {
    if (g)
    {
      bounded_shift* s = subgrid_for(p);
      vertex3d q = p;
      if (s && s->prepare_point(q, kind))
      {
        const vertex3d out = s->apply(q);
        flags = grid_validity::valid;
        return {p.x - q.x + out.x, p.y - q.y + out.y, p.z - q.z + out.z};
      }
    }
  }
  catch (const geo_error&)
  {}
  return failure_result(p, flags);
}

bounded_shift* grid_shift_operation::reverse_subgrid_at(const vertex3d& point) const
{
  // The grid a target or an estimate of the reverse belongs to, chosen as PROJ chooses it: the
  // first top-level grid whose extent, grown by the selection band, holds the point, then down
  // its children the same way.
  const auto near = [&](const bounded_shift& g) {
    return g.contains_within(point, selection_band * (g.x_step + g.y_step));
  };
  for (const auto& top : subgrids)
  {
    if (!near(*top))
      continue;
    bounded_shift* g = top.get();
    for (bool descended = true; descended;)
    {
      descended = false;
      for (const auto& child : g->children)
        if (child && near(*child))
        {
          g = child.get();
          descended = true;
          break;
        }
    }
    return g;
  }
  return nullptr;
}

vertex3d grid_shift_operation::iterate_reverse(const vertex3d& t, uint16_t kind, double tolerance, uint16_t& flags)
{
  try
  {
    // A target the selection band leaves outside every grid (PROJ refuses it) is taken by the
    // sub-grid that the forward shift would take it with (within 1 % of a node spacing of its
    // edge), so that the forward image of a border point comes back to it; but only a pre-image
    // is an answer for it, never an estimate the iteration stopped on.
    bounded_shift* g = reverse_subgrid_at(t);
    const bool beyond_selection = g == nullptr;
    if (beyond_selection)
      g = subgrid_for(t);
    vertex3d q = t;
    if (g && g->prepare_point(q, kind))
    {
      // The estimates are the target's own coordinates; each one's shift is that of its prepared
      // point (snapped onto the edge, brought into the grid's turn).
      vertex3d e = t;
      vertex3d f = g->apply(q);
      double rx = f.x - q.x, ry = f.y - q.y;
      int corrections = 0;
      bool converged = false;
      double last_correction = std::numeric_limits<double>::infinity();
      // The iteration ends on a residual of 1e-12 of the coordinates' size (1e-12 rad for angles in
      // radians), whatever the coordinate's own tolerance: that of a kind without angle flags is
      // 0.0001, and an iteration that stopped there would answer up to 4e-8 degrees off.
      const double close = std::min(tolerance, 1e-12 * std::max({1.0, std::fabs(q.x), std::fabs(q.y)}));
      while (corrections < max_corrections)
      {
        if (std::fabs(rx) <= close && std::fabs(ry) <= close)
        {
          converged = true;
          break;
        }
        // Each estimate is prepared as the target was (wrapped into the grid's turn). One at most
        // 1e-4 of a node spacing beyond the edge takes the edge's shift and the iteration goes on,
        // as PROJ's interpolation does; one farther out is taken by the grid it lies in, when
        // that is another (a child's estimate that left it into its parent), and is the answer
        // otherwise: PROJ ends on it, flagged valid, and so does this reverse while the
        // corrections shrink. One that leaves while they grow is no answer.
        const vertex3d next{e.x - rx, e.y - ry, e.z};
        vertex3d prepared = next;
        bool inside = g->prepare_point(prepared, kind) && within_interpolation_band(*g, next, prepared, kind, close);
        if (!inside)
        {
          bounded_shift* other = reverse_subgrid_at(next);
          prepared = next;
          if (other == nullptr || other == g || !other->prepare_point(prepared, kind) ||
              !within_interpolation_band(*other, next, prepared, kind, close))
          {
            if (beyond_selection || std::hypot(rx, ry) > last_correction)
              return failure_result(t, flags);
            flags = grid_validity::valid;
            return {next.x, next.y, t.z};
          }
          g = other;
        }
        last_correction = std::hypot(rx, ry);
        e = next;
        f = g->apply(prepared);
        rx = f.x + (e.x - prepared.x) - t.x;
        ry = f.y + (e.y - prepared.y) - t.y;
        ++corrections;
      }
      // A residual still far above the tolerance is no answer, however close it may look.
      if (!converged && (std::fabs(rx) > 10.0 * tolerance || std::fabs(ry) > 10.0 * tolerance))
        return failure_result(t, flags);
      // The last residual is known; applying it too takes the estimate closer still.
      e.x -= rx;
      e.y -= ry;
      flags = grid_validity::valid;
      return {e.x, e.y, t.z};
    }
  }
  catch (const geo_error&)
  {}
  return failure_result(t, flags);
}

coordinate grid_shift_operation::answer_input(const coordinate& input, coordinate& end)
{
  report_invalid_input(input, &end == &target ? source : target);
  (&end == &target ? source : target).clear_status();
  store(end, apply_input_policy(input.point, false));
  end.status = failure_flags() ? failure_flags() : grid_validity::valid;
  return end;
}

coordinate grid_shift_operation::forward(const coordinate& input)
{
  coordinate c = input;
  c.convert_angle_unit(source.kind);
  if (!source_matches(c))
    return answer_input(input, target);
  if (!needs_forward(c.point))
    return target;
  uint16_t flags = 0;
  const vertex3d r = apply_forward(c.point, subgrid_for(c.point), c.kind, flags);
  store(source, c.point);
  store(target, r);
  target.status = flags;
  return target;
}

coordinate grid_shift_operation::reverse(const coordinate& input)
{
  coordinate c = input;
  c.convert_angle_unit(target.kind);
  if (!target_matches(c))
    return answer_input(input, source);
  if (!needs_reverse(c.point))
    return source;
  uint16_t flags = 0;
  vertex3d r;
  if (horizontal())
    r = iterate_reverse(c.point, c.kind, c.tolerance, flags);
  else
  {
    const vertex3d s = apply_forward(c.point, subgrid_for(c.point), c.kind, flags);
    r = s;
    if (flags != 0 && flags < 256)
    {
      r = {2.0 * c.point.x - s.x, 2.0 * c.point.y - s.y, 2.0 * c.point.z - s.z};
      flags = grid_validity::valid;
    }
  }
  store(target, c.point);
  store(source, r);
  source.status = flags;
  return source;
}

// Heights ----------------------------------------------------------------------------------------

grid_height_operation::grid_height_operation(uint16_t kind_in, int32_t method_in, int32_t fallback,
                                             const std::string& format, const std::array<double, 3>& scale_in,
                                             double mask, const std::string& file)
    : grid_shift_operation(kind_in, operation_kind::grid_height, method_in, fallback, format, scale_in, mask)
{
  shift_kind = uint16_t((shift_kind & 0xfff0) | 0x00f0);
  std::unique_ptr<grid_loader> l(create_loader());
  if (!l)
    return;
  init_loader(*l, file, scale[2], mask_value);
  build_shifts(l.get());
}

grid_height_operation::grid_height_operation(const grid_height_operation& other) : grid_shift_operation(other)
{
  auto* first = dynamic_cast<grid_height_shift*>(subgrid(0));
  if (first && first->file_loader())
  {
    std::unique_ptr<grid_loader> l(first->file_loader()->clone());
    build_shifts(l.get());
  }
  else
    clear_subgrids();
}

void grid_height_operation::build_shifts(const grid_loader* l)
{
  clear_subgrids();
  if (!l)
    return;
  std::unique_ptr<grid_loader> q(l->clone());
  q->read_header_and_size();
  const int32_t n = q->subgrid_count;
  for (int32_t i = 0; i < n; ++i)
  {
    std::unique_ptr<grid_loader> r(q->clone());
    r->select_subgrid(i);
    grid_height_shift s(*r);
    if (!(q->value_maximum > q->value_minimum))
    {
      double m = q->null_value;
      if (std::fabs(m) <= grid_operation_epsilon)
        m = mask_value;
      else
        mask_value = m;
      if (std::fabs(m) > grid_operation_epsilon)
      {
        s.mask_value.value = m;
        s.grid()->set_check(grid_mask_check(1.0, m));
      }
    }
    set_sub_grid_methods(*s.grid(), method, fallback_method);
    add_subgrid(s, r->parent_name);
  }
}

grid_height_shift* grid_height_operation::sub_grid(size_t index) const
{
  return dynamic_cast<grid_height_shift*>(subgrid(index));
}

grid_height_shift* grid_height_operation::sub_grid_for_point(const vertex3d& point) const
{
  return dynamic_cast<grid_height_shift*>(subgrid_for(point));
}

void grid_height_operation::set_cell_edge(int32_t edge)
{
  for (const auto& g : subgrids)
    if (auto* s = dynamic_cast<grid_height_shift*>(g.get()))
      s->set_cell_edge(edge);
}

bool grid_height_operation::source_ellipsoid_matches(const ellipsoid& e, double tolerance) const
{
  const grid_height_shift* s = sub_grid(0);
  const grid_loader* l = s ? s->file_loader() : nullptr;
  return l && grid_axes_match(l->source_ellipsoid, e, tolerance);
}

bool grid_height_operation::target_ellipsoid_matches(const ellipsoid& e, double tolerance) const
{
  const grid_height_shift* s = sub_grid(0);
  const grid_loader* l = s ? s->file_loader() : nullptr;
  return l && grid_axes_match(l->target_ellipsoid, e, tolerance);
}

bool grid_height_operation::is_valid_value(const std::vector<double>& values) const
{
  const grid_height_shift* s = sub_grid(0);
  return s && s->is_valid_value(values);
}

bool grid_height_operation::node(size_t index, int64_t column, int64_t row, std::vector<double>& out)
{
  grid_height_shift* s = sub_grid(index);
  return s && s->node(column, row, out);
}

void grid_height_operation::cell_window(const vertex3d& point, int64_t& first_column, int64_t& last_column,
                                        int64_t& first_row, int64_t& last_row)
{
  if (grid_height_shift* s = sub_grid_for_point(point))
    s->cell_window(point, first_column, last_column, first_row, last_row);
}

void grid_height_operation::node_values(size_t index, int64_t column, int64_t row, std::vector<double>& out)
{
  if (grid_height_shift* s = sub_grid(index))
    s->node_values(column, row, out);
}

// Positions --------------------------------------------------------------------------------------

grid_position_operation::grid_position_operation(uint16_t kind_in, int32_t method_in, int32_t fallback,
                                                 const std::string& format, const std::array<double, 3>& scale_in,
                                                 double mask, const std::string& first_file,
                                                 const std::string& second_file)
    : grid_shift_operation(kind_in, operation_kind::grid_position, method_in, fallback, format, scale_in, mask)
{
  shift_kind = uint16_t((shift_kind & 0xff0f) | 0x000f);
  grid_2d_loader loaders;
  loaders.create(format_name, first_file, second_file);
  loaders.initialize(shift_kind, scale, mask_value);
  build_shifts(loaders);
}

grid_position_operation::grid_position_operation(const grid_position_operation& other) : grid_shift_operation(other)
{
  if (auto* first = dynamic_cast<grid_position_shift*>(subgrid(0)))
  {
    const grid_2d_loader loaders = first->loaders();
    build_shifts(loaders);
  }
  else
    clear_subgrids();
}

void grid_position_operation::build_shifts(const grid_2d_loader& loaders)
{
  clear_subgrids();
  grid_2d_loader work = loaders;
  if (!work.has_loader())
    return;
  work.reload_headers();
  const int32_t n = work.subgrid_count();
  for (int32_t i = 0; i < n; ++i)
  {
    grid_2d_loader p = work;
    p.select_subgrid(i);
    grid_position_shift s(p);
    if (!work.has_value_range())
    {
      if (work.has_null_value())
        mask_value = work.null_value();
      const double m = mask_value;
      if (std::fabs(m) > grid_operation_epsilon)
      {
        s.mask_value = {m, m};
        s.grid()->set_check(grid_mask_check(1.0, m));
      }
    }
    set_sub_grid_methods(*s.grid(), method, fallback_method);
    add_subgrid(s, p.parent_name());
  }
}

grid_position_shift* grid_position_operation::sub_grid(size_t index) const
{
  return dynamic_cast<grid_position_shift*>(subgrid(index));
}

grid_position_shift* grid_position_operation::sub_grid_for_point(const vertex3d& point) const
{
  return dynamic_cast<grid_position_shift*>(subgrid_for(point));
}

void grid_position_operation::set_cell_edge(int32_t edge)
{
  for (const auto& g : subgrids)
    if (auto* s = dynamic_cast<grid_position_shift*>(g.get()))
      s->set_cell_edge(edge);
}

bool grid_position_operation::source_ellipsoid_matches(const ellipsoid& e, double tolerance) const
{
  const grid_position_shift* s = sub_grid(0);
  const grid_loader* l = s ? s->first_loader() : nullptr;
  return l && grid_axes_match(l->source_ellipsoid, e, tolerance);
}

bool grid_position_operation::target_ellipsoid_matches(const ellipsoid& e, double tolerance) const
{
  const grid_position_shift* s = sub_grid(0);
  const grid_loader* l = s ? s->first_loader() : nullptr;
  return l && grid_axes_match(l->target_ellipsoid, e, tolerance);
}

bool grid_position_operation::is_valid_value(const std::vector<double>& values) const
{
  const grid_position_shift* s = sub_grid(0);
  return s && s->is_valid_value(values);
}

bool grid_position_operation::node(size_t index, int64_t column, int64_t row, std::vector<double>& out)
{
  grid_position_shift* s = sub_grid(index);
  return s && s->node(column, row, out);
}

void grid_position_operation::cell_window(const vertex3d& point, int64_t& first_column, int64_t& last_column,
                                          int64_t& first_row, int64_t& last_row)
{
  if (grid_position_shift* s = sub_grid_for_point(point))
    s->cell_window(point, first_column, last_column, first_row, last_row);
}

void grid_position_operation::node_values(size_t index, int64_t column, int64_t row, std::vector<double>& out)
{
  if (grid_position_shift* s = sub_grid(index))
    s->node_values(column, row, out);
}

} // namespace Rux::geo2
