#pragma once
// Shift definitions: a grid shift model as part of a coordinate reference system's definition —
// which file or files hold it, their format, the coordinate kind it applies in, its scales, mask
// value and interpolation method. Asked for its operation, a definition builds the grid height or
// grid position operation that applies the model. The fixed-file models (the British and Dutch
// national grids) name their files; the loaders find them regardless of case.

#include <memory>
#include <array>
#include <cstdint>
#include <string>

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/operation.h"

namespace Rux::geo2
{

namespace shift_dimension
{
inline constexpr uint16_t none = 0;
inline constexpr uint16_t position = 0x0F;
inline constexpr uint16_t height = 0xF0;
} // namespace shift_dimension

class shift : public operation_builder, public authorized_status_item, public method_item
{
public:
  shift(const std::string& name, int32_t type);
  shift(const shift&) = default;
  shift& operator=(const shift&) = default;
  ~shift() override = default;

  virtual int32_t operation_type() const = 0;
  int32_t built_kind() const override { return operation_type(); }
  // Every setting compared, doubles exactly; the file names are not.
  virtual bool equals(const shift& other) const;
  virtual std::unique_ptr<shift> clone() const = 0;
  virtual int32_t method_code() const { return 0; }
  virtual std::string shift_method_name() const { return {}; }

  std::string method_name() const override;
  geo2::authority method_authority() const override;
  void set_file_name(const std::string& name) { file_name = name; }

  int32_t shift_type = 0; // 0 grid, 1 TIN
  uint16_t dimension = shift_dimension::none;
  uint16_t kind = 0;
  int32_t format = -1;
  int32_t interpolation_method = -1;
  std::array<double, 3> scale{1.0, 1.0, 1.0};
  double mask_value = 0.0;

protected:
  // The first file of a grid shift; the model file of a TIN shift.
  std::string file_name;
};

class shift_grid : public shift
{
public:
  shift_grid() : shift("grid shift", 0) {}
  shift_grid(const shift_grid&) = default;
  ~shift_grid() override = default;

  // The position or height operation of the model; null for a definition of neither dimension.
  std::unique_ptr<operation> create_operation() const override;
  int32_t operation_type() const override;
  std::unique_ptr<shift> clone() const override { return std::make_unique<shift_grid>(*this); }
  virtual bool equals_with_files(const shift& other) const;
  virtual bool is_rdnaptrans() const;

  const std::string& first_file() const { return file_name; }
  std::string second_file;
  std::string height_file;

protected:
  void configure(uint16_t dim, uint16_t k, int32_t fmt, int32_t method, const std::array<double, 3>& scales)
  {
    dimension = dim;
    kind = k;
    format = fmt;
    interpolation_method = method;
    scale = scales;
  }
};

// A shift of geographic coordinates in degrees given as a grid of lldlld records.
class shift_geographic : public shift_grid
{
public:
  shift_geographic() { configure(shift_dimension::position, 0x0212, 0, 0, {1, 1, 1}); }
  std::unique_ptr<shift> clone() const override { return std::make_unique<shift_geographic>(*this); }
};

class shift_ntv2 : public shift_geographic
{
public:
  explicit shift_ntv2(const std::string& file = {})
  {
    format = 6;
    file_name = file;
  }
  std::unique_ptr<shift> clone() const override { return std::make_unique<shift_ntv2>(*this); }
};

// Shifts in seconds of arc, the latitude file's sign turned to this library's convention.
class shift_nadcon : public shift_geographic
{
public:
  shift_nadcon(const std::string& first = {}, const std::string& second = {})
  {
    format = 8;
    scale = {1.0 / 3600.0, -1.0 / 3600.0, 1.0};
    file_name = first;
    second_file = second;
  }
  std::unique_ptr<shift> clone() const override { return std::make_unique<shift_nadcon>(*this); }
};

// A shift of projected coordinates in metres (eastings and northings grids).
class shift_projected : public shift_grid
{
public:
  shift_projected() { configure(shift_dimension::position, 0x1014, 10, 0, {1, 1, 1}); }
  std::unique_ptr<shift> clone() const override { return std::make_unique<shift_projected>(*this); }
};

class shift_ostn02 : public shift_projected
{
public:
  shift_ostn02()
  {
    scale = {-1, -1, -1};
    file_name = "OSTN02E.BIN";
    second_file = "OSTN02N.BIN";
  }
  std::unique_ptr<shift> clone() const override { return std::make_unique<shift_ostn02>(*this); }
};

class shift_ostn15 : public shift_projected
{
public:
  shift_ostn15()
  {
    scale = {-1, -1, -1};
    file_name = "OSTN15E.BIN";
    second_file = "OSTN15N.BIN";
  }
  std::unique_ptr<shift> clone() const override { return std::make_unique<shift_ostn15>(*this); }
};

// The Dutch national grid correction, interpolated by spline.
class shift_rdnaptrans : public shift_projected
{
public:
  shift_rdnaptrans()
  {
    format = 7;
    interpolation_method = 1;
    file_name = "RDNAPTRANSX2C.grd";
    second_file = "RDNAPTRANSY2C.grd";
  }
  std::unique_ptr<shift> clone() const override { return std::make_unique<shift_rdnaptrans>(*this); }
};

} // namespace Rux::geo2
