#pragma once
// Datums, transformations and operations for the coordinate manager tests: a geocentric shift
// whose operation counts its calls, one whose transformation yields no operation, and a grid-like
// shift that knows the direction its figures were given in.

#include <memory>
#include <atomic>
#include <string>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transformation.h"

namespace Rux::geo2::testing
{

inline geodetic_datum manager_datum(const std::string& name, const datum_ellipsoid& e)
{
  return geodetic_datum(name, e, datum_meridian());
}

// Adds a fixed geocentric offset forwards and takes it off backwards; counts the forward calls.
class counted_shift_operation : public transformation_operation
{
public:
  counted_shift_operation(int32_t op_kind, const vertex3d& d, const datum_ellipsoid& from, const datum_ellipsoid& to,
                          std::atomic<int>* calls)
      : transformation_operation(op_kind, 0x1011, std::string(), std::string()), offset(d), source_figure(from),
        target_figure(to), forward_calls(calls)
  {}
  std::unique_ptr<operation> clone() const override { return std::make_unique<counted_shift_operation>(*this); }
  coordinate forward(const coordinate& in) override
  {
    if (forward_calls)
      ++*forward_calls;
    store(source, in.point);
    return store(target, {in.point.x + offset.x, in.point.y + offset.y, in.point.z + offset.z});
  }
  coordinate reverse(const coordinate& in) override
  {
    store(target, in.point);
    return store(source, {in.point.x - offset.x, in.point.y - offset.y, in.point.z - offset.z});
  }
  // Only the grid-like kind says it was entered the other way round: its figures are intrinsic.
  bool matches_datums(const geodetic_datum& first, const geodetic_datum& second) const override
  {
    return kind == operation_kind::transformation_grid && first.ellipsoid.a == target_figure.a &&
           second.ellipsoid.a == source_figure.a;
  }

  vertex3d offset;
  datum_ellipsoid source_figure;
  datum_ellipsoid target_figure;
  std::atomic<int>* forward_calls;
};

class counted_shift : public transformation
{
public:
  counted_shift(const vertex3d& d, std::atomic<int>* calls = nullptr, int32_t op_kind = operation_kind::null)
      : transformation(transformation_kind::null, 0x1011, d.x, d.y, d.z, 1.0), calls_(calls), op_kind_(op_kind)
  {}
  std::unique_ptr<operation> create_operation() const override
  {
    return std::make_unique<counted_shift_operation>(op_kind_, offsets(), source_ellipsoid, target_ellipsoid, calls_);
  }
  int32_t built_kind() const override { return op_kind_; }
  std::unique_ptr<transformation> clone() const override { return std::make_unique<counted_shift>(*this); }
  void parameters_changed() override {}
  std::unique_ptr<transform> create_transform() const override { return std::make_unique<identity>(); }
  bool is_identity() const override { return false; }

private:
  std::atomic<int>* calls_;
  int32_t op_kind_;
};

// A transformation that cannot build its operation.
class barren_transformation : public counted_shift
{
public:
  barren_transformation() : counted_shift({0, 0, 0}) {}
  std::unique_ptr<operation> create_operation() const override { return nullptr; }
  std::unique_ptr<transformation> clone() const override { return std::make_unique<barren_transformation>(*this); }
};

} // namespace Rux::geo2::testing
