#pragma once
// The operation-graph step of a datum shift that works directly on geographic 3D coordinates
// (offsets, standard or abridged Molodensky): the transform runs forward, its inverse in reverse.

#include <memory>
#include <string>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transform.h"

namespace Rux::geo2
{

class transformation;

class transformation_geo_operation : public transformation_operation
{
public:
  static constexpr uint16_t geographic_radians = 274;

  // Adopts `t` (may be null) and keeps its inverse for the reverse direction.
  explicit transformation_geo_operation(std::unique_ptr<transform> t);
  transformation_geo_operation(int32_t op_kind, const std::string& source_tag, const std::string& target_tag);
  explicit transformation_geo_operation(const transformation& definition);
  transformation_geo_operation(const transformation_geo_operation& other);
  transformation_geo_operation& operator=(const transformation_geo_operation&) = delete;
  ~transformation_geo_operation() override = default;

  void set_transform(std::unique_ptr<transform> t);
  void reset() override;
  std::unique_ptr<operation> clone() const override { return std::make_unique<transformation_geo_operation>(*this); }
  // The chain between datums hands over geocentric coordinates: they are first turned into the
  // geographic coordinates of their own datum (undefined_result when the owner has no operation
  // for that datum), then carried forward or in reverse as any operation's.
  coordinate propagate(const coordinate& c) override;
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;

  std::unique_ptr<transform> forward_transform;
  std::unique_ptr<transform> reverse_transform;
};

} // namespace Rux::geo2
