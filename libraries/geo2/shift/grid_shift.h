#pragma once
// One (sub-)grid of a shift or height model made usable as a transform.
//
// A grid shift knows the bounds of its grid, owns the loader of its file and keeps in memory
// either the whole grid or, for a file above the size limit, a window of it that is reloaded
// when a point leaves it. `prepare_point` makes the data near a point available (wrapping the
// longitude into the grid's turn and snapping points a hair outside onto its edge); `apply`
// then subtracts the interpolated value. The grid is shared with the copies of the shift, so a
// shift and its copies belong to one thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "libraries/geo2/shift/bounded_shift.h"
#include "libraries/geo2/shift/grid_2d_loader.h"
#include "libraries/geo2/shift/grid_interpolate.h"
#include "libraries/geo2/shift/grid_loader.h"

namespace Rux::geo2
{

// Below this a step or a pair component counts as zero.
inline constexpr double grid_shift_epsilon = 2.220446049250313e-16;

template <class Grid, class Cell> class grid_shift : public bounded_shift
{
public:
  using grid_type = Grid;
  using cell_type = Cell;

  grid_shift() : values(std::make_shared<Grid>()), offset(values) {}
  // Copies share the grid of the shift they copy.
  grid_shift(const grid_shift& other)
      : bounded_shift(other), step_x(other.step_x), columns_(other.columns_), step_y(other.step_y), rows_(other.rows_),
        mask_value(other.mask_value), values(other.values), offset(values), held(other.held)
  {}
  grid_shift& operator=(const grid_shift&) = delete;
  ~grid_shift() override = default;

  vertex3d apply(const vertex3d& point) const override { return offset.apply(point); }
  uint32_t tag() const override { return make_tag('g', 'd', 'c', 'r'); }

  using bounded_shift::assign;
  virtual void assign(const grid_shift& other)
  {
    if (this == &other)
      return;
    bounded_shift::assign(other);
    step_x = other.step_x;
    step_y = other.step_y;
    columns_ = other.columns_;
    rows_ = other.rows_;
    mask_value = other.mask_value;
    values = other.values;
    offset = offset_grid<Grid>(values);
    held = other.held;
  }

  // Bounds first; then a windowed shift empties its grid until the first window is read, and a
  // whole one takes the geometry at once.
  void set_geometry(double x_min_, double x_max_, double x_step, double y_min_, double y_max_, double y_step) override
  {
    bounded_shift::set_geometry(x_min_, x_max_, x_step, y_min_, y_max_, y_step);
    Grid& g = *values;
    if (is_dynamic())
    {
      g.origin_x = g.origin_y = 0.0;
      g.step_x = g.step_y = 0.0;
      g.cells.clear();
      g.columns = 0;
      g.update_extent();
      return;
    }
    g.origin_x = x_min_;
    g.origin_y = y_min_;
    g.step_x = x_step;
    g.step_y = y_step;
    g.resize(columns_, rows_);
  }

  // The limits of data just read: bounds, grid geometry and node counts.
  void set_limits(const grid_limits& x, const grid_limits& y)
  {
    set_geometry(x.minimum, x.maximum, x.step, y.minimum, y.maximum, y.step);
    Grid& g = *values;
    g.origin_x = x.minimum;
    g.origin_y = y.minimum;
    g.step_x = x.step;
    g.step_y = y.step;
    g.update_extent();
    step_x = x.step;
    step_y = y.step;
    columns_ = node_count(x);
    rows_ = node_count(y);
    g.resize(columns_, rows_);
  }

  // Nodes without a value take the mask value, which the mask check refuses.
  void set_cells(const Cell* cells, size_t count)
  {
    Grid& g = *values;
    const size_t needed = size_t(rows_) * columns_;
    if (size_t(g.columns) != columns_ || g.cells.size() < needed)
      throw_exception::invalid_index();
    for (uint32_t r = 0; r < rows_; ++r)
      for (uint32_t c = 0; c < columns_; ++c)
      {
        const size_t k = size_t(r) * columns_ + c;
        g.cells[k] = k < count ? cells[k] : mask_value;
      }
  }
  void set_cells(const std::vector<Cell>& cells) { set_cells(cells.data(), cells.size()); }

  uint32_t columns() const { return values->columns; }
  uint32_t rows() const { return values->rows(); }

  bool prepare_point(vertex3d& point, uint16_t kind) override
  {
    if (!has_loader())
      return false;
    const grid_limits lx = loader_x_limits(), ly = loader_y_limits();
    wrap_longitude(point, lx.minimum, lx.maximum, kind);
    snap_to_limit(point.x, lx.minimum, lx.maximum, lx.step);
    snap_to_limit(point.y, ly.minimum, ly.maximum, ly.step);
    if (!(point.x >= lx.minimum && point.x <= lx.maximum && point.y >= ly.minimum && point.y <= ly.maximum))
      return false;
    if (is_dynamic())
    {
      if (!holds_data() || !contains(point))
        load_window_at_point(point);
    }
    else
      load_all();
    // A read that failed leaves no data to interpolate.
    if (!holds_data())
      return false;
    // The header's limits and the last node computed from the origin and the step may differ in
    // the last bit: a point the limits accept lies on the loaded grid's edge.
    const Grid& g = *values;
    snap_to_limit(point.x, g.x_min, g.x_max, g.step_x);
    snap_to_limit(point.y, g.y_min, g.y_max, g.step_y);
    return true;
  }

  virtual bool prepare_cell(int64_t column, int64_t row)
  {
    if (!has_loader() || column < 0 || row < 0 || column >= int64_t(loader_columns()) || row >= int64_t(loader_rows()))
      return false;
    if (!is_dynamic())
      load_all();
    else if (!holds_data() || !window_holds(column, row))
      load_window_at_cell(column, row);
    return true;
  }

  virtual void load_all() = 0;
  virtual void load_window_at_cell(int64_t column, int64_t row) = 0;
  virtual void load_window_at_point(const vertex3d& point) = 0;
  virtual bool is_valid_value(const std::vector<double>& v) const = 0;
  virtual bool has_loader() const = 0;
  virtual void to_window(int64_t& column, int64_t& row) const = 0;

  bool is_dynamic() const { return has_loader() && loader_too_large(); }

  // The node (column, row) of the file: its coordinates and value(s).
  bool node(int64_t column, int64_t row, std::vector<double>& out)
  {
    if (!prepare_cell(column, row))
      return false;
    to_window(column, row);
    node_values(column, row, out);
    return true;
  }

  // The node (column, row) of the loaded data.
  void node_values(int64_t column, int64_t row, std::vector<double>& out) const
  {
    const Grid& g = *values;
    out.clear();
    out.push_back(double(column) * g.step_x + g.origin_x);
    out.push_back(g.origin_y + double(row) * g.step_y);
    append_cell(g.at(column, row), out);
  }

  // The nodes of the loaded data that the interpolation at the point reads.
  void cell_window(const vertex3d& point, int64_t& first_column, int64_t& last_column, int64_t& first_row,
                   int64_t& last_row) const
  {
    const Grid& g = *values;
    if (g.step_x == 0.0 || g.step_y == 0.0 ||
        !(point.x >= g.x_min && point.x <= g.x_max && point.y >= g.y_min && point.y <= g.y_max))
      throw undefined_result(vertex3d{point.x, point.y, 0.0});
    const double fx = (point.x - g.origin_x) / g.step_x;
    const double fy = (point.y - g.origin_y) / g.step_y;
    const int64_t ix = int64_t(std::floor(fx)), iy = int64_t(std::floor(fy));
    const auto bilinear_window = [&]() {
      first_column = ix;
      last_column = ix + 1 < int64_t(g.columns) ? ix + 1 : ix;
      first_row = iy;
      last_row = iy + 1 < int64_t(g.rows()) ? iy + 1 : iy;
    };
    if (g.method == grid_method::bilinear)
      bilinear_window();
    else if (g.method == grid_method::spline)
    {
      if (fx == double(ix) && fy == double(iy))
      {
        first_column = last_column = ix;
        first_row = last_row = iy;
      }
      else if (fx >= 1.0 && fx < double(g.columns) - 2.0 && fy >= 1.0 && fy < double(g.rows()) - 2.0)
      {
        first_column = ix - 1;
        last_column = first_column + 3;
        first_row = iy - 1;
        last_row = first_row + 3;
      }
      else
        bilinear_window();
    }
  }

  const std::shared_ptr<Grid>& grid() const { return values; }
  const offset_grid<Grid>& grid_transform() const { return offset; }

  double step_x = 0.0;
  uint32_t columns_ = 0;
  double step_y = 0.0;
  uint32_t rows_ = 0;
  Cell mask_value{};

protected:
  virtual grid_limits loader_x_limits() const = 0;
  virtual grid_limits loader_y_limits() const = 0;
  virtual bool loader_too_large() const = 0;
  virtual bool window_holds(int64_t column, int64_t row) const = 0;
  virtual uint32_t loader_columns() const = 0;
  virtual uint32_t loader_rows() const = 0;

  static void append_cell(const offset_height<double>& c, std::vector<double>& out) { out.push_back(c.value); }
  static void append_cell(const vertex<double>& c, std::vector<double>& out)
  {
    out.push_back(c.x);
    out.push_back(c.y);
  }

  // Nodes from the minimum to the maximum, the last one included.
  static uint32_t node_count(const grid_limits& l)
  {
    if (std::fabs(l.step) <= grid_shift_epsilon)
      return 0;
    const double n = (l.maximum - l.minimum) / l.step + 1.5;
    return n >= 1.0 && n < 4294967295.0 ? uint32_t(n) : 0;
  }

  // Whether the shared grid still holds the data this shift read last: a copy that shares the
  // grid may have read another window into it since.
  bool holds_data() const
  {
    const Grid& g = *values;
    return held.valid && g.origin_x == held.origin_x && g.origin_y == held.origin_y && g.columns == columns_ &&
           g.cells.size() == held.cells;
  }
  void mark_held()
  {
    held = {true, values->origin_x, values->origin_y, values->cells.size()};
    ++load_count;
  }

public:
  // Reads of whole grids and windows so far.
  uint64_t load_count = 0;

protected:
  std::shared_ptr<Grid> values;
  offset_grid<Grid> offset;
  struct held_data
  {
    bool valid = false;
    double origin_x = 0.0, origin_y = 0.0;
    size_t cells = 0;
  } held;
};

class grid_height_shift : public grid_shift<grid_single, offset_height<double>>
{
public:
  grid_height_shift() = default;
  // The loader must have its sub-grid selected.
  explicit grid_height_shift(const grid_loader& source);
  grid_height_shift(const grid_height_shift& other);
  ~grid_height_shift() override = default;

