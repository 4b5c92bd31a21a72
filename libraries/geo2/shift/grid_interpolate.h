#pragma once
// A regular grid of shift or height values and their interpolation at any point.
//
// A grid holds one cell per node, row-major from its origin, column index growing with x and row
// index with y. Cells are either one height offset (geoid separations, height corrections) or a
// pair of horizontal offsets. `grid_interpolate` adds the interpolation method and a data check
// that decides which cell values are usable: nodes that carry the file's no-data value, or lie
// outside a plausible range, are left out and the bilinear rule picks a reduced formula from the
// nodes that remain. `offset_grid` is the transform that subtracts the interpolated value.
//
// The extent ends at the last node: a point beyond it has no surrounding cell, and reading one
// there would address the first cell of the next row.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transform.h"
#include "libraries/geo2/model/vertex3d.h"
#include "libraries/util/vertex.h"

namespace Rux::geo2
{

// One height offset, such as a geoid separation.
template <class T> struct offset_height
{
  T value{};

  bool operator==(const offset_height&) const = default;
};

template <class T> offset_height<T> operator+(const offset_height<T>& a, const offset_height<T>& b)
{
  return {a.value + b.value};
}
template <class T> offset_height<T> operator-(const offset_height<T>& a, const offset_height<T>& b)
{
  return {a.value - b.value};
}
template <class T> offset_height<T> operator*(double s, const offset_height<T>& a)
{
  return {T(s * a.value)};
}

// Error policy of the interpolation: failures raise exceptions.
struct throw_exception
{
  [[noreturn]] static void undefined(double x, double y) { throw undefined_result(vertex3d{x, y, 0.0}); }
  [[noreturn]] static void invalid_index() { throw geo_error("geo2::grid has invalid index"); }
};

// Decides which cell values are usable. The plain check accepts every value.
class grid_data_check
{
public:
  virtual ~grid_data_check() = default;
  virtual grid_data_check& self() { return *this; }
  virtual std::unique_ptr<grid_data_check> clone() const { return std::make_unique<grid_data_check>(*this); }
  virtual bool is_valid_pair(double x, double y) const { return is_valid(x) && is_valid(y); }
  virtual bool is_valid(double) const { return true; }
};

// Refuses the file's no-data value; the value is compared after scaling by the file's factor.
class grid_mask_check : public grid_data_check
{
public:
  grid_mask_check() = default;
  grid_mask_check(double factor, double mask) : factor_value(factor), mask_value(mask) {}

  std::unique_ptr<grid_data_check> clone() const override { return std::make_unique<grid_mask_check>(*this); }
  bool is_valid(double v) const override { return std::fabs(v - mask_value) > tolerance; }
  bool is_valid_pair(double x, double y) const override
  {
    return std::fabs(x - mask_value) > tolerance && std::fabs(y - mask_value) > tolerance;
  }
  virtual void assign(const grid_mask_check& other) { *this = other; }
  virtual double factor() const { return factor_value; }
  virtual double mask() const { return mask_value; }
  // Brings the no-data value into the unit of the scaled cells.
  virtual void apply_factor()
  {
    if (factor_value == 0.0)
      factor_value = 1.0;
    mask_value *= factor_value;
  }

  static constexpr double tolerance = 1e-4;

private:
  double factor_value = 1.0;
  double mask_value = 0.0;
};

// Accepts values within a range per component; single cells use the x range.
class grid_min_max_check : public grid_data_check
{
public:
  grid_min_max_check() = default;
  grid_min_max_check(vertex<double> factors, vertex<double> minimum, vertex<double> maximum)
      : factor_x(factors.x), factor_y(factors.y), min_x(minimum.x), min_y(minimum.y), max_x(maximum.x), max_y(maximum.y)
  {
    order_ranges();
  }

