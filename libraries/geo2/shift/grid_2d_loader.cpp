/*
 * Drives one or two grid loaders as a single grid. create clones them from the registry's
 * prototype for a format and opens the files, initialize hands over scales and null value and
 * reads the headers, and the read_data calls then deliver nodes. Whether second_ exists decides
 * the mode: without it first_ yields both coordinates of a pair, with it first_ supplies x and
 * second_ supplies y. Questions about the grid's geometry are answered from first_ alone, so two
 * files have to describe the same grid.
 */
#include "libraries/geo2/shift/grid_2d_loader.h"

#include <cmath>

#include "libraries/geo2/model/operation.h"

namespace Rux::geo2
{

namespace
{
std::unique_ptr<grid_loader> clone_of(const std::unique_ptr<grid_loader>& l)
{
  return l ? std::unique_ptr<grid_loader>(l->clone()) : nullptr;
}

// The comparison is strict, so a tolerance of 0 matches nothing, not even equal axes. With 0.001,
// WGS 84 and GRS 80 count as the same: their semi-major axes are equal and their semi-minor axes
// differ by about 0.0001 m.
bool axes_within(const ellipsoid& a, const ellipsoid& b, double tolerance)
{
  return tolerance > std::fabs(a.a - b.a) && tolerance > std::fabs(a.b - b.b);
}
} // namespace

grid_2d_loader::grid_2d_loader(const grid_2d_loader& other)
    : first_(clone_of(other.first_)), second_(clone_of(other.second_))
{}

grid_2d_loader& grid_2d_loader::operator=(const grid_2d_loader& other)
{
  if (this != &other)
  {
    first_ = clone_of(other.first_);
    second_ = clone_of(other.second_);
  }
  return *this;
}

void grid_2d_loader::create(const std::string& format, const std::string& first_file, const std::string& second_file)
{
  // Dropping both loaders first means that an empty name or an unknown format leaves the object
  // with no loader instead of the previous grid.
  first_.reset();
  second_.reset();
  if (first_file.empty())
    return;
  const grid_loader* prototype = loader_registry::instance().find_grid_loader(format);
  if (!prototype)
    throw geo_error("grid_2d_loader::create - Could not create loader for format: '" + format + "'");
  first_ = prototype->clone();
  first_->open(first_file);
  if (!second_file.empty())
  {
    second_ = prototype->clone();
    second_->open(second_file);
  }
}

// Checking first_ is enough for both: create makes second_ only after first_, and copying carries
// over both.
const grid_loader& grid_2d_loader::require(const char* operation) const
{
  if (!first_)
    throw geo_error(std::string("grid_2d_loader::") + operation + " - No loader exists for grid file!");
  return *first_;
}

bool grid_2d_loader::initialize(uint16_t kind, const std::array<double, 3>& scales, double null_value)
{
  require("initialize");
  if (second_)
  {
    first_->set_scale(kind, scales[0], null_value);
    // Each result is stored before they are combined, so the second header is read even when the
    // first is refused; a direct && would skip it.
    const bool first_ok = first_->read_header_and_size();
    second_->set_scale(kind, scales[1], null_value);
    const bool second_ok = second_->read_header_and_size();
    // Two components of one shift: both headers, or neither.
    return first_ok && second_ok;
  }
  first_->set_scales(kind, scales, null_value);
  return first_->read_header_and_size();
}

void grid_2d_loader::reset()
{
  for (auto* l : {first_.get(), second_.get()})
    if (l)
      l->reset();
}

void grid_2d_loader::reload_headers()
{
  for (auto* l : {first_.get(), second_.get()})
    if (l)
      l->read_header_and_size();
}

void grid_2d_loader::select_subgrid(int32_t index)
{
  for (auto* l : {first_.get(), second_.get()})
    if (l)
      l->select_subgrid(index);
}

void grid_2d_loader::set_cell_edge(int32_t edge)
{
  for (auto* l : {first_.get(), second_.get()})
    if (l)
      l->set_cell_edge(edge);
}

void grid_2d_loader::to_window(int64_t& column, int64_t& row) const
{
  if (first_)
    first_->to_window(column, row);
}

bool grid_2d_loader::in_window(int64_t column, int64_t row) const
{
  return first_ && first_->in_window(column, row);
}

bool grid_2d_loader::is_loaded() const
{
  return first_ && first_->loaded && (!second_ || second_->loaded);
}

bool grid_2d_loader::has_null_value() const
{
  // A null value of 0 counts as no null value, as does a missing loader.
  return first_ && std::fabs(first_->null_value) > 2.220446049250313e-16;
}

grid_limits grid_2d_loader::x_limits() const
{
  return require("x_limits").x_limits;
}
grid_limits grid_2d_loader::y_limits() const
{
  return require("y_limits").y_limits;
}
grid_limits grid_2d_loader::x_limits_loaded() const
{
  return require("x_limits_loaded").x_loaded;
}
grid_limits grid_2d_loader::y_limits_loaded() const
{
  return require("y_limits_loaded").y_loaded;
}
datum_ellipsoid grid_2d_loader::source_ellipsoid() const
{
  return require("source_ellipsoid").source_ellipsoid;
}
datum_ellipsoid grid_2d_loader::target_ellipsoid() const
{
  return require("target_ellipsoid").target_ellipsoid;
}

bool grid_2d_loader::matches_source_ellipsoid(const ellipsoid& e, double tolerance) const
{
  return first_ && axes_within(first_->source_ellipsoid, e, tolerance);
}

bool grid_2d_loader::matches_target_ellipsoid(const ellipsoid& e, double tolerance) const
{
  return first_ && axes_within(first_->target_ellipsoid, e, tolerance);
}

bool grid_2d_loader::read_data(std::vector<double>& x, std::vector<double>& y)
{
  require("read_data");
  if (!second_)
    return first_->read_all_pairs_arrays(x, y);
  const bool a = first_->read_all_values(x);
  const bool b = second_->read_all_values(y);
  return a && b;
}

bool grid_2d_loader::read_data(std::vector<value_pair>& pairs)
{
  require("read_data");
  if (!second_)
    return first_->read_all_pairs(pairs);
  pairs.clear();
  std::vector<double> x, y;
  const bool a = first_->read_all_values(x);
  const bool b = second_->read_all_values(y);
  // The loop below indexes both vectors up to x.size(), so unequal files have to stop here; pairs
  // was cleared above and stays empty on this path.
  if (!a || !b || x.size() != y.size())
    return false;
  pairs.resize(x.size());
  for (size_t i = 0; i < x.size(); ++i)
    pairs[i] = {x[i], y[i]};
  return true;
}

bool grid_2d_loader::read_data(int64_t column, int64_t row, std::vector<double>& x, std::vector<double>& y)
{
  require("read_data");
  if (!second_)
    return first_->read_pairs_around(column, row, x, y);
  const bool a = first_->read_values_around(column, row, x);
  const bool b = second_->read_values_around(column, row, y);
  return a && b;
}

bool grid_2d_loader::read_data_around(double px, double py, std::vector<double>& x, std::vector<double>& y)
{
  require("read_data_around");
  if (!second_)
    return first_->read_pairs_around_point(px, py, x, y);
  // Both loaders get the same point and each finds its own node for it; a false from one doesn't
  // keep the other from filling its output.
  const bool a = first_->read_values_around_point(px, py, x);
  const bool b = second_->read_values_around_point(px, py, y);
  return a && b;
}

} // namespace Rux::geo2
