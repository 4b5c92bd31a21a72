#pragma once
// The operation-graph step of a grid-based datum transformation: one operation between the source and
// target datums that carries the point through up to three parts in order: an optional projection
// into the grid's own coordinates (applied forward), the grid shift, and an optional projection back
// out of them (applied in reverse). The projections come as a pair or not at all.
//
// Each part keeps its own pair of node numbers inside this operation's range, so the graph's walks can
// enter and leave the chain at any part.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/model/operation.h"

namespace Rux::geo2
{

class transformation_grid_operation : public transformation_operation
{
public:
  // Both sides: geocentric, metric, no name; the definition gives them their datums afterwards.
  static constexpr uint16_t side_kind = 0x1011;

  // Adopts the grid operation; no projection steps.
  explicit transformation_grid_operation(operation* grid_);
  // Adopts all three; pre and post are kept only as a pair (a lone one is deleted).
  transformation_grid_operation(operation* pre_, operation* grid_, operation* post_);
  transformation_grid_operation(const transformation_grid_operation& other);
  transformation_grid_operation& operator=(const transformation_grid_operation&) = delete;
  ~transformation_grid_operation() override = default;

  std::unique_ptr<operation> clone() const override { return std::make_unique<transformation_grid_operation>(*this); }
  void reset() override;

  void set_grid(operation* op);
  void set_projections(operation* pre_, operation* post_);

  bool set_value(const coordinate& c) override;
  void set_owner(operation_owner* o) override;
  operation* find(int32_t op_kind, uint16_t kind, int32_t datum) override;
  operation* find(int32_t op_kind, uint16_t kind, const std::string& tag) override;
  operation* find(uint16_t kind, int32_t datum) override;
  operation* find(uint16_t kind, const std::string& tag) override;
  operation* find_node(int32_t node) override;
  operation* find_datum(int32_t op_kind, int32_t datum) override;
  int32_t number_nodes(int32_t first) override;
  bool propagate_up(coordinate& c, int32_t node_limit, int32_t datum, uint16_t kind) override;
  bool propagate_up(coordinate& c, int32_t node_limit, const std::string& tag, uint16_t kind) override;
  coordinate forward(const coordinate& input) override;
  bool propagate_down(coordinate& c, int32_t node_limit, int32_t datum, uint16_t kind) override;
  bool propagate_down(coordinate& c, int32_t node_limit, const std::string& tag, uint16_t kind) override;
  coordinate reverse(const coordinate& input) override;
  bool has_value(int32_t datum, uint16_t kind) const override;
  bool has_value(const std::string& tag, uint16_t kind) const override;
  bool matches(int32_t datum, uint16_t kind) const override;
  bool matches(const std::string& tag, uint16_t kind) const override;
  void clear_values() override;
  size_t valued_nodes(std::vector<int32_t>& list) const override;
  coordinate valued_coordinate(int32_t datum, uint16_t kind) const override;
  bool needs_datum_conversion(const geodetic_datum& source_datum, const geodetic_datum& target_datum) const override;
  bool matches_datums(const geodetic_datum& source_datum, const geodetic_datum& target_datum) const override;
  void set_source_datum_index(int32_t datum) override;
  void set_source_tag(const std::string& tag) override;
  void set_target_datum_index(int32_t datum) override;
  void set_target_tag(const std::string& tag) override;

  std::unique_ptr<operation> pre;
  std::unique_ptr<operation> grid;
  std::unique_ptr<operation> post;

private:
  // The parts present, in chain order.
  std::vector<operation*> parts() const;
  // The three parts applied to w, forward or reverse; throws what a part throws.
  coordinate run_parts(coordinate w, bool forward_direction);
  // Brings c to the kind of `end`: through the geocentric conversion when the end is geocentric,
  // through the geographic one when it is geographic.
  void bring_to_end_kind(coordinate& c, const coordinate& end);
  template <typename Key> bool walk_up(coordinate& c, int32_t node_limit, const Key& key, uint16_t kind);
  template <typename Key> bool walk_down(coordinate& c, int32_t node_limit, const Key& key, uint16_t kind);
};

} // namespace Rux::geo2
