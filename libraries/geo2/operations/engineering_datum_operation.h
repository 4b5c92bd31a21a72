#pragma once
// The step between projected coordinates and an engineering (site) grid: an engineering grid
// applied forward and its inverse applied in reverse.

#include <memory>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transform.h"

namespace Rux::geo2
{

namespace engineering_kind_bits
{
inline constexpr uint16_t projected = 0x04;
inline constexpr uint16_t engineering = 0x08;
} // namespace engineering_kind_bits

class engineering_datum_operation : public operation
{
public:
  // Holds a clone of the grid (none for null: coordinates are then copied unchanged).
  explicit engineering_datum_operation(const transform* grid);
  engineering_datum_operation(const engineering_datum_operation& other);
  engineering_datum_operation& operator=(const engineering_datum_operation&) = delete;
  ~engineering_datum_operation() override = default;

  void set_grid(const transform* g);
  void reset() override;
  std::unique_ptr<operation> clone() const override { return std::make_unique<engineering_datum_operation>(*this); }
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;
  bool source_matches(const coordinate& c) const override;
  bool target_matches(const coordinate& c) const override;

  const transform* grid() const { return grid_.get(); }
  const transform* inverse_grid() const { return inverse_grid_.get(); }

private:
  std::unique_ptr<transform> grid_;
  std::unique_ptr<transform> inverse_grid_;
};

} // namespace Rux::geo2
