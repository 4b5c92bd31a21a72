#pragma once
// The operation graph of a coordinate manager, a part of the manager (coordinate_manager.h): the
// transformation definitions between datums, their validation, the operations built from them
// and from the datums and components (one geographic-geocentric operation per datum, one per
// usable definition, the operations that change a coordinate's kind inside a datum), the table
// of the chain with fewest transformations between every pair of datums, the lookups operations
// make through their owner, and conversion along the graph. A change of the lists or components
// leaves the graph's pointers stale: a built graph is dropped and built again before the next
// conversion.

#include <cstdint>
#include <string>
#include <vector>

#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/operations/operation_sequence.h"

namespace Rux::geo2
{

class coordinate;
class datum_list;
class manager_face;
class operation;
class owner_thread_guard;
class shift_grid;
class vertical_datum_list;

class operation_graph
{
public:
  operation_graph(manager_face& manager, datum_list& datums, vertical_datum_list& verticals,
                  const owner_thread_guard& owner)
      : manager_(manager), datums_(datums), verticals_(verticals), owner_(owner)
  {}
  operation_graph(const operation_graph&) = delete;
  operation_graph& operator=(const operation_graph&) = delete;

  // ---- State ----
  bool is_valid() const { return valid_; }
  void invalidate() { valid_ = false; }
  bool is_built() const { return !datum_operations_.empty() || !transformation_operations_.empty(); }
  // Built, or dropped by a change and to be built again.
  bool wants_build() const { return is_built() || rebuild_pending_; }
  void cancel_rebuild() { rebuild_pending_ = false; }
  const std::vector<operation*>& datum_operations() const { return datum_operations_; }
  const std::vector<operation*>& transformation_operations() const { return transformation_operations_; }
  const conversion_map& attached() const { return attached_; }
  conversion_map& attached() { return attached_; }
  uint64_t generation() const { return generation_; }

  // Forgets the operations, the table and the attached steps; the generation moves on.
  void drop();
  // A change of the lists or components: a built graph is dropped and built again on next use.
  void changed();
  // Inline: every conversion asks, the cached ones included.
  void rebuild_if_pending()
  {
    if (rebuild_pending_)
      build();
  }
  // The manager's calls of the same names (rebuild_operations, ensure_operations, ...).
  void rebuild();
  void ensure();
  void validate();
  void build();
  datum_transformation* path(int s, int t);
  // The chain of the last build, without building or a thread check.
  const datum_transformation* built_chain(int s, int t) { return path_table_.find(s, t); }

  operation* find_operation(int32_t op_kind, uint16_t kind, int32_t datum);
  operation* find_operation(int32_t op_kind, uint16_t kind, const std::string& datum);
  operation* find_any_operation(uint16_t kind, int32_t datum);
  operation* find_any_operation(uint16_t kind, const std::string& datum);
  operation* find_operation_of(int32_t op_kind, int32_t datum);
  operation* find_operation_of(int32_t op_kind, const std::string& datum);
  void convert(coordinate& c, int32_t datum, uint16_t kind);

  // ---- Transformation definitions ----
  int add_transformation(const std::string& source, const std::string& target, transformation* t, bool copy);
  int add_transformation_definition(const transformation_definition& definition);
  transformation_definition* find_transformation_definition(const std::string& source, const std::string& target);
  transformation* find_transformation(const std::string& source, const std::string& target);
  transformation_definition* transformation_at(int index);
  const transformation_definition* transformation_at(int index) const;
  int transformation_index(int a, int b) const;
  int transformation_count() const { return static_cast<int>(definitions_.size()); }
  int set_transformation_epoch(double epoch);
  // The other manager's definitions, copied as they stand.
  void copy_definitions(const operation_graph& other) { definitions_ = other.definitions_; }
  void clear_definitions() { definitions_.clear(); }
  // A definition from and to the old name changes only its source.
  void rename_datum(const std::string& old_name, const std::string& new_name);

private:
  void record_shift_grid(const shift_grid* g);
  void build_path_table();

  manager_face& manager_;
  datum_list& datums_;
  vertical_datum_list& verticals_;
  const owner_thread_guard& owner_;
  std::vector<transformation_definition> definitions_;
  std::vector<operation*> datum_operations_;
  std::vector<operation*> transformation_operations_;
  transformation_map path_table_;
  conversion_map attached_;
  bool valid_ = false;
  bool rebuild_pending_ = false;
  uint64_t generation_ = 0;
};

} // namespace Rux::geo2
