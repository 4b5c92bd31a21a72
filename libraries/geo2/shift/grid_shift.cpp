/*
 * Connects height shifts (one value per node) and position shifts (a pair per node) to their file
 * loaders. Construction reads the header, takes over geometry and kind and picks the check that
 * refuses nodes; values are read later, when the base class's prepare_point or prepare_cell calls
 * a load method. Successful reads end in one order: set_limits sizes the grid, set_cells fills it,
 * mark_held records what it holds.
 */
#include "libraries/geo2/shift/grid_shift.h"

#include <algorithm>
#include <cmath>

#include "libraries/geo2/init/grid_model_vocabulary.h"

namespace Rux::geo2
{

namespace
{

// The check a freshly configured shift uses: the loader's value range when it reports one,
// else a plausibility range for grids whose mask value is zero (and so cannot mark gaps).
template <class Shift>
void choose_grid_shift_check(Shift& shift, bool has_range, vertex<double> low, vertex<double> high, bool mask_is_zero)
{
  // With neither a range nor a zero mask nothing is set, so a mask check installed earlier stays
  // in force; the copy constructors rely on this.
  if (has_range)
    shift.grid()->set_check(grid_min_max_check({1.0, 1.0}, low, high));
  else if (mask_is_zero)
    shift.grid()->set_check(
        grid_min_max_check({1.0, 1.0}, {-grid_max_value_m, -grid_max_value_m}, {grid_max_value_m, grid_max_value_m}));
}

} // namespace

grid_height_shift::grid_height_shift(const grid_loader& loader_in) : source(loader_in.clone())
{
  name = loader_in.subgrid_name;
  configure_from_loader();
}

// The loader is cloned but the grid is shared: for a windowed shift, configuring the copy empties
// that grid, so the copied shift also reloads at its next point.
grid_height_shift::grid_height_shift(const grid_height_shift& other)
    : grid_shift(other), source(other.source ? other.source->clone() : nullptr)
{
  if (mask_value.value != 0.0)
    values->set_check(grid_mask_check(1.0, mask_value.value));
  configure_from_loader();
}

// Needs the loader in place, because set_geometry asks is_dynamic, which reads the loader's
// too_large.
void grid_height_shift::configure_from_loader()
{
  if (!source)
    return;
  source->read_header_and_size();
  const grid_limits x = source->x_limits, y = source->y_limits;
  set_geometry(x.minimum, x.maximum, x.step, y.minimum, y.maximum, y.step);
  source_kind_ = target_kind_ = source->kind;
  // Equal bounds, such as the loader's defaults 0 and 0, count as no range. The single height
  // fills both components because the check is built from pairs.
  choose_grid_shift_check(*this, source->value_minimum < source->value_maximum,
                          {source->value_minimum, source->value_minimum},
                          {source->value_maximum, source->value_maximum}, mask_value.value == 0.0);
}

void grid_height_shift::load_all()
{
  if (!source || holds_data())
    return;
  std::vector<double> v;
  // Without mark_held, holds_data stays false and prepare_point refuses the point.
  if (!source->read_all_values(v))
    return;
  // Sizing must precede filling, since set_cells throws when the grid is too small. Limits 0 to 10
  // with step 2.5 give 10 / 2.5 + 1.5 = 5.5, hence 5 nodes.
  set_limits(source->x_limits, source->y_limits);
  set_cells_from_values(v);
  mark_held();
}

void grid_height_shift::store_window(bool ok, const std::vector<double>& v)
{
  if (!ok)
    return;
  // These are the window's limits, not the file's, so a later point outside them makes
  // prepare_point load another window.
  set_limits(source->x_loaded, source->y_loaded);
  set_cells_from_values(v);
  mark_held();
}

void grid_height_shift::load_window_at_cell(int64_t column, int64_t row)
{
  if (!source)
    return;
  std::vector<double> v;
  // The vector is passed by reference, so store_window sees the values just read.
  store_window(source->read_values_around(column, row, v), v);
}

void grid_height_shift::load_window_at_point(const vertex3d& point)
{
  if (!source)
    return;
  std::vector<double> v;
  store_window(source->read_values_around_point(point.x, point.y, v), v);
}

// The height must come first: a list from node_values starts with two coordinates and cannot be
// passed as it is.
bool grid_height_shift::is_valid_value(const std::vector<double>& v) const
{
  return !v.empty() && values->data_check().is_valid(v[0]);
}

void grid_height_shift::to_window(int64_t& column, int64_t& row) const
{
  if (source)
    source->to_window(column, row);
}

void grid_height_shift::set_cells_from_values(const std::vector<double>& v)
{
  std::vector<offset_height<double>> cells(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    cells[i].value = v[i];
  set_cells(cells);
}

void grid_height_shift::set_cell_edge(int32_t edge)
{
  if (source)
    source->set_cell_edge(edge);
}

grid_position_shift::grid_position_shift(const grid_2d_loader& loader_in) : source(loader_in)
{
  name = loader_in.subgrid_name();
  configure_from_loader();
}

grid_position_shift::grid_position_shift(const grid_position_shift& other) : grid_shift(other), source(other.source)
{
  // Only x feeds the check; grid_position_operation gives both components the same mask.
  if (std::fabs(mask_value.x) > grid_shift_epsilon || std::fabs(mask_value.y) > grid_shift_epsilon)
    values->set_check(grid_mask_check(1.0, mask_value.x));
  configure_from_loader();
}

void grid_position_shift::configure_from_loader()
{
  if (!source.has_loader())
    return;
  source.first()->read_header_and_size();
  if (source.second())
    source.second()->read_header_and_size();
  const grid_limits x = source.x_limits(), y = source.y_limits();
  set_geometry(x.minimum, x.maximum, x.step, y.minimum, y.maximum, y.step);
  source_kind_ = target_kind_ = source.kind();
  choose_grid_shift_check(*this, source.has_value_range(), {source.value_min(), source.second_value_min()},
                          {source.value_max(), source.second_value_max()},
                          std::fabs(mask_value.x) <= grid_shift_epsilon &&
                              std::fabs(mask_value.y) <= grid_shift_epsilon);
}

void grid_position_shift::load_all()
{
  if (!source.has_loader() || holds_data())
    return;
  std::vector<value_pair> pairs;
  if (!source.read_data(pairs))
    return;
  set_limits(source.x_limits(), source.y_limits());
  std::vector<vertex<double>> cells(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i)
    cells[i] = {pairs[i].first, pairs[i].second};
  set_cells(cells);
  mark_held();
}

void grid_position_shift::store_window(bool ok, const std::vector<double>& x, const std::vector<double>& y)
{
  if (!ok)
    return;
  // Must come before the cells, as mark_held later records the origin set here.
  set_limits(source.x_limits_loaded(), source.y_limits_loaded());
  set_cells_from_values(x, y);
  mark_held();
}

void grid_position_shift::load_window_at_cell(int64_t column, int64_t row)
{
  if (!source.has_loader())
    return;
  std::vector<double> x, y;
  store_window(source.read_data(column, row, x, y), x, y);
}

void grid_position_shift::load_window_at_point(const vertex3d& point)
{
  if (!source.has_loader())
    return;
  std::vector<double> x, y;
  store_window(source.read_data_around(point.x, point.y, x, y), x, y);
}

bool grid_position_shift::is_valid_value(const std::vector<double>& v) const
{
  return v.size() >= 2 && values->data_check().is_valid_pair(v[0], v[1]);
}

void grid_position_shift::to_window(int64_t& column, int64_t& row) const
{
  if (source.has_loader())
    source.to_window(column, row);
}

void grid_position_shift::set_cells_from_values(const std::vector<double>& x, const std::vector<double>& y)
{
  // One pair per node: a shorter y list leaves the rest to the mask value.
  const size_t n = std::min(x.size(), y.size());
  // With 6 x values and 4 y values, 4 cells are built, and a 6-node grid gets the mask in its last
  // two.
  std::vector<vertex<double>> cells(n);
  for (size_t i = 0; i < n; ++i)
    cells[i] = {x[i], y[i]};
  set_cells(cells);
}

// Changes the loader only; cells already in the grid stay until a later read replaces them.
void grid_position_shift::set_cell_edge(int32_t edge)
{
  source.set_cell_edge(edge);
}

} // namespace Rux::geo2
