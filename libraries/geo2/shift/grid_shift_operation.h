#pragma once
// The operations that apply a grid model to coordinates: a height grid (geoid separations,
// height corrections) or a horizontal shift grid between two datums.
//
// An operation holds one grid shift per sub-grid of its file (nested as the file nests them) and
// finds the sub-grid that covers a point. Forward subtracts the interpolated value; reverse adds
// it back, for position grids by iterating the forward shift until it reproduces the target.
// Points that no sub-grid covers, and reverse shifts that do not converge, are answered by the
// area error policy with the validity flags 0x100 (position) or 0x200 (height) set, never by a
// plausible-looking value. Operations keep per-call state: one thread at a time.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/shift/grid_shift.h"

namespace Rux::geo2
{

class ellipsoid;

namespace grid_validity
{
inline constexpr uint16_t valid = 0x000F;
inline constexpr uint16_t position_failed = 0x0100;
inline constexpr uint16_t height_failed = 0x0200;
} // namespace grid_validity

class grid_shift_operation : public operation
{
public:
  grid_shift_operation(uint16_t kind, int32_t op_type, int32_t method, int32_t fallback, std::string format,
                       const std::array<double, 3>& scale, double mask);
  grid_shift_operation(const grid_shift_operation& other);
  grid_shift_operation& operator=(const grid_shift_operation&) = delete;
  ~grid_shift_operation() override = default;

  void reset() override { clear_subgrids(); }
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;
  // The grid's source ellipsoid must be the second datum's and its target the first's.
  bool matches_datums(const geodetic_datum& first, const geodetic_datum& second) const override;
  bool needs_datum_conversion(const geodetic_datum& first, const geodetic_datum& second) const override
  {
    return !matches_datums(first, second);
  }

  virtual void set_cell_edge(int32_t edge) = 0;
  virtual bool source_ellipsoid_matches(const ellipsoid& e, double tolerance) const = 0;
  virtual bool target_ellipsoid_matches(const ellipsoid& e, double tolerance) const = 0;
  virtual bool is_valid_value(const std::vector<double>& values) const = 0;
  virtual bool node(size_t index, int64_t column, int64_t row, std::vector<double>& out) = 0;
  virtual void cell_window(const vertex3d& point, int64_t& first_column, int64_t& last_column, int64_t& first_row,
                           int64_t& last_row) = 0;
  virtual void node_values(size_t index, int64_t column, int64_t row, std::vector<double>& out) = 0;

  void add_subgrid(const bounded_shift& shift);
  // Under the sub-grid named `parent` when one is, else at the top level.
  void add_subgrid(const bounded_shift& shift, const std::string& parent);
  bounded_shift* find_subgrid(const std::string& name) const;
  // The first sub-grid for an index out of range; null for an empty list.
  bounded_shift* subgrid(size_t index) const;
  // The innermost sub-grid that covers the point, preferring one that holds it strictly.
  bounded_shift* subgrid_for(const vertex3d& point) const;
  void clear_subgrids() { subgrids.clear(); }
  size_t subgrid_count() const { return subgrids.size(); }

  std::unique_ptr<grid_loader> create_loader() const;
  bool init_loader(grid_loader& l, const std::string& file, double scale_value, double mask) const;
  void set_kind(uint16_t k);

  std::string format_name;
  int32_t method = grid_method::bilinear;
  int32_t fallback_method = grid_method::none;
  uint16_t shift_kind = 0;
  std::array<double, 3> scale{1.0, 1.0, 1.0};
  double mask_value = 0.0;

  // Corrections of the reverse position iteration before it gives up.
  static constexpr int max_corrections = 20;
  // How far beyond a grid's extent, in the sum of its two node spacings, a point of the reverse
  // still belongs to it (PROJ's grid selection).
  static constexpr double selection_band = 1e-5;

protected:
  static int32_t normalised_method(int32_t m) { return m == 0 || m == 1 ? m : -1; }
  bool horizontal() const { return (shift_kind & 0x000F) != 0; }
  bool vertical() const { return (shift_kind & 0x00FF) > 15; }

  std::vector<std::unique_ptr<bounded_shift>> subgrids;

private:
  uint16_t failure_flags() const;
  vertex3d failure_result(const vertex3d& p, uint16_t& flags);
  // The shift of sub-grid `g` applied to p (flags 0xF), or the failure answer.
  vertex3d apply_forward(const vertex3d& p, const bounded_shift* g, uint16_t kind, uint16_t& flags);
  // The grid PROJ's reverse takes a point with: the innermost one whose extent, grown by the
  // selection band, holds it; null when none does.
  bounded_shift* reverse_subgrid_at(const vertex3d& point) const;
  vertex3d iterate_reverse(const vertex3d& t, uint16_t kind, double tolerance, uint16_t& flags);
  coordinate answer_input(const coordinate& input, coordinate& end);
};

class grid_height_operation : public grid_shift_operation
{
public:
  grid_height_operation(uint16_t kind, int32_t method, int32_t fallback, const std::string& format,
                        const std::array<double, 3>& scale, double mask, const std::string& file);
  grid_height_operation(const grid_height_operation& other);
  ~grid_height_operation() override = default;

  std::unique_ptr<operation> clone() const override { return std::make_unique<grid_height_operation>(*this); }
  void set_cell_edge(int32_t edge) override;
  bool source_ellipsoid_matches(const ellipsoid& e, double tolerance) const override;
  bool target_ellipsoid_matches(const ellipsoid& e, double tolerance) const override;
  bool is_valid_value(const std::vector<double>& values) const override;
  bool node(size_t index, int64_t column, int64_t row, std::vector<double>& out) override;
  void cell_window(const vertex3d& point, int64_t& first_column, int64_t& last_column, int64_t& first_row,
                   int64_t& last_row) override;
  void node_values(size_t index, int64_t column, int64_t row, std::vector<double>& out) override;

  grid_height_shift* sub_grid(size_t index) const;
  grid_height_shift* sub_grid_for_point(const vertex3d& point) const;
  void build_shifts(const grid_loader* l);
};

class grid_position_operation : public grid_shift_operation
{
public:
  grid_position_operation(uint16_t kind, int32_t method, int32_t fallback, const std::string& format,
                          const std::array<double, 3>& scale, double mask, const std::string& first_file,
                          const std::string& second_file);
  grid_position_operation(const grid_position_operation& other);
  ~grid_position_operation() override = default;

  std::unique_ptr<operation> clone() const override { return std::make_unique<grid_position_operation>(*this); }
  void set_cell_edge(int32_t edge) override;
  bool source_ellipsoid_matches(const ellipsoid& e, double tolerance) const override;
  bool target_ellipsoid_matches(const ellipsoid& e, double tolerance) const override;
  bool is_valid_value(const std::vector<double>& values) const override;
  bool node(size_t index, int64_t column, int64_t row, std::vector<double>& out) override;
  void cell_window(const vertex3d& point, int64_t& first_column, int64_t& last_column, int64_t& first_row,
                   int64_t& last_row) override;
  void node_values(size_t index, int64_t column, int64_t row, std::vector<double>& out) override;

  grid_position_shift* sub_grid(size_t index) const;
  grid_position_shift* sub_grid_for_point(const vertex3d& point) const;
  void build_shifts(const grid_2d_loader& loaders);
};

} // namespace Rux::geo2