  std::unique_ptr<grid_data_check> clone() const override { return std::make_unique<grid_min_max_check>(*this); }
  bool is_valid(double v) const override { return min_x <= v && v <= max_x; }
  bool is_valid_pair(double x, double y) const override { return min_x <= x && x <= max_x && min_y <= y && y <= max_y; }
  virtual void assign(const grid_min_max_check& other) { *this = other; }
  virtual vertex<double> factors() const { return {factor_x, factor_y}; }
  virtual vertex<double> minimum() const { return {min_x, min_y}; }
  virtual vertex<double> maximum() const { return {max_x, max_y}; }
  virtual void apply_factors()
  {
    if (factor_x == 0.0)
      factor_x = 1.0;
    if (factor_y == 0.0)
      factor_y = 1.0;
    min_x *= factor_x;
    max_x *= factor_x;
    min_y *= factor_y;
    max_y *= factor_y;
    order_ranges();
  }

private:
  // A negative factor or limits given high to low still describe the same range.
  void order_ranges()
  {
    if (min_x > max_x)
      std::swap(min_x, max_x);
    if (min_y > max_y)
      std::swap(min_y, max_y);
  }

  double factor_x = 1.0, factor_y = 1.0;
  double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
};

inline bool grid_cell_is_valid(const grid_data_check& check, const offset_height<double>& cell)
{
  return check.is_valid(cell.value);
}
inline bool grid_cell_is_valid(const grid_data_check& check, const vertex<double>& cell)
{
  return check.is_valid_pair(cell.x, cell.y);
}

template <class Cell, class Container = std::vector<Cell>> class grid
{
public:
  using cell_type = Cell;

  grid() = default;
  grid(const grid&) = default;
  grid& operator=(const grid&) = default;
  virtual ~grid() = default;

  Container cells;
  uint32_t columns = 0;
  double origin_x = 0.0, origin_y = 0.0;
  double step_x = 1.0, step_y = 1.0;
  double x_min = 0.0, y_min = 0.0, x_max = 0.0, y_max = 0.0;

  uint32_t rows() const { return columns == 0 ? 0 : uint32_t(cells.size() / columns); }

  // Both indices are checked: a column past the last one must not read the next row.
  const Cell& at(int64_t column, int64_t row) const
  {
    if (column < 0 || row < 0 || column >= int64_t(columns) || row >= int64_t(rows()))
      throw_exception::invalid_index();
    return cells[size_t(column) + size_t(row) * columns];
  }

  void resize(uint32_t new_columns, uint32_t new_rows)
  {
    // Kept cells stay: copies of a shift that share this grid set the same geometry again.
    cells.resize(size_t(new_columns) * new_rows, Cell{});
    columns = new_columns;
    update_extent();
  }

  // The accepted extent runs from the first node to the last one.
  void update_extent()
  {
    const uint32_t r = rows();
    x_min = origin_x;
    y_min = origin_y;
    x_max = origin_x + step_x * (columns > 0 ? columns - 1 : 0);
    y_max = origin_y + step_y * (r > 0 ? r - 1 : 0);
  }
};

namespace grid_method
{
inline constexpr int32_t none = -1;
inline constexpr int32_t bilinear = 0;
inline constexpr int32_t spline = 1;
} // namespace grid_method

// Stored name of an interpolation method, empty for an unknown one.
std::string grid_method_name(int32_t method);
// The method stored under a name, -1 for an unknown name.
int32_t grid_method_from_name(const std::string& name);

template <class Cell, class Policy = throw_exception, class Container = std::vector<Cell>>
class grid_interpolate : public grid<Cell, Container>
{
public:
  using base = grid<Cell, Container>;

  // One zero cell, as a shift has before its first load.
  grid_interpolate()
  {
    this->cells.assign(1, Cell{});
    this->columns = 1;
  }
  grid_interpolate(const grid_interpolate& other)
      : base(other), method(other.method), fallback_method(other.fallback_method), check(other.check->clone())
  {}
  grid_interpolate& operator=(const grid_interpolate& other)
  {
    if (this != &other)
    {
      base::operator=(other);
      method = other.method;
      fallback_method = other.fallback_method;
      check = other.check->clone();
    }
    return *this;
  }
  ~grid_interpolate() override = default;

  int32_t method = grid_method::bilinear;
  int32_t fallback_method = grid_method::none;

