/*
 * Reads the headers of the grid formats and registers a prototype of each loader under its format
 * name. Apart from NTv2, each read_header hands read_header_frame a lambda that decodes fixed byte
 * offsets, fills x_limits and y_limits as minimum, maximum and step, and ends in
 * accept_dimensions; returning false refuses the header. The NTv2 loader walks its own blocks
 * instead, since one file can hold several sub-grids. Nodes are not decoded here: the limits,
 * data_offset, row_lead, scales and byte_order set here tell the readers in grid_data_loader.h how
 * to find and convert them.
 */
#include "libraries/geo2/shift/grid_formats.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "libraries/geo2/init/settings.h"
#include "libraries/core/StringFunctions.h"

namespace Rux::geo2
{

namespace
{

namespace bd = byte_decode;
constexpr double zero_epsilon = 2.220446049250313e-16;

std::string fixed_text(const std::vector<uint8_t>& b, size_t at, size_t length)
{
  std::string text(reinterpret_cast<const char*>(b.data() + at), length);
  // Text ends at the first NUL if there is one, and trailing blanks go next, so a field holding
  // NONE and four spaces compares equal to NONE. The caller must keep at + length inside b.
  const size_t nul = text.find('\0');
  if (nul != std::string::npos)
    text.resize(nul);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  return text;
}

// Limits from a first value, a step and a node count, as most headers give them.
grid_limits counted(double first, double step, int64_t count, double factor)
{
  // The last node is count - 1 steps from the first: first 10, step 0.5 and 5 nodes give a maximum
  // of 12 with factor 1.
  return {first * factor, (double(count) - 1.0) * step * factor + first * factor, step * factor};
}

} // namespace

// ---- DSBB ----

void dsbb_loader::register_prototype()
{
  loader_registry::instance().register_grid_loader("dsbb", dsbb_loader());
}

bool dsbb_loader::read_header()
{
  return read_header_frame(56, 56, [this](const std::vector<uint8_t>& b) {
    const int nx = bd::u16(b.data() + 4, false), ny = bd::u16(b.data() + 6, false);
    // A grid one node wide has no step.
    if (nx < 2 || ny < 2)
      return false;
    const double f = limit_unit_factor(1);
    const double x_low = bd::f64(b.data() + 8, false), x_high = bd::f64(b.data() + 16, false);
    const double y_low = bd::f64(b.data() + 24, false), y_high = bd::f64(b.data() + 32, false);
    const double z_low = bd::f64(b.data() + 40, false), z_high = bd::f64(b.data() + 48, false);
    // The step is derived from the range and the node count: 0 to 10 with 11 nodes is 1 per cell.
    x_limits = {x_low * f, x_high * f, (x_high - x_low) / (nx - 1) * f};
    y_limits = {y_low * f, y_high * f, (y_high - y_low) / (ny - 1) * f};
    if (std::fabs(z_low) > zero_epsilon && std::fabs(z_high) > zero_epsilon)
    {
      const double a = data_scale[0] * z_low, c = data_scale[1] * z_high;
      value_minimum = std::min(a, c);
      value_maximum = std::max(a, c);
    }
    return accept_dimensions(uint64_t(value_size()));
  });
}

// ---- East/north and latitude/longitude ----

void east_north_loader::register_prototype()
{
  loader_registry::instance().register_grid_loader("eednnd", east_north_loader());
}

bool east_north_loader::read_header()
{
  return read_header_frame(24, 24, [this](const std::vector<uint8_t>& b) {
    const double f = limit_unit_factor(1);
    // The six floats are minimum, maximum and step for x and then for y; lat_lon_loader reads the
    // same shape with y first.
    x_limits = {bd::f32(b.data(), false) * f, bd::f32(b.data() + 4, false) * f, bd::f32(b.data() + 8, false) * f};
    y_limits = {bd::f32(b.data() + 12, false) * f, bd::f32(b.data() + 16, false) * f,
                bd::f32(b.data() + 20, false) * f};
    return accept_dimensions(uint64_t(value_size()));
  });
}

void lat_lon_loader::register_prototype()
{
  loader_registry::instance().register_grid_loader("lldlld", lat_lon_loader());
}

bool lat_lon_loader::read_header()
{
  return read_header_frame(24, 24, [this](const std::vector<uint8_t>& b) {
    const double f = limit_unit_factor(2);
    y_limits = {bd::f32(b.data(), false) * f, bd::f32(b.data() + 4, false) * f, bd::f32(b.data() + 8, false) * f};
    x_limits = {bd::f32(b.data() + 12, false) * f, bd::f32(b.data() + 16, false) * f,
                bd::f32(b.data() + 20, false) * f};
    return accept_dimensions(uint64_t(value_size()));
  });
}

// ---- NADCON ----

void nadcon_loader::register_prototype()
{
  loader_registry::instance().register_grid_loader("nadcon", nadcon_loader());
}

void nadcon_loader::open(const std::string& name)
{
  const std::string nadcon = settings::directory(directory_nadcon);
  const std::string trimmed = Rux::normalize_path(nadcon, false);
  // A name that already contains the configured directory is looked up with directory_none. An
  // empty setting does not count as a match.
  const bool names_directory = !trimmed.empty() && Rux::contains(name, trimmed, true);
  const std::string folder = settings::find_folder(name, names_directory ? directory_none : directory_nadcon);
  std::string path;
  if (!folder.empty())
  {
    path = resolve_existing(folder, name);
    // No existing file was resolved, yet the joined path is still passed on, so open gets a
    // definite name. No separator is added, so folder has to end in one.
    if (path.empty())
      path = folder + name;
  }
  else if (std::error_code ec; !name.empty() && name[0] == '/' && std::filesystem::exists(name, ec))
  {
    // A name the system cannot look up (too long, say) is a missing file, not an exception.
    path = name;
  }
  grid_loader::open(path);
}

bool nadcon_loader::read_header()
{
  return read_header_frame(96, 0, [this](const std::vector<uint8_t>& b) {
    const int32_t columns = bd::i32(b.data() + 64, false), rows = bd::i32(b.data() + 68, false);
    const int32_t z_count = bd::i32(b.data() + 72, false);
    if (z_count != 1 || columns < 1 || rows < 1)
      return false;
    // Each row begins with one extra record, and the header takes up a whole row of the same
    // length. With 3 columns and 4-byte values a row is 16 bytes, so the data starts at 16 and the
    // first node lies at 20.
    row_lead = 1;
    data_offset = (int64_t(columns) + 1) * value_size();
    const double f = limit_unit_factor(1);
    x_limits = counted(bd::f32(b.data() + 76, false), bd::f32(b.data() + 80, false), columns, f);
    y_limits = counted(bd::f32(b.data() + 84, false), bd::f32(b.data() + 88, false), rows, f);
    return accept_dimensions(uint64_t(value_size()));
  });
}

// ---- NGS ----

void ngs_loader::register_prototype()
{
  loader_registry::instance().register_grid_loader("ngs", ngs_loader());
}

bool ngs_loader::read_header()
{
  return read_header_frame(44, 44, [this](const std::vector<uint8_t>& b) {
    const int32_t rows = bd::i32(b.data() + 32, false), columns = bd::i32(b.data() + 36, false);
    if (bd::i32(b.data() + 40, false) != 1 || rows < 1 || columns < 1)
      return false;
    const double f = limit_unit_factor(1);
    y_limits = counted(bd::f64(b.data(), false), bd::f64(b.data() + 16, false), rows, f);
    x_limits = counted(bd::f64(b.data() + 8, false), bd::f64(b.data() + 24, false), columns, f);
    return accept_dimensions(uint64_t(value_size()));
  });
}

// ---- NRCan ----

void nrcan_loader::register_prototype()
{
  loader_registry::instance().register_grid_loader("nrcan", nrcan_loader());
}

bool nrcan_loader::read_header()
{
  return read_header_frame(80, 80, [this](const std::vector<uint8_t>& b) {
    if (bd::i16(b.data() + 22, false) != 1 || bd::i16(b.data() + 32, false) != 4 ||
        bd::i16(b.data() + 40, false) != 0 || bd::i16(b.data() + 48, false) != 1)
      return false;
    const double f = limit_unit_factor(2);
    y_limits = {bd::i32(b.data(), false) * f, bd::i32(b.data() + 4, false) * f, bd::u16(b.data() + 16, false) * f};
    x_limits = {bd::i32(b.data() + 8, false) * f, bd::i32(b.data() + 12, false) * f, bd::u16(b.data() + 18, false) * f};
    const double m = bd::f64(b.data() + 24, false);
    // m is a divisor, so a zero, infinite or NaN value leaves the earlier scales and null value in
    // place.
    if (std::isfinite(m) && m != 0.0)
    {
      scale[0] = scale[1] = 1.0 / m;
      // Stored values are divided by m, but the null test looks at the unscaled number, so the
      // marker is multiplied by m. With m = 1000 and no other scaling, a raw 12345 becomes 12.345
      // and the marker is 9999000.
      null_value = m * 9999.0;
      update_scales();
    }
    return accept_dimensions(uint64_t(value_size()));
  });
}

// ---- NTv2 ----

void ntv2_loader::register_prototype()
{
  loader_registry::instance().register_grid_loader("ntv2", ntv2_loader());
}

void ntv2_loader::update_scales()
{
  // The negation works on what the base call leaves behind, so that call has to come first; the
  // third factor is not negated here.
  grid_loader::update_scales();
  data_scale[0] = -data_scale[0];
  data_scale[1] = -data_scale[1];
}

bool ntv2_loader::take_subgrid(const std::vector<uint8_t>& block, uint64_t nodes_at)
{
  const double hx = limit_unit_factor(1) * scale[0], hy = limit_unit_factor(1) * scale[1];
  const double s_lat = bd::f64(block.data() + 72, false), n_lat = bd::f64(block.data() + 88, false);
  const double e_long = bd::f64(block.data() + 104, false), w_long = bd::f64(block.data() + 120, false);
  const double lat_inc = bd::f64(block.data() + 136, false), long_inc = bd::f64(block.data() + 152, false);
  const int32_t count = bd::i32(block.data() + 168, false);
  // NTv2 counts longitude positive to the west, so scale[0] is negative and the western limit
  // becomes the minimum. With a file in seconds and a unit factor of 1, west 360000 and east
  // 356400 become -100 and -99.
  x_limits = {w_long * hx, e_long * hx, std::fabs(long_inc * hx)};
  y_limits = {s_lat * hy, n_lat * hy, std::fabs(lat_inc * hy)};
  data_offset = int64_t(nodes_at);
  // The count is checked against the bytes left after nodes_at; the inner min makes that 0, not a
  // wrapped huge number, when nodes_at lies past the end.
  if (count < 0 || uint64_t(count) * 16 > file_size_ - std::min(file_size_, nodes_at))
    return false;
  if (!accept_dimensions(16))
    return false;
  // The nodes of the limits must be the sub-grid's own, not the next header's.
  const double columns = std::trunc((x_limits.maximum - x_limits.minimum) / x_limits.step + 1.5);
  // Adding 1.5 before truncation rounds the number of steps and adds the first node: 3.9999 and
  // 4.0001 steps both give 5 nodes.
  const double rows = std::trunc((y_limits.maximum - y_limits.minimum) / y_limits.step + 1.5);
  return columns * rows <= double(count);
}

bool ntv2_loader::read_header()
{
  if (header_read)
    return true;
  try
  {
    if (!ensure_open(file_name_))
    {
      report_read_failure("header");
      return header_read;
    }
    std::vector<uint8_t> overview;
    if (!read_block(overview, record_bytes, 0))
      return header_read;
    header_read = true;
    const int32_t count = bd::i32(overview.data() + 40, false);
    // Each sub-grid needs at least its own header block, so the file size caps the count.
    if (count < 1 || uint64_t(count) > (file_size_ - record_bytes) / record_bytes)
    {
      header_read = false;
      return false;
    }
    subgrid_count = count;
    // These factors must be in place before take_subgrid, which uses them for the limits as well;
    // a file in seconds is brought to degrees by 1/3600.
    scale = {-1.0, 1.0, 1.0};
    if (fixed_text(overview, 56, 8).rfind("SECONDS", 0) == 0)
      for (double& s : scale)
        s /= 3600.0;
    update_scales();
    source_ellipsoid = datum_ellipsoid(
        std::string(reinterpret_cast<const char*>(overview.data() + 88), 8),
        ellipsoid::from_semi_minor_axis(bd::f64(overview.data() + 120, false), bd::f64(overview.data() + 136, false)));
    target_ellipsoid = datum_ellipsoid(
        std::string(reinterpret_cast<const char*>(overview.data() + 104), 8),
        ellipsoid::from_semi_minor_axis(bd::f64(overview.data() + 152, false), bd::f64(overview.data() + 168, false)));
    x_limits = y_limits = {};
    std::vector<uint8_t> first;
    if (!read_block(first, record_bytes, record_bytes))
    {
      header_read = false;
      return false;
    }
    subgrid_name = fixed_text(first, 8, 8);
    if (!take_subgrid(first, 2 * record_bytes))
      header_read = false;
  }
  catch (const std::exception&)
  {
    header_read = false;
    report_read_failure("header");
  }
  return header_read;
}

void ntv2_loader::select_subgrid(int32_t index)
{
  if (index < 0 || index >= subgrid_count)
    return;
  try
  {
    if (!ensure_open(file_name_))
      return;
    std::vector<uint8_t> block;
    if (!read_block(block, record_bytes, 0))
      return;
    uint64_t position = record_bytes;
    for (int32_t k = 0;; ++k)
    {
      if (!read_block(block, record_bytes, position))
        return;
      // position now points at the block's nodes, 16 bytes each. Sub-grids can differ in size, so
      // the one wanted is found by stepping over those before it.
      position += record_bytes;
      if (k != index)
      {
        const int32_t count = bd::i32(block.data() + 168, false);
        // A count that leads past the end ends the walk.
        if (count < 0 || uint64_t(count) * 16 > file_size_ - std::min(file_size_, position))
          return;
        position += uint64_t(count) * 16;
        continue;
      }
      // take_subgrid writes the limits and offset before it has judged them, so the current ones
      // are saved for a refusal.
      const grid_limits old_x = x_limits, old_y = y_limits;
      const int64_t old_offset = data_offset;
      const bool old_read = header_read;
      if (!take_subgrid(block, position))
      {
        // A refused sub-grid leaves the one in use as it was; without one in use (the header's
        // own sub-grid was refused too) there is still no header to read limits from.
        x_limits = old_x;
        y_limits = old_y;
        data_offset = old_offset;
        header_read = old_read;
        return;
      }
      subgrid_name = fixed_text(block, 8, 8);
      parent_name = fixed_text(block, 24, 8);
      if (parent_name == "NONE")
        parent_name.clear();
      column_count = uint32_t(std::trunc((x_limits.maximum - x_limits.minimum) / x_limits.step + 1.5));
      row_count = uint32_t(std::trunc((y_limits.maximum - y_limits.minimum) / y_limits.step + 1.5));
      too_large = uint64_t(value_size()) * row_count * column_count > size_limit;
      return;
    }
  }
  catch (const std::exception&)
  {
    report_read_failure("sub-grid");
  }
}

// ---- GTX ----

void gtx_loader::register_prototype()
{
  loader_registry::instance().register_grid_loader("gtx", gtx_loader());
}

void gtx_loader::update_scales()
{
  // Set before the base call and on each call, so a different null value given earlier is
  // replaced.
  null_value = -88.8888;
  grid_loader::update_scales();
  // The file name alone decides this: with a base factor of 1, a raw 250 becomes -0.25.
  if (Rux::contains(file_name_, "vertcon", true) || Rux::contains(file_name_, "vcn", true))
    for (double& s : data_scale)
      s *= -0.001;
}

bool gtx_loader::read_header()
{
  return read_header_frame(40, 40, [this](const std::vector<uint8_t>& b) {
    // The counts are tried as little-endian first. A big-endian 181 read that way is 0xB5000000,
    // far above 65535, and marks the file as big-endian; counts in a little-endian file therefore
    // have to stay at 65535 or below.
    const bool big = bd::u32(b.data() + 32, false) > 65535 || bd::u32(b.data() + 36, false) > 65535;
    byte_order = big ? -1 : 0;
    const int32_t rows = bd::i32(b.data() + 32, big), columns = bd::i32(b.data() + 36, big);
    if (rows < 1 || columns < 1)
      return false;
    const double f = limit_unit_factor(1);
    y_limits = counted(bd::f64(b.data(), big), bd::f64(b.data() + 16, big), rows, f);
    x_limits = counted(bd::f64(b.data() + 8, big), bd::f64(b.data() + 24, big), columns, f);
    update_scales();
    return accept_dimensions(uint64_t(value_size()));
  });
}

} // namespace Rux::geo2
