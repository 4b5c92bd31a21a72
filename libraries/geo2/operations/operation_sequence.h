#pragma once
// Chains of operations in a reference system's graph: a datum conversion holds the operations
// inside one datum (geographic to geocentric, projection, engineering grid, vertical step), ordered
// so that walking forward adds coordinate-kind bits; a datum transformation holds the chain that
// carries a coordinate from one datum to another. The chains point at operations owned elsewhere.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "libraries/geo2/model/operation.h"

namespace Rux::geo2
{

class operation_sequence_container
{
public:
  operation_sequence_container() = default;
  // Copies the non-null pointers only.
  operation_sequence_container(const operation_sequence_container& other);
  operation_sequence_container& operator=(const operation_sequence_container& other);
  virtual ~operation_sequence_container() = default;

  virtual void clear() { operations.clear(); }

  std::vector<operation*> operations;
};

class datum_conversion : public operation_sequence_container
{
public:
  operation* find_operation(int32_t op_kind, int32_t datum) const;
  operation* find(int32_t op_kind, uint16_t kind, int32_t datum) const;
  operation* find(uint16_t kind, int32_t datum) const;
  operation* operation_at(int64_t index) const;

  // Inserts the missing geodetic-datum or projection step between operations whose ends differ;
  // raises invalid_sequence when the chain cannot be linked. Inserted steps are clones owned by
  // the conversion.
  void link_operations();
  bool link_pair(operation* first, operation* second);
  bool link_and_number();

  void set_value(const vertex3d& p, int32_t datum, uint16_t kind);
  void set_value(const coordinate& c);
  void clear_values();
  // The walk inside the datum towards `wanted` kind flags.
  coordinate convert(const coordinate& c, uint16_t wanted);
  // The same walk on `c` itself, which keeps its tag.
  void convert_into(coordinate& c, uint16_t wanted);
  coordinate make_coordinate(const vertex3d& p, int32_t datum, uint16_t kind, uint16_t wanted);
  coordinate walk_forward(coordinate c, uint16_t wanted);
  coordinate walk_backward(coordinate c, uint16_t wanted);
  static bool can_step_forward(uint16_t current, uint16_t wanted, const operation& op);
  static bool can_step_backward(uint16_t current, uint16_t wanted, const operation& op);
  static int step_direction(uint16_t current, uint16_t wanted);

  int32_t datum_index = -1;

private:
  void walk_forward_into(coordinate& c, uint16_t wanted);
  void walk_backward_into(coordinate& c, uint16_t wanted);
  // Inserts before position `at` a clone of the step that leads from `prev`'s target to the
  // operation there; false when the kinds cannot be bridged or the chain lacks that step.
  bool bridge(const operation* prev, size_t at);

  // The inserted clones, shared by copies of the conversion.
  std::vector<std::shared_ptr<operation>> inserted_;
};

class datum_transformation : public operation_sequence_container
{
public:
  coordinate carry(const vertex3d& p, uint16_t kind, int32_t target_datum, uint16_t target_kind);
  // An empty chain or a null entry leaves the coordinate unvalued.
  void carry(coordinate& c, int32_t target_datum, uint16_t target_kind);

  int32_t source_datum_index = -1;
  int32_t target_datum_index = -1;
};

class conversion_map
{
public:
  void add_operation(int32_t datum, operation* op);
  operation* operation_for(int32_t op_kind, int32_t datum) const;
  operation* find(int32_t op_kind, uint16_t kind, int32_t datum) const;
  operation* find(uint16_t kind, int32_t datum) const;
  void set_value(const vertex3d& p, int32_t datum, uint16_t kind);
  void set_value(const coordinate& c);
  coordinate convert(const coordinate& c, uint16_t wanted);
  void convert_into(coordinate& c, uint16_t wanted);
  bool link_all();
  void clear_values();
  void clear() { entries.clear(); }

  std::map<int32_t, datum_conversion> entries;
};

class transformation_map
{
public:
  transformation_map() = default;
  // Entries with a negative key are not copied.
  transformation_map(const transformation_map& other);
  transformation_map& operator=(const transformation_map& other);

  void add(int32_t source_datum, const datum_transformation& t);
  datum_transformation* find(int32_t source_datum, int32_t target_datum);
  void clear() { entries.clear(); }

  std::map<int32_t, std::vector<datum_transformation>> entries;
};

} // namespace Rux::geo2
