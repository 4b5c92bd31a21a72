#pragma once
// A constant shift (dx, dy, dz) added to any coordinate: the step that carries heights between a
// vertical datum and the ellipsoid for a fixed offset.

#include <memory>
#include <string>

#include "libraries/geo2/model/operation.h"

namespace Rux::geo2
{

class fixed_shift_operation : public operation
{
public:
  // Both ends carry the tag and the datum index.
  fixed_shift_operation(const vertex3d& shift, const std::string& tag, int32_t datum);
  fixed_shift_operation(const vertex3d& shift, const std::string& source_tag, const std::string& target_tag,
                        int32_t source_datum, int32_t target_datum);
  fixed_shift_operation(const fixed_shift_operation& other) = default;
  fixed_shift_operation& operator=(const fixed_shift_operation&) = delete;
  ~fixed_shift_operation() override = default;

  void reset() override { shift = vertex3d{0.0, 0.0, 0.0}; }
  std::unique_ptr<operation> clone() const override { return std::make_unique<fixed_shift_operation>(*this); }
  // The kind flags never decide a match: the shift applies to coordinates of any kind.
  operation* find(int32_t op_kind, uint16_t kind, int32_t datum) override;
  operation* find(int32_t op_kind, uint16_t kind, const std::string& tag) override;
  operation* find_datum(int32_t op_kind, int32_t datum) override;
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;
  bool source_matches(const coordinate& c) const override { return reference_matches(c, source); }
  bool target_matches(const coordinate& c) const override { return reference_matches(c, target); }

  vertex3d shift;

private:
  static bool reference_matches(const coordinate& c, const coordinate& end);
};

} // namespace Rux::geo2