  std::unique_ptr<transform> clone() const override { return std::make_unique<grid_height_shift>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<grid_height_shift>(*this); }
  const std::type_info& target_type() const override { return typeid(grid_height_shift); }
  uint32_t tag() const override { return make_tag('g', 'h', 's', 't'); }
  const class loader* loader() const override { return source.get(); }

  void load_all() override;
  void load_window_at_cell(int64_t column, int64_t row) override;
  void load_window_at_point(const vertex3d& point) override;
  bool is_valid_value(const std::vector<double>& v) const override;
  bool has_loader() const override { return source != nullptr; }
  void to_window(int64_t& column, int64_t& row) const override;

  void set_cells_from_values(const std::vector<double>& v);
  void set_cell_edge(int32_t edge);
  grid_loader* file_loader() const { return source.get(); }

protected:
  grid_limits loader_x_limits() const override { return source->x_limits; }
  grid_limits loader_y_limits() const override { return source->y_limits; }
  bool loader_too_large() const override { return source->too_large; }
  bool window_holds(int64_t column, int64_t row) const override { return source->in_window(column, row); }
  uint32_t loader_columns() const override { return source->column_count; }
  uint32_t loader_rows() const override { return source->row_count; }

private:
  void configure_from_loader();
  void store_window(bool ok, const std::vector<double>& v);

