#pragma once
// The Norwegian offshore datum transformations (1991 and 2001 guidelines) as definitions, and the four
// fixed Helmert parameter sets their models use.

#include <memory>
#include <cstdint>
#include <string>

#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/transformations/affine.h"

namespace Rux::geo2
{

// Geocentric seven-parameter sets, built on first use (thread-safe, no static-initialisation order).
const affine& norway_helmert_a(); // ED87 -> WGS 84
const affine& norway_helmert_b(); // ED50 -> ED87
const affine& norway_helmert_c(); // ED50 -> WGS 84 north of 62 N (2001)
const affine& norway_helmert_d(); // ED50 -> WGS 84 south of 62 N (2001, approximation)

// Stored parameters of one set: translations in metres, rotations in radians, scale difference.
struct norway_helmert_parameters
{
  double tx, ty, tz, rx, ry, rz, ds;
};
const norway_helmert_parameters& norway_helmert_parameters_of(char set);

class norway_offshore_transformation : public transformation
{
public:
  explicit norway_offshore_transformation(int32_t variant_);
  norway_offshore_transformation(const norway_offshore_transformation&) = default;
  norway_offshore_transformation& operator=(const norway_offshore_transformation&) = delete;
  ~norway_offshore_transformation() override = default;

  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override { return 14; }
  std::unique_ptr<transformation> clone() const override
  {
    return std::make_unique<norway_offshore_transformation>(*this);
  }
  void parameters_changed() override {}
  std::unique_ptr<transform> create_transform() const override { return nullptr; }
  bool is_identity() const override { return false; }
  int32_t method_code() const override { return -1; }
  std::string variant_name() const override;
};

} // namespace Rux::geo2
