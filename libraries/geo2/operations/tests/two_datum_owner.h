/*
 * Gives operations under test the datum operations they look up by index, and answers the other
 * lookups with null. Both datum operations live inside the owner, and callers get plain pointers
 * to them, so the owner must outlive the operations that use it.
 */
#pragma once
// An operation owner for tests with two geodetic datums, indices 1 and 2, on
// the given figures (Greenwich meridian), so that chains between them can be
// built without a coordinate manager.
#include "libraries/geo2/operations/geodetic_datum_operation.h"

namespace Rux::geo2::testing
{
struct two_datum_owner : operation_owner
{
  two_datum_owner(const datum_ellipsoid& one, const datum_ellipsoid& two)
      : first(one, prime_meridian()), second(two, prime_meridian())
  {
    // The indices must agree with those datum_op answers to.
    first.set_datum_indices(1);
    second.set_datum_indices(2);
  }

  // An index other than 1 or 2, such as the unset -1, finds nothing.
  operation* datum_op(int32_t index) { return index == 1 ? &first : index == 2 ? &second : nullptr; }
  operation* find_operation(int32_t kind, uint16_t, int32_t index) override
  {
    return kind == operation_kind::geodetic_datum ? datum_op(index) : nullptr;
  }
  // Lookups by name find nothing, so operations have to be given datum indices.
  operation* find_operation(int32_t, uint16_t, const std::string&) override { return nullptr; }
  operation* find_any_operation(uint16_t, int32_t) override { return nullptr; }
  operation* find_any_operation(uint16_t, const std::string&) override { return nullptr; }
  operation* find_operation_of(int32_t kind, int32_t index) override
  {
    return kind == operation_kind::geodetic_datum ? datum_op(index) : nullptr;
  }
  operation* find_operation_of(int32_t, const std::string&) override { return nullptr; }
  // Conversions leave the coordinate as it was.
  void convert(coordinate&, int32_t, uint16_t) override {}
  void convert(coordinate&, const std::string&, uint16_t) override {}
  void set_result_error_policy(int32_t mode) override { result.set_mode(mode); }
  error_policy& result_error_policy() override { return result; }
  void set_input_error_policy(int32_t mode) override { input.set_mode(mode); }
  error_policy& input_error_policy() override { return input; }

  geodetic_datum_operation first;
  geodetic_datum_operation second;
  error_policy result{0};
  error_policy input{0};
};
} // namespace Rux::geo2::testing
