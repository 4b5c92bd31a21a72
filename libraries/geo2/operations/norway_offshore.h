/*
 * Pairs two transforms per model, one for each direction, which create each other through
 * inverse() and pass on the same mode. The shared base holds that mode, the geographic converters
 * and the 1991 blend, while the derived classes hold the matrices and choose the route. The
 * operation template owns one transform of each direction and stores the last source and target
 * points, so a repeated request can be answered without running the model.
 */
#pragma once
// The Norwegian offshore models: geocentric ED50 (International 1924) to geocentric WGS 84 by a fourth-
// order latitude/longitude polynomial south of 62 N, fixed Helmert steps further north (1991: blended
// between 62 and 65 N; 2001: direct north of 62 N), their reverse forms, and the operations holding them.
// The operations' forward direction runs WGS 84 -> ED50 (the reverse model), their reverse ED50 -> WGS 84.

#include <memory>
#include <cstdint>
#include <string>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/operations/geodetic_datum_operation.h"
#include "libraries/geo2/transformations/affine.h"

namespace Rux::geo2
{

// The limits are in radians because they are compared directly with the latitude from
// to_geographic.
inline constexpr double norway_south_limit = 1.0821041362364843; // 62 degrees
inline constexpr double norway_north_limit = 1.1344640137963142; // 65 degrees
// Must stay equal to the north limit minus the south limit: the blend divides by it, and its
// weight reaches 1 at 65 degrees only then.
inline constexpr double norway_zone_width = 0.05235987755982988; // 3 degrees

// The ED50 -> ED87 polynomial shift (add) or its removal (subtract), evaluated at the point given.
vertex3d offshore_polynomial(const vertex3d& geographic, bool add);

class norway_offshore_base : public transform
{
public:
  // The same value as 0x1011, the geocentric kind used by the matrix operation.
  static constexpr uint16_t geocentric_kind = 4113;

  explicit norway_offshore_base(int32_t mode_);

  uint16_t source_kind() const override { return geocentric_kind; }
  uint16_t target_kind() const override { return geocentric_kind; }

  // Not checked: the 1991 models single out 1 (polynomial everywhere) and the 2001 models single
  // out 3 (a Helmert step in the south). Other values take the default route.
  int32_t mode = 0;
  // Both converters use the International 1924 ellipsoid, so a WGS 84 point must pass through a
  // Helmert matrix before it reaches them.
  geographic_to_geocentric to_geocentric;
  geocentric_to_geographic to_geographic;

protected:
  // The 1991 blend between the polynomial at 62 N and the Helmert at 65 N.
  vertex3d blend_1991(const vertex3d& g, bool add, const affine& ed50_ed87) const;
};

class norway_offshore_1991 : public norway_offshore_base
{
public:
  explicit norway_offshore_1991(int32_t mode_);
  vertex3d apply(const vertex3d& p) const override;
  // Rebuilds the transform from the mode alone, which is enough because the constructor sets the
  // matrices; a matrix changed on this object would not be carried over.
  std::unique_ptr<transform> clone() const override { return std::make_unique<norway_offshore_1991>(mode); }
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(norway_offshore_1991); }
  int32_t method_code() const override { return 9620; }
  std::string method_name() const override { return "Norway Offshore Interpolation"; }
  uint32_t tag() const override { return make_tag('f', 'n', 'o', 'r'); }

  // Replaces the polynomial from 65 degrees north and supplies the northern end of the blend.
  affine h1;
  // The closing step to WGS 84, applied after every route.
  affine h2;
};

class reverse_norway_offshore_1991 : public norway_offshore_base
{
public:
  explicit reverse_norway_offshore_1991(int32_t mode_);
  vertex3d apply(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_norway_offshore_1991>(mode); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<norway_offshore_1991>(mode); }
  const std::type_info& target_type() const override { return typeid(reverse_norway_offshore_1991); }
  // The sign tells the direction, since both directions report the same method name.
  int32_t method_code() const override { return -9620; }
  std::string method_name() const override { return "Norway Offshore Interpolation"; }
  uint32_t tag() const override { return make_tag('r', 'n', 'o', 'r'); }

  // The inverted matrices keep the names of their forward counterparts, but h2 is applied before
  // h1 here.
  affine h1;
  affine h2;
};

class norway_offshore_2001 : public norway_offshore_base
{
public:
  explicit norway_offshore_2001(int32_t mode_);
  vertex3d apply(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<norway_offshore_2001>(mode); }
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(norway_offshore_2001); }
  int32_t method_code() const override { return 9920; }
  std::string method_name() const override { return "Norway Offshore 2001"; }
  uint32_t tag() const override { return make_tag('f', 'n', 'o', '1'); }

  // Follows the polynomial in the south. This is the matrix that the 1991 model calls h2, so the
  // numbering does not carry over between the models.
  affine h1;
  // Goes from ED50 to WGS 84 in one step, north of 62 degrees.
  affine h2;
  // Used in mode 3 only, in place of the polynomial and h1 up to 62 degrees.
  affine h3;
};

class reverse_norway_offshore_2001 : public norway_offshore_base
{
public:
  explicit reverse_norway_offshore_2001(int32_t mode_);
  vertex3d apply(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_norway_offshore_2001>(mode); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<norway_offshore_2001>(mode); }
  const std::type_info& target_type() const override { return typeid(reverse_norway_offshore_2001); }
  int32_t method_code() const override { return -9920; }
  std::string method_name() const override { return "Norway Offshore 2001"; }
  uint32_t tag() const override { return make_tag('r', 'n', 'o', '1'); }

  // Applied to every point, even where its result only serves to find the latitude.
  affine h1;
  affine h2;
  affine h3;
};

// One operation per model; Forward and Reverse are the model's two transforms.
template <class Forward, class Reverse> class norway_offshore_operation_of : public transformation_operation
{
public:
  // Both models get the same mode; with different modes, the two directions would not undo each
  // other.
  explicit norway_offshore_operation_of(int32_t mode)
      : transformation_operation(operation_kind::norway_offshore, norway_offshore_base::geocentric_kind, std::string(),
                                 std::string()),
        forward_model(mode), reverse_model(mode)
  {}
  norway_offshore_operation_of(const norway_offshore_operation_of&) = default;

  std::unique_ptr<operation> clone() const override { return std::make_unique<norway_offshore_operation_of>(*this); }

  // WGS 84 -> ED50: the reverse model.
  coordinate forward(const coordinate& input) override
  {
    if (!source_matches(input))
      return answer_invalid_input(input, target);
    if (!needs_forward(input.point))
      return target;
    // The model runs before either end is stored, so an exception from it leaves the previous pair
    // intact.
    const vertex3d out = reverse_model.apply(input.point);
    store(source, input.point);
    return store(target, out);
  }

  // ED50 -> WGS 84: the forward model.
  coordinate reverse(const coordinate& input) override
  {
    if (!target_matches(input))
      return answer_invalid_input(input, source);
    // When the stored pair already answers this point, the source is returned without running the
    // model.
    if (!needs_reverse(input.point))
      return source;
    const vertex3d out = forward_model.apply(input.point);
    store(target, input.point);
    return store(source, out);
  }

  // Serves reverse(), while reverse_model serves forward(): the members are named after the ED50
  // to WGS 84 direction, the methods after the operation's own.
  Forward forward_model;
  Reverse reverse_model;
};

using norway_offshore_operation = norway_offshore_operation_of<norway_offshore_1991, reverse_norway_offshore_1991>;
using norway_offshore_operation_2001 = norway_offshore_operation_of<norway_offshore_2001, reverse_norway_offshore_2001>;

} // namespace Rux::geo2
