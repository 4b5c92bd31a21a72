#pragma once
// The loader of regular 2D grids: shift grids (one or two values per node) and
// height grids (one value per node). It opens the file, has the format's
// header read, derives the grid's dimensions, converts raw values to the
// caller's units and decides how much of the grid is held in memory: the whole
// grid when it fits the size limit, otherwise a square window of nodes around
// the point of interest, reloaded when the point nears the window's edge.
//
// Every header is checked against the file's real size before anything is
// allocated or read, and every node read is bounded by the bytes really held,
// so a truncated or hostile file gives a failed read, never stale or foreign
// bytes.

#include <memory>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/shift/loader.h"
#include "platform/win32/FileStream.h"

namespace Rux::geo2
{

using value_pair = std::pair<double, double>;

struct grid_limits
{
  double minimum = 0.0;
  double maximum = 0.0;
  double step = 0.0;
};

struct index_range
{
  int64_t column_begin = 0, column_end = 0, row_begin = 0, row_end = 0;
};

class grid_loader : public loader
{
public:
  grid_loader();
  grid_loader(const grid_loader& other);
  grid_loader& operator=(const grid_loader& other);
  ~grid_loader() override;

  void reset() override;
  void open(const std::string& name) override;
  virtual std::unique_ptr<grid_loader> clone() const = 0;
  virtual void set_scales(uint16_t kind, const std::array<double, 3>& scale, double null_value);
  virtual void set_scale(uint16_t kind, double scale, double null_value);
  virtual void update_scales();
  virtual void select_subgrid(int32_t index);
  virtual void set_cell_edge(int32_t edge);
  virtual void to_window(int64_t& column, int64_t& row) const;
  virtual bool in_window(int64_t column, int64_t row) const;
  virtual int32_t value_size() const = 0;

  // The typed readers (grid_data_loader). Range and rectangle readers work on
  // an image of the whole file, the "around" readers on a window.
  virtual void read_pairs(uint64_t first, uint64_t count, std::vector<value_pair>& out) = 0;
  virtual void read_pairs_rect(const index_range& r, std::vector<value_pair>& out) = 0;
  virtual void read_pairs_range(uint64_t first, uint64_t count, std::vector<double>& x, std::vector<double>& y) = 0;
  virtual void read_pairs_rect_arrays(const index_range& r, std::vector<double>& x, std::vector<double>& y) = 0;
  virtual void read_values_range(uint64_t first, uint64_t count, std::vector<double>& out) = 0;
  virtual void read_values_rect(const index_range& r, std::vector<double>& out) = 0;
  virtual bool read_all_pairs(std::vector<value_pair>& out) = 0;
  virtual bool read_all_pairs_arrays(std::vector<double>& x, std::vector<double>& y) = 0;
  virtual bool read_all_values(std::vector<double>& out) = 0;
  virtual bool read_pairs_around_point(double x, double y, std::vector<double>& xs, std::vector<double>& ys) = 0;
  virtual bool read_pairs_around(int64_t column, int64_t row, std::vector<double>& xs, std::vector<double>& ys) = 0;
  virtual bool read_values_around_point(double x, double y, std::vector<double>& out) = 0;
  virtual bool read_values_around(int64_t column, int64_t row, std::vector<double>& out) = 0;

  virtual bool columns_ascend() const = 0;
  virtual bool rows_ascend() const = 0;
  virtual bool read_header() = 0;
  virtual double data_unit_factor(int unit) const;
  virtual double limit_unit_factor(int unit) const;

  bool open_file();
  bool ensure_open(const std::string& name);
  bool read_header_and_size();
  int32_t column_of(double x) const;
  int32_t row_of(double y) const;
  index_range full_index_range() const;
  // Loads the window of nodes around (column, row); record_bytes is the size of one node as read.
  bool load_window(int64_t column, int64_t row, int32_t record_bytes, int32_t& out_width);

  datum_ellipsoid source_ellipsoid = datum_ellipsoid::invalid();
  datum_ellipsoid target_ellipsoid = datum_ellipsoid::invalid();
  bool header_read = false;
  std::string subgrid_name;
  std::string parent_name;
  uint16_t kind = 0;
  std::array<double, 3> scale{1.0, 1.0, 1.0};
  double null_value = 0.0;
  bool has_null = false;
  std::array<double, 3> data_scale{1.0, 1.0, 1.0};
  double value_minimum = 0.0;
  double value_maximum = 0.0;
  grid_limits x_limits, y_limits;
  uint32_t column_count = 0;
  uint32_t row_count = 0;
  uint32_t size_limit = 0;
  int32_t subgrid_count = 0;
  int64_t data_offset = 0;
  int32_t row_lead = 0;
  bool too_large = false;
  grid_limits x_loaded, y_loaded;
  int32_t cell_edge = 0;
  uint32_t window_bytes = 0;
  uint32_t window_column = 0, window_row = 0, window_width = 0, window_height = 0;
  int32_t margin = 0;

protected:
  // Reads the first `size` bytes of the file through a fresh stream: false when
  // the file is shorter; file_open_error / file_read_error when it cannot be read.
  bool read_header_bytes(std::vector<uint8_t>& bytes, size_t size);
  // The frame every fixed-header format shares: once only; data offset set; the
  // header bytes read; `fill` takes the limits and says whether it accepts them.
  bool read_header_frame(size_t bytes, int64_t offset, const std::function<bool(const std::vector<uint8_t>&)>& fill);
  // Reads `size` bytes at `offset` of the open stream; false when the file is shorter.
  bool read_block(std::vector<uint8_t>& bytes, size_t size, uint64_t offset);
  // The mended header check: limits finite and ordered, steps positive, the
  // counts they give within the file after the data offset. Clears header_read when not.
  bool accept_dimensions(uint64_t node_capacity_bytes);
  // The whole file in the buffer (for the range, rectangle and whole-grid readers).
  bool load_image();
  void finish_whole_read(bool ok);
  // Logs an unreadable present file, or reports a missing one.
  void report_read_failure(const std::string& what);

  uint64_t file_size_ = 0;
  Rux::InFile stream_;
  std::vector<uint8_t> buffer_;
  bool image_ = false;
};

} // namespace Rux::geo2
