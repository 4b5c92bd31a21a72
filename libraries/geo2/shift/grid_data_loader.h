/*
 * Decodes grid nodes through three routes that share one conversion step. Range and rectangle
 * reads take bytes from the file image in buffer_, addressed by file offset, and throw when the
 * image can't be had; the around reads decode a small square window in buffer_, addressed from 0;
 * whole-grid reads bypass buffer_ and stream the file in chunks. The traits class fixes record
 * size and field order, and pair_at_ptr or single_at_ptr then applies the null test and
 * data_scale. The header has to be read first, because column_count, row_count, data_offset and
 * row_lead locate the nodes in the file.
 */
#pragma once
// The typed readers of grid files: one template over the stored value type
// turns the bytes of a file image or a window into doubles in the caller's
// units, as single values (height grids, one component of a two-file shift)
// or as (x, y) pairs (position shifts). Bytes are decoded explicitly in the
// file's byte order, never by casting the buffer.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "libraries/core/file_open_error.h"
#include "libraries/core/file_read_error.h"
#include "libraries/geo2/shift/grid_loader.h"
#include "libraries/core/StringFunctions.h"
#include "platform/win32/FileStream.h"

namespace Rux::geo2
{

// Stored layouts of one node.
template <typename T> struct data_record_2d
{
  T x;
  T y;
};
// The traits below step through records with the literal sizes 8 and 4; these asserts tie the
// structs to those numbers.
static_assert(sizeof(data_record_2d<float>) == 8 && offsetof(data_record_2d<float>, y) == 4);
static_assert(sizeof(data_record_2d<int>) == 8 && offsetof(data_record_2d<int>, y) == 4);

// The first float of an 8-byte unit of an NTv2 node.
struct ntv2_record_1d
{
  float value;
  float unused;
};
static_assert(sizeof(ntv2_record_1d) == 8);

// An NTv2 node: latitude shift, longitude shift and their accuracies.
struct ntv2_record_2d
{
  float latitude_shift;
  float longitude_shift;
  float latitude_accuracy;
  float longitude_accuracy;
};
static_assert(sizeof(ntv2_record_2d) == 16 && offsetof(ntv2_record_2d, longitude_shift) == 4);

namespace byte_decode
{
// Each byte is widened to uint32_t before its shift, since a byte of 0x80 or more shifted by 24
// would not fit in an int. Bytes 01 02 03 04 give 0x01020304 when big is true and 0x04030201 when
// it is false.
inline uint32_t u32(const uint8_t* p, bool big)
{
  return big ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3])
             : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
}
inline uint64_t u64(const uint8_t* p, bool big)
{
  // Both halves are already in the right byte order; what remains is which half is the high one,
  // the first in big-endian data and the second otherwise.
  const uint64_t a = u32(p, big), b = u32(p + 4, big);
  return big ? (a << 32) | b : (b << 32) | a;
}
inline uint16_t u16(const uint8_t* p, bool big)
{
  return big ? uint16_t((p[0] << 8) | p[1]) : uint16_t((p[1] << 8) | p[0]);
}
inline float f32(const uint8_t* p, bool big)
{
  return std::bit_cast<float>(u32(p, big));
}
inline double f64(const uint8_t* p, bool big)
{
  return std::bit_cast<double>(u64(p, big));
}
inline int32_t i32(const uint8_t* p, bool big)
{
  return std::bit_cast<int32_t>(u32(p, big));
}
inline int16_t i16(const uint8_t* p, bool big)
{
  return std::bit_cast<int16_t>(u16(p, big));
}
} // namespace byte_decode

// How one value type is laid out and decoded.
template <typename T, typename R> struct grid_value_traits;

template <> struct grid_value_traits<float, data_record_2d<float>>
{
  static constexpr int32_t single_bytes = 4, pair_bytes = 8;
  static double single(const uint8_t* p, bool big) { return byte_decode::f32(p, big); }
  static void pair(const uint8_t* p, bool big, double& x, double& y)
  {
    x = byte_decode::f32(p, big);
    y = byte_decode::f32(p + 4, big);
  }
};

template <> struct grid_value_traits<int, data_record_2d<int>>
{
  static constexpr int32_t single_bytes = 4, pair_bytes = 8;
  static double single(const uint8_t* p, bool big) { return byte_decode::i32(p, big); }
  static void pair(const uint8_t* p, bool big, double& x, double& y)
  {
    x = byte_decode::i32(p, big);
    y = byte_decode::i32(p + 4, big);
  }
};

