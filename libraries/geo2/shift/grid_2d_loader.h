#pragma once
// The front end over the loaders of one grid: a position shift stored as one
// file of (x, y) pairs or as two files of single values, or a height grid of
// one file. It creates the loaders from a format name, sets them up in the
// caller's units and reads pairs or values, pairing two files when needed.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/shift/grid_loader.h"

namespace Rux::geo2
{

class grid_2d_loader
{
public:
  grid_2d_loader() = default;
  grid_2d_loader(const grid_2d_loader& other);
  grid_2d_loader& operator=(const grid_2d_loader& other);
  ~grid_2d_loader() = default;

  void create(const std::string& format, const std::string& first_file, const std::string& second_file);
  void create(const std::string& format, const std::string& file) { create(format, file, std::string()); }
  // Both headers must be accepted when there are two files.
  bool initialize(uint16_t kind, const std::array<double, 3>& scales, double null_value);
  void reset();
  void reload_headers();
  void select_subgrid(int32_t index);
  void set_cell_edge(int32_t edge);
  void to_window(int64_t& column, int64_t& row) const;
  bool in_window(int64_t column, int64_t row) const;

  bool has_loader() const { return first_ != nullptr; }
  bool is_loaded() const;
  int32_t subgrid_count() const { return first_ ? first_->subgrid_count : 0; }
  uint16_t kind() const { return first_ ? first_->kind : 0; }
  double value_min() const { return first_ ? first_->value_minimum : 0.0; }
  double value_max() const { return first_ ? first_->value_maximum : 0.0; }
  double second_value_min() const { return second_ ? second_->value_minimum : 0.0; }
  double second_value_max() const { return second_ ? second_->value_maximum : 0.0; }
  bool has_value_range() const { return first_ && first_->value_maximum > first_->value_minimum; }
  double null_value() const { return first_ ? first_->null_value : 0.0; }
  double second_null_value() const { return second_ ? second_->null_value : 0.0; }
  bool has_null_value() const;
  bool too_large() const { return first_ && first_->too_large; }
  std::string subgrid_name() const { return first_ ? first_->subgrid_name : std::string(); }
  std::string parent_name() const { return first_ ? first_->parent_name : std::string(); }
  uint32_t column_count() const { return first_ ? first_->column_count : 0; }
  uint32_t row_count() const { return first_ ? first_->row_count : 0; }
  grid_limits x_limits() const;
  grid_limits y_limits() const;
  grid_limits x_limits_loaded() const;
  grid_limits y_limits_loaded() const;
  datum_ellipsoid source_ellipsoid() const;
  datum_ellipsoid target_ellipsoid() const;
  bool matches_source_ellipsoid(const ellipsoid& e, double tolerance) const;
  bool matches_target_ellipsoid(const ellipsoid& e, double tolerance) const;

  bool read_data(std::vector<double>& x, std::vector<double>& y);
  bool read_data(std::vector<value_pair>& pairs);
  bool read_data(int64_t column, int64_t row, std::vector<double>& x, std::vector<double>& y);
  bool read_data_around(double px, double py, std::vector<double>& x, std::vector<double>& y);

  grid_loader* first() const { return first_.get(); }
  grid_loader* second() const { return second_.get(); }

private:
  const grid_loader& require(const char* operation) const;

  std::unique_ptr<grid_loader> first_;
  std::unique_ptr<grid_loader> second_;
};

} // namespace Rux::geo2
