#pragma once
// One step of a conversion in the operation graph, with its source and target coordinates
// kept as a one-entry cache.

#include <memory>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
  {}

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

class geodetic_datum;
class operation;
class transform;

// The bare transforms of a conversion path, applied in order (libraries/geo2/operations/flat_path.h).
using flat_steps = std::vector<std::unique_ptr<transform>>;

// Notes the steps of a conversion while its path is flattened: an operation that holds a
// recorder hands on the recorder's tag in place of computing its value, so that the tags show
// which step's result fed which.
class flat_recorder
{
public:
  virtual ~flat_recorder() = default;
  virtual vertex3d note(const operation& op, bool forward, const vertex3d& input) = 0;
  // The step answered its input by a policy rather than computing: the path has no flat form.
  virtual void refuse() = 0;
};

// The graph that holds an operation (the coordinate manager): lookups by datum index and by datum
// name (an operation's tag), conversion inside the graph, and the graph's two error policies.
class operation_owner
{
public:
  virtual ~operation_owner() = default;

  virtual operation* find_operation(int32_t op_kind, uint16_t kind, int32_t datum) = 0;
  virtual operation* find_operation(int32_t op_kind, uint16_t kind, const std::string& datum) = 0;
  virtual operation* find_any_operation(uint16_t kind, int32_t datum) = 0;
  virtual operation* find_any_operation(uint16_t kind, const std::string& datum) = 0;
  virtual operation* find_operation_of(int32_t op_kind, int32_t datum) = 0;
  virtual operation* find_operation_of(int32_t op_kind, const std::string& datum) = 0;
  virtual void convert(coordinate& c, int32_t datum, uint16_t kind) = 0;
  virtual void convert(coordinate& c, const std::string& datum, uint16_t kind) = 0;
  virtual void set_result_error_policy(int32_t mode) = 0;
  virtual error_policy& result_error_policy() = 0;
  virtual void set_input_error_policy(int32_t mode) = 0;
  virtual error_policy& input_error_policy() = 0;
};

namespace operation_kind
{
inline constexpr int32_t null = 0;
inline constexpr int32_t geodetic_datum = 1;
inline constexpr int32_t vertical_datum = 2;
inline constexpr int32_t engineering_datum = 3;
inline constexpr int32_t transformation_matrix = 4;
inline constexpr int32_t transformation_poly = 5;
inline constexpr int32_t transformation_grid = 6;
inline constexpr int32_t transformation_geo = 7;
inline constexpr int32_t map_projection = 8;
inline constexpr int32_t grid_position = 9;
inline constexpr int32_t grid_height = 10;
inline constexpr int32_t tin_position = 11;
inline constexpr int32_t tin_height = 12;
inline constexpr int32_t fixed_shift = 13;
inline constexpr int32_t norway_offshore = 14;
} // namespace operation_kind

// One step of a conversion between two coordinate kinds or two datums. Each end caches its last
// value, so a repeated point is answered without computing; the ends say which coordinates the
// operation accepts (by datum index, or by tag where no index is set).
class operation
{
public:
  operation(uint16_t source_kind, uint16_t target_kind, const std::string& source_tag, const std::string& target_tag,
            int32_t op_kind);
  // The working coordinates start empty in a copy.
  operation(const operation& other);
  operation& operator=(const operation& other);
  virtual ~operation() = default;

  virtual void reset() = 0;
  virtual std::unique_ptr<operation> clone() const = 0;

  // Stores the value at each end it matches; returns whether the target matched.
  virtual bool set_value(const coordinate& c);
  virtual bool set_value(const vertex3d& p, int32_t datum, uint16_t kind);
  virtual bool set_value(const vertex3d& p, const std::string& tag, uint16_t kind);
  // The value at the matching end, computed from the other end when only that one holds a value.
  virtual vertex3d value(int32_t datum, uint16_t kind);
  virtual vertex3d value(const std::string& tag, uint16_t kind);
  virtual void set_owner(operation_owner* o) { owner = o; }
  virtual operation* find(int32_t op_kind, uint16_t kind, int32_t datum);
  virtual operation* find(int32_t op_kind, uint16_t kind, const std::string& tag);
  virtual operation* find(uint16_t kind, int32_t datum);
  virtual operation* find(uint16_t kind, const std::string& tag);
  virtual operation* find_node(int32_t node);
  virtual operation* find_datum(int32_t op_kind, int32_t datum);
  virtual bool is_linked(const operation* other) const;
  virtual int32_t number_nodes(int32_t first);
  virtual size_t nodes(int32_t datum, uint16_t kind, std::vector<int32_t>& list) const;
  virtual size_t nodes(const std::string& tag, uint16_t kind, std::vector<int32_t>& list) const;
  // Forward from the source, reverse from the target; other coordinates come back unchanged.
  virtual coordinate propagate(const coordinate& c);
  virtual bool propagate_up(coordinate& c, int32_t node_limit, int32_t datum, uint16_t kind);
  virtual bool propagate_up(coordinate& c, int32_t node_limit, const std::string& tag, uint16_t kind);
  virtual coordinate forward(const coordinate& input) = 0;
  virtual bool propagate_down(coordinate& c, int32_t node_limit, int32_t datum, uint16_t kind);
  virtual bool propagate_down(coordinate& c, int32_t node_limit, const std::string& tag, uint16_t kind);
  virtual coordinate reverse(const coordinate& input) = 0;
  virtual bool has_value(int32_t datum, uint16_t kind) const;
  virtual bool has_value(const std::string& tag, uint16_t kind) const;
  virtual bool has_value() const;
  virtual bool matches(int32_t datum, uint16_t kind) const;
  virtual bool matches(const std::string& tag, uint16_t kind) const;
  virtual void clear_values();
  virtual size_t valued_nodes(std::vector<int32_t>& list) const;
  virtual coordinate valued_coordinate(int32_t datum, uint16_t kind) const;
  // Whether the cached value cannot serve for this point and the step must be computed.
  virtual bool needs_forward(const vertex3d& p) const;
  virtual bool needs_reverse(const vertex3d& p) const;
  virtual bool needs_datum_conversion(const geodetic_datum& source, const geodetic_datum& target) const;
  virtual bool matches_datums(const geodetic_datum& source, const geodetic_datum& target) const;
  virtual void set_tags(const std::string& tag);
  virtual void set_datum_indices(int32_t datum);
  virtual void set_source_datum_index(int32_t datum) { source.datum_index = datum; }
  virtual void set_source_tag(const std::string& tag) { source.datum_name = tag; }
  virtual void set_target_datum_index(int32_t datum) { target.datum_index = datum; }
  virtual void set_target_tag(const std::string& tag) { target.datum_name = tag; }
  virtual bool source_matches(const coordinate& c) const { return end_matches(c, source); }
  virtual bool target_matches(const coordinate& c) const { return end_matches(c, target); }
  virtual bool end_matches(const coordinate& c, const coordinate& end) const { return end.same_reference(c); }
  // Brings a coordinate of this datum to the kind of `end` through the datum's geodetic-datum
  // operation; false when that cannot be done.
  virtual bool adapt_to_end(coordinate& c, const coordinate& end);
  // Appends to `steps` (when given) copies of the transforms this step applies, forward from the
  // source or reverse from the target, in order; false when the step does more than apply fixed
  // transforms (a grid, a model, a policy), which only the graph walk does.
  virtual bool append_flat_form(bool forward, flat_steps* steps) const;

