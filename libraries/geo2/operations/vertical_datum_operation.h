#pragma once
// The step between heights above the ellipsoid and heights in a vertical datum: each of the
// datum's models gives its height at the point (a geoid's undulation, a fixed offset) and their sum
// is taken off (forward) or added back (reverse). Horizontal coordinates pass unchanged.

#include <memory>
#include <vector>

#include "libraries/geo2/model/operation.h"

namespace Rux::geo2
{

class vertical_datum;

// A result whose height could not be corrected: one of the models has no value at the point.
inline constexpr uint16_t status_outside_domain = 0x0200;

namespace height_kind_bits
{
inline constexpr uint16_t ellipsoidal = 0x0010;
inline constexpr uint16_t vertical_datum = 0x0020;
} // namespace height_kind_bits

class vertical_datum_operation : public operation
{
public:
  // The models' own cached operations, in the datum's order; they stay owned by the models.
  explicit vertical_datum_operation(const vertical_datum& datum);
  // Clones of the non-null entries, owned here.
  explicit vertical_datum_operation(const std::vector<const operation*>& models);
  vertical_datum_operation(const vertical_datum_operation& other);
  vertical_datum_operation& operator=(const vertical_datum_operation&) = delete;
  ~vertical_datum_operation() override = default;

  void reset() override { clear(); }
  std::unique_ptr<operation> clone() const override { return std::make_unique<vertical_datum_operation>(*this); }
  void set_owner(operation_owner* o) override;
  operation* find(int32_t op_kind, uint16_t kind, int32_t datum) override;
  operation* find(int32_t op_kind, uint16_t kind, const std::string& tag) override;
  operation* find_datum(int32_t op_kind, int32_t datum) override;
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;
  void clear_values() override;
  bool source_matches(const coordinate& c) const override;
  bool target_matches(const coordinate& c) const override;

  // Follows the vertical datum's model list. `add` and `remove` take operations that the models
  // own; `assign` holds clones.
  void add(operation* model);
  void remove(const operation* model);
  void clear();
  void assign(const std::vector<const operation*>& models);

  const std::vector<operation*>& model_operations() const { return models_; }

  // Σ of the models' heights at `c`; false when any model has no value there.
  bool model_heights(const coordinate& c, double& total);

private:
  // Applies the sum to `c` and stores the result at `end` with `kind`; `sign` -1 forward, +1 reverse.
  coordinate correct(const coordinate& c, coordinate& end, uint16_t kind, double sign);

  std::vector<operation*> models_;
  std::vector<std::unique_ptr<operation>> owned_;
};

} // namespace Rux::geo2