  const grid_data_check& data_check() const { return *check; }
  // The grid keeps its own copy.
  void set_check(const grid_data_check& replacement) { check = replacement.clone(); }

  virtual Cell interpolate(const vertex3d& point) const
  {
    if (method == grid_method::spline)
      return spline(point.x, point.y);
    if (method == grid_method::bilinear)
      return bilinear(point.x, point.y);
    Policy::undefined(point.x, point.y);
  }

  Cell bilinear(double x, double y) const
  {
    // Written so that a NaN coordinate fails the test.
    if (!(x >= this->x_min && y >= this->y_min && x <= this->x_max && y <= this->y_max))
      Policy::undefined(x, y);
    const double fx = (x - this->origin_x) / this->step_x;
    const double fy = (y - this->origin_y) / this->step_y;
    // A grid without a step (nothing loaded yet) has no cell to find.
    if (!std::isfinite(fx) || !std::isfinite(fy))
      Policy::undefined(x, y);
    // Inside the extent fx and fy are at least zero, and at most the last index plus rounding.
    const int64_t ix = int64_t(std::floor(fx));
    const int64_t iy = int64_t(std::floor(fy));
    if (fx == double(ix) && fy == double(iy))
      return node_value(ix, iy, x, y);

    const double u = fx - double(ix);
    const double v = fy - double(iy);
    const bool has_right = ix + 1 < int64_t(this->columns);
    const bool has_up = iy + 1 < int64_t(this->rows());
    Cell c00 = this->at(ix, iy), c10{}, c01{}, c11{};
    unsigned mask = grid_cell_is_valid(*check, c00) ? 1u : 0u;
    if (has_right)
    {
      c10 = this->at(ix + 1, iy);
      mask |= grid_cell_is_valid(*check, c10) ? 2u : 0u;
    }
    if (has_up)
    {
      c01 = this->at(ix, iy + 1);
      mask |= grid_cell_is_valid(*check, c01) ? 4u : 0u;
    }
    if (has_right && has_up)
    {
      c11 = this->at(ix + 1, iy + 1);
      mask |= grid_cell_is_valid(*check, c11) ? 8u : 0u;
    }

    // Interpolation along a cell diagonal, t being the distance from the first node over the
    // diagonal's length.
    const auto diagonal_00_11 = [&]() -> Cell {
      if (std::fabs(u - v) > 0.5)
        Policy::undefined(x, y);
      const double t = std::sqrt((u * u + v * v) / 2.0);
      return c00 + t * (c11 - c00);
    };
    const auto diagonal_01_10 = [&]() -> Cell {
      if (std::fabs(u - (1.0 - v)) > 0.5)
        Policy::undefined(x, y);
      const double t = std::sqrt((u * u + (1.0 - v) * (1.0 - v)) / 2.0);
      return c01 + t * (c10 - c01);
    };

    switch (mask)
    {
    case 15: {
      const Cell r0 = c00 + u * (c10 - c00);
      const Cell r1 = c01 + u * (c11 - c01);
      return r0 + v * (r1 - r0);
    }
    case 1: return c00;
    case 2: return c10;
    case 4: return c01;
    case 8: return c11;
    case 3:
      if (v <= 0.5)
        return c00 + u * (c10 - c00);
      break;
    case 12:
      if (v >= 0.5)
        return c01 + u * (c11 - c01);
      break;
    case 5:
      if (u <= 0.5)
        return c00 + v * (c01 - c00);
      break;
    case 10:
      if (u >= 0.5)
        return c10 + v * (c11 - c10);
      break;
    case 9: return diagonal_00_11();
    case 6: return diagonal_01_10();
    case 7:
      if (u + v < 1.0)
        return c00 + u * (c10 - c00) + v * (c01 - c00);
      return diagonal_01_10();
    case 11:
      if (u > v)
        return c10 + (1.0 - u) * (c00 - c10) + v * (c11 - c10);
      return diagonal_00_11();
    case 13:
      if (v > u)
        return c01 + (1.0 - v) * (c00 - c01) + u * (c11 - c01);
      return diagonal_00_11();
    case 14:
      if (u + v > 1.0)
        return c11 + (1.0 - u) * (c01 - c11) + (1.0 - v) * (c10 - c11);
      return diagonal_01_10();
    default: break;
    }
    Policy::undefined(x, y);
  }

