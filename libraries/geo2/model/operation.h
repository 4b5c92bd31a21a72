#pragma once
// One step of a conversion in the operation graph, with its source and target coordinates
// kept as a one-entry cache.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "libraries/geo2/model/coordinate.h"

namespace Rux::geo2
{

class geo_error : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// A result that is not defined for the input point it carries.
class undefined_result : public geo_error
{
public:
  undefined_result() : geo_error("geo2::error: result not defined") {}
  explicit undefined_result(const vertex3d& p) : undefined_result() { point = p; }

  vertex3d point;
};

class operation_error : public undefined_result
{
public:
  using undefined_result::undefined_result;

  std::string detail;
};

// An operation that has no transform to apply.
class invalid_transformation : public operation_error
{
public:
  explicit invalid_transformation(const vertex3d& p) : operation_error(p) {}
};

class invalid_sequence : public geo_error
{
public:
  invalid_sequence() : geo_error("geo2::error: Cannot link two unrelated operations") {}
};

class file_not_found : public geo_error
{
public:
  explicit file_not_found(const std::string& file)
    : geo_error("geo2::error: file '" + file + "' cannot be found"), file_name(file)
  {
  }

  std::string file_name;
};

// Raised by callers of the library, never by the library itself.
class invalid_input : public geo_error
{
public:
  using geo_error::geo_error;
};

namespace error_policy_mode
{
inline constexpr int32_t inherit = 0;       // the operation's own policy decides
inline constexpr int32_t pass_through = 1;  // the input comes back unchanged
inline constexpr int32_t set_undefined = 2; // quiet NaN values
inline constexpr int32_t throw_error = 3;   // a geo_error with the policy's message
} // namespace error_policy_mode

// What an operation returns for input that is not its own or lies outside its domain.
class error_policy
{
public:
  explicit error_policy(int32_t m = error_policy_mode::pass_through) : mode(m) {}
  error_policy(const error_policy&) = default;
  error_policy& operator=(const error_policy&) = default;
  virtual ~error_policy() = default;

  void set_mode(int32_t m)
  {
    mode = m;
    message.clear();
  }

  // The value to return for `p`; `height_only` spoils only the height.
  vertex3d apply(const vertex3d& p, bool height_only) const;

  int32_t mode = error_policy_mode::pass_through;
  std::string message;
};

class operation_owner;

class operation
{
public:
  operation(uint16_t source_kind, uint16_t target_kind, const std::string& source_name,
            const std::string& target_name, int32_t op_kind);
  operation(const operation&) = default;
  operation& operator=(const operation&) = default;
  virtual ~operation() = default;

  virtual operation* clone() const = 0;
  virtual coordinate forward(const coordinate& input) = 0;
  virtual coordinate reverse(const coordinate& input) = 0;

  virtual void set_datum_name(const std::string& name);
  virtual void set_datum_index(int32_t index);
  virtual void set_source_name(const std::string& name) { source.datum_name = name; }
  virtual void set_source_index(int32_t index) { source.datum_index = index; source_datum = index; }
  virtual void set_target_name(const std::string& name) { target.datum_name = name; }
  virtual void set_target_index(int32_t index) { target.datum_index = index; target_datum = index; }
  virtual void set_owner(operation_owner* o) { owner = o; }
  virtual void clear_cache();
  virtual bool take_input(const coordinate& c);
  virtual coordinate apply(const coordinate& c);
  virtual bool touches(int32_t datum, uint16_t kind) const;
  virtual bool has_result(int32_t datum, uint16_t kind) const;
  virtual coordinate result(int32_t datum, uint16_t kind) const;
  virtual operation* find(int32_t op_kind, uint16_t kind, int32_t datum);
  virtual operation* find(uint16_t kind, int32_t datum);
  virtual operation* find_of(int32_t op_kind, int32_t datum);
  virtual bool is_reversed(int32_t source_datum_index, int32_t target_datum_index) const;
  // Whether the cached value cannot serve for this point and the step must be computed.
  virtual bool needs_forward(const vertex3d& p) const;
  virtual bool needs_reverse(const vertex3d& p) const;
  virtual bool needs_any(const vertex3d&) const { return true; }

  // "operation_null" ... "operation_norway_offshore"; "??" outside 0..14.
  static std::string kind_name(int32_t kind);
  // Composes the input policy's message for input that does not match `expected`.
  void report_invalid_input(const coordinate& input, const coordinate& expected);
  vertex3d apply_input_policy(const vertex3d& p, bool height_only) const { return input_policy.apply(p, height_only); }
  vertex3d apply_area_policy(const vertex3d& p, bool height_only) const { return area_policy.apply(p, height_only); }

  int32_t operation_kind = 0;
  operation_owner* owner = nullptr;
  int32_t source_datum = -1;
  int32_t target_datum = -1;
  coordinate source;
  coordinate target;
  coordinate source_extra;
  coordinate target_extra;
  error_policy area_policy;
  error_policy input_policy;

private:
  static bool side_matches(const coordinate& side, int32_t datum, uint16_t kind)
  {
    return side.datum_index == datum && coordinate::compatible_kinds(side.kind, kind);
  }
};

class transformation_operation : public operation
{
public:
  transformation_operation(int32_t op_kind, uint16_t kind, const std::string& source_name,
                           const std::string& target_name)
    : operation(kind, kind, source_name, target_name, op_kind)
  {
  }
  transformation_operation(const transformation_operation&) = default;
};

class operation_builder
{
public:
  operation_builder() = default;
  operation_builder(const operation_builder&) : cached_(nullptr) {}
  operation_builder& operator=(const operation_builder&)
  {
    return *this; // the cache belongs to this object and is never shared
  }
  virtual ~operation_builder() { delete cached_; }

  virtual operation* create_operation() const = 0;
  virtual int32_t built_kind() const = 0;

  // The builder's operation, created on the first request and cached.
  operation* get_operation()
  {
    if (!cached_)
      cached_ = create_operation();
    return cached_;
  }
  operation* cached_operation() const { return cached_; }
  void drop_operation()
  {
    delete cached_;
    cached_ = nullptr;
  }

private:
  operation* cached_ = nullptr;
};

} // namespace Rux::geo2
