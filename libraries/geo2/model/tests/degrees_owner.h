// An operation owner for tests in which grid coordinates are already longitude and latitude in
// degrees: every conversion a vertical datum or model asks of its owner is only a change of kind,
// and no operation is ever found. Tests of the vertical models use it to reach their heights
// without a projection in between.
#pragma once

#include <cstdint>
#include <string>

#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/model/operation.h"

namespace Rux::geo2::test_support
{

struct degrees_owner : operation_owner
{
  // The kind of a geographic position in degrees.
  static constexpr uint16_t geographic_degrees = 0x212;

  operation* find_operation(int32_t, uint16_t, int32_t) override { return nullptr; }
  operation* find_operation(int32_t, uint16_t, const std::string&) override { return nullptr; }
  operation* find_any_operation(uint16_t, int32_t) override { return nullptr; }
  operation* find_any_operation(uint16_t, const std::string&) override { return nullptr; }
  operation* find_operation_of(int32_t, int32_t) override { return nullptr; }
  operation* find_operation_of(int32_t, const std::string&) override { return nullptr; }
  void convert(coordinate& c, int32_t, uint16_t) override { c.kind = geographic_degrees; }
  void convert(coordinate& c, const std::string&, uint16_t) override { c.kind = geographic_degrees; }
  void set_result_error_policy(int32_t mode) override { result.set_mode(mode); }
  error_policy& result_error_policy() override { return result; }
  void set_input_error_policy(int32_t mode) override { input.set_mode(mode); }
  error_policy& input_error_policy() override { return input; }
  error_policy result{0};
  error_policy input{0};
};

} // namespace Rux::geo2::test_support
