/*
 * Builds grid files byte by byte in memory, so that what a loader reads can be checked against
 * values computed from a node's column and row. Each format function takes a grid_shape, appends
 * the header and then the nodes to a bytes buffer and returns it; save writes the buffer to disk.
 * Formats that store rows from the north or columns from the east convert their loop counter
 * before calling value_x and value_y, so a node has the same value in each format.
 */
#pragma once
// Small grid files written from the published layouts of each format, with
// node values known by construction: value(c, r) for the column counted from
// the west and the row counted from the south.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace grid_fixture
{

// By default x runs from 5 to 6.5 and y from 45 to 45.5. Columns and rows, and the two steps,
// differ so that exchanged axes show up.
struct grid_shape
{
  uint32_t columns = 4, rows = 3;
  double x0 = 5.0, y0 = 45.0, dx = 0.5, dy = 0.25;
};

inline double value_x(uint32_t c, uint32_t r)
{
  // Ten per column and one per row: node (3, 2) holds 32.25. Values stay distinct up to ten rows,
  // and the quarter is exact in a float.
  return 10.0 * c + r + 0.25;
}
inline double value_y(uint32_t c, uint32_t r)
{
  // Negative over the default shape, from -4 at (0, 2) to 0 at (3, 0), so the sign is tested too.
  return double(c) - 0.5 * r - 3.0;
}

class bytes
{
public:
  void u8(uint8_t v) { data.push_back(v); }
  void u16(uint16_t v, bool big = false) { put(&v, 2, big); }
  void i16(int16_t v) { put(&v, 2, false); }
  void i32(int32_t v, bool big = false) { put(&v, 4, big); }
  void f32(float v, bool big = false) { put(&v, 4, big); }
  void f64(double v, bool big = false) { put(&v, 8, big); }
  void text(const std::string& t, size_t n)
  {
    // Writes exactly n bytes: shorter text is padded with spaces, longer text is cut.
    for (size_t i = 0; i < n; ++i)
      data.push_back(i < t.size() ? uint8_t(t[i]) : uint8_t(' '));
  }
  void zeros(size_t n) { data.insert(data.end(), n, 0); }
  void pad_to(size_t n)
  {
    // Only ever grows the buffer; data already longer than n stays as it is.
    if (data.size() < n)
      zeros(n - data.size());
  }
  void save(const std::string& path) const
  {
    // The stream is a temporary, so the file is closed when this statement ends and can be read at
    // once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  }

  std::vector<uint8_t> data;

private:
  // The test machine is little-endian; the order is made explicit for big-endian files.
  void put(const void* p, size_t n, bool big)
  {
    // Room for the widest value, a double; n must not exceed 8.
    uint8_t b[8];
    std::memcpy(b, p, n);
    for (size_t i = 0; i < n; ++i)
      data.push_back(big ? b[n - 1 - i] : b[i]);
  }
};

// One NTv2 sub-grid in seconds: node (c, r) holds latitude shift value_y and longitude shift value_x.
struct ntv2_subgrid
{
  std::string name, parent;
  grid_shape s;
};

inline void ntv2_record(bytes& b, const char* key, auto write)
{
  // The key fills 8 bytes and write must add exactly 8 more, since NTv2 records are 16 bytes long.
  // That is why the integer records append four zeros.
  b.text(key, 8);
  write();
}

inline bytes ntv2_file(const std::vector<ntv2_subgrid>& grids, const std::string& gs_type = "SECONDS")
{
  bytes b;
  ntv2_record(b, "NUM_OREC", [&] { b.i32(11), b.zeros(4); });
  ntv2_record(b, "NUM_SREC", [&] { b.i32(11), b.zeros(4); });
  ntv2_record(b, "NUM_FILE", [&] { b.i32(int32_t(grids.size())), b.zeros(4); });
  ntv2_record(b, "GS_TYPE ", [&] { b.text(gs_type, 8); });
  ntv2_record(b, "VERSION ", [&] { b.text("NTv2.0", 8); });
  ntv2_record(b, "SYSTEM_F", [&] { b.text("NTF", 8); });
  ntv2_record(b, "SYSTEM_T", [&] { b.text("RGF93", 8); });
  ntv2_record(b, "MAJOR_F ", [&] { b.f64(6378249.2); });
  ntv2_record(b, "MINOR_F ", [&] { b.f64(6356515.0); });
  ntv2_record(b, "MAJOR_T ", [&] { b.f64(6378137.0); });
  ntv2_record(b, "MINOR_T ", [&] { b.f64(6356752.314140356); });
  for (const auto& g : grids)
  {
    const grid_shape& s = g.s;
    // Scales the limits and steps in the header only; the node shifts are written as they are for
    // either unit. A latitude of 45 becomes 162000 in seconds.
    const double f = gs_type == "SECONDS" ? 3600.0 : 1.0;
    ntv2_record(b, "SUB_NAME", [&] { b.text(g.name, 8); });
    ntv2_record(b, "PARENT  ", [&] { b.text(g.parent, 8); });
    ntv2_record(b, "CREATED ", [&] { b.text("", 8); });
    ntv2_record(b, "UPDATED ", [&] { b.text("", 8); });
    ntv2_record(b, "S_LAT   ", [&] { b.f64(s.y0 * f); });
    ntv2_record(b, "N_LAT   ", [&] { b.f64((s.y0 + (s.rows - 1) * s.dy) * f); });
    // NTv2 counts longitude positive to the west, hence the minus signs: x from 5 to 6.5 gives
    // E_LONG -23400 and W_LONG -18000.
    ntv2_record(b, "E_LONG  ", [&] { b.f64(-(s.x0 + (s.columns - 1) * s.dx) * f); });
    ntv2_record(b, "W_LONG  ", [&] { b.f64(-s.x0 * f); });
    ntv2_record(b, "LAT_INC ", [&] { b.f64(s.dy * f); });
    ntv2_record(b, "LONG_INC", [&] { b.f64(s.dx * f); });
    ntv2_record(b, "GS_COUNT", [&] { b.i32(int32_t(s.columns * s.rows)), b.zeros(4); });
    for (uint32_t r = 0; r < s.rows; ++r)
      for (uint32_t fc = 0; fc < s.columns; ++fc)
      {
        // Rows start at the east end: with four columns the first node written is column 3.
        const uint32_t c = s.columns - 1 - fc;
        b.f32(float(value_y(c, r)));
        b.f32(float(value_x(c, r)));
        // The last two floats of a node are the accuracies of the latitude and longitude shifts.
        b.f32(0.01f);
        b.f32(0.02f);
      }
  }
  b.text("END", 8);
  b.zeros(8);
  return b;
}

inline bytes gtx_file(const grid_shape& s, bool big)
{
  bytes b;
  b.f64(s.y0, big);
  b.f64(s.x0, big);
  b.f64(s.dy, big);
  b.f64(s.dx, big);
  b.i32(int32_t(s.rows), big);
  b.i32(int32_t(s.columns), big);
  // Rows run from the south here, so the loop counters serve as node numbers directly.
  for (uint32_t r = 0; r < s.rows; ++r)
    for (uint32_t c = 0; c < s.columns; ++c)
      b.f32(float(value_x(c, r)), big);
  return b;
}

inline bytes ngs_file(const grid_shape& s, int32_t kind = 1)
{
  bytes b;
  b.f64(s.y0);
  b.f64(s.x0);
  b.f64(s.dy);
  b.f64(s.dx);
  b.i32(int32_t(s.rows));
  b.i32(int32_t(s.columns));
  // The kind follows the same 40 bytes of limits, steps and counts that gtx_file writes.
  b.i32(kind);
  for (uint32_t r = 0; r < s.rows; ++r)
    for (uint32_t c = 0; c < s.columns; ++c)
      b.f32(float(value_x(c, r)));
  return b;
}

// One component of a NADCON pair: `second` writes value_y.
inline bytes nadcon_file(const grid_shape& s, bool second, int32_t z_count = 1)
{
  bytes b;
  b.text("NADCON fixture", 64);
  b.i32(int32_t(s.columns));
  b.i32(int32_t(s.rows));
  b.i32(z_count);
  b.f32(float(s.x0));
  b.f32(float(s.dx));
  b.f32(float(s.y0));
  b.f32(float(s.dy));
  b.f32(0.0f);
  // The header fields take 96 bytes and a row record (columns + 1) * 4, so padding begins at 24
  // columns; with the default four the rows start at byte 96.
  b.pad_to((s.columns + 1) * 4);
  for (uint32_t r = 0; r < s.rows; ++r)
  {
    // Each row record opens with one extra float before its nodes, which accounts for the + 1 in
    // the record length.
    b.f32(float(r));
    for (uint32_t c = 0; c < s.columns; ++c)
      b.f32(float(second ? value_y(c, r) : value_x(c, r)));
  }
  return b;
}

inline bytes dsbb_file(const grid_shape& s, double z_low, double z_high)
{
  bytes b;
  b.text("DSBB", 4);
  b.u16(uint16_t(s.columns));
  b.u16(uint16_t(s.rows));
  b.f64(s.x0);
  b.f64(s.x0 + (s.columns - 1) * s.dx);
  b.f64(s.y0);
  b.f64(s.y0 + (s.rows - 1) * s.dy);
  // The value limits are the caller's and are not computed from the nodes.
  b.f64(z_low);
  b.f64(z_high);
  for (uint32_t r = 0; r < s.rows; ++r)
    for (uint32_t c = 0; c < s.columns; ++c)
      b.f32(float(value_x(c, r)));
  return b;
}

// Pairs, rows from the north; lat_lon writes the limits in arc seconds, latitudes first.
inline bytes float_pairs_file(const grid_shape& s, bool lat_lon)
{
  bytes b;
  const double f = lat_lon ? 3600.0 : 1.0;
  const float x[3] = {float(s.x0 * f), float((s.x0 + (s.columns - 1) * s.dx) * f), float(s.dx * f)};
  const float y[3] = {float(s.y0 * f), float((s.y0 + (s.rows - 1) * s.dy) * f), float(s.dy * f)};
  // Only the order of the limits depends on lat_lon; each node holds value_x before value_y either
  // way.
  for (float v : lat_lon ? y : x)
    b.f32(v);
  for (float v : lat_lon ? x : y)
    b.f32(v);
  for (uint32_t k = 0; k < s.rows; ++k)
  {
    const uint32_t r = s.rows - 1 - k;
    for (uint32_t c = 0; c < s.columns; ++c)
    {
      b.f32(float(value_x(c, r)));
      b.f32(float(value_y(c, r)));
    }
  }
  return b;
}

// Integer pairs scaled by the multiplier, limits in whole arc seconds, rows from the north.
inline bytes nrcan_file(const grid_shape& s, double multiplier, int16_t value_bytes = 4)
{
  bytes b;
  // The casts drop fractions, so limits and steps should come to whole seconds; the default steps
  // give 900 and 1800.
  b.i32(int32_t(s.y0 * 3600));
  b.i32(int32_t((s.y0 + (s.rows - 1) * s.dy) * 3600));
  b.i32(int32_t(s.x0 * 3600));
  b.i32(int32_t((s.x0 + (s.columns - 1) * s.dx) * 3600));
  b.u16(uint16_t(s.dy * 3600));
  b.u16(uint16_t(s.dx * 3600));
  b.zeros(2);
  b.i16(1);
  b.f64(multiplier);
  b.i16(value_bytes);
  b.zeros(6);
  b.i16(0);
  b.zeros(6);
  b.i16(1);
  b.zeros(30);
  for (uint32_t k = 0; k < s.rows; ++k)
  {
    const uint32_t r = s.rows - 1 - k;
    for (uint32_t c = 0; c < s.columns; ++c)
    {
      // The factor 4 makes the quarters and halves whole, so a whole multiplier loses nothing:
      // 10.25 with multiplier 100 is stored as 4100. Nodes take four bytes each value, whatever
      // value_bytes says in the header.
      b.i32(int32_t(value_x(c, r) * 4 * multiplier));
      b.i32(int32_t(value_y(c, r) * 4 * multiplier));
    }
  }
  return b;
}

} // namespace grid_fixture