  std::string reference_tag() const;
  int32_t datum_index() const;
  vertex3d source_point() const;
  vertex3d target_point() const;

  // "operation_null" ... "operation_norway_offshore"; "??" outside 0..14.
  static std::string kind_name(int32_t kind);
  // Composes the input policy's message for input that does not match `expected`.
  void report_invalid_input(const coordinate& input, const coordinate& expected);
  // The owner's policy when it states a mode, else the operation's own.
  vertex3d apply_input_policy(const vertex3d& p, bool height_only);
  vertex3d apply_area_policy(const vertex3d& p, bool height_only);

  int32_t kind = operation_kind::null;
  operation_owner* owner = nullptr;
  int32_t source_node = -1;
  int32_t target_node = -1;
  coordinate source;
  coordinate target;
  coordinate source_work;
  coordinate target_work;
  error_policy area_policy;
  error_policy input_policy;
  // Set only while a conversion path is flattened; a copy has none.
  flat_recorder* recorder = nullptr;

protected:
  // Input that is not this operation's: the input policy answers at `end`, and the other end's
  // cached value is dropped, since it no longer pairs with what `end` holds.
  const coordinate& answer_invalid_input(const coordinate& input, coordinate& end);
  // The value of an end after a computation or a policy answer.
  static const coordinate& store(coordinate& end, const vertex3d& p)
  {
    end.point = p;
    end.status = status_holds_point;
    return end;
  }

private:
  bool propagate_into(coordinate& c, bool keep_tag);
};

// The base of the datum-transformation operations: both ends of one kind, and input of the
// datum brought to the geocentric end first.
class transformation_operation : public operation
{
public:
  transformation_operation(int32_t op_kind, uint16_t coordinate_kind, const std::string& source_tag,
                           const std::string& target_tag)
      : operation(coordinate_kind, coordinate_kind, source_tag, target_tag, op_kind)
  {}
  transformation_operation(const transformation_operation&) = default;

  void reset() override {}
  // A geographic coordinate is replaced by the geocentric value that its datum's operation holds.
  coordinate propagate(const coordinate& c) override;
  // Converts only towards a geocentric end; other ends are taken as they are.
  bool adapt_to_end(coordinate& c, const coordinate& end) override;
  // The value of the datum's geographic-geocentric operation at its geocentric (geographic) end,
  // propagated through this operation; undefined_result when the owner has no such operation.
  virtual coordinate convert_from_geocentric(int32_t datum);
  virtual coordinate convert_from_geographic(int32_t datum);

private:
  coordinate convert_through_datum(int32_t datum, uint16_t kind);
};

// The base of every definition that creates its operation on first use and owns it. A copy builds
// its own operation when asked; an assignment holds a clone of the other's.
class operation_builder
{
public:
  operation_builder() = default;
  operation_builder(const operation_builder&) {}
  operation_builder(operation_builder&& other) noexcept : cached_(std::move(other.cached_)) {}
  operation_builder& operator=(const operation_builder& other)
  {
    if (&other == this)
      return *this;
    cached_ = other.cached_ ? other.cached_->clone() : nullptr;
    return *this;
  }
  virtual ~operation_builder() = default;

  virtual std::unique_ptr<operation> create_operation() const = 0;
  virtual int32_t built_kind() const = 0;

  operation* get_operation()
  {
    if (!cached_)
      cached_ = create_operation();
    return cached_.get();
  }
  operation* cached_operation() const { return cached_.get(); }
  void drop_operation() { cached_.reset(); }
  void swap(operation_builder& other) noexcept { std::swap(cached_, other.cached_); }

private:
  std::unique_ptr<operation> cached_;
};

} // namespace Rux::geo2
