#pragma once
// The time-dependent Helmert transformation: base values at a reference epoch with yearly rates
// (the 14- and 15-parameter forms), or values valid at one epoch only. The effective seven (or
// ten) values of the plain matrix are evaluated once, at the effective epoch, when the item is
// built or its parameters change; everything that applies the transform works on those.

#include <memory>
#include <cstdint>

#include "libraries/geo2/transformations/transformation_matrix.h"

namespace Rux::geo2
{

class epoch_item
{
public:
  virtual ~epoch_item() = default;
};

namespace epoch_type
{
inline constexpr uint32_t none = 0;
// Evaluated at the stated transformation epoch, else today; named time-dependent only when both
// epochs are stated.
inline constexpr uint32_t dependent_stated = 1;
// As 1, but named time-dependent as soon as the reference epoch is stated.
inline constexpr uint32_t dependent = 2;
// Valid at the reference epoch only.
inline constexpr uint32_t specific = 3;
} // namespace epoch_type

class transformation_matrix_epoch : public transformation_matrix, public epoch_item
{
public:
  struct units
  {
    unit_of_measure linear = unit_of_measure::metre();
    unit_of_measure angle = unit_of_measure::arcsecond();
    unit_of_measure scale = unit_of_measure::part_per_million();
  };

  transformation_matrix_epoch(uint32_t type, double reference_epoch, const vertex3d& translation,
                              const vertex3d& rotation, double scale_difference, const units& u, uint32_t rotation_conv,
                              int32_t matrix_variant);
  transformation_matrix_epoch(uint32_t type, double reference_epoch, const vertex3d& translation,
                              const vertex3d& rotation, const vertex3d& pivot, double scale_difference, const units& u,
                              uint32_t rotation_conv, int32_t matrix_variant);
  transformation_matrix_epoch(uint32_t type, double reference_epoch, double transformation_epoch,
                              const vertex3d& translation, const vertex3d& rotation, double scale_difference,
                              const vertex3d& translation_rates, const vertex3d& rotation_rates, double scale_rate,
                              const units& u, uint32_t rotation_conv, int32_t matrix_variant);
  transformation_matrix_epoch(uint32_t type, double reference_epoch, double transformation_epoch,
                              const vertex3d& translation, const vertex3d& rotation, const vertex3d& pivot,
                              double scale_difference, const vertex3d& translation_rates,
                              const vertex3d& rotation_rates, double scale_rate, const units& u, uint32_t rotation_conv,
                              int32_t matrix_variant);
  transformation_matrix_epoch(const transformation_matrix_epoch&) = default;
  ~transformation_matrix_epoch() override = default;

  std::unique_ptr<transformation> clone() const override
  {
    return std::make_unique<transformation_matrix_epoch>(*this);
  }
  void reverse() override;
  int32_t method_code() const override;
  std::string variant_name() const override;
  bool is_time_dependent() const override { return true; }
  void reverse_parameters() override;
  void clear() override;
  void parameters_changed() override;

  // Whether the item is named as time-dependent (types 1, 2) or time-specific (type 3).
  bool counts_as_time_dependent() const;
  bool counts_as_time_specific() const;

  uint32_t type = epoch_type::none;
  double reference_epoch = 0.0;
  double transformation_epoch = 0.0;
  double effective_epoch = 0.0;
  vertex3d base_translation;
  vertex3d translation_rates;
  vertex3d base_rotation;
  vertex3d rotation_rates;
  double base_scale_difference = 0.0;
  double scale_rate = 0.0;

protected:
  void rescale(unit_role role, double ratio) override;

private:
  void set_epochs(uint32_t type, double reference, double stated);
  void evaluate();
};

} // namespace Rux::geo2
