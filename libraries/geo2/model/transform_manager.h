#pragma once
// The reference systems one coordinate transform can work with: an ordered list of coordinate
// managers, each a full copy of the one handed in, addressed by position from 0. The managers
// are kept at fixed addresses, so a pointer to one (the transform's current system) stays valid
// while others are added.
//
// Threads: like the managers it holds, a registry belongs to one thread; a copy belongs to the
// thread that makes it.

#include <memory>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"

namespace Rux::geo2
{

class transform_manager
{
public:
  transform_manager() = default;
  transform_manager(const transform_manager& other);
  transform_manager& operator=(const transform_manager& other);
  virtual ~transform_manager() = default;

  // Appends a copy; returns its index.
  int add(const coordinate_manager& manager);
  // Appends copies of all the other's managers; nothing when `other` is this registry.
  void append(const transform_manager& other);
  // Null for an index out of range.
  coordinate_manager* coordinate_manager_at(int index);
  const coordinate_manager* coordinate_manager_at(int index) const;
  int size() const { return static_cast<int>(managers_.size()); }
  bool empty() const { return managers_.empty(); }

  // Every manager builds its graph again.
  void rebuild_all();
  // Managers that have a graph build it again.
  void refresh_built();
  // Managers without a graph build one.
  void build_missing();
  // False for an empty registry; else whether every manager is complete.
  bool is_valid() const;
  void clear() { managers_.clear(); }

private:
  std::vector<std::unique_ptr<coordinate_manager>> managers_;
};

} // namespace Rux::geo2
