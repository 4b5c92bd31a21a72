#pragma once
// A conversion path of a coordinate manager laid out once as a flat list of bare steps, so that a
// batch of points runs through it step by step without the graph walk: each step is a copy of one
// transform an operation of the walk applies (a datum's geographic-geocentric step, a Helmert
// affine, a map projection), in the order in which the walk's data passes them, between the
// unit conversions of the path's ends.
//
// The list is found by running the walk itself once on a tagged point: while it is recorded, the
// operations hand on tags instead of computing, and the tags of the result lead back through
// exactly the steps whose values it was made of (a chain also computes values it then drops).
// A path on which any operation that the walk may use has no flat form (grids, height models,
// engineering grids, policies answering a point) is not flattened: its batches go through the
// graph, point by point. Where it is flattened, a point gets the same arithmetic in the same
// order as through the graph, so the same bits; a step that raises, or a result that is not
// finite, fails the point as the walk fails it.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transform.h"
#include "libraries/geo2/model/transform_path.h"

namespace Rux::geo2
{

class coordinate_manager;

class flat_path
{
public:
  flat_path() = default;
  // A copy starts unbuilt: it belongs to another transform, whose managers are copies too.
  flat_path(const flat_path&) {}
  flat_path& operator=(const flat_path&)
  {
    clear();
    return *this;
  }

  // Whether it was built from this manager's graph as it stands, for this path.
  bool is_current(const coordinate_manager& m, const transform_path& path) const;
  // Records the path once in the manager's graph (its one-entry conversion cache is cleared before
  // and after); false when it has no flat form, and then `usable` stays false.
  bool build(coordinate_manager& m, const transform_path& path);
  bool usable() const { return usable_; }
  size_t step_count() const { return steps_.size(); }
  void clear();

  // Carries the points in place through the steps; `converted[i]` (when given) becomes 1 for a
  // point that converted and 0 for one that failed, which becomes (0, 0, 0). Returns how many
  // converted. The manager gives the ends' unit conversions.
  size_t run(const coordinate_manager& m, vertex3d* points, uint8_t* converted, size_t count) const;

private:
  void run_block(const coordinate_manager& m, vertex3d* points, uint8_t* converted, size_t count) const;

  flat_steps steps_;
  const coordinate_manager* manager_ = nullptr;
  uint64_t generation_ = 0;
  int32_t source_datum_ = -1;
  int32_t target_datum_ = -1;
  uint16_t source_kind_ = 0;
  uint16_t target_kind_ = 0;
  uint16_t source_units_ = 0;
  uint16_t target_units_ = 0;
  bool built_ = false;
  bool usable_ = false;
};

} // namespace Rux::geo2
