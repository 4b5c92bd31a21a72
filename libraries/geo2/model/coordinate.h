#pragma once
// The value that travels through the operation graph: a point with its datum, its kind
// (with the unit bits), a status saying whether it holds a value and a matching tolerance.

#include <cstdint>
#include <string>

#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

namespace kind_bits
{
inline constexpr uint16_t metre = 0x1000;
inline constexpr uint16_t radian = 0x0100;
inline constexpr uint16_t degree = 0x0200;
inline constexpr uint16_t unit_mask = 0xFF00;
inline constexpr uint16_t any = 0xFFFF;
} // namespace kind_bits

inline constexpr uint16_t status_holds_point = 0x000F;
inline constexpr double degrees_per_radian = 57.29577951308232;

class coordinate
{
public:
  coordinate() = default;
  coordinate(const std::string& name, uint16_t kind);
  coordinate(const std::string& name, uint16_t kind, const vertex3d& point);
  coordinate(const std::string& name, int32_t index, uint16_t kind);
  coordinate(const std::string& name, int32_t index, uint16_t kind, const vertex3d& point);
  coordinate(const std::string& name, int32_t index, uint16_t kind, const vertex3d& point, const vertex3d& second);
  coordinate(const coordinate&) = default;
  coordinate(coordinate&&) = default;
  coordinate& operator=(const coordinate&) = default;
  coordinate& operator=(coordinate&&) = default;

  // The tolerance rule: metres 1e-4, radians the unit epsilon, degrees its degree equivalent.
  static double tolerance_for(uint16_t kind);

  void set(const std::string& name, uint16_t kind);
  void set(const std::string& name, uint16_t kind, const vertex3d& point);
  void set(const std::string& name, int32_t index, uint16_t kind);
  void set(const std::string& name, int32_t index, uint16_t kind, const vertex3d& point);
  void set(const std::string& name, int32_t index, uint16_t kind, const vertex3d& point, const vertex3d& second);

  // Every member but the tag; inline, as each step of a conversion takes its result so.
  void assign_values(const coordinate& other)
  {
    if (&other == this)
      return;
    datum_index = other.datum_index;
    kind = other.kind;
    point = other.point;
    second_point = other.second_point;
    status = other.status;
    tolerance = other.tolerance;
  }
  void clear_status() { status = 0; }
  void reset();
  bool holds_point() const { return status > 0 && status < 0x0100; }

  bool matches(const vertex3d& p) const;
  bool matches(const vertex3d& p, double factor) const;

  static bool compatible_kinds(uint16_t a, uint16_t b) { return a == b || a == kind_bits::any || b == kind_bits::any; }
  // Inline: every step of a conversion asks these of both ends of its operations.
  bool same_reference(int32_t index, uint16_t k) const { return datum_index == index && compatible_kinds(kind, k); }
  bool same_reference(const std::string& name, uint16_t kind) const;
  bool same_reference(const coordinate& other) const
  {
    if (datum_index >= 0 && other.datum_index >= 0)
      return datum_index == other.datum_index && compatible_kinds(kind, other.kind);
    return compatible_kinds(kind, other.kind) && datum_name == other.datum_name;
  }
  bool same_datum(const coordinate& other) const;

  bool convert_angle_unit(uint16_t wanted_kind);
  std::string to_string() const;

  std::string datum_name;
  int32_t datum_index = -1;
  uint16_t kind = 0;
  vertex3d point;
  vertex3d second_point;
  uint16_t status = 0;
  double tolerance = 0.0;

private:
  void assign_name(const std::string& name)
  {
    if (&name != &datum_name)
      datum_name = name;
  }
  void assign_kind(uint16_t k)
  {
    kind = k;
    tolerance = tolerance_for(k);
  }
};

} // namespace Rux::geo2
