#pragma once
// The grid file formats read by the library, one loader class each, found in
// the loader registry under their format names.

#include <memory>

#include "libraries/geo2/shift/grid_data_loader.h"

namespace Rux::geo2
{

using float_grid_loader = grid_data_loader<float, data_record_2d<float>>;
using int_grid_loader = grid_data_loader<int, data_record_2d<int>>;
using ntv2_grid_loader = grid_data_loader<ntv2_record_1d, ntv2_record_2d>;

// Binary surface grid: counts, box and value range in a 56-byte header.
class dsbb_loader : public float_grid_loader
{
public:
  void register_prototype() override;
  std::unique_ptr<grid_loader> clone() const override { return std::make_unique<dsbb_loader>(*this); }
  bool columns_ascend() const override { return true; }
  bool rows_ascend() const override { return true; }
  bool read_header() override;
};

// Easting/northing grid in metres, rows from the north.
class east_north_loader : public float_grid_loader
{
public:
  void register_prototype() override;
  std::unique_ptr<grid_loader> clone() const override { return std::make_unique<east_north_loader>(*this); }
  bool columns_ascend() const override { return true; }
  bool rows_ascend() const override { return false; }
  bool read_header() override;
};

// Latitude/longitude grid in arc seconds, rows from the north.
class lat_lon_loader : public float_grid_loader
{
public:
  void register_prototype() override;
  std::unique_ptr<grid_loader> clone() const override { return std::make_unique<lat_lon_loader>(*this); }
  bool columns_ascend() const override { return true; }
  bool rows_ascend() const override { return false; }
  bool read_header() override;
};

// NADCON: one file per component, every row led by a value that is skipped.
class nadcon_loader : public float_grid_loader
{
public:
  void register_prototype() override;
  std::unique_ptr<grid_loader> clone() const override { return std::make_unique<nadcon_loader>(*this); }
  void open(const std::string& name) override;
  bool columns_ascend() const override { return true; }
  bool rows_ascend() const override { return true; }
  bool read_header() override;
};

class ngs_loader : public float_grid_loader
{
public:
  void register_prototype() override;
  std::unique_ptr<grid_loader> clone() const override { return std::make_unique<ngs_loader>(*this); }
  bool columns_ascend() const override { return true; }
  bool rows_ascend() const override { return true; }
  bool read_header() override;
};

// Integer grid in arc seconds with a value multiplier.
class nrcan_loader : public int_grid_loader
{
public:
  void register_prototype() override;
  std::unique_ptr<grid_loader> clone() const override { return std::make_unique<nrcan_loader>(*this); }
  bool columns_ascend() const override { return true; }
  bool rows_ascend() const override { return false; }
  bool read_header() override;
};

// NTv2 grid shift file with one or more sub-grids; longitudes positive west.
class ntv2_loader : public ntv2_grid_loader
{
public:
  void register_prototype() override;
  std::unique_ptr<grid_loader> clone() const override { return std::make_unique<ntv2_loader>(*this); }
  void update_scales() override;
  void select_subgrid(int32_t index) override;
  bool columns_ascend() const override { return false; }
  bool rows_ascend() const override { return true; }
  bool read_header() override;

  static constexpr size_t record_bytes = 176;

private:
  // Limits and data offset from a sub-grid header at `position`; false when refused.
  bool take_subgrid(const std::vector<uint8_t>& block, uint64_t nodes_at);
};

// Vertical grid; big-endian files recognised by their counts.
class gtx_loader : public float_grid_loader
{
public:
  void register_prototype() override;
  std::unique_ptr<grid_loader> clone() const override { return std::make_unique<gtx_loader>(*this); }
  void update_scales() override;
  bool columns_ascend() const override { return true; }
  bool rows_ascend() const override { return true; }
  bool read_header() override;
};

} // namespace Rux::geo2
