#include "libraries/geo2/shift/grid_loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "libraries/core/QLog.h"
#include "libraries/core/file_open_error.h"
#include "libraries/core/file_read_error.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/core/StringFunctions.h"
#include "platform/win32/FileStream.h"

namespace Rux::geo2
{

namespace
{

constexpr double loader_zero_epsilon = 2.220446049250313e-16;
// A whole-file image beyond this is refused rather than allocated.
constexpr uint64_t max_image_bytes = uint64_t(1) << 31;

uint32_t size_limit_setting()
{
  const int mb = std::clamp(settings::int_value("geoid_max_size_mb", 10), 0, 4095);
  return uint32_t(mb) * 1048576u;
}

int32_t cell_edge_setting()
{
  return std::clamp(settings::int_value("grid_dynamic_cell_edge", 16), 0, 1 << 14);
}

uint64_t size_of_file(const std::string& path)
{
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : uint64_t(size);
}

int32_t nearest_index(double value)
{
  if (!std::isfinite(value))
    return std::numeric_limits<int32_t>::min();
  const double r = std::round(value);
  if (r <= double(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (r >= double(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return int32_t(r);
}

} // namespace

grid_loader::grid_loader()
{
  margin = std::max(0, settings::int_value("grid_min_loaded_buffer", 2));
  size_limit = size_limit_setting();
  set_cell_edge(cell_edge_setting());
}

grid_loader::grid_loader(const grid_loader& o)
    : loader(o), source_ellipsoid(o.source_ellipsoid), target_ellipsoid(o.target_ellipsoid), header_read(o.header_read),
      subgrid_name(o.subgrid_name), parent_name(o.parent_name), kind(o.kind), scale(o.scale), null_value(o.null_value),
      has_null(o.has_null), data_scale(o.data_scale), value_minimum(o.value_minimum), value_maximum(o.value_maximum),
      x_limits(o.x_limits), y_limits(o.y_limits), column_count(o.column_count), row_count(o.row_count),
      size_limit(o.size_limit), subgrid_count(o.subgrid_count), data_offset(o.data_offset), row_lead(o.row_lead),
      too_large(o.too_large), x_loaded(o.x_loaded), y_loaded(o.y_loaded), margin(o.margin), file_size_(o.file_size_)
{
  set_cell_edge(cell_edge_setting());
}

grid_loader& grid_loader::operator=(const grid_loader& o)
{
  if (this == &o)
    return *this;
  loader::operator=(o);
  stream_.close();
  buffer_.clear();
  image_ = false;
  source_ellipsoid = o.source_ellipsoid;
  target_ellipsoid = o.target_ellipsoid;
  header_read = o.header_read;
  subgrid_name = o.subgrid_name;
  parent_name = o.parent_name;
  kind = o.kind;
  scale = o.scale;
  null_value = o.null_value;
  has_null = o.has_null;
  data_scale = o.data_scale;
  value_minimum = o.value_minimum;
  value_maximum = o.value_maximum;
  x_limits = o.x_limits;
  y_limits = o.y_limits;
  column_count = o.column_count;
  row_count = o.row_count;
  size_limit = o.size_limit;
  subgrid_count = o.subgrid_count;
  data_offset = o.data_offset;
  row_lead = o.row_lead;
  too_large = o.too_large;
  x_loaded = o.x_loaded;
  y_loaded = o.y_loaded;
  margin = o.margin;
  file_size_ = o.file_size_;
  window_column = window_row = window_width = window_height = 0;
  set_cell_edge(cell_edge_setting());
  return *this;
}

grid_loader::~grid_loader() = default;

void grid_loader::reset()
{
  stream_.close();
  x_limits = y_limits = {};
  column_count = row_count = 0;
  too_large = false;
  data_offset = 0;
  row_lead = 0;
  set_cell_edge(cell_edge_setting());
  buffer_.clear();
  image_ = false;
  x_loaded = y_loaded = {};
  loader::reset();
}

void grid_loader::open(const std::string& name)
{
  const std::string path = resolve_path(name);
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec))
    exists = false;
  if (path != file_name_)
  {
    stream_.close();
    loaded = false;
    file_name_ = path;
  }
}

void grid_loader::set_scales(uint16_t k, const std::array<double, 3>& v, double null)
{
  kind = k;
  if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > loader_zero_epsilon)
    scale = v;
  null_value = null;
  update_scales();
}

void grid_loader::set_scale(uint16_t k, double s, double null)
{
  kind = k;
  if (std::fabs(s) > loader_zero_epsilon)
    scale[0] = scale[1] = s;
  null_value = null;
  update_scales();
}

void grid_loader::update_scales()
{
  has_null = std::fabs(null_value) > loader_zero_epsilon;
  const double f = data_unit_factor(1);
  data_scale = {scale[0] * f, scale[1] * f, scale[2]};
}

void grid_loader::select_subgrid(int32_t)
{}

void grid_loader::set_cell_edge(int32_t edge)
{
  edge = std::max(edge, 0);
  // The window must hold (2 edge + 1)^2 records of the largest size read (16 bytes, NTv2 pairs).
  const uint64_t width = 2 * uint64_t(edge) + 1;
  const uint64_t bytes = width * width * 16;
  if (size_limit < bytes)
  {
    const double fit = (std::sqrt(double(size_limit) / 16.0) - 1.0) / 2.0;
    edge = fit > 0.0 ? int32_t(fit) : 0;
    const uint64_t w = 2 * uint64_t(edge) + 1;
    window_bytes = uint32_t(w * w * 16);
  }
  else
  {
    window_bytes = uint32_t(bytes);
  }
  cell_edge = edge;
}

void grid_loader::to_window(int64_t& column, int64_t& row) const
{
  column -= std::min<int64_t>(window_column, column);
  row -= std::min<int64_t>(window_row, row);
}

bool grid_loader::in_window(int64_t column, int64_t row) const
{
  if (column < 0 || row < 0)
    return false;
  const uint64_t c = uint64_t(column), r = uint64_t(row), m = uint64_t(margin);
  const uint64_t c_end = uint64_t(window_column) + window_width, r_end = uint64_t(window_row) + window_height;
  if (c < window_column || c >= c_end || r < window_row || r >= r_end)
    return false;
  if (c + m > column_count && r + m > row_count)
    return true;
  return c + m <= c_end && r + m <= r_end && (c < m || c - m >= window_column) && (r < m || r - m >= window_row);
}

double grid_loader::limit_unit_factor(int unit) const
{
  if (!(kind & 0x200))
    return 1.0;
  return unit == 1 ? 0.017453292519943295 : unit == 2 ? 4.84813681109536e-6 : 1.0;
}

double grid_loader::data_unit_factor(int unit) const
{
  return (kind & 0x200) && (kind & 0x000f) ? limit_unit_factor(unit) : 1.0;
}

bool grid_loader::open_file()
{
  if (stream_.is_open())
    return true;
  std::error_code ec;
  if (file_name_.empty() || !std::filesystem::is_regular_file(file_name_, ec))
    return false;
  stream_.open(file_name_, std::ios::binary);
  stream_.clear();
  file_size_ = size_of_file(file_name_);
  return stream_.is_open();
}

bool grid_loader::ensure_open(const std::string& name)
{
  const std::string path = resolve_path(name);
  if (stream_.is_open() && path == file_name_)
    return true;
  if (path != file_name_)
  {
    // Another file: nothing read from the old one stays.
    reset();
    header_read = false;
    file_name_ = path;
  }
  return open_file();
}

bool grid_loader::read_header_and_size()
{
  if (!read_header())
    return false;
  column_count = uint32_t(std::trunc((x_limits.maximum - x_limits.minimum) / x_limits.step + 1.5));
  row_count = uint32_t(std::trunc((y_limits.maximum - y_limits.minimum) / y_limits.step + 1.5));
  too_large = uint64_t(value_size()) * row_count * column_count > size_limit;
  return true;
}

int32_t grid_loader::column_of(double x) const
{
  return nearest_index((x - x_limits.minimum) / x_limits.step);
}
int32_t grid_loader::row_of(double y) const
{
  return nearest_index((y - y_limits.minimum) / y_limits.step);
}

index_range grid_loader::full_index_range() const
{
  index_range r;
  if (columns_ascend())
  {
    r.column_begin = 0;
    r.column_end = column_count;
  }
  else
  {
    r.column_begin = int64_t(column_count) - 1;
    r.column_end = -1;
  }
  if (rows_ascend())
  {
    r.row_begin = 0;
    r.row_end = row_count;
  }
  else
  {
    r.row_begin = int64_t(row_count) - 1;
    r.row_end = -1;
  }
  return r;
}

bool grid_loader::load_window(int64_t column, int64_t row, int32_t record_bytes, int32_t& out_width)
{
  if (!open_file())
  {
    report_missing(file_name_);
    return false;
  }
  if (!header_read || column_count == 0 || row_count == 0 || record_bytes <= 0)
    return false;
  int64_t width = 2 * int64_t(cell_edge) + 1;
  width = std::min<int64_t>(width, column_count);
  width = std::min<int64_t>(width, row_count);
  const int64_t half = width / 2;
  // Nodes far outside the grid (or NaN points) clamp like any other.
  column = std::clamp<int64_t>(column, -int64_t(column_count), 2 * int64_t(column_count));
  row = std::clamp<int64_t>(row, -int64_t(row_count), 2 * int64_t(row_count));
  // The window starts half a width before the node and is pushed back inside the grid; its far
  // end follows from its start, so an even width (a grid narrower than the window) never starts
  // before the first node.
  const int64_t x0 = std::clamp<int64_t>(column - half, 0, int64_t(column_count) - width);
  const int64_t x1 = x0 + width - 1;
  const int64_t y0 = std::clamp<int64_t>(row - half, 0, int64_t(row_count) - width);

  const uint64_t row_bytes = uint64_t(width) * uint64_t(record_bytes);
  buffer_.assign(row_bytes * uint64_t(width), 0);
  image_ = false;
  const int64_t first_file_column = columns_ascend() ? x0 : int64_t(column_count) - 1 - x1;
  for (int64_t i = 0; i < width; ++i)
  {
    const int64_t file_row = rows_ascend() ? y0 + i : int64_t(row_count) - 1 - (y0 + i);
    const uint64_t position =
        uint64_t(data_offset) + ((uint64_t(column_count) + uint64_t(row_lead)) * uint64_t(file_row) +
                                 uint64_t(row_lead) + uint64_t(first_file_column)) *
                                    uint64_t(record_bytes);
    uint8_t* target = buffer_.data() + uint64_t(i) * row_bytes;
    stream_.clear();
    if (position + row_bytes > file_size_ || !stream_.seekg(std::streamoff(position)) ||
        !stream_.read(reinterpret_cast<char*>(target), std::streamsize(row_bytes)))
    {
      // A short read never leaves stale bytes to be converted.
      buffer_.clear();
      stream_.clear();
      report_read_failure("window");
      return false;
    }
    if (!columns_ascend())
    {
      for (int64_t a = 0, b = width - 1; a < b; ++a, --b)
        std::swap_ranges(target + a * record_bytes, target + (a + 1) * record_bytes, target + b * record_bytes);
    }
  }
  window_column = uint32_t(x0);
  window_row = uint32_t(y0);
  window_width = window_height = uint32_t(width);
  x_loaded = {double(x0) * x_limits.step + x_limits.minimum, double(x0 + width - 1) * x_limits.step + x_limits.minimum,
              x_limits.step};
  y_loaded = {double(y0) * y_limits.step + y_limits.minimum, double(y0 + width - 1) * y_limits.step + y_limits.minimum,
              y_limits.step};
  out_width = int32_t(width);
  return true;
}

bool grid_loader::read_header_bytes(std::vector<uint8_t>& bytes, size_t size)
{
  const std::u16string wide = Rux::from_utf8(file_name_);
  Rux::InFile in(file_name_, std::ios::binary);
  if (!in.is_open())
    throw Rux::file_open_error(wide);
  file_size_ = size_of_file(file_name_);
  const size_t take = size_t(std::min<uint64_t>(file_size_, size));
  bytes.assign(size, 0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(take));
  if (!in && take > 0)
    throw Rux::file_read_error(wide);
  return take == size;
}

bool grid_loader::read_header_frame(size_t bytes, int64_t offset,
                                    const std::function<bool(const std::vector<uint8_t>&)>& fill)
{
  if (header_read)
    return true;
  data_offset = offset;
  try
  {
    std::vector<uint8_t> header;
    if (read_header_bytes(header, bytes))
    {
      header_read = true;
      subgrid_count = 1;
      if (!fill(header))
        header_read = false;
    }
  }
  catch (const std::exception&)
  {
    header_read = false;
    report_read_failure("header");
  }
  return header_read;
}

bool grid_loader::read_block(std::vector<uint8_t>& bytes, size_t size, uint64_t offset)
{
  bytes.assign(size, 0);
  if (offset > file_size_ || size > file_size_ - offset)
    return false;
  stream_.clear();
  if (!stream_.seekg(std::streamoff(offset)) ||
      !stream_.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
  {
    stream_.clear();
    throw Rux::file_read_error(Rux::from_utf8(file_name_));
  }
  return true;
}

bool grid_loader::accept_dimensions(uint64_t node_bytes)
{
  const grid_limits* both[] = {&x_limits, &y_limits};
  uint64_t counts[2] = {0, 0};
  for (int i = 0; i < 2; ++i)
  {
    const grid_limits& l = *both[i];
    if (!std::isfinite(l.minimum) || !std::isfinite(l.maximum) || !std::isfinite(l.step) || !(l.step > 0.0) ||
        l.maximum < l.minimum)
    {
      header_read = false;
      return false;
    }
    const double n = std::trunc((l.maximum - l.minimum) / l.step + 1.5);
    if (!(n >= 1.0) || n > double(std::numeric_limits<int32_t>::max()))
    {
      header_read = false;
      return false;
    }
    counts[i] = uint64_t(n);
  }
  const unsigned __int128 needed = (unsigned __int128)(uint64_t(data_offset)) +
                                   (unsigned __int128)(counts[0] + uint64_t(row_lead)) * counts[1] * node_bytes;
  if (data_offset < 0 || needed > file_size_)
  {
    header_read = false;
    return false;
  }
  return true;
}

bool grid_loader::load_image()
{
  const std::u16string wide = Rux::from_utf8(file_name_);
  if (image_)
    return !buffer_.empty();
  Rux::InFile in(file_name_, std::ios::binary);
  if (!in.is_open())
    throw Rux::file_open_error(wide);
  const uint64_t size = size_of_file(file_name_);
  if (size == 0)
    return false;
  if (size > max_image_bytes)
    throw Rux::file_read_error(wide);
  buffer_.resize(size_t(size));
  if (!in.read(reinterpret_cast<char*>(buffer_.data()), std::streamsize(size)))
  {
    buffer_.clear();
    throw Rux::file_read_error(wide);
  }
  image_ = true;
  return true;
}

void grid_loader::finish_whole_read(bool ok)
{
  loaded = ok;
  buffer_.clear();
  image_ = false;
  x_loaded = x_limits;
  y_loaded = y_limits;
  window_column = window_row = 0;
  window_width = column_count;
  window_height = row_count;
}

void grid_loader::report_read_failure(const std::string& what)
{
  std::error_code ec;
  if (!file_name_.empty() && std::filesystem::exists(file_name_, ec))
  {
    QLog::Log(QLog::Error, "grid_loader: cannot read %s data from '%s'", what.c_str(), file_name_.c_str());
    return;
  }
  report_missing(file_name_);
}

} // namespace Rux::geo2
