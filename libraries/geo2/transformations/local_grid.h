#pragma once
// Local and engineering grids: a plane similarity between the projected grid and a site grid (a
// shift of origin, a rotation, a scale per grid axis and a height scale), defined by one common
// point with scales and azimuths or by two common points. The forward classes map projected
// coordinates into the site grid, the reverse classes map back; a grid and its inverse share one
// set of parameters and differ only in the formula.

#include <memory>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "libraries/geo2/model/local_grid_item.h"
#include "libraries/geo2/model/transform.h"

namespace Rux::geo2
{

class local_grid_base : public transform, public local_grid_item
{
public:
  local_grid_base() = default;
  local_grid_base(const local_grid_base& other);
  local_grid_base& operator=(const local_grid_base&) = delete;
  ~local_grid_base() override = default;

  std::string method_name() const override { return {}; }

  // Two points known in both systems.
  virtual void define_by_common_points(const vertex3d& local1, const vertex3d& local2, const vertex3d& projected1,
                                       const vertex3d& projected2);
  // One common point, the scale triples of both sides and the azimuths of both grids.
  virtual void define_by_point_and_azimuth(const vertex3d& local, const vertex3d& projected,
                                           const vertex3d& local_scale, const vertex3d& projected_scale,
                                           double local_azimuth, double projected_azimuth);
  virtual void define_by_origin_and_scales(const vertex3d& projected, const vertex3d& scales, double rotation);
  virtual void define_by_origin_and_scale(const vertex3d& projected, double scale, double rotation);

  // Normalises the derived scales and follows the rotation.
  void parameters_changed() override;

  double rotation_sin = 0.0;
  double rotation_cos = 1.0;

protected:
  vertex3d forward_similarity(const vertex3d& p) const;
  vertex3d reverse_similarity(const vertex3d& p) const;
};

// Stamps out one concrete grid class: `Forward` tells the formula, the rest its identity.
#define RUX_LOCAL_GRID_CLASS(cls, other, forward_formula, source, target, code, label, t0, t1, t2, t3)                 \
  class other;                                                                                                         \
  class cls : public local_grid_base                                                                                   \
  {                                                                                                                    \
  public:                                                                                                              \
    cls() = default;                                                                                                   \
    cls(const cls& g) : local_grid_base(g) {}                                                                          \
    explicit cls(const local_grid_base& g) : local_grid_base(g) {}                                                     \
    vertex3d apply(const vertex3d& p) const override                                                                   \
    {                                                                                                                  \
      return forward_formula ? forward_similarity(p) : reverse_similarity(p);                                          \
    }                                                                                                                  \
    std::unique_ptr<transform> clone() const override { return std::make_unique<cls>(*this); }                         \
    std::unique_ptr<transform> inverse() const override;                                                               \
    uint16_t source_kind() const override { return source; }                                                           \
    uint16_t target_kind() const override { return target; }                                                           \
    const std::type_info& target_type() const override { return typeid(cls); }                                         \
    int32_t method_code() const override { return code; }                                                              \
    std::string method_name() const override { return label; }                                                         \
    uint32_t tag() const override { return make_tag(t0, t1, t2, t3); }

RUX_LOCAL_GRID_CLASS(local_grid, reverse_local_grid, true, 0x1014, 0x1018, 9621, "Local Grid", 'f', 'l', 'o', 'c')
local_grid(const vertex3d& projected, double scale, double rotation);
local_grid(const vertex3d& projected, const vertex3d& scales, double rotation);
};

RUX_LOCAL_GRID_CLASS(reverse_local_grid, local_grid, false, 0x1018, 0x1014, -9621, "Local Grid", 'r', 'l', 'o', 'c')
reverse_local_grid(const vertex3d& projected, double scale, double rotation);
reverse_local_grid(const vertex3d& projected, const vertex3d& scales, double rotation);
}
;

RUX_LOCAL_GRID_CLASS(engineering_grid, reverse_engineering_grid, true, 0x1014, 0x1018, 9621, "Engineering Grid", 'f',
                     'e', 'n', 'g')
engineering_grid(const vertex3d& local, const vertex3d& projected, const vertex3d& local_scale,
                 const vertex3d& projected_scale, double local_azimuth, double projected_azimuth);
engineering_grid(const vertex3d& local1, const vertex3d& local2, const vertex3d& projected1,
                 const vertex3d& projected2);
}
;

RUX_LOCAL_GRID_CLASS(reverse_engineering_grid, engineering_grid, false, 0x1018, 0x1014, -9621, "Engineering Grid", 'r',
                     'e', 'n', 'g')
// The scale triples are given for the forward direction and stored as their reciprocals.
reverse_engineering_grid(const vertex3d& local, const vertex3d& projected, const vertex3d& local_scale,
                         const vertex3d& projected_scale, double local_azimuth, double projected_azimuth);
// The same four points as the forward grid's, so the two are each other's inverse.
reverse_engineering_grid(const vertex3d& local1, const vertex3d& local2, const vertex3d& projected1,
                         const vertex3d& projected2);
}
;

#undef RUX_LOCAL_GRID_CLASS

} // namespace Rux::geo2