// NTv2 files are always little-endian.
template <> struct grid_value_traits<ntv2_record_1d, ntv2_record_2d>
{
  // A single value occupies 8 bytes here, of which just the first 4 are decoded.
  static constexpr int32_t single_bytes = 8, pair_bytes = 16;
  static double single(const uint8_t* p, bool) { return byte_decode::f32(p, false); }
  static void pair(const uint8_t* p, bool, double& x, double& y)
  {
    // Latitude comes first in the node, so the first float goes to y and the second to x, the
    // reverse of the other layouts; the two accuracies are skipped.
    y = byte_decode::f32(p, false);
    x = byte_decode::f32(p + 4, false);
  }
};

template <typename T, typename R> class grid_data_loader : public grid_loader
{
  using traits = grid_value_traits<T, R>;

public:
  int32_t value_size() const override { return traits::single_bytes; }

  void read_pairs(uint64_t first, uint64_t count, std::vector<value_pair>& out) override
  {
    require_image();
    out.resize(count);
    // Nodes are numbered in file order here, unlike in read_all_pairs, which orders its output by
    // increasing y and x. A number past the last node throws from image_position, after out has
    // been resized.
    for (uint64_t k = 0; k < count; ++k)
      pair_at(image_position(first + k, traits::pair_bytes), out[k].first, out[k].second);
  }

  void read_pairs_rect(const index_range& r, std::vector<value_pair>& out) override
  {
    require_image();
    out.clear();
    // Columns and rows in r are the file's own and are visited in the direction the range runs, so
    // the caller chooses the output order.
    walk(r, [&](int64_t c, int64_t row) {
      value_pair v;
      pair_at(node_position(c, row, traits::pair_bytes), v.first, v.second);
      out.push_back(v);
    });
  }

  void read_pairs_range(uint64_t first, uint64_t count, std::vector<double>& x, std::vector<double>& y) override
  {
    require_image();
    x.resize(count);
    y.resize(count);
    for (uint64_t k = 0; k < count; ++k)
      pair_at(image_position(first + k, traits::pair_bytes), x[k], y[k]);
  }

  void read_pairs_rect_arrays(const index_range& r, std::vector<double>& x, std::vector<double>& y) override
  {
    require_image();
    x.clear();
    y.clear();
    walk(r, [&](int64_t c, int64_t row) {
      double a = 0, b = 0;
      pair_at(node_position(c, row, traits::pair_bytes), a, b);
      x.push_back(a);
      y.push_back(b);
    });
  }

  void read_values_range(uint64_t first, uint64_t count, std::vector<double>& out) override
  {
    require_image();
    out.resize(count);
    for (uint64_t k = 0; k < count; ++k)
      out[k] = single_at(image_position(first + k, traits::single_bytes));
  }

  void read_values_rect(const index_range& r, std::vector<double>& out) override
  {
    require_image();
    out.clear();
    walk(r, [&](int64_t c, int64_t row) { out.push_back(single_at(node_position(c, row, traits::single_bytes))); });
  }

  bool read_all_pairs(std::vector<value_pair>& out) override
  {
    return whole(
        traits::pair_bytes, [&](uint64_t n) { out.resize(n); },
        [&](const uint8_t* p, uint64_t k) { pair_at_ptr(p, out[k].first, out[k].second); }, [&] { out.clear(); });
  }

  bool read_all_pairs_arrays(std::vector<double>& x, std::vector<double>& y) override
  {
    return whole(
        traits::pair_bytes,
        [&](uint64_t n) {
          x.resize(n);
          y.resize(n);
        },
        [&](const uint8_t* p, uint64_t k) { pair_at_ptr(p, x[k], y[k]); },
        [&] {
          x.clear();
          y.clear();
        });
  }

  bool read_all_values(std::vector<double>& out) override
  {
    return whole(
        traits::single_bytes, [&](uint64_t n) { out.resize(n); },
        [&](const uint8_t* p, uint64_t k) { out[k] = single_at_ptr(p); }, [&] { out.clear(); });
  }

  bool read_pairs_around_point(double x, double y, std::vector<double>& xs, std::vector<double>& ys) override
  {
    return read_pairs_around(column_of(x), row_of(y), xs, ys);
  }

  bool read_pairs_around(int64_t column, int64_t row, std::vector<double>& xs, std::vector<double>& ys) override
  {
    int32_t width = 0;
    if (!load_window(column, row, traits::pair_bytes, width))
      return false;
    // The window is square and packed: width 4 gives 16 records, at offsets 0, 8, 16 and so on for
    // 8-byte pairs.
    const size_t n = size_t(width) * size_t(width);
    xs.resize(n);
    ys.resize(n);
    for (size_t k = 0; k < n; ++k)
      pair_at(k * traits::pair_bytes, xs[k], ys[k]);
    loaded = true;
    // buffer_ also serves as the file image, where offsets count from the start of the file; the
    // window's bytes must not stay behind to be read that way.
    buffer_.clear();
    return true;
  }

  bool read_values_around_point(double x, double y, std::vector<double>& out) override
  {
    return read_values_around(column_of(x), row_of(y), out);
  }

  bool read_values_around(int64_t column, int64_t row, std::vector<double>& out) override
  {
    loaded = false;
    int32_t width = 0;
    if (!load_window(column, row, traits::single_bytes, width))
      return false;
    const size_t n = size_t(width) * size_t(width);
    out.resize(n);
    for (size_t k = 0; k < n; ++k)
      out[k] = single_at(k * traits::single_bytes);
    loaded = true;
    buffer_.clear();
    return true;
  }

  // The last raw values read (before scaling).
  double last_x = 0.0;
  double last_y = 0.0;

private:
  bool big() const { return byte_order == -1; }
  // A refused or unread header has no nodes to give.
  bool has_grid() const { return header_read && column_count > 0 && row_count > 0; }

  void require_image()
  {
    if (!load_image())
      throw Rux::file_read_error(Rux::from_utf8(file_name_));
  }

  // The whole grid, streamed row by row in large sequential reads, into outputs
  // that run with increasing x inside increasing y whatever the file's order.
  template <typename Size, typename Convert, typename Clear>
  bool whole(int32_t record_bytes, Size size, Convert convert, Clear clear)
  {
    loaded = false;
    bool ok = false;
    try
    {
      if (has_grid())
      {
        stream_grid(record_bytes, size, convert);
        ok = true;
      }
    }
    catch (const std::exception&)
    {
      // Errors from streaming, including a failed allocation in size, stop here; the outputs are
      // emptied so that no half-filled grid reaches the caller.
      clear();
      report_read_failure("grid");
    }
    finish_whole_read(ok);
    return loaded;
  }

  template <typename Size, typename Convert> void stream_grid(int32_t record_bytes, Size size, Convert convert)
  {
    const std::u16string wide = Rux::from_utf8(file_name_);
    Rux::InFile in(file_name_, std::ios::binary);
    if (!in.is_open())
      throw Rux::file_open_error(wide);
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    const uint64_t columns = column_count, rows = row_count, lead = uint64_t(row_lead);
    const uint64_t row_bytes = (columns + lead) * uint64_t(record_bytes);
    // The file may have changed since its header was read: check what is there now.
    if (end < 0 || uint64_t(data_offset) + rows * row_bytes > uint64_t(end))
      throw Rux::file_read_error(wide);
    // Outputs are sized only once the file is known to be long enough, so a header with inflated
    // counts fails before it can demand memory for them.
    size(columns * rows);
    // A chunk holds whole rows, up to 128 KiB of them but at least one: rows of 800 bytes go 163
    // at a time, and a row longer than 128 KiB is read alone.
    const uint64_t rows_per_chunk = std::max<uint64_t>(1, (uint64_t(1) << 17) / row_bytes);
    std::vector<uint8_t> chunk(size_t(std::min(rows, rows_per_chunk) * row_bytes));
    in.seekg(std::streamoff(data_offset));
    const bool ascending_columns = columns_ascend(), ascending_rows = rows_ascend();
    for (uint64_t file_row = 0; file_row < rows;)
    {
      const uint64_t take = std::min(rows - file_row, rows_per_chunk);
      if (!in.read(reinterpret_cast<char*>(chunk.data()), std::streamsize(take * row_bytes)))
        throw Rux::file_read_error(wide);
      for (uint64_t i = 0; i < take; ++i, ++file_row)
      {
        const uint8_t* first = chunk.data() + i * row_bytes + lead * uint64_t(record_bytes);
        // A file that runs from high y to low is turned over: with 4 rows, file row 0 becomes
        // output row 3.
        const uint64_t out_row = ascending_rows ? file_row : rows - 1 - file_row;
        uint64_t k = out_row * columns;
        if (ascending_columns)
          for (uint64_t c = 0; c < columns; ++c, ++k)
            convert(first + c * uint64_t(record_bytes), k);
        else
          for (uint64_t c = columns; c-- > 0; ++k)
            convert(first + c * uint64_t(record_bytes), k);
      }
    }
  }

  // Rows outer; each range walked from its begin toward its (exclusive) end.
  template <typename Visit> void walk(const index_range& r, Visit visit)
  {
    // The ends are exclusive in both directions: begin 4 and end 1 visits 4, 3, 2. Equal begin and
    // end visit nothing.
    const int64_t dr = r.row_end >= r.row_begin ? 1 : -1;
    const int64_t dc = r.column_end >= r.column_begin ? 1 : -1;
    for (int64_t row = r.row_begin; row != r.row_end; row += dr)
      for (int64_t c = r.column_begin; c != r.column_end; c += dc)
        visit(c, row);
  }

  // Node k of the file in file order.
  uint64_t image_position(uint64_t k, int32_t record_bytes) const
  {
    if (column_count == 0)
      throw Rux::file_read_error(Rux::from_utf8(file_name_));
    // With 5 columns, node 7 is column 2 of row 1. The zero check above guards the division.
    return node_position(int64_t(k % column_count), int64_t(k / column_count), record_bytes);
  }

  uint64_t node_position(int64_t file_column, int64_t file_row, int32_t record_bytes) const
  {
    if (file_column < 0 || file_row < 0 || uint64_t(file_column) >= column_count || uint64_t(file_row) >= row_count)
      throw Rux::file_read_error(Rux::from_utf8(file_name_));
    // row_lead is counted once per row, including the current one. With 3 columns, a lead of 1,
    // 4-byte records and data_offset 16, column 2 of row 1 is at 16 + (4 * 1 + 1 + 2) * 4 = 44.
    return uint64_t(data_offset) + ((uint64_t(column_count) + uint64_t(row_lead)) * uint64_t(file_row) +
                                    uint64_t(row_lead) + uint64_t(file_column)) *
                                       uint64_t(record_bytes);
  }

  const uint8_t* bytes_at(uint64_t position, int32_t record_bytes) const
  {
    // Subtracting after the first test keeps the arithmetic from wrapping, which position +
    // record_bytes could do for a huge position.
    if (position > buffer_.size() || uint64_t(record_bytes) > buffer_.size() - position)
      throw Rux::file_read_error(Rux::from_utf8(file_name_));
    return buffer_.data() + position;
  }

  // raw is the stored number before scaling, so null_value has to be in the file's units. The
  // tolerance absorbs the rounding of a float: -88.8888 stored in 4 bytes is off by less than
  // 0.00001.
  bool is_null(double raw) const { return has_null && std::fabs(raw - null_value) <= 1e-4; }

  void pair_at(uint64_t position, double& x, double& y) { pair_at_ptr(bytes_at(position, traits::pair_bytes), x, y); }

  void pair_at_ptr(const uint8_t* p, double& x, double& y)
  {
    double rx = 0, ry = 0;
    traits::pair(p, big(), rx, ry);
    last_x = rx;
    last_y = ry;
    // One null component voids the node, and both outputs get the exact null_value, unscaled, so
    // that callers can compare against it.
    if (is_null(rx) || is_null(ry))
    {
      x = y = null_value;
      return;
    }
    x = data_scale[0] * rx;
    y = data_scale[1] * ry;
  }

  double single_at(uint64_t position) { return single_at_ptr(bytes_at(position, traits::single_bytes)); }

  double single_at_ptr(const uint8_t* p)
  {
    const double raw = traits::single(p, big());
    last_x = raw;
    // Factor 0 applies to whatever component the file holds, so in a two-file shift the y file
    // needs its factor in slot 0 of its own loader.
    return is_null(raw) ? null_value : data_scale[0] * raw;
  }
};

} // namespace Rux::geo2
