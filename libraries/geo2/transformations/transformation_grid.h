#pragma once
// Datum transformations whose only step is a grid shift model read from files: latitude and
// longitude shift files, one sub-gridded shift file, or the British easting and northing grids
// that work on projected coordinates. The transformation holds a copy of the shift definition and,
// for a projected grid, the map projections on either side of it, and builds the graph step that
// carries a point through them. The makers build the usual ones from a file name or a projection.

#include <cstdint>
#include <memory>
#include <string>

#include "libraries/geo2/model/transformation.h"

namespace Rux::geo2
{

class map_projection;
class shift_grid;

namespace grid_variant
{
inline constexpr int32_t nadcon = 1;
inline constexpr int32_t nadcon_hpgn = 2;
inline constexpr int32_t ntv2 = 3;
inline constexpr int32_t ostn02 = 11;
inline constexpr int32_t ostn15 = 12;
inline constexpr int32_t ntv2_alternate = 13;
} // namespace grid_variant

class transformation_grid : public transformation
{
public:
  explicit transformation_grid(int32_t variant_);
  transformation_grid(int32_t variant_, const shift_grid* shift_);
  transformation_grid(int32_t variant_, const transform* source, const shift_grid* shift_, const transform* target);
  // Holds its own copies of the other's shift and projections.
  transformation_grid(const transformation_grid& other);
  transformation_grid& operator=(const transformation_grid&) = delete;
  ~transformation_grid() override;

  // Each setter stores a copy; given the object it already holds it does nothing. A transform that
  // is not a map projection leaves none.
  void set_source_projection(const transform* t);
  void set_target_projection(const transform* t);
  // Keeps the shift definition's fields and file names (whatever its class) and takes the shift's
  // coordinate kind as the transformation's.
  void set_shift(const shift_grid* s);
  void clear_source_projection();
  void clear_target_projection();
  void clear_shift();

  const geo2::shift_grid* shift() const { return shift_.get(); }
  // The manager registers the shift's files through this, so that missing grids are reported.
  const geo2::shift_grid* grid_shift() const override { return shift_.get(); }
  const map_projection* source_projection() const { return source_projection_.get(); }
  const map_projection* target_projection() const { return target_projection_.get(); }

  // Null without a shift, and for a projected shift without both projections.
  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override { return shift_ ? operation_kind::transformation_grid : 0; }
  std::unique_ptr<transformation> clone() const override { return std::make_unique<transformation_grid>(*this); }
  // A grid has no closed form: only its operation computes it. Without a shift: the identity.
  std::unique_ptr<transform> create_transform() const override;
  bool is_identity() const override { return !shift_; }
  int32_t method_code() const override;
  std::string variant_name() const override;
  void parameters_changed() override {}

private:
  // Deleted in this order: source projection, shift, target projection.
  std::unique_ptr<map_projection> source_projection_;
  std::unique_ptr<geo2::shift_grid> shift_;
  std::unique_ptr<map_projection> target_projection_;
};

// Null for an empty name. ".los" and ".las" are appended unless the name already holds them
// anywhere (any case); a name holding "hpgn" gives the high-precision variant.
std::unique_ptr<transformation_grid> make_nadcon_transformation(const std::string& file);
// Null for an empty name; ".gsb" appended unless the name already holds it (any case).
std::unique_ptr<transformation_grid> make_ntv2_transformation(const std::string& file);
// The national grid's projection on GRS 1980 before the shift and on Airy 1830 after it; null
// when `projection` is null or not a map projection.
std::unique_ptr<transformation_grid> make_ostn02_transformation(const transform* projection);
std::unique_ptr<transformation_grid> make_ostn15_transformation(const transform* projection);

} // namespace Rux::geo2