  std::unique_ptr<grid_loader> source;
};

class grid_position_shift : public grid_shift<grid_pair, vertex<double>>
{
public:
  grid_position_shift() = default;
  // The loader must have its sub-grid selected.
  explicit grid_position_shift(const grid_2d_loader& source);
  grid_position_shift(const grid_position_shift& other);
  ~grid_position_shift() override = default;

  std::unique_ptr<transform> clone() const override { return std::make_unique<grid_position_shift>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<grid_position_shift>(*this); }
  const std::type_info& target_type() const override { return typeid(grid_position_shift); }
  uint32_t tag() const override { return make_tag('g', 'p', 's', 't'); }

  void load_all() override;
  void load_window_at_cell(int64_t column, int64_t row) override;
  void load_window_at_point(const vertex3d& point) override;
  bool is_valid_value(const std::vector<double>& v) const override;
  bool has_loader() const override { return source.has_loader(); }
  void to_window(int64_t& column, int64_t& row) const override;

  void set_cells_from_values(const std::vector<double>& x, const std::vector<double>& y);
  void set_cell_edge(int32_t edge);
  grid_loader* first_loader() const { return source.first(); }
  grid_loader* second_loader() const { return source.second(); }
  const grid_2d_loader& loaders() const { return source; }

protected:
  grid_limits loader_x_limits() const override { return source.x_limits(); }
  grid_limits loader_y_limits() const override { return source.y_limits(); }
  bool loader_too_large() const override { return source.too_large(); }
  bool window_holds(int64_t column, int64_t row) const override { return source.in_window(column, row); }
  uint32_t loader_columns() const override { return source.column_count(); }
  uint32_t loader_rows() const override { return source.row_count(); }

private:
  void configure_from_loader();
  void store_window(bool ok, const std::vector<double>& x, const std::vector<double>& y);

  grid_2d_loader source;
};

} // namespace Rux::geo2
