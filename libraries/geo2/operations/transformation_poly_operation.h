#pragma once
// The operation-graph step of a polynomial datum shift: the point is reduced to the reference point,
// scaled, the polynomial gives the two shifts, which are divided and added to the unreduced point. The
// reverse direction iterates the forward shift. Heights may pass through an accompanying Helmert step.

#include <cstdint>
#include <memory>

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transform.h"
#include "libraries/geo2/operations/matrix_operation.h"

namespace Rux::geo2
{

class transformation_poly_operation : public transformation_operation
{
public:
  static constexpr int max_reverse_steps = 20;
  // Status of a reverse result that did not converge.
  static constexpr uint16_t status_not_converged = 0x0100;

  // Adopts every pointer.
  transformation_poly_operation(transform* polynomial_, transform* origin_offset_, double input_scale_,
                                double output_divisor_, const area_of_use_double& area_,
                                transformation_matrix_operation* height_operation_);
  transformation_poly_operation(const transformation_poly_operation& other);
  transformation_poly_operation& operator=(const transformation_poly_operation&) = delete;
  ~transformation_poly_operation() override = default;

  std::unique_ptr<operation> clone() const override { return std::make_unique<transformation_poly_operation>(*this); }
  void reset() override;
  void set_owner(operation_owner* o) override;

  void set_polynomial_kind(uint16_t kind_flags);
  void set_polynomial(transform* polynomial_, transform* origin_offset_);
  void set_height_operation(transformation_matrix_operation* op) { height_operation.reset(op); }

  void set_source_datum_index(int32_t datum) override;
  void set_source_tag(const std::string& tag) override;
  void set_target_datum_index(int32_t datum) override;
  void set_target_tag(const std::string& tag) override;
  void clear_values() override;

  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;

  // The shifted point in the polynomial's own units (p unchanged when the polynomial is missing: throws).
  vertex3d shift_at(const vertex3d& p) const;
  // One direction of the shift on a geographic coordinate of any angular unit.
  coordinate polynomial_step(const coordinate& c, bool forward_direction) const;
  bool area_applies() const;

  uint16_t polynomial_kind = 0x0112;
  std::unique_ptr<transform> polynomial;
  std::unique_ptr<transform> origin_offset;
  double input_scale = 0.0;
  double output_divisor = 0.0;
  double tolerance = 0.0;
  area_of_use_double area;
  std::unique_ptr<transformation_matrix_operation> height_operation;
  std::unique_ptr<operation> source_conversion;
  std::unique_ptr<operation> target_conversion;

private:
  void ensure_conversions();
  double height_through_matrix(const coordinate& side, const coordinate& shifted, bool forward_direction);
  bool inside_area(const vertex3d& p) const;
};

} // namespace Rux::geo2