  // Cubic convolution with the Catmull-Rom kernel over the 4 x 4 nodes around the point.
  Cell spline(double x, double y) const
  {
    const double fx = (x - this->origin_x) / this->step_x;
    const double fy = (y - this->origin_y) / this->step_y;
    const double cols = double(this->columns);
    const double rws = double(this->rows());
    const double flx = std::floor(fx);
    const double fly = std::floor(fy);
    if (fx == flx && fy == fly)
    {
      // A node off the grid has no value; the spline has no extent test of its own.
      if (!(fx >= 0.0 && fy >= 0.0 && fx < cols && fy < rws))
        return spline_fallback(x, y);
      return node_value(int64_t(fx), int64_t(fy), x, y);
    }
    if (!(fx >= 1.0 && fx < cols - 2.0 && fy >= 1.0 && fy < rws - 2.0))
      return spline_fallback(x, y);

    const int64_t ix = int64_t(flx);
    const int64_t iy = int64_t(fly);
    double wx[4], wy[4];
    catmull_rom_weights(fx - flx, wx);
    catmull_rom_weights(fy - fly, wy);
    Cell sum{};
    bool first = true;
    for (int i = -1; i <= 2; ++i)
      for (int j = -1; j <= 2; ++j)
      {
        const Cell& c = this->at(ix + j, iy + i);
        if (!grid_cell_is_valid(*check, c))
          return spline_fallback(x, y);
        const Cell term = (wy[i + 1] * wx[j + 1]) * c;
        sum = first ? term : sum + term;
        first = false;
      }
    return sum;
  }

  static void catmull_rom_weights(double s, double w[4])
  {
    const double s2 = s * s, s3 = s2 * s;
    w[0] = -0.5 * s3 + s2 - 0.5 * s;
    w[1] = 1.5 * s3 - 2.5 * s2 + 1.0;
    w[2] = -1.5 * s3 + 2.0 * s2 + 0.5 * s;
    w[3] = 0.5 * s3 - 0.5 * s2;
  }

private:
  Cell node_value(int64_t ix, int64_t iy, double x, double y) const
  {
    const Cell& c = this->at(ix, iy);
    if (!grid_cell_is_valid(*check, c))
      Policy::undefined(x, y);
    return c;
  }

  Cell spline_fallback(double x, double y) const
  {
    if (fallback_method == grid_method::bilinear)
      return bilinear(x, y);
    Policy::undefined(x, y);
  }

  std::unique_ptr<grid_data_check> check = std::make_unique<grid_data_check>();
};

using grid_single = grid_interpolate<offset_height<double>>;
using grid_pair = grid_interpolate<vertex<double>>;

inline vertex3d subtract_grid_offset(const vertex3d& p, const offset_height<double>& n)
{
  return {p.x, p.y, p.z - n.value};
}
inline vertex3d subtract_grid_offset(const vertex3d& p, const vertex<double>& d)
{
  return {p.x - d.x, p.y - d.y, p.z};
}

// Subtracts the grid's interpolated value from a point; a shift that adds it runs the reverse
// direction of its operation. Copies share the grid.
template <class Grid> class offset_grid : public transform
{
public:
  explicit offset_grid(std::shared_ptr<Grid> g) : grid_values(std::move(g)) {}

  vertex3d apply(const vertex3d& p) const override { return subtract_grid_offset(p, grid_values->interpolate(p)); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<offset_grid>(grid_values); }
  std::unique_ptr<transform> inverse() const override { return nullptr; }
  const std::type_info& target_type() const override { return typeid(offset_grid); }
  uint32_t tag() const override { return make_tag('c', 'g', 'r', 'd'); }

  const std::shared_ptr<Grid>& values() const { return grid_values; }

private:
  std::shared_ptr<Grid> grid_values;
};

} // namespace Rux::geo2
